# The character viewer of the program's viewer option: writes the viewer
# tool's settings file with "ViewerMode" 1 into the sample tree's root (the
# program's working directory, named by the file beside the program), plays
# the replay with `vask --viewer FILE` through play_replay.cmake (twice: the
# LINES in their order, the same lines both times, no unknown notice), and
# removes the settings file again whatever the outcome, so that other runs
# start from the defaults. Tests that touch the file share the lock
# "viewer_settings".
#   cmake -DGAME=<vask> -DREPLAY=<file> -DLINES=<file> -DSEED=<n> -DFRAMES=<n> -DARGS=<options>
#         [-DRUN_CHECK=<frame_run_check> [-DKNOWN_FRAMES=<frame>,...]] -P viewer_chara.cmake

get_filename_component(gameDir "${GAME}" DIRECTORY)
file(READ "${gameDir}/configuration.winpath" root)
string(REGEX REPLACE "[\r\n]+$" "" root "${root}")
set(settings "${root}/imgui_config.ini")
string(ASCII 9 tab)
file(WRITE "${settings}" "ViewerMode${tab}1\r\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -DGAME=${GAME} -DREPLAY=${REPLAY} -DLINES=${LINES} -DSEED=${SEED}
                        -DFRAMES=${FRAMES} "-DARGS=${ARGS}" "-DRUN_CHECK=${RUN_CHECK}" "-DKNOWN_FRAMES=${KNOWN_FRAMES}"
                        -P ${CMAKE_CURRENT_LIST_DIR}/play_replay.cmake
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE "${settings}")
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "${out}${err}")
endif()
