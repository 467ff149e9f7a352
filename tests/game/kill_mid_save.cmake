# The save of the first play's road killed at each step of its crash-safe
# write (OVN_STORE_WRITE_CRASH, platform/store/README.md): the game's second
# save, over the file the first boot wrote, dies at the step; the next run
# over the same user folder finds the old save or the new one, whole, and
# loads it ("save data: load result 1"), with no notice.
#   cmake -DGAME=<vask> -DREPLAY=<file> -DFRAMES=<n> -DNEXT_REPLAY=<file> -P kill_mid_save.cmake

include(${CMAKE_CURRENT_LIST_DIR}/run_timeout.cmake)
ovn_run_timeout(run_timeout 300)

include(${CMAKE_CURRENT_LIST_DIR}/known_notices.cmake)

set(failed "")
set(users "${CMAKE_CURRENT_BINARY_DIR}/user-data-kill-mid-save")
set(ENV{OVN_USER_DATA_DIR} "${users}")
# The steps: temporary file opened, half written, written, synced, renamed,
# folder synced.
foreach(step 1 2 3 4 5 6)
  file(REMOVE_RECURSE "${users}")
  set(ENV{OVN_STORE_WRITE_CRASH} "2:${step}")
  execute_process(COMMAND "${GAME}" --quiet --replay "${REPLAY}" --seed 1 --frames ${FRAMES}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${run_timeout})
  unset(ENV{OVN_STORE_WRITE_CRASH})
  if(code STREQUAL "0" OR NOT out MATCHES "save data: save result 1\n")
    string(APPEND failed "step ${step}: the run was not killed in its second save (exit ${code})\n")
  endif()
  # A replay paces the frames by the loads: the start-up load has ended by
  # frame 200.
  execute_process(COMMAND "${GAME}" --quiet --replay "${NEXT_REPLAY}" --seed 1 --frames 200
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${run_timeout})
  if(NOT code STREQUAL "0")
    string(APPEND failed "step ${step}: the next run's exit code ${code}\n")
  endif()
  if(NOT out MATCHES "(^|\n)save data: load result 1\n")
    string(APPEND failed "step ${step}: the next run loaded no save:\n${out}\n")
  endif()
  unknown_errors("${err}" "step ${step}: " failed)
endforeach()
file(REMOVE_RECURSE "${users}")
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
