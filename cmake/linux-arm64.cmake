# SPDX-License-Identifier: GPL-3.0-or-later
# Linux ARM64 programs cross-built on x86-64 Linux with the GNU toolchain.
# Linked statically, so they run on any ARM64 Linux and under qemu-user
# without the ARM64 libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(ZELVO_CROSS_CXX aarch64-linux-gnu-g++ CACHE STRING "ARM64 Linux C++ compiler")
set(CMAKE_CXX_COMPILER ${ZELVO_CROSS_CXX})

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
