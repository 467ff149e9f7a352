# ovn_add_subdirs(<folders...>): adds each folder that has a CMakeLists.txt.
# Folders of the layout get their CMakeLists.txt when their first code lands.
function(ovn_add_subdirs)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
