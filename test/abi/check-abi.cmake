# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Builds the shared library with debug information and compares its ABI with
# the committed baseline of its SONAME and FAMILY, test/abi/<soname>-<FAMILY>.abi:
# 64bit, 32bit, or 32bit-arm for 32-bit ARM, whose C++ ABI has constructors
# return `this`. A class's size and its members' places differ between 32-
# and 64-bit CPUs, but not between CPUs of one family, whatever their byte
# order, so the architecture is left out of both. An incompatible change
# fails with abidiff's report; an addition (a new exported function) passes
# and is shown.
#
#   cmake -DSOURCE=<this project> -DWORK=<scratch folder> -DQT=<4|5|6> -DCXX=<compiler>
#         -DABIDW=<abidw> -DABIDIFF=<abidiff> -DABILINT=<abilint>
#         -DFAMILY=<64bit|32bit|32bit-arm> [-DQMAKE=<qmake>] [-DTOOLCHAIN=<file>]
#         -P check-abi.cmake
#
# The baselines are in the oldest ABIXML format the project meets (libabigail
# 2.x, Debian 12); abidiff compares only files of one format, so a newer
# libabigail reads the baseline with abilint and writes it in its own first.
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
# abidiff reads the types from the library's debug information.
run(${CMAKE_COMMAND} -S "${SOURCE}" -B "${WORK}/build" -DCMAKE_CXX_COMPILER=${CXX} ${toolchain_option}
    ${qmake} -DQT_MAJOR_VERSION=${QT} -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
run(${CMAKE_COMMAND} --build "${WORK}/build" --target vostrelinfo)
file(GLOB library "${WORK}/build/base/libvostrelinfo-qt${QT}.so.*.*.*")

# Only the ABI of what the exported symbols reach, and of that only our own
# types: a Qt class that a member has stays, by its name and size alone.
set(options --exported-interfaces-only --drop-undefined-syms --no-corpus-path --no-comp-dir-path
    --no-show-locs --no-elf-needed --no-architecture --suppressions "${CMAKE_CURRENT_LIST_DIR}/qt-types.suppr")
run(${ABIDW} ${options} --out-file "${WORK}/current.abi" "${library}")
file(READ "${WORK}/current.abi" abi)
# The source file by its place in the tree, wherever the tree lies.
string(REPLACE "path='${SOURCE}/" "path='" abi "${abi}")
file(WRITE "${WORK}/current.abi" "${abi}")
if(NOT abi MATCHES "soname='(libvostrelinfo-qt${QT}\\.so\\.[0-9]+)'")
    message(FATAL_ERROR "the library has no SONAME (${library})")
endif()
set(soname "${CMAKE_MATCH_1}")
set(baseline "${CMAKE_CURRENT_LIST_DIR}/${soname}-${FAMILY}.abi")
if("$ENV{VOSTREL_ABI_RENEW}" STREQUAL "1")
    file(COPY_FILE "${WORK}/current.abi" "${baseline}")
    message(STATUS "renewed the baseline ${baseline}:\n"
        "commit it once abidiff's report above or git diff shows only what you meant")
    return()
endif()
if(NOT EXISTS "${baseline}")
    message(FATAL_ERROR "no baseline for ${soname} on ${FAMILY} CPUs (${baseline}): "
        "the SONAME is new. If it changed on purpose, make its baseline, from a build on "
        "Debian 12 (libabigail 2.x, whose format every later one reads), with\n"
        "  VOSTREL_ABI_RENEW=1 ctest --test-dir <build tree> -R '^abi:' -V\n"
        "and commit it")
endif()

# The format's major version is in each file's first line.
file(STRINGS "${baseline}" first LIMIT_COUNT 1 REGEX "<abi-corpus version=")
string(REGEX MATCH "version='([0-9]+)" first "${first}")
set(baseline_format "${CMAKE_MATCH_1}")
string(REGEX MATCH "<abi-corpus version='([0-9]+)" first "${abi}")
set(current_format "${CMAKE_MATCH_1}")
if(NOT baseline_format STREQUAL current_format)
    run(${ABILINT} "${baseline}")
    file(WRITE "${WORK}/baseline.abi" "${out}")
    message(STATUS "the baseline in ABIXML ${baseline_format} read by abilint and written in ${current_format}")
    set(baseline "${WORK}/baseline.abi")
endif()

# The class's layout, which programs built against the header rely on (its
# accessors are inline): its size, and each data member's name and place, as
# "size;name@offset;...". abidiff of libabigail 3.0 reports no change when
# the class grows, since the class reaches the exported constructors through
# `this` alone, so the layout is compared here too, in either format.
function(class_layout file result)
    file(READ "${file}" text)
    if(NOT text MATCHES "<class-decl name='VostrelInfo'[^>]* size-in-bits='([0-9]+)'[^>]*>(.*)")
        message(FATAL_ERROR "no class VostrelInfo in ${file}")
    endif()
    set(layout "${CMAKE_MATCH_1}")
    string(FIND "${CMAKE_MATCH_2}" "</class-decl>" end)
    string(SUBSTRING "${CMAKE_MATCH_2}" 0 ${end} body)
    string(REGEX MATCHALL "layout-offset-in-bits='[0-9]+'>[ \n]*<var-decl name='[A-Za-z0-9_]+'"
        members "${body}")
    foreach(member IN LISTS members)
        string(REGEX REPLACE ".*'([0-9]+)'>[ \n]*<var-decl name='([A-Za-z0-9_]+)'" "\\2@\\1" member
            "${member}")
        list(APPEND layout "${member}")
    endforeach()
    set(${result} "${layout}" PARENT_SCOPE)
endfunction()
class_layout("${baseline}" baseline_layout)
class_layout("${WORK}/current.abi" current_layout)
if(NOT current_layout STREQUAL baseline_layout)
    message(FATAL_ERROR "${soname}: the layout of VostrelInfo (size in bits;member@offset) "
        "differs from its baseline's:\n  baseline: ${baseline_layout}\n  now:      ${current_layout}")
endif()

# abidiff's status is a bit set: 1 an error, 2 a usage error, 4 a change of
# the ABI, 8 an incompatible one. Without what was added, any change breaks
# programs built against the baseline.
execute_process(COMMAND ${ABIDIFF} --no-architecture --no-added-syms "${baseline}" "${WORK}/current.abi"
    RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${soname}: the ABI differs from its baseline (abidiff: ${status}):\n${report}")
endif()
execute_process(COMMAND ${ABIDIFF} --no-architecture "${baseline}" "${WORK}/current.abi"
    RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(status EQUAL 0)
    message(STATUS "${soname}: the ABI is its baseline's")
elseif(status EQUAL 4)
    message(STATUS "${soname}: compatible, with additions to the baseline:\n${report}")
else()
    message(FATAL_ERROR "${soname}: abidiff failed (${status}):\n${report}")
endif()
