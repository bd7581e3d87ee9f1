# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# What the toolchain files for other CPUs share (tools/linux-<arch>.cmake,
# which set _vostrel_triplet, _vostrel_processor and _vostrel_qemu first, and
# _vostrel_multiarch where Debian's folder is not named by the triplet):
# Debian's cross compiler for the triplet, the target's multiarch libraries
# and packages (Qt among them) from the build machine's own /usr/lib/<multiarch>,
# and the programs it builds run under qemu-user, each in a PID namespace of
# its own, so that no signal sent from inside reaches a process outside.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${_vostrel_processor})
if(NOT _vostrel_multiarch)
    set(_vostrel_multiarch ${_vostrel_triplet})
endif()
set(CMAKE_LIBRARY_ARCHITECTURE ${_vostrel_multiarch})

# The GNU triplet, for the tools named after it (<triplet>-qmake, -pkg-config).
set(VOSTREL_CROSS_TRIPLET ${_vostrel_triplet})

# Debian's cross GCC, unless a compiler is given (clang, with
# CMAKE_CXX_COMPILER_TARGET set to the triplet).
if(NOT CMAKE_C_COMPILER)
    set(CMAKE_C_COMPILER ${_vostrel_triplet}-gcc)
endif()
if(NOT CMAKE_CXX_COMPILER)
    set(CMAKE_CXX_COMPILER ${_vostrel_triplet}-g++)
endif()

# Headers, libraries and packages: the cross compiler's own, then the
# target's multiarch folders beneath the machine's root (CMake looks in
# lib/<multiarch> there); programs (Qt's host tools, qemu) are the machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${_vostrel_triplet} / ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu-user 10 or later: 7.2 (Debian 12's own) rejects clone() with
# CLONE_PIDFD, which QProcess takes for a child of pid -1, and whose kill()
# then becomes kill(-1, SIGKILL). So the emulator is always this one, whatever
# CMAKE_CROSSCOMPILING_EMULATOR says (a qemu of your own goes in VOSTREL_QEMU):
# qemu in a PID namespace of its own, with a /proc of its own in which the
# programs find themselves and their children by the PIDs they know; anyone
# but root in a user namespace too, mapped to themselves. Without a fit qemu
# there is no emulator, and no test is built.
find_program(VOSTREL_QEMU NAMES ${_vostrel_qemu} NO_CMAKE_FIND_ROOT_PATH)
find_program(VOSTREL_UNSHARE NAMES unshare NO_CMAKE_FIND_ROOT_PATH)
set(CMAKE_CROSSCOMPILING_EMULATOR "")
if(VOSTREL_QEMU AND VOSTREL_UNSHARE)
    execute_process(COMMAND ${VOSTREL_QEMU} --version OUTPUT_VARIABLE _vostrel_qemu_says)
    string(REGEX MATCH "version ([0-9]+\\.[0-9]+)" _vostrel_qemu_version "${_vostrel_qemu_says}")
    if(CMAKE_MATCH_1 VERSION_GREATER_EQUAL 10)
        execute_process(COMMAND id -u OUTPUT_VARIABLE _vostrel_uid OUTPUT_STRIP_TRAILING_WHITESPACE)
        set(_vostrel_namespace --pid --fork --kill-child --mount-proc)
        if(NOT _vostrel_uid STREQUAL "0")
            list(APPEND _vostrel_namespace --user --map-current-user)
        endif()
        # Inside it, bash is its first process and qemu its child: qemu ends
        # a program that a signal killed by sending itself that signal, which
        # the first process of a PID namespace never receives (the kernel
        # spares it what it does not handle), and it would wait for ever.
        # ("|| exit" keeps bash from becoming qemu.)
        list(APPEND _vostrel_namespace bash -c "\"$@\" || exit" vostrel-namespace)
        # The namespace alone too, for a launcher that must run inside it
        # and before qemu (the tests' fiu-run).
        set(VOSTREL_EMULATOR_NAMESPACE ${VOSTREL_UNSHARE} ${_vostrel_namespace})
        set(CMAKE_CROSSCOMPILING_EMULATOR ${VOSTREL_EMULATOR_NAMESPACE} ${VOSTREL_QEMU})
    endif()
endif()
