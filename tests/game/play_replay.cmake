# Plays a replay with the game's program as the README runs it (over the
# sample tree the build wrote, headless, in the default window of
# 1600 x 900), twice. Fails on a non-zero exit, on any "LoadError", on any
# line on standard error but the known notices (known_notices.cmake), when
# the lines of the LINES file (one a line, '#' lines skipped) do not come in
# that order among the lines the run prints, and when the two runs print
# different lines.
#   cmake -DGAME=<vask> -DREPLAY=<file> -DLINES=<file> -DSEED=<n> -DFRAMES=<n> [-DARGS=<option>]
#         [-DSEQUENCE=<debug scene>] [-DUSERS=<program>] [-DUSERS_ARGS=<options>] [-DSAME_FRAMES=<first>-<last>]
#         [-DRUN_CHECK=<frame_run_check> [-DKNOWN_FRAMES=<frame>,...]]
#         [-DCHECK=<road_frame_check> -DSHOTS=<frame>:<image>[:<x,y,w,h>]/...] [-DDRAWN=<file>]
#         -P play_replay.cmake
# With USERS, each run's scratch user folder is what "<program> <options>
# <folder>" writes there first (the save data the run starts from).
# With SAME_FRAMES, each run also draws and captures those frames, and the
# two runs' pictures must be the same bytes: deterministic frames draw the
# same, whatever the threads' timing.
# With RUN_CHECK, the first run also draws every 60th frame, and with CHECK
# the frames SHOTS names: the run and the shots are checked as
# frame_shots.cmake says. With RUN_CHECK and DRAWN, a file of frames
# separated by commas, the first run draws those frames too, and every
# frame it drew must hold as one run (frame_run_check over all of them).

include(${CMAKE_CURRENT_LIST_DIR}/run_timeout.cmake)
ovn_run_timeout(run_timeout 1200)

include(${CMAKE_CURRENT_LIST_DIR}/known_notices.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/printed_lines.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/frame_shots.cmake)

file(STRINGS "${LINES}" expected REGEX "^[^#]")
if(DEFINED SEQUENCE)
  list(APPEND ARGS --debug-sequence ${SEQUENCE})
