# The resource viewer's settings file in the real program: with a damaged
# imgui_config.ini in the working directory (the sample tree's root, named
# by the working-directory file beside the program), `vask --viewer` over
# the sample tree starts with the defaults, opens the sample configuration
# (the LINES in order among the lines printed: views active and drawn),
# exits 0 with no unknown notice, and writes the file whole on exit: the 21
# keys with their defaults, key TAB value CR LF a line. A second run reads
# that file back and writes the same text. The file is removed afterwards.
#   cmake -DGAME=<vask> -DREPLAY=<file> -DLINES=<file> -DFRAMES=<n> -DARGS=<options> -P viewer_settings.cmake

include(${CMAKE_CURRENT_LIST_DIR}/run_timeout.cmake)
ovn_run_timeout(run_timeout 1200)

include(${CMAKE_CURRENT_LIST_DIR}/known_notices.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/printed_lines.cmake)

get_filename_component(gameDir "${GAME}" DIRECTORY)
file(READ "${gameDir}/configuration.winpath" root)
string(REGEX REPLACE "[\r\n]+$" "" root "${root}")
set(settings "${root}/imgui_config.ini")

set(defaults "")
foreach(row "ViewerMode\t0" "InputText\t" "DrawDebugGround\ttrue" "DrawDebugSky\ttrue" "DebugGroundCollision\ttrue"
        "DrawGrid\tfalse" "GridWidth\t1.000000" "GridBoxNumber\t20" "DrawAxis\tfalse" "FitToTarget\tfalse"
        "ResourceCameraMode\t0" "CameraSpeed\t1.000000" "CharaCameraMode\t0" "DisplayD2aInActualSize\ttrue"
        "fitEfpToParent\tfalse" "dstCameraPositionX\t0.000000" "dstCameraPositionY\t5.000000"
        "dstCameraPositionZ\t20.000000" "dstTargetPositionX\t0.000000" "dstTargetPositionY\t0.000000"
        "dstTargetPositionZ\t0.000000")
  string(APPEND defaults "${row}\r\n")
endforeach()

file(STRINGS "${LINES}" expected REGEX "^[^#]")
set(failed "")
# Run 1 over a damaged file: a mode and numbers out of range, a key without
# a value, a quote never closed.
file(WRITE "${settings}" "ViewerMode\t9\r\nGridBoxNumber\t-5\r\nCameraSpeed\tfast\r\nDrawAxis\r\n\"DrawGrid\ttrue\r\nx")
foreach(run 1 2)
  set(users "${CMAKE_CURRENT_BINARY_DIR}/user-data-viewer-settings-${run}")
  file(REMOVE_RECURSE "${users}")
  set(ENV{OVN_USER_DATA_DIR} "${users}")
  execute_process(COMMAND "${GAME}" ${ARGS} --quiet --replay "${REPLAY}" --seed 1 --frames ${FRAMES}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${run_timeout})
  file(REMOVE_RECURSE "${users}")
  if(NOT code STREQUAL "0")
    string(APPEND failed "run ${run}: exit code ${code}\n")
  endif()
  unknown_errors("${err}" "run ${run}: " failed)
  first_unprinted_line("${out}" expected want)
  if(NOT want STREQUAL "")
    string(APPEND failed "run ${run}: the run never printed \"${want}\"\n--- standard output:\n${out}\n")
  endif()
  if(NOT EXISTS "${settings}")
    string(APPEND failed "run ${run}: no ${settings} after the run\n")
  else()
    # Compared as bytes: a text read would lose the CRs.
    file(READ "${settings}" written HEX)
    string(HEX "${defaults}" defaultBytes)
    if(NOT written STREQUAL defaultBytes)
      file(READ "${settings}" text)
      string(APPEND failed "run ${run}: ${settings} holds (CRs not shown):\n${text}\n")
    endif()
  endif()
  if(EXISTS "${settings}.tmp")
    string(APPEND failed "run ${run}: the temporary file stayed\n")
  endif()
endforeach()
file(REMOVE "${settings}")
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
