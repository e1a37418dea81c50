# The layer check (cmake/CheckLayers.cmake) on small trees: each case is one
# file with one include, and whether the check lets it pass.
#   cmake -DCHECKER=<CheckLayers.cmake> -DWORK_DIR=<empty folder> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/layer_cases.cmake)

# file | include line | PASS or FAIL
set(cases
    "toolkit/grid/a.h|#include \"app/stringform.h\"|FAIL"
    "toolkit/grid/a.cpp|#include \"commands/readfile.h\"|FAIL"
    "toolkit/grid/a.h|#include \"presentation/refitgrid.h\"|FAIL"
    "toolkit/core/a.h|#include \"toolkit/grid/tstringgrid.h\"|FAIL"
    "toolkit/core/grid/a.h|#include \"toolkit/grid/tstringgrid.h\"|FAIL"
    "toolkit/core/grid/a.cpp|#include <QString>|FAIL"
    "toolkit/core/text/a.cpp|#include <QtGui/QFont>|FAIL"
    "toolkit/grid/a.cpp|#include \"toolkit/access/tstringgridaccessible.h\"|FAIL"
    "toolkit/grid/a.h|#include \"toolkit/shell/tapplication.h\"|FAIL"
    "toolkit/text/a.cpp|#include \"toolkit/grid/tstringgrid.h\"|FAIL"
    "toolkit/access/a.cpp|#include \"toolkit/shell/tapplication.h\"|FAIL"
    "toolkit/access/a.cpp|#include \"toolkit/grid/tstringgrid.h\"|PASS"
    "toolkit/shell/a.cpp|#include \"toolkit/access/tstringgridaccessible.h\"|PASS"
    "toolkit/dialogs/a.cpp|#include \"toolkit/shell/tapplication.h\"|PASS"
    "toolkit/core/grid/a.cpp|#include \"toolkit/core/text/tfont.h\"|PASS"
    "toolkit/core/grid/a.cpp|#include \"toolkit/core/base/exception.h\"|PASS"
    "toolkit/core/base/a.cpp|#include \"toolkit/core/base/muldiv.h\"|PASS"
    "toolkit/core/base/a.cpp|#include \"toolkit/core/text/tfont.h\"|FAIL"
    "toolkit/core/base/a.h|#include <QString>|FAIL"
    "toolkit/core/a.cpp|#include <QString>|FAIL"
    "commands/core/a.h|#include <QtCore/QString>|FAIL"
    "commands/a.cpp|#include \"app/stringform.h\"|FAIL"
    "commands/a.cpp|  #  include \"app/stringform.h\"|FAIL"
    "commands/a.cpp|#include \"presentation/refitgrid.h\"|FAIL"
    "presentation/a.cpp|#include \"commands/readfile.h\"|FAIL"
    "commands/core/a.cpp|#include \"commands/readfile.h\"|FAIL"
    "presentation/core/a.cpp|#include \"toolkit/text/tcanvas.h\"|FAIL"
    "toolkit/grid/a.cpp|#include \"tests/ui/support/uitest.h\"|FAIL"
    "toolkit/grid/a.cpp|#include \"toolkit/core/grid/cellstore.h\"|PASS"
    "toolkit/grid/a.cpp|#include <QWidget>|PASS"
    "commands/a.cpp|#include \"toolkit/grid/tstringgrid.h\"|PASS"
    "commands/a.cpp|#include \"commands/core/blocktext.h\"|PASS"
    "presentation/core/a.cpp|#include \"toolkit/core/grid/cellstore.h\"|PASS"
    "app/a.cpp|#include \"commands/readfile.h\"|PASS"
    "app/a.cpp|#include \"presentation/fontcommand.h\"|PASS"
    "toolkit/core/a.cpp|#include <string>|PASS")

foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 include)
  list(GET parts 2 want)
  new_case_tree(tree)
  file(WRITE "${tree}/${file}" "// case ${n}\n${include}\nint x;\n")
  run_layer_check("${tree}" got err)
  if(NOT got STREQUAL want)
    case_wrong("${file} with '${include}': ${got}, want ${want}\n${err}")
  elseif(got STREQUAL FAIL AND NOT err MATCHES "${file}: includes")
    case_wrong("${file} with '${include}': refused without naming the file\n${err}")
  endif()
endforeach()
cases_done()
