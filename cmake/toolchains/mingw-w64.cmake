# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# What the toolchain files for Windows share (cmake/toolchains/mingw-w64-x86_64.cmake,
# mingw-w64-i686.cmake and mingw-w64-ucrt-x86_64.cmake, which set _vostrel_mingw,
# _vostrel_processor and _vostrel_wine first): Debian's MinGW-w64 (the POSIX
# thread model, which Qt 6's std::thread needs), and what it builds runs under
# Wine. Only comments may change here without a new build of every Qt for
# Windows (tools/build-qt-windows.sh builds again when this text changes).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${_vostrel_processor})

set(CMAKE_C_COMPILER ${_vostrel_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_vostrel_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_vostrel_mingw}-windres)

# Libraries, headers and packages come from the MinGW sysroot or from a prefix
# named in CMAKE_PREFIX_PATH (a Qt for Windows), never from the build machine;
# programs (Qt's host tools, Wine) come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${_vostrel_mingw} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(VOSTREL_WINE NAMES ${_vostrel_wine} PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
    if(VOSTREL_WINE)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${VOSTREL_WINE})
    endif()
endif()
