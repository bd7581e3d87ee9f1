# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Says what a toolchain file builds for, before anything is installed:
#
#   cmake -DTOOLCHAIN=<file> -P cmake/toolchain-kind.cmake
#
# prints "windows <MinGW-w64 triplet>" for a Windows one, "cpu <Debian
# architecture>" for one for another CPU, and fails for any other.
include(${TOOLCHAIN})
# MinGW-w64's compiler is named by its triplet: x86_64-w64-mingw32-g++-posix, and
# x86_64-w64-mingw32ucrt-g++ for the Universal C Runtime.
string(REGEX MATCH "([a-z0-9_]+-w64-mingw32(ucrt)?)-g\\+\\+[^/]*$" mingw "${CMAKE_CXX_COMPILER}")
if(CMAKE_SYSTEM_NAME STREQUAL "Windows" AND mingw)
    message("windows ${CMAKE_MATCH_1}")
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND VOSTREL_DEBIAN_ARCH)
    message("cpu ${VOSTREL_DEBIAN_ARCH}")
else()
    message(FATAL_ERROR "${TOOLCHAIN} is none of this project's toolchain files")
endif()
