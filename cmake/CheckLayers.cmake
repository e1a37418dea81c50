# Checks that the includes of the program's folders point only down the
# layers, and that the core folders include nothing of Qt:
#
#   app/                                  may include every layer below
#   commands/   presentation/             their own folder and toolkit/
#   toolkit/                              toolkit/ only, and inside it:
#     toolkit/text/                         text/
#     toolkit/grid/                         grid/, text/
#     toolkit/access/                       access/, grid/, text/
#     toolkit/shell/                        shell/, access/, grid/, text/
#     toolkit/dialogs/                      dialogs/, shell/, text/
#   commands/core/  presentation/core/    their own folder and toolkit/core/
#   toolkit/core/ and its folders         toolkit/core/ only, and inside it:
#     toolkit/core/base/                    base/ only
#
# So the grid never sees its screen-reader view (access/ looks at grid/, never
# the reverse), every toolkit folder may use toolkit/core/, and base/ (what
# every component uses: the error classes, MulDiv) stands under them all.
#
# A file belongs to the deepest of these folders that holds it. An include in
# quotes that names one of the project's folders is checked; others (the
# system's, Qt's in angle brackets outside core/) are not.
#
# Inside one folder the includes run without a loop: a class's header and
# .cpp count as one (a.cpp including b.h and b.cpp including a.h is a loop),
# so that the classes of each folder can be read from the bottom up.
#
#   cmake -DSOURCE_DIR=<tree> [-DSTAMP=<file>] -P CheckLayers.cmake
#
# Fails listing every include out of place and every loop; touches STAMP when
# all are right.

cmake_minimum_required(VERSION 3.25)

set(core_components base grid access text files shell)
set(layers toolkit/core toolkit commands/core commands presentation/core presentation app)
set(allowed_toolkit/core toolkit/core)
foreach(component ${core_components})
  list(APPEND layers toolkit/core/${component})
  set(allowed_toolkit/core/${component} toolkit/core)
endforeach()
set(allowed_toolkit/core/base toolkit/core/base)
list(APPEND layers toolkit/text toolkit/grid toolkit/access toolkit/shell toolkit/dialogs)
set(allowed_toolkit toolkit)
set(allowed_toolkit/text toolkit/text toolkit/core)
set(allowed_toolkit/grid toolkit/grid toolkit/text toolkit/core)
set(allowed_toolkit/access toolkit/access toolkit/grid toolkit/text toolkit/core)
set(allowed_toolkit/shell toolkit/shell toolkit/access toolkit/grid toolkit/text toolkit/core)
set(allowed_toolkit/dialogs toolkit/dialogs toolkit/shell toolkit/text toolkit/core)
set(allowed_commands/core commands/core toolkit/core)
set(allowed_commands commands toolkit)
set(allowed_presentation/core presentation/core toolkit/core)
set(allowed_presentation presentation toolkit)
set(allowed_app app commands presentation toolkit)
set(project_folders app commands presentation toolkit resources tests bench)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers.cmake needs -DSOURCE_DIR=<tree>")
endif()

