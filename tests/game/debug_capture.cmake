# The program's debug task writes a frame: plays a key script with
# `vask --debug` over the sample tree the build wrote (its root named by the
# working-directory file beside the program), checks the LINES in their
# order among the lines printed, then the frame the script asked for:
# work/temp/FRAME0.tga under the tree's root, an 18-byte TGA header
# (uncompressed, 32 bits, first row at the top) whose width and height
# make the file 18 + w x h x 4 + 26 bytes, ending in the TGA footer. The
# only notice allowed beyond the known ones is the writer's own
# "save %VASK_ROOT%/work/temp/FRAME0.tga".
# With RUN_CHECK, every 60th frame is drawn too and checked as a run
# (frame_shots.cmake).
#   cmake -DGAME=<vask> -DREPLAY=<file> -DLINES=<file> -DFRAMES=<n>
#         [-DRUN_CHECK=<frame_run_check> [-DKNOWN_FRAMES=<frame>,...]] -P debug_capture.cmake

include(${CMAKE_CURRENT_LIST_DIR}/run_timeout.cmake)
ovn_run_timeout(run_timeout 1200)

include(${CMAKE_CURRENT_LIST_DIR}/known_notices.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/printed_lines.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/frame_shots.cmake)
list(APPEND known_notices "^save %VASK_ROOT%/work/temp/FRAME0\\.tga$")

get_filename_component(gameDir "${GAME}" DIRECTORY)
file(READ "${gameDir}/configuration.winpath" root)
string(REGEX REPLACE "[\r\n]+$" "" root "${root}")
set(frame "${root}/work/temp/FRAME0.tga")
file(REMOVE "${frame}")

file(STRINGS "${LINES}" expected REGEX "^[^#]")
set(failed "")
set(users "${CMAKE_CURRENT_BINARY_DIR}/user-data-debug-capture")
file(REMOVE_RECURSE "${users}")
set(ENV{OVN_USER_DATA_DIR} "${users}")
set(pictures "${CMAKE_CURRENT_BINARY_DIR}/frames-debug-capture")
file(REMOVE_RECURSE "${pictures}")
if(RUN_CHECK)
  capture_list("" ${FRAMES} "" captures)
  file(MAKE_DIRECTORY "${pictures}")
  set(ENV{OVN_CAPTURE_DIR} "${pictures}")
  set(ENV{OVN_CAPTURE_FRAMES} "${captures}")
endif()
execute_process(COMMAND "${GAME}" --debug --quiet --replay "${REPLAY}" --seed 1 --frames ${FRAMES}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${run_timeout})
file(REMOVE_RECURSE "${users}")
if(NOT code STREQUAL "0")
  string(APPEND failed "exit code ${code}\n")
endif()
unknown_errors("${err}" "" failed)
if(NOT err MATCHES "save %VASK_ROOT%/work/temp/FRAME0\\.tga")
  string(APPEND failed "no \"save %VASK_ROOT%/work/temp/FRAME0.tga\" notice\n")
endif()

first_unprinted_line("${out}" expected want)
if(NOT want STREQUAL "")
  string(APPEND failed "the run never printed \"${want}\"\n")
endif()

if(NOT EXISTS "${frame}")
  string(APPEND failed "no ${frame}\n")
else()
  file(SIZE "${frame}" size)
  file(READ "${frame}" head LIMIT 18 HEX)
  string(SUBSTRING "${head}" 0 24 start)
  string(SUBSTRING "${head}" 32 4 depth)
  # Width and height: little-endian u16 at bytes 12 and 14.
  string(SUBSTRING "${head}" 24 2 w0)
  string(SUBSTRING "${head}" 26 2 w1)
  string(SUBSTRING "${head}" 28 2 h0)
  string(SUBSTRING "${head}" 30 2 h1)
  math(EXPR width "0x${w1}${w0}")
  math(EXPR height "0x${h1}${h0}")
  math(EXPR want "18 + ${width} * ${height} * 4 + 26")
  if(NOT start STREQUAL "000002000000000000000000" OR NOT depth STREQUAL "2020" OR width EQUAL 0 OR height EQUAL 0)
    string(APPEND failed "FRAME0.tga: header ${head}\n")
  endif()
  if(NOT size EQUAL want)
    string(APPEND failed "FRAME0.tga: ${size} bytes, not 18 + ${width} x ${height} x 4 + 26\n")
  endif()
  math(EXPR footerAt "${size} - 18")
  file(READ "${frame}" footer OFFSET ${footerAt} HEX)
  # "TRUEVISION-XFILE." and its zero byte.
  if(NOT footer STREQUAL "54525545564953494f4e2d5846494c452e00")
    string(APPEND failed "FRAME0.tga: footer ${footer}\n")
  endif()
  file(REMOVE "${frame}")
endif()
if(RUN_CHECK)
  set(before "${failed}")
  check_run("${pictures}" "${RUN_CHECK}" "${KNOWN_FRAMES}" "" failed)
  if(failed STREQUAL before)
    file(REMOVE_RECURSE "${pictures}")
  endif()
endif()
if(failed)
  message(FATAL_ERROR "${failed}--- standard output:\n${out}\n--- standard error:\n${err}")
endif()
