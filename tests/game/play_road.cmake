# Plays a road of two runs with the game's program as the README runs it
# (over the sample tree the build wrote, headless, in the default window of
# 1600 x 900), both in one scratch user folder: the first from an empty
# one, the second over the save data the first left. Fails on a non-zero
# exit of either run, on any "LoadError", on any line on standard error but
# the known notices (known_notices.cmake), and when the lines of a run's
# LINES file (one a line, '#' lines skipped) do not come in that order among
# the lines the run prints.
#   cmake -DGAME=<vask> -DSEED=<n> -DREPLAY=<file> -DLINES=<file> -DFRAMES=<n>
#         -DREPLAY2=<file> -DLINES2=<file> -DFRAMES2=<n>
#         [-DRUN_CHECK=<frame_run_check> -DKNOWN_FRAMES=<frame>,... -DKNOWN_FRAMES2=...]
#         [-DCHECK=<road_frame_check> -DSHOTS=<frame>:<image>[:<x,y,w,h>]/... -DSHOTS2=...] -P play_road.cmake
# With RUN_CHECK, each run also draws every 60th frame, and with CHECK the
# frames its SHOTS name: the runs and the shots are checked as
# frame_shots.cmake says. A failure names the image and where the picture
# and its difference image went.

include(${CMAKE_CURRENT_LIST_DIR}/run_timeout.cmake)
ovn_run_timeout(run_timeout 600)

include(${CMAKE_CURRENT_LIST_DIR}/known_notices.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/printed_lines.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/frame_shots.cmake)

set(failed "")
get_filename_component(replayName "${REPLAY}" NAME_WE)
set(users "${CMAKE_CURRENT_BINARY_DIR}/user-data-${replayName}-road")
file(REMOVE_RECURSE "${users}")
set(ENV{OVN_USER_DATA_DIR} "${users}")
set(REPLAY1 "${REPLAY}")
set(LINES1 "${LINES}")
set(FRAMES1 "${FRAMES}")
set(SHOTS1 "${SHOTS}")
set(KNOWN_FRAMES1 "${KNOWN_FRAMES}")
set(shown "")
set(keep FALSE)
foreach(run 1 2)
  set(shots "")
  if(CHECK)
    set(shots "${SHOTS${run}}")
  endif()
  set(runFrames 0)
  if(RUN_CHECK)
    set(runFrames ${FRAMES${run}})
  endif()
  capture_list("${shots}" ${runFrames} "" captures)
  set(pictures "${CMAKE_CURRENT_BINARY_DIR}/frames-${replayName}-road-${run}")
  file(REMOVE_RECURSE "${pictures}")
  unset(ENV{OVN_CAPTURE_DIR})
  unset(ENV{OVN_CAPTURE_FRAMES})
  if(NOT captures STREQUAL "")
    file(MAKE_DIRECTORY "${pictures}")
    set(ENV{OVN_CAPTURE_DIR} "${pictures}")
    set(ENV{OVN_CAPTURE_FRAMES} "${captures}")
  endif()
  execute_process(COMMAND "${GAME}" --quiet --replay "${REPLAY${run}}" --seed ${SEED} --frames ${FRAMES${run}}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${run_timeout})
  string(APPEND shown "--- standard output of run ${run}:\n${out}")
  if(NOT code STREQUAL "0")
    string(APPEND failed "run ${run}: exit code ${code}\n")
  endif()
  unknown_errors("${err}" "run ${run}: " failed)
  if(out MATCHES "LoadError")
    string(APPEND failed "run ${run}: a LoadError on standard output\n")
  endif()
  # The expected lines in their order, others between them.
  file(STRINGS "${LINES${run}}" expected REGEX "^[^#]")
  first_unprinted_line("${out}" expected want)
  if(NOT want STREQUAL "")
    string(APPEND failed "run ${run} never printed \"${want}\" (the ${want_BEFORE} lines before it came)\n")
  endif()
  set(before "${failed}")
  if(RUN_CHECK)
    check_run("${pictures}" "${RUN_CHECK}" "${KNOWN_FRAMES${run}}" "run ${run}: " failed)
  endif()
  if(NOT shots STREQUAL "")
    check_shots("${shots}" "${pictures}" "${CHECK}" "run ${run}: " failed)
  endif()
  if(failed STREQUAL before)
    file(REMOVE_RECURSE "${pictures}")
  endif()
endforeach()
file(REMOVE_RECURSE "${users}")
if(failed)
  message(FATAL_ERROR "${failed}${shown}")
endif()
