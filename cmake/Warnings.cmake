# Warnings for every target of the project (all code here is our own).
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
if(NORVELA_WERROR)
  add_compile_options(-Werror)
endif()

# Lists the sources found by the given globs, so a file added to a folder needs no
# edit in CMake.
function(norvela_glob_sources out)
  file(GLOB _found CONFIGURE_DEPENDS ${ARGN})
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

# GCC 12 reports impossible overlaps inside std::string concatenation when optimising (a
# known false positive of its -Wrestrict, fixed in GCC 13). Only optimised builds get the
# option, so the debug compile database stays readable by clang-based tools.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Wno-restrict>)
endif()
