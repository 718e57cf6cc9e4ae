# The Windows build (cmake/mingw-w64-x86_64.cmake): the plain-C++ core, the Win32 front
# end in the win/ folders, and the tests under wine. Qt is not used.
enable_language(RC)

# GoogleTest for the target, built from Debian's sources in the build tree. Included
# before the project's warning options, which are meant for our own code.
set(NORVELA_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
if(NORVELA_BUILD_TESTS)
  if(NOT EXISTS ${NORVELA_GTEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${NORVELA_GTEST_SOURCE_DIR} "
                        "(Debian package googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${NORVELA_GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(target gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${target})
      add_library(GTest::${target} ALIAS ${target})
    endif()
  endforeach()
endif()

# The Win32 API of Windows 10 (per-monitor DPI), W functions, no min/max macros.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE NOMINMAX)
