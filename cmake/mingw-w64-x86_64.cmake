# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the -posix compilers: the
# default ones lack std::thread). Programs link statically, so they import only
# KERNEL32, msvcrt and the system DLLs they call; ctest runs them under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NORVELA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NORVELA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NORVELA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${NORVELA_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${NORVELA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian's wine64 package puts the loader in /usr/lib/wine only; the wine package adds
# /usr/bin/wine.
find_program(NORVELA_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(NORVELA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NORVELA_WINE})
endif()
