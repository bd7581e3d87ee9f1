# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Builds the project in project/ with one compiler: the reader and
# test-vostrelinfo at each standard in STANDARDS ("|" between them), warnings
# as errors.
#
#   cmake -DSOURCE=<this project> -DWORK=<scratch folder> -DQT=<4|5|6> -DCXX=<compiler>
#         -DSTANDARDS=<98|11|...> [-DQMAKE=<qmake>] [-DTOOLCHAIN=<file>]
#         [-DPREFIX_PATH=<Qt's prefixes, "|" between them>] -P check-standards.cmake
cmake_minimum_required(VERSION 3.21)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/run.cmake)

string(REPLACE "|" "\\;" standards "${STANDARDS}")
string(REPLACE "|" "\\;" prefix_path "${PREFIX_PATH}")
set(options)
if(TOOLCHAIN)
    list(APPEND options "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}")
else()
    list(APPEND options "-DCMAKE_CXX_COMPILER=${CXX}")
endif()
# Qt 4 is found through its qmake.
if(QT EQUAL 4)
    list(APPEND options "-DQT_QMAKE_EXECUTABLE=${QMAKE}")
endif()
file(REMOVE_RECURSE "${WORK}")
run(${CMAKE_COMMAND} -S "${CMAKE_CURRENT_LIST_DIR}/project" -B "${WORK}" ${options}
    "-DVOSTREL_SOURCE_DIR=${SOURCE}" -DQT_MAJOR_VERSION=${QT} "-DSTANDARDS=${standards}"
    "-DCMAKE_PREFIX_PATH=${prefix_path}")
run(${CMAKE_COMMAND} --build "${WORK}")
string(REPLACE "|" ", C++" listed "${STANDARDS}")
message(STATUS "${CXX}: the reader and test-vostrelinfo compile as C++${listed}")
