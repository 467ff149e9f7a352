# Runs the sample tree's generator twice into two fresh folders and fails
# unless both hold the same files with the same bytes (one digest over every
# path and content).
#   cmake -DGENERATOR=<sample_tree> -DWORK=<folder> -P sample_tree_digest.cmake

function(tree_digest folder out)
  file(GLOB_RECURSE files RELATIVE "${folder}" "${folder}/*")
  list(SORT files)
  set(all "")
  foreach(path IN LISTS files)
    file(SHA256 "${folder}/${path}" hash)
    string(APPEND all "${path} ${hash}\n")
  endforeach()
  list(LENGTH files count)
  string(SHA256 digest "${all}")
  set(${out} "${count} files, ${digest}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
foreach(run 1 2)
  execute_process(COMMAND "${GENERATOR}" "${WORK}/run${run}" RESULT_VARIABLE code)
  if(NOT code STREQUAL "0")
    message(FATAL_ERROR "the generator failed (exit code ${code})")
  endif()
  tree_digest("${WORK}/run${run}" digest${run})
endforeach()
file(REMOVE_RECURSE "${WORK}")
if(NOT digest1 STREQUAL digest2)
  message(FATAL_ERROR "two runs differ: ${digest1} / ${digest2}")
endif()
message(STATUS "both runs: ${digest1}")
