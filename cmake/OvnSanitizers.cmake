# OVN_SANITIZE selects one sanitizer set for the whole build.
if(OVN_SANITIZE STREQUAL "asan")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(OVN_SANITIZE STREQUAL "tsan")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT OVN_SANITIZE STREQUAL "" AND NOT OVN_SANITIZE STREQUAL "OFF")
  message(FATAL_ERROR "OVN_SANITIZE must be empty, asan or tsan (got '${OVN_SANITIZE}')")
endif()

# The fuzz build instruments every library for libFuzzer's coverage, not only
# the fuzz programs: otherwise the mutations are guided blind.
if(OVN_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
