# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Takes the reader into another project, as a user would, and checks what it
# gets.
#
#   cmake -DMODE=<static|shared|embed> -DSOURCE=<this project> -DWORK=<scratch folder>
#         -DQT=<4|5|6> [-DQMAKE=<Qt 4's qmake>] -DCXX=<compiler> -P check-package.cmake
#
# static, shared: builds and installs the reader into a prefix; a project with
#   find_package(VostrelInfoQt<QT> 1.0) builds, runs and reads a file. A shared
#   library exports the reader and nothing else.
# embed: a project add_subdirectory()s the reader with VOSTREL_WERROR on and
#   builds despite a warning of its own; it gets none of our flags, none of our
#   tests, and one Qt.
cmake_minimum_required(VERSION 3.21)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
set(common -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo)
# Qt 4 is found through its qmake. An installed package knows the one it was
# built with, so its consumer is not told.
set(qmake)
if(QMAKE)
    set(qmake "-DQT_QMAKE_EXECUTABLE=${QMAKE}")
endif()
set(package "${SOURCE}/test/package")

if(MODE STREQUAL "static" OR MODE STREQUAL "shared")
    if(MODE STREQUAL "shared")
        set(shared ON)
    else()
        set(shared OFF)
    endif()
    run(${CMAKE_COMMAND} -S "${SOURCE}" -B "${WORK}/build" ${common} ${qmake} -DQT_MAJOR_VERSION=${QT}
        -DBUILD_SHARED_LIBS=${shared} -DBUILD_TESTING=OFF "-DCMAKE_INSTALL_PREFIX=${WORK}/prefix")
    run(${CMAKE_COMMAND} --build "${WORK}/build")
    run(${CMAKE_COMMAND} --install "${WORK}/build")
    file(READ "${WORK}/build/install_manifest.txt" installed)
    message(STATUS "installed:\n${installed}")
    if(shared)
        file(GLOB library "${WORK}/prefix/lib*/libvostrelinfo-qt${QT}.so.1.0.0")
        if(NOT library)
            message(FATAL_ERROR "no libvostrelinfo-qt${QT}.so.1.0.0 installed")
        endif()
        run(nm -D --defined-only -C ${library})
        string(REGEX MATCHALL "[^\n]+" symbols "${out}")
        foreach(symbol IN LISTS symbols)
            if(NOT symbol MATCHES " VostrelInfo::")
                message(FATAL_ERROR "the library exports more than the reader: ${symbol}")
            endif()
        endforeach()
        if(NOT symbols)
            message(FATAL_ERROR "the library exports nothing")
        endif()
    endif()
    run(${CMAKE_COMMAND} -S "${package}/consumer" -B "${WORK}/consumer" ${common}
        -DQT_MAJOR_VERSION=${QT} "-DCMAKE_PREFIX_PATH=${WORK}/prefix")
    run(${CMAKE_COMMAND} --build "${WORK}/consumer")
    run("${WORK}/consumer/app")
elseif(MODE STREQUAL "embed")
    run(${CMAKE_COMMAND} -S "${package}/embed" -B "${WORK}/embed" ${common} ${qmake} -DEMBED_QT=${QT}
        "-DVOSTREL_SOURCE_DIR=${SOURCE}")
    run(${CMAKE_COMMAND} --build "${WORK}/embed" -- VERBOSE=1)
    # The project's own compile line: its -Wall, none of ours.
    string(REGEX MATCH "[^\n]*-o CMakeFiles/app.dir/[^\n]*main.cpp.o[^\n]*" line "${out}")
    if(NOT line)
        message(FATAL_ERROR "no compile line for the project's own main.cpp:\n${out}")
    endif()
    foreach(flag -Werror -Wextra -Wpedantic -fsanitize)
        if(line MATCHES "${flag}")
            message(FATAL_ERROR "our ${flag} reached the project's own code: ${line}")
        endif()
    endforeach()
    if(NOT out MATCHES "unused variable")
        message(FATAL_ERROR "the project's harmless warning did not show:\n${out}")
    endif()
    file(GLOB_RECURSE ours LIST_DIRECTORIES false "${WORK}/embed/*test-vostrelinfo*"
        "${WORK}/embed/*bench-vostrelinfo*" "${WORK}/embed/DartConfiguration.tcl")
    if(ours)
        message(FATAL_ERROR "our tests or CTest's dashboard came along: ${ours}")
    endif()
    run(ldd "${WORK}/embed/app")
    # Qt 4's libraries carry the major in their version (libQtCore.so.4),
    # later ones in their name (libQt5Core.so.5).
    set(qtcore_4 "libQtCore\\.so\\.4")
    set(qtcore_5 "libQt5Core\\.so\\.5")
    set(qtcore_6 "libQt6Core\\.so\\.6")
    foreach(major 4 5 6)
        if(major EQUAL QT)
            if(NOT out MATCHES "${qtcore_${major}}")
                message(FATAL_ERROR "the program does not link Qt ${QT}:\n${out}")
            endif()
        elseif(out MATCHES "${qtcore_${major}}")
            message(FATAL_ERROR "the program links Qt ${major} beside Qt ${QT}:\n${out}")
        endif()
    endforeach()
    run("${WORK}/embed/app")
else()
    message(FATAL_ERROR "unknown MODE '${MODE}'")
endif()
