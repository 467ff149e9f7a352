# Plays a road of two runs with the game's program as the README runs it
# (over the sample tree the build wrote, headless), both in one scratch user
# folder: the first from an empty one, the second over the save data the
# first left. Fails on a non-zero exit of either run, on any "LoadError",
# on any line on standard error but the known notices (known_notices.cmake),
# and when the lines of a run's LINES file (one a line, '#' lines skipped)
# do not come in that order among the lines the run prints.
#   cmake -DGAME=<vask> -DSEED=<n> -DREPLAY=<file> -DLINES=<file> -DFRAMES=<n>
#         -DREPLAY2=<file> -DLINES2=<file> -DFRAMES2=<n>
#         [-DCHECK=<road_frame_check> -DSAMPLE_DATA=<tree>
#          -DSHOTS=<frame>:<image>[:<x,y,w,h>]... -DSHOTS2=...] -P play_road.cmake
# With CHECK, the runs play in a 640 x 360 window from a scratch folder (a
# link of the program without the build's working-directory file, the tree's
# resource folder and a window settings file) and draw only the frames SHOTS
# and SHOTS2 name (OVN_CAPTURE_FRAMES, platform/window/window.h): a presented
# frame counted from 1, or STEP+N, N frames after the run printed the line
# STEP as a key script's wait counts them (STEP#K+N: after its K-th print),
# which holds when a load takes a frame more or less. Each is compared with
# its stored image tests/images/<image>.png and must show more than its
# background (road_frame_check), a rectangle given after the image made
# black in it first. Shots are separated by '/' (so a shot's step holds
# none). A failure names the image and where the picture and its difference
# image went.

include(${CMAKE_CURRENT_LIST_DIR}/known_notices.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/printed_lines.cmake)

set(failed "")
get_filename_component(replayName "${REPLAY}" NAME_WE)
set(users "${CMAKE_CURRENT_BINARY_DIR}/user-data-${replayName}-road")
file(REMOVE_RECURSE "${users}")
set(ENV{OVN_USER_DATA_DIR} "${users}")
set(REPLAY1 "${REPLAY}")
set(LINES1 "${LINES}")
set(FRAMES1 "${FRAMES}")
set(SHOTS1 "${SHOTS}")
set(program "${GAME}")
set(place "${CMAKE_CURRENT_BINARY_DIR}")
if(CHECK)
  set(place "${CMAKE_CURRENT_BINARY_DIR}/road-${replayName}")
  file(REMOVE_RECURSE "${place}")
  file(MAKE_DIRECTORY "${place}/bin")
  # Beside the build's program its working-directory file would send the
  # run to the build's tree, whose window settings are the default ones.
  file(CREATE_LINK "${GAME}" "${place}/bin/vask" COPY_ON_ERROR)
  file(CREATE_LINK "${SAMPLE_DATA}/resource" "${place}/resource" SYMBOLIC)
  file(WRITE "${place}/win_config.ini" "ScreenWidth\t640\r\nScreenHeight\t360\r\n")
  set(program "${place}/bin/vask")
endif()
set(shown "")
foreach(run 1 2)
  unset(ENV{OVN_CAPTURE_DIR})
  unset(ENV{OVN_CAPTURE_FRAMES})
  set(shots "")
  if(CHECK AND SHOTS${run})
    string(REPLACE "/" ";" shots "${SHOTS${run}}")
    set(frameList "")
    foreach(shot IN LISTS shots)
      # The frame is all before the image's name (a step may hold a ':').
      if(NOT shot MATCHES "^(.+):[A-Za-z0-9_]+(:[0-9]+,[0-9]+,[0-9]+,[0-9]+)?$")
        message(FATAL_ERROR "run ${run}: the shot \"${shot}\" is no <frame>:<image>[:<x,y,w,h>]")
      endif()
      list(APPEND frameList "${CMAKE_MATCH_1}")
    endforeach()
    list(JOIN frameList "," frameList)
    set(ENV{OVN_CAPTURE_DIR} "${place}/frames-${run}")
    set(ENV{OVN_CAPTURE_FRAMES} "${frameList}")
  endif()
  execute_process(COMMAND "${program}" --quiet --replay "${REPLAY${run}}" --seed ${SEED} --frames ${FRAMES${run}}
                  WORKING_DIRECTORY "${place}"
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
  first_unprinted_line("${out}" expected want)
  if(NOT want STREQUAL "")
    string(APPEND failed "run ${run} never printed \"${want}\" (the ${want_BEFORE} lines before it came)\n")
  endif()
  # The frames drawn, each with its stored image.
  set(place_in_list 0)
  foreach(shot IN LISTS shots)
    math(EXPR place_in_list "${place_in_list} + 1")
    string(REGEX MATCH "^(.+):([A-Za-z0-9_]+)(:([0-9]+,[0-9]+,[0-9]+,[0-9]+))?$" parsed "${shot}")
    set(frame "${CMAKE_MATCH_1}")
    set(image "${CMAKE_MATCH_2}")
    set(blank "${CMAKE_MATCH_4}")
    if(frame MATCHES "^[0-9]+$")
      string(LENGTH "000000${frame}" digits)
      math(EXPR from "${digits} - 6")
      string(SUBSTRING "000000${frame}" ${from} 6 number)
      set(picture "${place}/frames-${run}/frame_${number}.png")
    else()
      # A step's shot is named by its place in the list.
      set(number "0${place_in_list}")
      string(LENGTH "${number}" digits)
      if(digits GREATER 2)
        string(SUBSTRING "${number}" 1 -1 number)
      endif()
      set(picture "${place}/frames-${run}/shot_${number}.png")
    endif()
    if(NOT EXISTS "${picture}")
      string(APPEND failed "run ${run}: no frame ${frame} for the image ${image} (fewer frames presented, or its step never printed)\n")
      continue()
    endif()
    execute_process(COMMAND "${CHECK}" "${image}" "${picture}" ${blank} RESULT_VARIABLE checked ERROR_VARIABLE why)
    if(NOT checked STREQUAL "0")
      string(APPEND failed "run ${run}, frame ${frame}: ${why}")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE "${users}")
if(CHECK AND NOT failed)
  file(REMOVE_RECURSE "${place}")
endif()
if(failed)
  message(FATAL_ERROR "${failed}${shown}")
endif()
