# Plays a road of two runs with the game's program as the README runs it
# (over the sample tree the build wrote, headless), both in one scratch user
# folder: the first from an empty one, the second over the save data the
# first left. Fails on a non-zero exit of either run, on any "LoadError",
# on any line on standard error but the known notices (known_notices.cmake),
# and when the lines of a run's LINES file (one a line, '#' lines skipped)
# do not come in that order among the lines the run prints.
#   cmake -DGAME=<vask> -DSEED=<n> -DREPLAY=<file> -DLINES=<file> -DFRAMES=<n>
#         -DREPLAY2=<file> -DLINES2=<file> -DFRAMES2=<n> -P play_road.cmake

include(${CMAKE_CURRENT_LIST_DIR}/known_notices.cmake)

set(failed "")
get_filename_component(replayName "${REPLAY}" NAME_WE)
set(users "${CMAKE_CURRENT_BINARY_DIR}/user-data-${replayName}-road")
file(REMOVE_RECURSE "${users}")
set(ENV{OVN_USER_DATA_DIR} "${users}")
set(REPLAY1 "${REPLAY}")
set(LINES1 "${LINES}")
set(FRAMES1 "${FRAMES}")
set(shown "")
foreach(run 1 2)
  execute_process(COMMAND "${GAME}" --quiet --replay "${REPLAY${run}}" --seed ${SEED} --frames ${FRAMES${run}}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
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
  string(REGEX REPLACE "\n$" "" printed "${out}")
  string(REPLACE "\n" ";" printed "${printed}")
  set(next 0)
  list(LENGTH expected wanted)
  foreach(line IN LISTS printed)
    if(next LESS wanted)
      list(GET expected ${next} want)
      if(line STREQUAL want)
        math(EXPR next "${next} + 1")
      endif()
    endif()
  endforeach()
  if(next LESS wanted)
    list(GET expected ${next} want)
    string(APPEND failed "run ${run} never printed \"${want}\" (the ${next} lines before it came)\n")
  endif()
endforeach()
file(REMOVE_RECURSE "${users}")
if(failed)
  message(FATAL_ERROR "${failed}${shown}")
endif()