endif()
set(failed "")
get_filename_component(replayName "${REPLAY}" NAME_WE)
set(sameFrames "")
if(DEFINED SAME_FRAMES)
  if(NOT SAME_FRAMES MATCHES "^([0-9]+)-([0-9]+)$" OR CMAKE_MATCH_1 GREATER CMAKE_MATCH_2)
    message(FATAL_ERROR "SAME_FRAMES is not <first>-<last>: ${SAME_FRAMES}")
  endif()
  foreach(frame RANGE ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    list(APPEND sameFrames ${frame})
  endforeach()
endif()
if(NOT DEFINED SHOTS OR NOT CHECK)
  set(SHOTS "")
endif()
set(runFrames 0)
if(RUN_CHECK)
  set(runFrames ${FRAMES})
endif()
set(drawnFrames "")
if(DEFINED DRAWN AND RUN_CHECK)
  file(READ "${DRAWN}" drawnText)
  string(STRIP "${drawnText}" drawnText)
  if(NOT drawnText MATCHES "^[0-9]+(,[0-9]+)*$")
    message(FATAL_ERROR "DRAWN (${DRAWN}) holds no list of frames")
  endif()
  string(REPLACE "," ";" drawnFrames "${drawnText}")
endif()
foreach(run 1 2)
  # Each run starts from an empty scratch user folder: no save data, or
  # what USERS writes.
  set(users "${CMAKE_CURRENT_BINARY_DIR}/user-data-${replayName}-${run}")
  file(REMOVE_RECURSE "${users}")
  if(DEFINED USERS)
    execute_process(COMMAND "${USERS}" ${USERS_ARGS} "${users}" RESULT_VARIABLE written ERROR_VARIABLE why)
    if(NOT written STREQUAL "0")
      message(FATAL_ERROR "run ${run}: ${USERS} wrote no user folder: ${why}")
    endif()
  endif()
  set(ENV{OVN_USER_DATA_DIR} "${users}")
  # The first run draws all that is checked, the second only the frames
  # both must draw alike.
  if(run EQUAL 1)
    capture_list("${SHOTS}" ${runFrames} "${sameFrames};${drawnFrames}" captures)
  else()
    capture_list("" 0 "${sameFrames}" captures)
  endif()
  set(pictures${run} "${CMAKE_CURRENT_BINARY_DIR}/frames-${replayName}-${run}")
  file(REMOVE_RECURSE "${pictures${run}}")
  unset(ENV{OVN_CAPTURE_DIR})
  unset(ENV{OVN_CAPTURE_FRAMES})
  if(NOT captures STREQUAL "")
    file(MAKE_DIRECTORY "${pictures${run}}")
    set(ENV{OVN_CAPTURE_DIR} "${pictures${run}}")
    set(ENV{OVN_CAPTURE_FRAMES} "${captures}")
  endif()
  execute_process(COMMAND "${GAME}" ${ARGS} --quiet --replay "${REPLAY}" --seed ${SEED} --frames ${FRAMES}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out${run} ERROR_VARIABLE err TIMEOUT ${run_timeout})
  file(REMOVE_RECURSE "${users}")
  if(NOT code STREQUAL "0")
    string(APPEND failed "run ${run}: exit code ${code}\n")
  endif()
  unknown_errors("${err}" "run ${run}: " failed)
  if(out${run} MATCHES "LoadError")
    string(APPEND failed "run ${run}: a LoadError on standard output\n")
  endif()
endforeach()

# The expected lines in their order, others between them.
first_unprinted_line("${out1}" expected want)
if(NOT want STREQUAL "")
  string(APPEND failed "the run never printed \"${want}\" (the ${want_BEFORE} lines before it came)\n")
endif()
if(NOT out1 STREQUAL out2)
  string(APPEND failed "the two runs printed different lines; the second:\n${out2}\n")
endif()
set(keep FALSE)
if(sameFrames)
  set(differing "")
  foreach(frame ${sameFrames})
    string(LENGTH "${frame}" digits)
    math(EXPR pad "6 - ${digits}")
    string(REPEAT "0" ${pad} zeros)
    set(name "frame_${zeros}${frame}.png")
    if(NOT EXISTS "${pictures1}/${name}" OR NOT EXISTS "${pictures2}/${name}")
      string(APPEND failed "frame ${frame} was not captured in both runs\n")
      continue()
    endif()
    file(SHA256 "${pictures1}/${name}" hash1)
    file(SHA256 "${pictures2}/${name}" hash2)
    if(NOT hash1 STREQUAL hash2)
      list(APPEND differing ${frame})
    endif()
  endforeach()
  if(differing)
    string(APPEND failed "the two runs drew different pictures of frames ${differing} (kept in ${pictures1} and ${pictures2})\n")
    set(keep TRUE)
  endif()
endif()
set(before "${failed}")
if(RUN_CHECK)
  check_run("${pictures1}" "${RUN_CHECK}" "${KNOWN_FRAMES}" "run 1: " failed)
endif()
if(drawnFrames)
  execute_process(COMMAND "${RUN_CHECK}" "${pictures1}" "${KNOWN_FRAMES}" 1 RESULT_VARIABLE checked
                  ERROR_VARIABLE why)
  if(NOT checked STREQUAL "0")
    string(APPEND failed "run 1: the drawn frames: ${why}")
  endif()
endif()
if(NOT SHOTS STREQUAL "")
  check_shots("${SHOTS}" "${pictures1}" "${CHECK}" "run 1: " failed)
endif()
if(NOT failed STREQUAL before)
  set(keep TRUE)
endif()
if(NOT keep)
  file(REMOVE_RECURSE "${pictures1}" "${pictures2}")
endif()
if(failed)
  message(FATAL_ERROR "${failed}--- standard output:\n${out1}")
endif()
