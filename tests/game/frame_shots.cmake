# What a run of the game's program draws and what is checked on it, for the
# scripts that play replays (play_replay.cmake, play_road.cmake). Headless,
# the program draws only the frames OVN_CAPTURE_FRAMES names (a presented
# frame counted from 1, or STEP+N: N frames after the run printed the line
# STEP, as a key script's wait counts them; STEP#K+N after its K-th print;
# platform/window/window.h), at the default window of 1600 x 900.
#
# Stored pictures ("shots"): "<frame>:<image>[:<x,y,w,h>]" entries separated
# by '/' (so a shot's step holds none). Each shot's frame is compared with
# its stored image tests/images/<image>.png and must show more than its
# background (road_frame_check, tests/support/expected_image.h), a
# rectangle given after the image made black in it first (a part whose look
# follows the loads' timing, not the replay). A shot counted from a printed
# step moves with its step when a load takes a frame more or less. To store
# a new one, add its entry to the test's list in tests/game/CMakeLists.txt
# and run the test once with OVN_UPDATE_IMAGES=1 in the environment, which
# writes tests/images/<image>.png from the frame: look at it before
# committing it.
#
# The run: every 60th frame (60, 120, ... up to the run's last) is drawn too
# and the frames must hold as a run (frame_run_check: no three blank frames
# in a row, no white block over 2% of the screen held over two frames); the
# frames of screens still being mended are listed (KNOWN_FRAMES) until they
# are.

set(frame_step 60)

# shot_parts(<shot> <frame> <image> <blank>): a shot's parts; a fatal error
# for one that is no shot.
function(shot_parts shot frame_var image_var blank_var)
  # The frame is all before the image's name (a step may hold a ':').
  if(NOT shot MATCHES "^(.+):([A-Za-z0-9_]+)(:([0-9]+,[0-9]+,[0-9]+,[0-9]+))?$")
    message(FATAL_ERROR "the shot \"${shot}\" is no <frame>:<image>[:<x,y,w,h>]")
  endif()
  set(${frame_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  set(${image_var} "${CMAKE_MATCH_2}" PARENT_SCOPE)
  set(${blank_var} "${CMAKE_MATCH_4}" PARENT_SCOPE)
endfunction()

# capture_list(<shots> <frames> <extra> <out>): OVN_CAPTURE_FRAMES for the
# shots, the frames of extra (a list) and, with frames > 0, every 60th
# frame up to frames. The shots come first: the program names a step's
# picture by its entry's place in the whole list (shot_NN), which
# check_shots takes to be the shot's place in its own list.
function(capture_list shots frames extra out_var)
  set(entries "")
  if(NOT shots STREQUAL "")
    string(REPLACE "/" ";" list "${shots}")
    foreach(shot IN LISTS list)
      shot_parts("${shot}" frame image blank)
      list(APPEND entries "${frame}")
    endforeach()
  endif()
  list(APPEND entries ${extra})
  if(frames GREATER_EQUAL ${frame_step})
    foreach(frame RANGE ${frame_step} ${frames} ${frame_step})
      list(APPEND entries ${frame})
    endforeach()
  endif()
  list(REMOVE_DUPLICATES entries)
  list(JOIN entries "," joined)
  set(${out_var} "${joined}" PARENT_SCOPE)
endfunction()

# check_shots(<shots> <dir> <check> <prefix> <faults>): appends to faults a
# line, led by prefix, for each shot whose picture in dir is missing or does
# not match its stored image.
function(check_shots shots dir check prefix faults_var)
  set(result "${${faults_var}}")
  string(REPLACE "/" ";" list "${shots}")
  set(place 0)
  foreach(shot IN LISTS list)
    math(EXPR place "${place} + 1")
    shot_parts("${shot}" frame image blank)
    if(frame MATCHES "^[0-9]+$")
      string(LENGTH "000000${frame}" digits)
      math(EXPR from "${digits} - 6")
      string(SUBSTRING "000000${frame}" ${from} 6 number)
      set(picture "${dir}/frame_${number}.png")
    else()
      # A step's shot is named by its place in the list.
      set(number "0${place}")
      string(LENGTH "${number}" digits)
      if(digits GREATER 2)
        string(SUBSTRING "${number}" 1 -1 number)
      endif()
      set(picture "${dir}/shot_${number}.png")
    endif()
    if(NOT EXISTS "${picture}")
      string(APPEND result "${prefix}no frame ${frame} for the image ${image} (fewer frames presented, or its step never printed)\n")
      continue()
    endif()
    execute_process(COMMAND "${check}" "${image}" "${picture}" ${blank} RESULT_VARIABLE checked ERROR_VARIABLE why)
    if(NOT checked STREQUAL "0")
      string(APPEND result "${prefix}frame ${frame}: ${why}")
    endif()
  endforeach()
  set(${faults_var} "${result}" PARENT_SCOPE)
endfunction()

# check_run(<dir> <check> <known> <prefix> <faults>): the every-60th frames
# in dir as a run (frame_run_check), the frames of known (comma-separated)
# exempt; appends its faults to faults, led by prefix.
function(check_run dir check known prefix faults_var)
  set(result "${${faults_var}}")
  execute_process(COMMAND "${check}" "${dir}" "${known}" ${frame_step} RESULT_VARIABLE checked
                  OUTPUT_VARIABLE notes ERROR_VARIABLE why)
  if(NOT checked STREQUAL "0")
    string(REGEX REPLACE "\n$" "" why "${why}")
    string(REPLACE "\n" ";" lines "${why}")
    foreach(line IN LISTS lines)
      string(APPEND result "${prefix}${line}\n")
    endforeach()
    string(APPEND result "${prefix}(the frames are kept in ${dir})\n")
  endif()
  if(NOT notes STREQUAL "")
    message(STATUS "${notes}")
  endif()
  set(${faults_var} "${result}" PARENT_SCOPE)
endfunction()
