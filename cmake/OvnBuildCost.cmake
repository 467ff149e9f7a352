# Build cost. CI builds the whole tree from scratch, on as few as two cores,
# and most of what it compiles is test code: these settings keep that cheap.

# The lean build (the default preset's; the sanitizer and fuzz presets keep
# their own flags): the libraries keep the build type's optimisation (the
# tests exercise the code that ships) with line tables only for debug
# information (-g1: backtraces keep their lines). Test programs, their
# fixture writers and the fuzz replay programs compile without optimisation
# or debug information, benchmark programs without debug information.
option(OVN_LEAN_BUILD "Libraries -g1; tests, fixture writers and fuzz replays -O0 -g0; benchmarks -g0" OFF)
if(OVN_LEAN_BUILD)
  add_compile_options(-g1)
endif()

# Test programs and the seed generator are built as unity files (several
# sources per compile), so each batch reads GoogleTest and the engine headers
# once. Libraries stay one object per source: a program links only the
# objects it uses.
option(OVN_UNITY_TESTS "Build the test programs as unity files" ON)
set(OVN_UNITY_BATCH 8 CACHE STRING "Sources per unity file of a test program")

# The test programs share one precompiled header: GoogleTest and the standard
# headers most tests include, read once per build instead of once per file.
option(OVN_TEST_PCH "Precompile GoogleTest once for every test program" ON)

# lld links several times faster than the default linker.
option(OVN_FAST_LINKER "Link with lld when it is installed" ON)
if(OVN_FAST_LINKER)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld OVN_HAVE_LLD)
  if(OVN_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# ovn_test_build(<targets...>): the settings of test code (tests, fixture
# writers, fuzz replay and seed programs).
function(ovn_test_build)
  foreach(target ${ARGN})
    if(OVN_LEAN_BUILD)
      target_compile_options(${target} PRIVATE -O0 -g0)
    endif()
    get_target_property(type ${target} TYPE)
    if(OVN_UNITY_TESTS AND type STREQUAL "EXECUTABLE")
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${OVN_UNITY_BATCH})
    endif()
  endforeach()
endfunction()

# ovn_test_pch(<target>): the test program uses the shared precompiled
# header (made by ovn_test_main, whose flags it shares).
function(ovn_test_pch target)
  if(OVN_TEST_PCH)
    target_precompile_headers(${target} REUSE_FROM ovn_test_main)
  endif()
endfunction()

# ovn_bench_build(<target>): the settings of a benchmark program, which must
# stay optimised to measure anything.
function(ovn_bench_build target)
  if(OVN_LEAN_BUILD)
    target_compile_options(${target} PRIVATE -g0)
  endif()
endfunction()
