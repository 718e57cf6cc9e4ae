# Warnings for the project's own targets. norvela_warnings carries the options, and every
# target defined in the project's source folders links it (norvela_use_warnings, called at
# the end of the top CMakeLists.txt, so a new target needs no edit here). Third-party code
# built in the tree (GoogleTest for the Windows build, anything fetched into the build
# tree) is left alone.
#
# Warnings become errors through CMake's own switch: -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
# (the ci presets set it) gives every target made afterwards COMPILE_WARNING_AS_ERROR;
# third-party targets switch it off (norvela_third_party).
add_library(norvela_warnings INTERFACE)
target_compile_options(norvela_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                  -Wno-sign-conversion)
# GCC 12 reports impossible overlaps inside std::string concatenation when optimising (a
# known false positive of its -Wrestrict, fixed in GCC 13). Only optimised builds get the
# option, so the debug compile database stays readable by clang-based tools.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(norvela_warnings INTERFACE
                         $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Wno-restrict>)
endif()

# Links norvela_warnings into every compiled target of dir and of those of its subfolders
# that are the project's own: in the source tree, outside the build tree.
function(norvela_use_warnings dir)
  get_directory_property(targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE norvela_warnings)
    endif()
  endforeach()
  get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${subdir} NORMALIZE in_source)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${subdir} NORMALIZE in_build)
    if(in_source AND NOT in_build)
      norvela_use_warnings(${subdir})
    endif()
  endforeach()
endfunction()

# Third-party targets built in the tree compile as their authors ship them: no warnings
# of ours, and a warning in them is never an error.
#   norvela_third_party(TARGET...)
function(norvela_third_party)
  foreach(target ${ARGN})
    set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
  endforeach()
endfunction()

# Lists the sources found by the given globs, so a file added to a folder needs no
# edit in CMake.
function(norvela_glob_sources out)
  file(GLOB _found CONFIGURE_DEPENDS ${ARGN})
  set(${out} ${_found} PARENT_SCOPE)
endfunction()
