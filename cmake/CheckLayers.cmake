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
#   toolkit/core/ and its folders         toolkit/core/ only
#
# So the grid never sees its screen-reader view (access/ looks at grid/, never
# the reverse), and every toolkit folder may use toolkit/core/.
#
# A file belongs to the deepest of these folders that holds it. An include in
# quotes that names one of the project's folders is checked; others (the
# system's, Qt's in angle brackets outside core/) are not.
#
#   cmake -DSOURCE_DIR=<tree> [-DSTAMP=<file>] -P CheckLayers.cmake
#
# Fails listing every include out of place; touches STAMP when all are right.

cmake_minimum_required(VERSION 3.25)

set(core_components grid access text files shell)
set(layers toolkit/core toolkit commands/core commands presentation/core presentation app)
set(allowed_toolkit/core toolkit/core)
foreach(component ${core_components})
  list(APPEND layers toolkit/core/${component})
  set(allowed_toolkit/core/${component} toolkit/core)
endforeach()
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

set(faults "")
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
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${includes})
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(included "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "/.*" "" top "${included}")
      if(NOT top IN_LIST project_folders OR NOT included MATCHES "/")
        continue()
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

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