# The deepest layer folder of a relative path, or "" for none.
function(layer_of path out)
  set(found "")
  foreach(layer ${layers})
    string(LENGTH "${layer}/" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    string(LENGTH "${found}" found_n)
    if(head STREQUAL "${layer}/" AND n GREATER found_n)
      set(found ${layer})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Whether `included` lies in one of the folders `allowed` (not in one of
# their sub-layers that the list leaves out: toolkit/ allows toolkit/core/).
function(is_allowed included allowed out)
  set(ok FALSE)
  foreach(folder ${allowed})
    string(LENGTH "${folder}/" n)
    string(SUBSTRING "${included}" 0 ${n} head)
    if(head STREQUAL "${folder}/")
      set(ok TRUE)
    endif()
  endforeach()
  set(${out} ${ok} PARENT_SCOPE)
endfunction()

# The node of a file in the include graph: its folder and its name without
# the last extension, so that a class's header and .cpp are one.
function(node_of path out)
  get_filename_component(folder "${path}" DIRECTORY)
  get_filename_component(stem "${path}" NAME_WLE)
  set(${out} "${folder}/${stem}" PARENT_SCOPE)
endfunction()

# The nodes of `nodes` (with their includes in edges_<node>) that lie on a
# loop or lead to one: those left when the nodes that include none of the
# others are taken away, again and again.
function(nodes_on_loops nodes out)
  set(left ${nodes})
  set(changed TRUE)
  while(changed)
    set(changed FALSE)
    foreach(node ${left})
      set(leads FALSE)
      foreach(target ${edges_${node}})
        if(target IN_LIST left)
          set(leads TRUE)
        endif()
      endforeach()
      if(NOT leads)
        list(REMOVE_ITEM left ${node})
        set(changed TRUE)
      endif()
    endforeach()
  endwhile()
  set(${out} ${left} PARENT_SCOPE)
endfunction()

# One loop among `nodes` (each of which includes another of them, as
# nodes_on_loops leaves them), as "a -> b -> a" in `text`, its nodes in
# `members`: from the first node on, each step to its first include among
# them, until a node comes again.
function(one_loop nodes text members)
  list(GET nodes 0 node)
  set(path "")
  while(NOT node IN_LIST path)
    list(APPEND path ${node})
    foreach(target ${edges_${node}})
      if(target IN_LIST nodes)
        set(node ${target})
        break()
      endif()
    endforeach()
  endwhile()
  list(FIND path ${node} start)
  list(SUBLIST path ${start} -1 loop)
  set(names "")
  foreach(member ${loop} ${node})
    get_filename_component(name "${member}" NAME)
    list(APPEND names ${name})
  endforeach()
  list(JOIN names " -> " joined)
  set(${text} "${joined}" PARENT_SCOPE)
  set(${members} ${loop} PARENT_SCOPE)
endfunction()

set(faults "")
set(source_folders "")
set(globs "")
foreach(layer ${layers})
  list(APPEND globs "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
endforeach()
file(GLOB_RECURSE files ${globs})
list(REMOVE_DUPLICATES files)
foreach(file ${files})
  file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
  layer_of("${rel}" layer)
  if(layer STREQUAL "")
    continue()
  endif()
  node_of("${rel}" node)
  get_filename_component(folder "${rel}" DIRECTORY)
  list(APPEND source_folders ${folder})
  list(APPEND nodes_${folder} ${node})
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${includes})
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(included "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "/.*" "" top "${included}")
      if(NOT top IN_LIST project_folders OR NOT included MATCHES "/")
        continue()
      endif()
      node_of("${included}" target)
      get_filename_component(target_folder "${included}" DIRECTORY)
      if(target_folder STREQUAL folder AND NOT target STREQUAL node)
        list(APPEND edges_${node} ${target})
      endif()
      is_allowed("${included}" "${allowed_${layer}}" ok)
      if(NOT ok)
        string(REPLACE ";" "/, " folders "${allowed_${layer}}")
        list(APPEND faults "${rel}: includes \"${included}\", but ${layer}/ may include only ${folders}/")
      endif()
    elseif(layer MATCHES "(^|/)core(/|$)" AND line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]*|qt[^>]*)[>/]")
      list(APPEND faults "${rel}: includes <${CMAKE_MATCH_1}>, but ${layer}/ uses no Qt")
    endif()
  endforeach()
endforeach()

# Every loop inside a folder: one found, its nodes are set aside and the
# rest searched again.
list(REMOVE_DUPLICATES source_folders)
foreach(folder ${source_folders})
  set(nodes ${nodes_${folder}})
  list(REMOVE_DUPLICATES nodes)
  nodes_on_loops("${nodes}" left)
  while(left)
    one_loop("${left}" loop members)
    list(APPEND faults "${folder}/: an include loop ${loop} (a class's .h and .cpp count as one)")
    list(REMOVE_ITEM nodes ${members})
    nodes_on_loops("${nodes}" left)
  endwhile()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the layers or in a loop:\n  ${text}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
