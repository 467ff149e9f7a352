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

# Debug sections are compressed (zlib) in every program the build links, and
# in the objects too where they carry full debug information (the sanitizer
# and fuzz presets): gdb, addr2line and the sanitizers' symbolizer read them
# as they are, and a tree of some 450 programs keeps every file and line at a
# fraction of the disk.
add_link_options(-gz)
if(NOT OVN_LEAN_BUILD)
  add_compile_options(-gz)
endif()

# Test programs, the fixture writers and the seed generator are built as
# unity files (several sources per compile), so each batch reads GoogleTest
# and the engine headers once. So are the libraries (OVN_LIBRARY_UNITY below).
option(OVN_UNITY_TESTS "Build the test programs as unity files" ON)
set(OVN_UNITY_BATCH 8 CACHE STRING "Sources per unity file of a test program")

# The test code (test programs, fixture writers, fuzz replay and seed
# programs) shares one precompiled header: GoogleTest, the standard headers
# and the engine's most included headers, read once per build instead of
# once per file.
option(OVN_TEST_PCH "Precompile GoogleTest and the common headers once for all test code" ON)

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
    if(OVN_UNITY_TESTS AND type MATCHES "^(EXECUTABLE|STATIC_LIBRARY)$")
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${OVN_UNITY_BATCH})
    endif()
    # The test code's shared precompiled header, made by ovn_test_main with
    # the same flags (GoogleTest's definitions among them).
    if(OVN_TEST_PCH AND NOT target STREQUAL "ovn_test_main")
      ovn_reuse_pch(ovn_test_main ${target})
      target_link_libraries(${target} PRIVATE GTest::gtest)
    endif()
  endforeach()
endfunction()

# ovn_bench_build(<target>): the settings of a benchmark program, which must
# stay optimised to measure anything.
function(ovn_bench_build target)
  if(OVN_LEAN_BUILD)
    target_compile_options(${target} PRIVATE -g0)
  endif()
endfunction()

# The libraries' precompiled headers: most of a library's compile is reading
# the standard headers and the engine's core headers, which nearly every
# source includes. Three headers are made once per build and shared by the
# libraries of a layer (REUSE_FROM): the platform stand-ins read the standard
# headers only, the engine's libraries also the core's most included headers,
# the game's libraries and the debug tools above them also the engine's. A
# layer's header holds only headers of the layers below it or of its own
# lowest library, so a library never sees a header of a library above it.
# The sources keep their own includes (the floor check reads them): the
# header only makes reading them cheap.
option(OVN_LIBRARY_PCH "Share precompiled headers among the libraries" ON)
# The libraries are built as unity files as well. A unity file joins the
# anonymous namespaces of its sources and carries a source's using-
# declarations into the sources after it: file-local names (helpers,
# constants, singletons) are distinct across a library, and a source that
# cannot share a unity file sets SKIP_UNITY_BUILD_INCLUSION in its folder's
# CMakeLists.txt, with the reason. The libraries of OVN_UNITY_SEPARATE keep
# one object per source: several of their sources keep file-local names of
# the same spelling.
option(OVN_LIBRARY_UNITY "Build the libraries as unity files" ON)
set(OVN_LIBRARY_UNITY_BATCH 8 CACHE STRING "Sources per unity file of a library")
set(OVN_UNITY_SEPARATE ovn_effect platform_d3d11)

set(OVN_PCH_STANDARD
  <algorithm> <array> <atomic> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <deque> <functional>
  <limits> <map> <memory> <mutex> <new> <string> <string_view> <tuple> <type_traits> <unordered_map> <utility>
  <vector>)
# The project's headers by path from the root: a precompiled header is
# compiled in its owner's folder, so they are named whole.
set(OVN_PCH_ENGINE
  engine/core/memory.h engine/core/thread.h engine/core/simple_vector.h engine/core/simple_array.h
  engine/core/vector_math.h engine/core/matrix.h engine/core/name_id.h engine/core/shared_block.h
  engine/core/load/load_core.h engine/core/load/load_handle.h)
