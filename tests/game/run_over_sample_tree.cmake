# Runs the game's program as the README runs it: it boots over the sample
# resource tree that the build wrote and named in the working-directory file
# beside it. Fails on a non-zero exit, on any "LoadError", on any other line
# on standard error (every error-list notice is echoed there), and when the
# boot never reaches "steps done" in the status lines.
#   cmake -DGAME=<vask> -DFRAMES=<n> -P run_over_sample_tree.cmake

include(${CMAKE_CURRENT_LIST_DIR}/run_timeout.cmake)
ovn_run_timeout(run_timeout 280)

include(${CMAKE_CURRENT_LIST_DIR}/known_notices.cmake)

# The game's save data goes to a scratch user folder, empty at the start.
set(users "${CMAKE_CURRENT_BINARY_DIR}/user-data-sample-tree")
file(REMOVE_RECURSE "${users}")
set(ENV{OVN_USER_DATA_DIR} "${users}")
execute_process(COMMAND "${GAME}" --frames ${FRAMES}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${run_timeout})
file(REMOVE_RECURSE "${users}")
set(failed "")
if(NOT code STREQUAL "0")
  string(APPEND failed "exit code ${code}\n")
endif()
unknown_errors("${err}" "" failed)
if(out MATCHES "LoadError")
  string(APPEND failed "a LoadError on standard output\n")
endif()
if(NOT out MATCHES "boot: steps done" AND NOT out MATCHES "boot finished")
  string(APPEND failed "the boot never reached \"steps done\"\n")
endif()
if(failed)
  message(FATAL_ERROR "${failed}--- standard output:\n${out}")
endif()
