# Plays a replay once with the game's program as the README runs it (over
# the sample tree the build wrote, headless, from an empty scratch user
# folder) with its mix written to a WAV file (OVN_AUDIO_DUMP), and checks
# the mix with road_audio_check: music through the road, at most a tenth of
# its seconds silent, no ten silent seconds in a row, no clipped sample.
# Fails on a non-zero exit of the run too.
#   cmake -DGAME=<vask> -DCHECK=<road_audio_check> -DREPLAY=<file> -DSEED=<n> -DFRAMES=<n> -P road_music.cmake

include(${CMAKE_CURRENT_LIST_DIR}/run_timeout.cmake)
ovn_run_timeout(run_timeout 1200)

get_filename_component(replayName "${REPLAY}" NAME_WE)
set(users "${CMAKE_CURRENT_BINARY_DIR}/user-data-${replayName}-music")
set(mix "${CMAKE_CURRENT_BINARY_DIR}/${replayName}-mix.wav")
file(REMOVE_RECURSE "${users}")
file(REMOVE "${mix}")
set(ENV{OVN_USER_DATA_DIR} "${users}")
set(ENV{OVN_AUDIO_DUMP} "${mix}")
execute_process(COMMAND "${GAME}" --quiet --replay "${REPLAY}" --seed ${SEED} --frames ${FRAMES}
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err TIMEOUT ${run_timeout})
file(REMOVE_RECURSE "${users}")
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "the run ended with exit code ${code}:\n${err}")
endif()
execute_process(COMMAND "${CHECK}" "${mix}" RESULT_VARIABLE checked OUTPUT_VARIABLE figures ERROR_VARIABLE why)
message(STATUS "${figures}")
if(NOT checked STREQUAL "0")
  message(FATAL_ERROR "${why}(the mix stays in ${mix})")
endif()
file(REMOVE "${mix}")