set(OVN_PCH_GAME ${OVN_PCH_ENGINE}
  platform/d3d11/types.h engine/render/resource/texture_surface.h engine/render/resource/texture.h
  engine/render/resource/load_texture.h engine/render/draw/draw_helper.h engine/app/task_base.h
  engine/app/message/message_data.h engine/app/message/message_system.h engine/model/model.h
  engine/text/d2a_common.h engine/text/d2a_task.h)
list(TRANSFORM OVN_PCH_ENGINE PREPEND "${PROJECT_SOURCE_DIR}/")
list(TRANSFORM OVN_PCH_GAME PREPEND "${PROJECT_SOURCE_DIR}/")

# ovn_pch_owner(<target> HEADERS <headers...>): an object library that only
# makes the precompiled header, with the flags of the libraries that reuse
# it. It links nothing (those libraries depend on it, a link would be a
# cycle): its headers include only the project's and the standard headers.
function(ovn_pch_owner target)
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  set(source ${CMAKE_BINARY_DIR}/pch/${target}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled header's own source: nothing of its own.\n")
  add_library(${target} OBJECT ${source})
  target_precompile_headers(${target} PRIVATE ${ARG_HEADERS})
endfunction()

# ovn_targets_below(<out> <folder>): the targets of a folder and its sub-folders.
function(ovn_targets_below out dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    ovn_targets_below(more ${sub})
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# ovn_reuse_pch(<owner> <targets...>): the targets reuse the owner's header
# (the owner is declared first); a source with options or definitions of its
# own (its flags differ) reads its headers itself.
function(ovn_reuse_pch owner)
  foreach(target ${ARGN})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${owner})
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
      get_source_file_property(options ${source} DIRECTORY ${dir} COMPILE_OPTIONS)
      get_source_file_property(definitions ${source} DIRECTORY ${dir} COMPILE_DEFINITIONS)
      if(options OR definitions)
        set_source_files_properties(${source} DIRECTORY ${dir} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endforeach()
endfunction()

# ovn_precompile_libraries(): called once every library exists.
function(ovn_precompile_libraries)
  ovn_targets_below(platform_targets ${PROJECT_SOURCE_DIR}/platform)
  ovn_targets_below(engine_targets ${PROJECT_SOURCE_DIR}/engine)
  ovn_targets_below(game_targets ${PROJECT_SOURCE_DIR}/game)
  ovn_targets_below(tool_targets ${PROJECT_SOURCE_DIR}/tools)
  if(OVN_LIBRARY_UNITY)
    foreach(target ${platform_targets} ${engine_targets} ${game_targets} ${tool_targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "STATIC_LIBRARY" AND NOT target IN_LIST OVN_UNITY_SEPARATE)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${OVN_LIBRARY_UNITY_BATCH})
      endif()
    endforeach()
  endif()
  if(NOT OVN_LIBRARY_PCH)
    return()
  endif()
  ovn_pch_owner(ovn_pch_standard HEADERS ${OVN_PCH_STANDARD})
  ovn_pch_owner(ovn_pch_engine HEADERS ${OVN_PCH_STANDARD} ${OVN_PCH_ENGINE})
  ovn_pch_owner(ovn_pch_game HEADERS ${OVN_PCH_STANDARD} ${OVN_PCH_GAME})
  # platform_audio compiles with the sound server's definitions: its flags
  # differ from the header's.
  foreach(layer platform engine game tool)
    list(FILTER ${layer}_targets EXCLUDE REGEX "^(vask|ovn_pch_.*|platform_audio)$")
  endforeach()
  ovn_reuse_pch(ovn_pch_standard ${platform_targets})
  ovn_reuse_pch(ovn_pch_engine ${engine_targets})
  ovn_reuse_pch(ovn_pch_game ${game_targets} ${tool_targets})
endfunction()
