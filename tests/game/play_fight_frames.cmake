# Plays a replay with the game's program at its default size (1600 x 900,
# over the sample tree the build wrote, headless, from an empty user folder)
# for FRAMES frames, drawing only the frames its checks name, and checks them
# with fight_frame_check (tests/support/main/fight_frame_check_main.cpp).
# Fails on a non-zero exit, on any line on standard error but the known
# notices (known_notices.cmake), on a frame never drawn (its step never
# printed) and on a check that does not hold.
#   cmake -DGAME=<vask> -DCHECK=<fight_frame_check> -DSEED=<n> -DREPLAY=<file>
#         -DFRAMES=<n> -DCHECKS=<check>/<check>... -P play_fight_frames.cmake
# A check is its kind and arguments, then its frames, split by '|':
# "enemy|STEP+N" or "moved|HERO|STEP+N|STEP+M"; a frame is STEP+N, N
# frames after the run printed the line STEP (OVN_CAPTURE_FRAMES,
# platform/window/window.h).

include(${CMAKE_CURRENT_LIST_DIR}/run_timeout.cmake)
ovn_run_timeout(run_timeout 600)

include(${CMAKE_CURRENT_LIST_DIR}/known_notices.cmake)

get_filename_component(replayName "${REPLAY}" NAME_WE)
set(users "${CMAKE_CURRENT_BINARY_DIR}/user-data-${replayName}-fight")
set(frames "${CMAKE_CURRENT_BINARY_DIR}/frames-${replayName}-fight")
file(REMOVE_RECURSE "${users}" "${frames}")
set(ENV{OVN_USER_DATA_DIR} "${users}")
set(ENV{OVN_CAPTURE_DIR} "${frames}")

# Every check's frames, once each, in the order they first come; a frame's
# shot is named by its place in that list.
string(REPLACE "/" ";" checks "${CHECKS}")
set(frameList "")
foreach(check IN LISTS checks)
  string(REPLACE "|" ";" parts "${check}")
  list(GET parts 0 kind)
  if(kind STREQUAL "enemy")
    list(SUBLIST parts 1 -1 steps)
  elseif(kind STREQUAL "moved")
    list(SUBLIST parts 2 -1 steps)
  else()
    message(FATAL_ERROR "the check \"${check}\" is of no known kind")
  endif()
  foreach(step IN LISTS steps)
    list(FIND frameList "${step}" known)
    if(known EQUAL -1)
      list(APPEND frameList "${step}")
    endif()
  endforeach()
endforeach()
list(JOIN frameList "," joined)
set(ENV{OVN_CAPTURE_FRAMES} "${joined}")

execute_process(COMMAND "${GAME}" --quiet --replay "${REPLAY}" --seed ${SEED} --frames ${FRAMES}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${run_timeout})
set(failed "")
if(NOT code STREQUAL "0")
  string(APPEND failed "exit code ${code}\n")
endif()
unknown_errors("${err}" "" failed)

function(shot_of step out)
  list(FIND frameList "${step}" at)
  math(EXPR at "${at} + 1")
  set(number "0${at}")
  string(LENGTH "${number}" digits)
  if(digits GREATER 2)
    string(SUBSTRING "${number}" 1 -1 number)
  endif()
  set(${out} "${frames}/shot_${number}.png" PARENT_SCOPE)
endfunction()

foreach(check IN LISTS checks)
  string(REPLACE "|" ";" parts "${check}")
  list(GET parts 0 kind)
  set(arguments "${kind}")
  set(missing FALSE)
  list(SUBLIST parts 1 -1 rest)
  foreach(part IN LISTS rest)
    if(part MATCHES "\\+[0-9]+$")
      shot_of("${part}" picture)
      if(NOT EXISTS "${picture}")
        string(APPEND failed "no frame ${part} for the check \"${check}\" (its step never printed)\n")
        set(missing TRUE)
      endif()
      list(APPEND arguments "${picture}")
    else()
      list(APPEND arguments "${part}")
    endif()
  endforeach()
  if(missing)
    continue()
  endif()
  execute_process(COMMAND "${CHECK}" ${arguments} RESULT_VARIABLE checked ERROR_VARIABLE why)
  if(NOT checked STREQUAL "0")
    string(APPEND failed "${check}: ${why}")
  endif()
endforeach()

file(REMOVE_RECURSE "${users}")
if(failed)
  message(FATAL_ERROR "${failed}--- standard output:\n${out}")
endif()
file(REMOVE_RECURSE "${frames}")
