# The program scripts' check of what a run printed: the lines of a file of
# expected lines must come in their order among the run's lines (others may
# come between them).
#
# first_unprinted_line(<text> <expected_list> <out>): <text> is a run's
# standard output, <expected_list> the name of a list of lines. Sets <out> to the first
# expected line that did not come after the ones before it (empty when every
# one came) and <out>_BEFORE to the number of expected lines that came first.
function(first_unprinted_line text expected_list out)
  set(wanted_lines "${${expected_list}}")
  string(REGEX REPLACE "\n$" "" printed "${text}")
  string(REPLACE "\n" ";" printed "${printed}")
  set(next 0)
  list(LENGTH wanted_lines wanted)
  foreach(line IN LISTS printed)
    if(next LESS wanted)
      list(GET wanted_lines ${next} want)
      if(line STREQUAL want)
        math(EXPR next "${next} + 1")
      endif()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
  set(${out}_BEFORE ${next} PARENT_SCOPE)
  if(next LESS wanted)
    list(GET wanted_lines ${next} want)
    set(${out} "${want}" PARENT_SCOPE)
  endif()
endfunction()
