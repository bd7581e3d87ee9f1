# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Cross-builds for 64-bit ARM Linux (Debian's arm64) with Debian's cross
# compiler against the multiarch Qt, and runs what it builds under qemu-aarch64.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-arm64.cmake ...

set(_vostrel_triplet aarch64-linux-gnu)
set(_vostrel_processor aarch64)
set(_vostrel_qemu qemu-aarch64)
# The Debian architecture, for cmake/toolchain-kind.cmake.
set(VOSTREL_DEBIAN_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
