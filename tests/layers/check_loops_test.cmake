# The layer check's rule against include loops inside one folder, on small
# trees: each case is a few files with their includes, whether the check lets
# the tree pass, and for a refused one each loop the check must name.
#   cmake -DCHECKER=<CheckLayers.cmake> -DWORK_DIR=<empty folder> -P check_loops_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/layer_cases.cmake)

# A case: its files, split by ",", each "path>included+included" (paths under
# toolkit/shell/ when they name no folder) | PASS or FAIL | the loops named,
# split by "&".
set(cases
    "a.cpp>a.h|PASS|"
    "a.cpp>a.h+b.h,b.cpp>b.h+c.h,c.cpp>c.h|PASS|"
    "a.cpp>b.h,b.cpp>a.h|FAIL|toolkit/shell/: an include loop a -> b -> a"
    "a.h>b.h,b.h>a.h|FAIL|toolkit/shell/: an include loop a -> b -> a"
    "a.h>b.h,b.cpp>a.h|FAIL|toolkit/shell/: an include loop a -> b -> a"
    "a.cpp>b.h,b.cpp>c.h,c.cpp>a.h|FAIL|toolkit/shell/: an include loop a -> b -> c -> a"
    # A file that only leads into a loop is not named as on it.
    "a.cpp>b.h,b.cpp>c.h,c.cpp>b.h|FAIL|toolkit/shell/: an include loop b -> c -> b"
    "a.cpp>b.h,b.cpp>a.h,c.cpp>d.h,d.cpp>c.h|FAIL|loop a -> b -> a&loop c -> d -> c"
    "toolkit/grid/a.cpp>toolkit/grid/b.h,toolkit/grid/b.cpp>toolkit/grid/a.h,app/c.cpp>app/d.h,app/d.h>app/c.h|FAIL|toolkit/grid/: an include loop a -> b -> a&app/: an include loop c -> d -> c"
    # A loop is named beside an include against the layers.
    "toolkit/grid/a.cpp>toolkit/grid/b.h,toolkit/grid/b.cpp>toolkit/grid/a.h+app/x.h|FAIL|toolkit/grid/: an include loop a -> b -> a"
    # Two folders of one layer: the rule is for the files of one folder.
    "app/x/a.cpp>app/b.h,app/b.cpp>app/x/a.h|PASS|"
    # One name in two folders is two classes.
    "toolkit/grid/a.cpp>toolkit/text/a.h|PASS|")

foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 files)
  list(GET parts 1 want)
  list(LENGTH parts count)
  set(loops "")
  if(count GREATER 2)
    list(GET parts 2 loops)
  endif()
  new_case_tree(tree)
  string(REPLACE "," ";" files "${files}")
  foreach(spec ${files})
    string(REPLACE ">" ";" spec "${spec}")
    list(GET spec 0 path)
    list(LENGTH spec has_includes)
    set(text "// case ${n}\n")
    if(has_includes GREATER 1)
      list(GET spec 1 included)
      string(REPLACE "+" ";" included "${included}")
      foreach(name ${included})
        if(NOT name MATCHES "/")
          set(name "toolkit/shell/${name}")
        endif()
        string(APPEND text "#include \"${name}\"\n")
      endforeach()
    endif()
    if(NOT path MATCHES "/")
      set(path "toolkit/shell/${path}")
    endif()
    file(WRITE "${tree}/${path}" "${text}")
  endforeach()
  run_layer_check("${tree}" got err)
  if(NOT got STREQUAL want)
    case_wrong("case ${n} (${case}): ${got}, want ${want}\n${err}")
    continue()
  endif()
  string(REPLACE "&" ";" loops "${loops}")
  foreach(loop ${loops})
    string(FIND "${err}" "${loop}" at)
    if(at EQUAL -1)
      case_wrong("case ${n} (${case}): refused without naming \"${loop}\"\n${err}")
    endif()
  endforeach()
endforeach()
cases_done()
