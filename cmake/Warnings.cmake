# Warnings for every target of the project (all code here is our own).
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
if(NORVELA_WERROR)
  add_compile_options(-Werror)
endif()

# Adds sources found by the given globs to a target; folders fill up as work lands,
# so new files need no edit here.
function(norvela_glob_sources out)
  file(GLOB _found CONFIGURE_DEPENDS ${ARGN})
  set(${out} ${_found} PARENT_SCOPE)
endfunction()
