# What the tests of the layer check share: each case is a small tree under
# WORK_DIR, checked by CHECKER.
#   new_case_tree(TREE)             a new empty tree for the next case
#   run_layer_check(TREE RESULT TEXT)
#                                   the check on the tree: RESULT is PASS or
#                                   FAIL, TEXT what the check said
#   case_wrong(MESSAGE)             reports a case gone wrong
#   cases_done()                    fails when any went wrong
set(failures 0)
set(n 0)

macro(new_case_tree tree)
  math(EXPR n "${n} + 1")
  set(${tree} "${WORK_DIR}/case${n}")
  file(REMOVE_RECURSE "${${tree}}")
endmacro()

function(run_layer_check tree result text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECKER}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    set(${result} PASS PARENT_SCOPE)
  else()
    set(${result} FAIL PARENT_SCOPE)
  endif()
  set(${text} "${err}" PARENT_SCOPE)
endfunction()

macro(case_wrong message)
  message(SEND_ERROR "${message}")
  math(EXPR failures "${failures} + 1")
endmacro()

macro(cases_done)
  file(REMOVE_RECURSE "${WORK_DIR}")
  if(failures GREATER 0)
    message(FATAL_ERROR "${failures} of ${n} cases wrong")
  endif()
  message(STATUS "${n} cases right")
endmacro()
