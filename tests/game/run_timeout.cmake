# ovn_run_timeout(<var> <seconds>): the time one run of the game may take
# in a test script, seconds in the default build and stretched in a
# sanitized build's tests (their environment's OVN_TEST_TIMEOUT_SCALE, set
# by tests/game/CMakeLists.txt).
function(ovn_run_timeout var seconds)
  set(scale 1)
  if(DEFINED ENV{OVN_TEST_TIMEOUT_SCALE})
    set(scale $ENV{OVN_TEST_TIMEOUT_SCALE})
  endif()
  math(EXPR value "${seconds} * ${scale}")
  set(${var} ${value} PARENT_SCOPE)
endfunction()
