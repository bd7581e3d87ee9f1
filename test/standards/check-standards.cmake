# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Builds the project in project/ with one compiler: the reader and
# test-vostrelinfo at each standard in STANDARDS ("|" between them), warnings
# as errors.
#
#   cmake -DSOURCE=<this project> -DWORK=<scratch folder> -DQT=<4|5|6> -DCXX=<compiler>
#         -DSTANDARDS=<98|11|...> [-DQMAKE=<qmake>] [-DTOOLCHAIN=<file>]
#         [-DPREFIX_PATH=<Qt's prefixes, "|" between them>] [-DCOMPILER_TARGET=<triplet>]
#         -P check-standards.cmake
#
# A cross build compiles with CXX too, for the toolchain's target: clang
# with COMPILER_TARGET as its --target, GCC as the triplet's own compiler. The
# compiler that CMake found must be CXX's kind, so that no other compiler
# passes under its name.
cmake_minimum_required(VERSION 3.21)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/run.cmake)

string(REPLACE "|" "\\;" standards "${STANDARDS}")
string(REPLACE "|" "\\;" prefix_path "${PREFIX_PATH}")
set(options "-DCMAKE_CXX_COMPILER=${CXX}" ${toolchain_option})
get_filename_component(compiler_name "${CXX}" NAME)
if(compiler_name MATCHES "clang")
    set(expected_id Clang)
    if(COMPILER_TARGET)
        list(APPEND options "-DCMAKE_CXX_COMPILER_TARGET=${COMPILER_TARGET}")
    endif()
else()
    set(expected_id GNU)
endif()
# Qt 4 is found through its qmake.
if(QT EQUAL 4)
    list(APPEND options "-DQT_QMAKE_EXECUTABLE=${QMAKE}")
endif()
file(REMOVE_RECURSE "${WORK}")
run(${CMAKE_COMMAND} -S "${CMAKE_CURRENT_LIST_DIR}/project" -B "${WORK}" ${options}
    "-DVOSTREL_SOURCE_DIR=${SOURCE}" -DQT_MAJOR_VERSION=${QT} "-DSTANDARDS=${standards}"
    "-DCMAKE_PREFIX_PATH=${prefix_path}")
file(GLOB compiler_file "${WORK}/CMakeFiles/*/CMakeCXXCompiler.cmake")
file(READ "${compiler_file}" found)
if(NOT found MATCHES "set\\(CMAKE_CXX_COMPILER_ID \"${expected_id}\"\\)")
    message(FATAL_ERROR "${CXX} is no ${expected_id} compiler, or CMake took another:\n${found}")
endif()
run(${CMAKE_COMMAND} --build "${WORK}" --verbose)
# Each of clang's compile lines for another CPU names it.
if(COMPILER_TARGET AND expected_id STREQUAL "Clang")
    string(REGEX MATCHALL "[^\n]* -o CMakeFiles/[^\n]* -c [^\n]*" lines "${out}")
    if(NOT lines)
        message(FATAL_ERROR "no compile line by ${CXX}:\n${out}")
    endif()
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "--target=${COMPILER_TARGET}( |$)")
            message(FATAL_ERROR "${CXX} compiles without --target=${COMPILER_TARGET}: ${line}")
        endif()
    endforeach()
endif()
string(REPLACE "|" ", C++" listed "${STANDARDS}")
set(for_target)
if(COMPILER_TARGET)
    set(for_target " for ${COMPILER_TARGET}")
endif()
message(STATUS "${CXX}${for_target}: the reader and test-vostrelinfo compile as C++${listed}")
