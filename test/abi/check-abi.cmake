# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Builds the shared library with debug information and compares its ABI with
# the committed baseline of its SONAME, test/abi/<soname>.abi on x86-64, and
# test/abi/<soname>-<DEBIAN_ARCH>.abi for another CPU (built with TOOLCHAIN):
# a class's size and its members' places differ between them. An incompatible
# change fails with abidiff's report; an addition (a new exported function)
# passes and is shown.
#
#   cmake -DSOURCE=<this project> -DWORK=<scratch folder> -DQT=<4|5|6> -DCXX=<compiler>
#         -DABIDW=<abidw> -DABIDIFF=<abidiff> [-DQMAKE=<qmake>]
#         [-DTOOLCHAIN=<file> -DDEBIAN_ARCH=<arch>] -P check-abi.cmake
#
# With VOSTREL_ABI_RENEW=1 in the environment, it writes the library's ABI as
# the new baseline instead: for a SONAME changed on purpose.
cmake_minimum_required(VERSION 3.21)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/run.cmake)

file(REMOVE_RECURSE "${WORK}")
set(qmake)
if(QT EQUAL 4)
    set(qmake "-DQT_QMAKE_EXECUTABLE=${QMAKE}")
endif()
set(arch_suffix)
if(TOOLCHAIN)
    set(arch_suffix "-${DEBIAN_ARCH}")
endif()
# abidiff reads the types from the library's debug information.
run(${CMAKE_COMMAND} -S "${SOURCE}" -B "${WORK}/build" -DCMAKE_CXX_COMPILER=${CXX} ${toolchain_option}
    ${qmake} -DQT_MAJOR_VERSION=${QT} -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
run(${CMAKE_COMMAND} --build "${WORK}/build" --target vostrelinfo)
file(GLOB library "${WORK}/build/base/libvostrelinfo-qt${QT}.so.*.*.*")

# Only the ABI of what the exported symbols reach, and of that only our own
# types: a Qt class that a member has stays, by its name and size alone.
set(options --exported-interfaces-only --drop-undefined-syms --no-corpus-path --no-comp-dir-path
    --no-show-locs --no-elf-needed --suppressions "${CMAKE_CURRENT_LIST_DIR}/qt-types.suppr")
run(${ABIDW} ${options} --out-file "${WORK}/current.abi" "${library}")
file(READ "${WORK}/current.abi" abi)
# The source file by its place in the tree, wherever the tree lies.
string(REPLACE "path='${SOURCE}/" "path='" abi "${abi}")
file(WRITE "${WORK}/current.abi" "${abi}")
if(NOT abi MATCHES "soname='(libvostrelinfo-qt${QT}\\.so\\.[0-9]+)'")
    message(FATAL_ERROR "the library has no SONAME (${library})")
endif()
set(soname "${CMAKE_MATCH_1}")

set(baseline "${CMAKE_CURRENT_LIST_DIR}/${soname}${arch_suffix}.abi")
if("$ENV{VOSTREL_ABI_RENEW}" STREQUAL "1")
    file(COPY_FILE "${WORK}/current.abi" "${baseline}")
    message(STATUS "renewed the baseline ${baseline}")
    return()
endif()
if(NOT EXISTS "${baseline}")
    message(FATAL_ERROR "no baseline for ${soname}: if its SONAME changed on purpose, renew it with\n"
        "  VOSTREL_ABI_RENEW=1 ctest --test-dir <build tree> -R '^abi:'\nand commit ${baseline}")
endif()

# abidiff's status is a bit set: 1 an error, 2 a usage error, 4 a change of
# the ABI, 8 an incompatible one. Without what was added, any change breaks
# programs built against the baseline.
execute_process(COMMAND ${ABIDIFF} --no-added-syms "${baseline}" "${WORK}/current.abi"
    RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${soname}: the ABI differs from its baseline (abidiff: ${status}):\n${report}")
endif()
execute_process(COMMAND ${ABIDIFF} "${baseline}" "${WORK}/current.abi"
    RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(status EQUAL 0)
    message(STATUS "${soname}: the ABI is its baseline's")
elseif(status EQUAL 4)
    message(STATUS "${soname}: compatible, with additions to the baseline:\n${report}")
else()
    message(FATAL_ERROR "${soname}: abidiff failed (${status}):\n${report}")
endif()
