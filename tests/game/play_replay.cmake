# Plays a replay with the game's program as the README runs it (over the
# sample tree the build wrote, headless), twice. Fails on a non-zero exit,
# on any "LoadError", on any line on standard error but the known notices
# (known_notices.cmake), when the lines of the LINES file (one a line, '#'
# lines skipped) do not come in that order among the lines the run prints,
# and when the two runs print different lines.
#   cmake -DGAME=<vask> -DREPLAY=<file> -DLINES=<file> -DSEED=<n> -DFRAMES=<n> [-DARGS=<option>]
#         [-DSEQUENCE=<debug scene>] [-DUSERS=<program>] -P play_replay.cmake
# With USERS, each run's scratch user folder is what "<program> <folder>"
# writes there first (the save data the run starts from).

include(${CMAKE_CURRENT_LIST_DIR}/known_notices.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/printed_lines.cmake)

file(STRINGS "${LINES}" expected REGEX "^[^#]")
if(DEFINED SEQUENCE)
  list(APPEND ARGS --debug-sequence ${SEQUENCE})
endif()
set(failed "")
get_filename_component(replayName "${REPLAY}" NAME_WE)
foreach(run 1 2)
  # Each run starts from an empty scratch user folder: no save data, or
  # what USERS writes.
  set(users "${CMAKE_CURRENT_BINARY_DIR}/user-data-${replayName}-${run}")
  file(REMOVE_RECURSE "${users}")
  if(DEFINED USERS)
    execute_process(COMMAND "${USERS}" "${users}" RESULT_VARIABLE written ERROR_VARIABLE why)
    if(NOT written STREQUAL "0")
      message(FATAL_ERROR "run ${run}: ${USERS} wrote no user folder: ${why}")
    endif()
  endif()
  set(ENV{OVN_USER_DATA_DIR} "${users}")
  execute_process(COMMAND "${GAME}" ${ARGS} --quiet --replay "${REPLAY}" --seed ${SEED} --frames ${FRAMES}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out${run} ERROR_VARIABLE err TIMEOUT 1200)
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
if(failed)
  message(FATAL_ERROR "${failed}--- standard output:\n${out1}")
endif()
