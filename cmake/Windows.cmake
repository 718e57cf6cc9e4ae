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

# SQLite for the history, static, built for mingw from Debian's own source package of the
# version the Linux build links (scripts/sqlite-mingw.sh; cached outside the source tree).
set(NORVELA_SQLITE_MINGW_DIR "" CACHE PATH "SQLite built for mingw (include/, lib/); empty: build it")
if(NOT NORVELA_SQLITE_MINGW_DIR)
  execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/sqlite-mingw.sh
                  OUTPUT_VARIABLE _sqlite_dir OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE _sqlite_result)
  if(NOT _sqlite_result EQUAL 0)
    message(FATAL_ERROR "SQLite for mingw could not be built (scripts/sqlite-mingw.sh)")
  endif()
  set(NORVELA_SQLITE_MINGW_DIR "${_sqlite_dir}" CACHE PATH "" FORCE)
endif()
add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES
  IMPORTED_LOCATION ${NORVELA_SQLITE_MINGW_DIR}/lib/libsqlite3.a
  INTERFACE_INCLUDE_DIRECTORIES ${NORVELA_SQLITE_MINGW_DIR}/include)
