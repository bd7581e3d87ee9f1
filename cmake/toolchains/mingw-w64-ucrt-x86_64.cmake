# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Cross-builds for 64-bit Windows with Debian 13's MinGW-w64 for the Universal
# C Runtime (g++-mingw-w64-ucrt64): what it builds imports ucrtbase.dll
# (through the api-ms-win-crt-*.dll sets), not msvcrt.dll, and runs under Wine.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-ucrt-x86_64.cmake \
#         -DCMAKE_PREFIX_PATH=<Qt 6 for Windows, built for UCRT> ...

set(_vostrel_mingw x86_64-w64-mingw32ucrt)
set(_vostrel_processor x86_64)
set(_vostrel_wine wine64 wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
# Debian builds the UCRT compiler in one variant, the POSIX-thread one, and
# names it without the -posix suffix. (Set here rather than in
# mingw-w64.cmake, whose text is part of what the Qt builds for the other
# toolchains were built from.)
set(CMAKE_C_COMPILER ${_vostrel_mingw}-gcc)
set(CMAKE_CXX_COMPILER ${_vostrel_mingw}-g++)
