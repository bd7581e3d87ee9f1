# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Cross-builds for big-endian IBM Z Linux (Debian's s390x) with Debian's cross
# compiler against the multiarch Qt, and runs what it builds under qemu-s390x.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-s390x.cmake ...

set(_vostrel_triplet s390x-linux-gnu)
set(_vostrel_processor s390x)
set(_vostrel_qemu qemu-s390x)
# The Debian architecture, for cmake/toolchain-kind.cmake.
set(VOSTREL_DEBIAN_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
