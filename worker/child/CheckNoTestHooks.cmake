# The worker that is installed has no test hooks (TestHooks.h): the texts only their code has are not in
# it, where the test worker has them; and with the hook argument the parent passes from
# PICTAVO_WORKER_TEST_HOOK it converts the drawing the hook names, started on its own and forked by its
# fork server alike.
#   cmake -DWORKER=... -DTEST_WORKER=... -DCONVERT=... -DCORPUS=... -DSCRATCH=... -P CheckNoTestHooks.cmake
set(hookTexts "late-renderer" "pictavo-worker: mapped ")
foreach(text ${hookTexts})
  file(STRINGS "${WORKER}" found REGEX "${text}")
  if(found)
    message(FATAL_ERROR "${WORKER} has the test hooks: \"${found}\"")
  endif()
  file(STRINGS "${TEST_WORKER}" found REGEX "${text}")
  if(NOT found)
    message(FATAL_ERROR "no \"${text}\" in ${TEST_WORKER}: the hooks are not found by their texts")
  endif()
endforeach()

set(drawing "${CORPUS}/sk1project+uniconvertor__c23e98e773.cdr")
if(NOT EXISTS "${drawing}")
  message(STATUS "no corpus: the worker is not run")
  return()
endif()
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}/in")
foreach(name a.cdr b.cdr)
  file(COPY_FILE "${drawing}" "${SCRATCH}/in/${name}")
endforeach()
set(ENV{PICTAVO_WORKER} "${WORKER}")
# Converts the drawings named in the arguments, with the hook that crashes the last one's worker.
function(convert_hooked)
  list(GET ARGN -1 hooked)
  set(ENV{PICTAVO_WORKER_TEST_HOOK} "crash:${hooked}")
  list(TRANSFORM ARGN PREPEND "${SCRATCH}/in/" OUTPUT_VARIABLE inputs)
  execute_process(COMMAND "${CONVERT}" -q -o "${SCRATCH}/out" ${inputs} RESULT_VARIABLE result
                  ERROR_VARIABLE errors TIMEOUT 120)
  string(REGEX REPLACE "[.]cdr$" ".svg" output "${hooked}")
  if(NOT result EQUAL 0 OR NOT EXISTS "${SCRATCH}/out/${output}")
    message(FATAL_ERROR "with the hook crash:${hooked} the worker did not convert it (${result}): ${errors}")
  endif()
endfunction()
# One drawing: its worker is a program of its own. Two: both are forked by the fork server.
convert_hooked(a.cdr)
convert_hooked(a.cdr b.cdr)
file(REMOVE_RECURSE "${SCRATCH}")
