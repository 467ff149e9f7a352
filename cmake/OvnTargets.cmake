# Target helpers: one library per source folder, and the matching test,
# fuzz and benchmark programs of the mirrored folders.

# ovn_library(<target> [RECURSE] [DEPS <targets...>]): a library of every
# .cpp file of the current folder, linked to the libraries below it. With
# RECURSE the sub-folders belong to the same library (engine/core/load is part
# of the core, engine/app/message and engine/app/script of the application
# framework: they call each other both ways), except a sub-folder with a
# CMakeLists.txt of its own, which is a library of its own.
function(ovn_library target)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(list ${own_lists})
      get_filename_component(own_dir ${list} DIRECTORY)
      list(FILTER sources EXCLUDE REGEX "^${own_dir}/")
    endforeach()
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${target} ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# ovn_fuzz_dir(<libraries...>): every <name>_fuzz.cpp of the current folder
# is the fuzz target <name>.
function(ovn_fuzz_dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fuzz.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" name ${name})
    ovn_add_fuzz_target(${name} ${source} ${ARGN} ovn_test_support)
  endforeach()
endfunction()

# ovn_bench_dir(<libraries...>): every <name>_bench.cpp of the current folder
# is the benchmark program bench_<name>.
function(ovn_bench_dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    string(REGEX REPLACE "_bench$" "" name ${name})
    ovn_add_bench(${name} ${source} ${ARGN} ovn_test_support)
  endforeach()
endfunction()
