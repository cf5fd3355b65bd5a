# SPDX-License-Identifier: GPL-3.0-or-later
# Windows x86-64 programs cross-built on Linux with MinGW-w64, the variant with
# POSIX threads. The runtime is linked in, so the programs need no extra DLL.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZELVO_CROSS_CXX x86_64-w64-mingw32-g++-posix CACHE STRING "MinGW-w64 C++ compiler (POSIX threads)")
set(CMAKE_CXX_COMPILER ${ZELVO_CROSS_CXX})

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The main thread gets the 8 MiB stack it has on Linux, not Windows' 1 MiB.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--stack,8388608")
