# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Cross-builds for 64-bit Windows with Debian's MinGW-w64 and runs what it
# builds under Wine.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
#         -DCMAKE_PREFIX_PATH=<Qt for Windows> ...

set(_vostrel_mingw x86_64-w64-mingw32)
set(_vostrel_processor x86_64)
set(_vostrel_wine wine64 wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
