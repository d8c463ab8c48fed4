# Cross-compiles for Windows x64 with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix: GCC with posix
# threads, which the framework's std::thread use needs). scripts/windows uses it; the libraries the
# framework needs besides Windows' own (zlib, libpng, libjpeg) are looked for under
# VELMORA_WINDOWS_PREFIX and MinGW's own folder, never among the build machine's.

set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set (CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set (CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set (CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 $ENV{VELMORA_WINDOWS_PREFIX})
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The framework's CMake package and its prebuilt juceaide are the build machine's own.
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# zlib from MinGW's own folder, linked into the module rather than beside it as a DLL.
set (ZLIB_USE_STATIC_LIBS ON)
