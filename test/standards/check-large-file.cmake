# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# On a 32-bit CPU: the reader compiles with _FILE_OFFSET_BITS=64, and a build
# that defeats it (_FILE_OFFSET_BITS=32, the small-file interfaces) stops at
# the reader's guard rather than failing on large files at run time.
#
#   cmake -DSOURCE=<this project> -DWORK=<scratch folder> -DQT=<4|5|6> -DCXX=<compiler>
#         [-DQMAKE=<qmake>] [-DTOOLCHAIN=<file>] [-DPREFIX_PATH=<Qt's prefixes, "|" between them>]
#         -P check-large-file.cmake
cmake_minimum_required(VERSION 3.21)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/run.cmake)

string(REPLACE "|" "\\;" prefix_path "${PREFIX_PATH}")
set(options "-DCMAKE_CXX_COMPILER=${CXX}" ${toolchain_option})
if(QT EQUAL 4)
    list(APPEND options "-DQT_QMAKE_EXECUTABLE=${QMAKE}")
endif()
file(REMOVE_RECURSE "${WORK}")
run(${CMAKE_COMMAND} -S "${CMAKE_CURRENT_LIST_DIR}/project" -B "${WORK}" ${options}
    "-DVOSTREL_SOURCE_DIR=${SOURCE}" -DQT_MAJOR_VERSION=${QT} -DSTANDARDS=
    "-DCMAKE_PREFIX_PATH=${prefix_path}")
# What the guard stops: the reader with the define as it sets it compiles.
run(${CMAKE_COMMAND} --build "${WORK}" --target reader-file-offset-bits-64)
execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK}" --target reader-file-offset-bits-32
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(status EQUAL 0)
    message(FATAL_ERROR "the reader compiles without the large-file interfaces "
        "(_FILE_OFFSET_BITS=32): it would fail with EOVERFLOW on large inode numbers:\n${out}")
endif()
if(NOT out MATCHES "requireLargeFileInterfaces")
    message(FATAL_ERROR "the reader without the large-file interfaces fails, "
        "but not at its guard:\n${out}")
endif()
message(STATUS "without the large-file interfaces the reader stops at its guard")
