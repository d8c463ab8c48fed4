# Cross-compiles the Windows x64 plug-in with MinGW-w64 (g++-mingw-w64-x86-64-posix: GCC with posix
# threads, which the framework's std::thread use needs) against JUCE 8. scripts/windows uses it
# inside the Debian 13 system (scripts/debian13-system), whose MinGW-w64 12 has the Direct2D 1.3 and
# composition headers JUCE 8's Windows code includes. zlib is MinGW's own; nothing is looked for
# among the build machine's libraries.
#
# JUCE 8 is written for MSVC and no longer builds with MinGW as it comes. What MinGW lacks is made
# up here and in mingw-compat/, each with the reason; the framework's files are not touched.

set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set (CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set (CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set (CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The framework's CMake package and its prebuilt juceaide are the build machine's own.
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# zlib from MinGW's own folder, linked into the module rather than beside it as a DLL.
set (ZLIB_USE_STATIC_LIBS ON)

set (velmoraMingwCompat "${CMAKE_CURRENT_LIST_DIR}/mingw-compat")
# - mingw-compat/ comes before MinGW's own headers: its headers of the same names add what MinGW's
#   lack and include MinGW's with #include_next; the prelude is read before every C++ file.
# - -Wno-cpp: JUCE 8 says with a #warning that it no longer supports MinGW, which -Werror would
#   make an error. The build is proved under Wine instead, stage by stage.
# - NTDDI_VERSION: MinGW declares the Direct2D 1.3 interfaces (ID2D1DeviceContext3 and the like)
#   and the newer UI Automation ones only for Windows 10 version 2004 and later; the module still
#   loads them only where Windows has them, as the framework checks at run time.
# (CMake reads this file more than once: the flags are set, not appended.)
set (CMAKE_CXX_FLAGS_INIT "-isystem ${velmoraMingwCompat} -include ${velmoraMingwCompat}/VelmoraMingwPrelude.h -Wno-cpp -DNTDDI_VERSION=0x0A00000C")
set (CMAKE_C_FLAGS_INIT "-isystem ${velmoraMingwCompat} -DNTDDI_VERSION=0x0A00000C")

# JUCE 8 names the Windows libraries it needs only through MSVC's #pragma comment (lib), which MinGW
# ignores: they are linked with every program and module, after the ones every Windows program gets.
set (velmoraWindowsLibraries "-lkernel32 -luser32 -lgdi32 -lwinspool -lshell32 -lole32 -loleaut32 -luuid -lcomdlg32 -ladvapi32 \
-ld2d1 -ldwrite -ldxgi -ld3d11 -ldcomp -ldxguid -ldbghelp -limm32 -lcomctl32 -ldwmapi -lwinmm -lwininet -lws2_32 -lversion -lshlwapi")
set (CMAKE_CXX_STANDARD_LIBRARIES "${velmoraWindowsLibraries}" CACHE STRING "Libraries linked with every C++ program and module")
set (CMAKE_C_STANDARD_LIBRARIES "${velmoraWindowsLibraries}" CACHE STRING "Libraries linked with every C program")
