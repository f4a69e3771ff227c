# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the POSIX
# threads variant, for std::thread), the programs run under Wine.
#
# TORV_WINDOWS_PREFIX names the folder the libraries built for Windows are
# installed in (scripts/windows/); packages and libraries are found there and
# in MinGW's own root only, never among the build machine's.
# TORV_WINDOWS_STATIC (ON unless told) links the MinGW runtime into every
# program, so a test needs no DLL beside it; the window, which uses Qt's DLLs,
# is built with it OFF and ships the runtime DLLs instead, so that the
# program and Qt share one C++ runtime.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TORV_WINDOWS_PREFIX TORV_WINDOWS_STATIC)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${TORV_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config answers for the libraries built for Windows alone.
set(ENV{PKG_CONFIG_LIBDIR} "${TORV_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# Tests and their discovery run the programs under Wine.
# (Debian's wine64 keeps its program out of the PATH.)
find_program(TORV_WINE64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TORV_WINE64})
if(NOT DEFINED TORV_WINDOWS_STATIC OR TORV_WINDOWS_STATIC)
    set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()
