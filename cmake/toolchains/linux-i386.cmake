# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Cross-builds for 32-bit x86 Linux (Debian's i386) with Debian's cross
# compiler against the multiarch Qt, and runs what it builds under qemu-i386.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-i386.cmake ...

set(_vostrel_triplet i686-linux-gnu)
set(_vostrel_multiarch i386-linux-gnu)
set(_vostrel_processor i686)
set(_vostrel_qemu qemu-i386)
# The Debian architecture, for cmake/toolchain-kind.cmake.
set(VOSTREL_DEBIAN_ARCH i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
