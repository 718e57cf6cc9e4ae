# The Windows build (cmake/mingw-w64-x86_64.cmake): the plain-C++ core, the Win32 front
# end in the win/ folders, and the tests under wine. Qt is not used.
enable_language(RC)

# GoogleTest for the target, built from Debian's sources in the build tree: third-party
# code, so it gets neither our warning options nor warnings as errors.
set(NORVELA_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
if(NORVELA_BUILD_TESTS)
  if(NOT EXISTS ${NORVELA_GTEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${NORVELA_GTEST_SOURCE_DIR} "
                        "(Debian package googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${NORVELA_GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  norvela_third_party(gtest gtest_main gmock gmock_main)
  foreach(target gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${target})
      add_library(GTest::${target} ALIAS ${target})
    endif()
  endforeach()
endif()

# The Win32 API of Windows 10 (per-monitor DPI), W functions, no min/max macros.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE NOMINMAX)

# Every program gets a version resource (product Norvela, the project's version, a
# description) and a manifest: Windows 10 and later, run as invoker, and for windowed
# programs the common controls of version 6; DPI_AWARE programs scale themselves per
# monitor, the others are scaled by the system.
#   norvela_program_resources(TARGET DESCRIPTION text [WINDOWED] [DPI_AWARE])
function(norvela_program_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "WINDOWED;DPI_AWARE" "DESCRIPTION" "")
  math(EXPR MAJOR "${PROJECT_VERSION_MAJOR}")
  math(EXPR MINOR "${PROJECT_VERSION_MINOR}")
  set(VERSION ${PROJECT_VERSION})
  set(NAME ${target})
  set(DESCRIPTION "${arg_DESCRIPTION}")
  get_target_property(suffix ${target} SUFFIX)
  if(NOT suffix)
    set(suffix ${CMAKE_EXECUTABLE_SUFFIX})
  endif()
  set(FILE ${target}${suffix})
  set(DEPENDENCY "")
  if(arg_WINDOWED)
    set(DEPENDENCY [[  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>
]])
  endif()
  set(DPI "")
  if(arg_DPI_AWARE)
    set(DPI [[  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>
      <dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>
    </windowsSettings>
  </application>
]])
  endif()
  set(MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.manifest.in ${MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}-program.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}-program.rc)
endfunction()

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
