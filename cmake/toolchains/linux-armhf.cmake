# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Cross-builds for 32-bit ARM (hard float) Linux (Debian's armhf) with Debian's cross
# compiler against the multiarch Qt, and runs what it builds under qemu-arm.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-armhf.cmake ...

set(_vostrel_triplet arm-linux-gnueabihf)
set(_vostrel_processor arm)
set(_vostrel_qemu qemu-arm)
# The Debian architecture, for cmake/toolchain-kind.cmake.
set(VOSTREL_DEBIAN_ARCH armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
