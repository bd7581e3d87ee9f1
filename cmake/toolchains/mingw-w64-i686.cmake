# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Cross-builds for 32-bit Windows with Debian's MinGW-w64, as Qt 4.8.7's own
# MinGW release was, and runs what it builds under 32-bit Wine (wine32:i386).
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-i686.cmake \
#         -DQT_QMAKE_EXECUTABLE=<Qt 4 for 32-bit Windows>/bin/qmake ...

set(_vostrel_mingw i686-w64-mingw32)
set(_vostrel_processor x86)
set(_vostrel_wine wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
