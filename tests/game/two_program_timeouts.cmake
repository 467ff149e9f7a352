# Read by CTest after the discovered tests of vask_program_tests
# (CMakeLists.txt sets two_program_timeout before it includes this): the
# online tests of two programs get two_program_timeout seconds.
foreach(name IN LISTS vask_program_tests_TESTS)
  if(name MATCHES "^(OnlineReplayProgram|OnlineHostileProgram|Junk/OnlineJunkProgram)\\.")
    set_tests_properties("${name}" PROPERTIES TIMEOUT ${two_program_timeout})
  endif()
endforeach()
