# The game reports what it cannot draw, and a replay's test fails on it:
# the sample tree is written without one texture file, one text entry and
# one glyph that the replay's screens draw (sample_tree --without-...), the
# game's program is linked beside it, and play_replay.cmake plays the
# replay over that tree. It must fail, and name each line of EXPECT as a
# line on standard error that is no known notice.
#   cmake -DGAME=<vask> -DTREE_WRITER=<sample_tree> -DREPLAY=<file> -DLINES=<file> -DSEED=<n> -DFRAMES=<n>
#         [-DSEQUENCE=<debug scene>] -DWITHOUT_FILE=<path> -DWITHOUT_TEXT=<key> -DWITHOUT_GLYPH=U+XXXX -DEXPECT=<line>/<line>/...
#         -P draw_errors_reported.cmake
# The scratch folder (tree, program, the replay's own scratch files) is
# removed when the test passes.

get_filename_component(replayName "${REPLAY}" NAME_WE)
set(place "${CMAKE_CURRENT_BINARY_DIR}/draw-errors-${replayName}")
file(REMOVE_RECURSE "${place}")
file(MAKE_DIRECTORY "${place}/bin")
execute_process(COMMAND "${TREE_WRITER}" --without-file "${WITHOUT_FILE}" --without-text "${WITHOUT_TEXT}"
                        --without-glyph "${WITHOUT_GLYPH}" "${place}/tree" "${place}/bin/configuration.winpath"
                RESULT_VARIABLE written ERROR_VARIABLE why)
if(NOT written STREQUAL "0")
  message(FATAL_ERROR "the sample tree without them was not written: ${why}")
endif()
# A link of its own, so that the program finds the copy's working-directory
# file beside it.
file(CREATE_LINK "${GAME}" "${place}/bin/vask" COPY_ON_ERROR)
set(sequence "")
if(DEFINED SEQUENCE)
  set(sequence "-DSEQUENCE=${SEQUENCE}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -DGAME=${place}/bin/vask -DREPLAY=${REPLAY} -DLINES=${LINES}
                        -DSEED=${SEED} -DFRAMES=${FRAMES} ${sequence} -P ${CMAKE_CURRENT_LIST_DIR}/play_replay.cmake
                WORKING_DIRECTORY "${place}" RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(failed "")
if(code STREQUAL "0")
  string(APPEND failed "the replay's test passed over a tree without them\n")
endif()
# CMake wraps a long message's lines: the failure is read with every run of
# blanks made one space.
string(REGEX REPLACE "[ \n]+" " " said "${err}")
string(REPLACE "/" ";" expected "${EXPECT}")
foreach(line IN LISTS expected)
  string(FIND "${said}" "run 1: on standard error: ${line} run " at)
  if(at EQUAL -1)
    string(APPEND failed "its failure does not name the line \"${line}\"\n")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${failed}--- the replay's test said:\n${out}${err}")
endif()
file(REMOVE_RECURSE "${place}")
