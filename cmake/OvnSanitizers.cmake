# OVN_SANITIZE selects one sanitizer set for the whole build.
#
# Debug information is line tables only (-g1, after the build type's -g):
# a sanitizer's report names the file and line of each frame from them;
# types and locals serve only a debugger and would be most of the debug
# sections of every instrumented program.
#
# The address set's programs are linked as fixed-address executables
# (-no-pie): UndefinedBehaviorSanitizer keeps a record of each check it
# adds (its source location and types), millions in a program, and in a
# position-independent one every pointer of them is a dynamic relocation,
# about a third of each program's file.
if(OVN_SANITIZE STREQUAL "asan")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g1)
  add_link_options(-fsanitize=address,undefined -no-pie)
elseif(OVN_SANITIZE STREQUAL "tsan")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g1)
  # gcc inlines differently around ThreadSanitizer's instrumented accesses and
  # then reports string copies past bounds that the code does not make
  # (-Warray-bounds, -Wstringop-overread, -Wstringop-overflow: a long
  # std::string's characters "written into a region of size 16", its
  # in-place buffer): false positives that move to other sites whenever a
  # unity file's content changes. The default and address builds keep the
  # three warnings and see the same code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-array-bounds -Wno-stringop-overread -Wno-stringop-overflow)
  endif()
  add_link_options(-fsanitize=thread)
elseif(NOT OVN_SANITIZE STREQUAL "" AND NOT OVN_SANITIZE STREQUAL "OFF")
  message(FATAL_ERROR "OVN_SANITIZE must be empty, asan or tsan (got '${OVN_SANITIZE}')")
endif()

# A sanitized build's programs run several times slower: its tests'
# time-outs are OVN_TEST_TIMEOUT_SCALE times the default build's, as the
# tests' own real-time bounds are (kSanitizerSlowdown,
# tests/support/sanitized_build.h). ThreadSanitizer slows the drawn frames'
# raster threads most: a replay that draws every frame of its run takes
# over ten times its default time on a loaded machine.
if(OVN_SANITIZE STREQUAL "asan")
  set(OVN_TEST_TIMEOUT_SCALE 4)
elseif(OVN_SANITIZE STREQUAL "tsan")
  set(OVN_TEST_TIMEOUT_SCALE 12)
else()
  set(OVN_TEST_TIMEOUT_SCALE 1)
endif()

# The fuzz build instruments every library for libFuzzer's coverage, not only
# the fuzz programs: otherwise the mutations are guided blind.
#
# libFuzzer scans and clears every coverage counter of the binary once an
# input, so counters of code no input can reach cost each input time. Each
# function and object gets its own section and the link drops those nothing
# references; with -z start-stop-gc the linker also drops the counter and
# PC-table sections of dropped functions (without it the __start_/__stop_
# references libFuzzer makes would keep every one, and the PC table would keep
# their functions).
if(OVN_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link -ffunction-sections -fdata-sections)
  add_link_options(-Wl,--gc-sections -Wl,-z,start-stop-gc)
endif()

# The coverage build (scripts/game-reach.sh) counts, in .gcda files beside
# the objects, which functions and lines the programs ran. The counters are
# plain adds, not atomic ones (which -pthread would choose): the loader, the
# rasteriser and the sound server run the same code on several threads, and
# atomic counters made the replays ten times slower. Two threads racing on
# a counter may lose an add, never turn a count that ran into zero, and
# whether a function or line ran is all the report reads.
option(OVN_COVERAGE "Build with gcc's coverage counters" OFF)
if(OVN_COVERAGE)
  add_compile_options(--coverage -fprofile-update=single)
  add_link_options(--coverage)
endif()
