# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Builds examples/deviceinfo as a user would, with warnings as errors at
# APP_CXX, the oldest standard of Qt <QT>:
#
#   cmake -DSOURCE=<project> -DWORK=<scratch folder> -DQT=<4|5|6> -DCXX=<compiler>
#         -DMODE=<cmake|qmake> -DAPP_CXX=<98|11|17> [-DQMAKE=<qmake>]
#         [-DTOOLCHAIN=<file> -DPREFIX_PATH=<prefixes>] -P check-example.cmake
#
# cmake: the reader installed into a prefix, and the example's own CMake
# project built against it (cross-built as the reader was). qmake: the
# example's qmake project, which compiles the reader in through its .pri.
cmake_minimum_required(VERSION 3.21)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/run.cmake)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(example "${SOURCE}/examples/deviceinfo")
set(warnings "-Wall -Wextra -Wpedantic -Werror")
set(qmake)
if(QT EQUAL 4)
    set(qmake "-DQT_QMAKE_EXECUTABLE=${QMAKE}")
endif()

if(MODE STREQUAL "cmake")
    string(REPLACE "|" "\\;" qt_path "${PREFIX_PATH}")
    set(common -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo ${toolchain_option}
        ${qmake})
    run(${CMAKE_COMMAND} -S "${SOURCE}" -B "${WORK}/reader" ${common} -DQT_MAJOR_VERSION=${QT}
        -DBUILD_TESTING=OFF "-DCMAKE_INSTALL_PREFIX=${WORK}/prefix" "-DCMAKE_PREFIX_PATH=${qt_path}")
    run(${CMAKE_COMMAND} --build "${WORK}/reader")
    run(${CMAKE_COMMAND} --install "${WORK}/reader")
    # The standard as an application's build would say it: the example names
    # none. The warnings go to the example's own code, not to the checks that
    # FindQt4 compiles (Qt 4's headers are not pedantic C++98).
    file(WRITE "${WORK}/warnings.cmake" "add_compile_options(${warnings})\n")
    run(${CMAKE_COMMAND} -S "${example}" -B "${WORK}/example" ${common} -DQT_MAJOR_VERSION=${QT}
        "-DCMAKE_PREFIX_PATH=${WORK}/prefix\\;${qt_path}" "-DCMAKE_PROJECT_INCLUDE=${WORK}/warnings.cmake"
        -DCMAKE_CXX_STANDARD=${APP_CXX} -DCMAKE_CXX_STANDARD_REQUIRED=ON -DCMAKE_CXX_EXTENSIONS=OFF)
    run(${CMAKE_COMMAND} --build "${WORK}/example" --verbose)
    set(program "${WORK}/example/deviceinfo")
    if(WINDOWS)
        string(APPEND program ".exe")
    endif()
elseif(MODE STREQUAL "qmake")
    # Qt 4's qmake knows no standard, and Qt 5's and 6's add none where the
    # compiler's own is newer: the standard is said outright. Qt's headers
    # are system headers, as for the CMake project: Qt 4's are not pedantic
    # C++98 (long long), nor warning-free under GCC 14.
    set(modules QtCore QtGui)
    if(QT GREATER 4)
        list(APPEND modules QtWidgets)
    endif()
    qmake_system_headers(system_headers ${modules})
    # qmake writes the project's paths into its Makefile unquoted, which an
    # apostrophe ends: the example and the reader's source, which it
    # include()s by a path from its own folder, are built where no such path is.
    plain_folder(plain)
    file(COPY "${example}" DESTINATION "${plain}/source/examples")
    file(COPY "${SOURCE}/base" DESTINATION "${plain}/source")
    file(MAKE_DIRECTORY "${plain}/build")
    # Debian 12's qmake6 for another CPU names /usr/libexec as the folder of
    # its host tools, where no moc is; the build machine's moc is in Qt's own.
    set(moc)
    if(QT EQUAL 6)
        run(${QMAKE} -query QT_HOST_LIBEXECS)
        string(STRIP "${out}" host_libexecs)
        run(${QMAKE} -query QT_INSTALL_LIBEXECS)
        string(STRIP "${out}" libexecs)
        if(NOT EXISTS "${host_libexecs}/moc" AND EXISTS "${libexecs}/moc")
            set(moc "QT_TOOL.moc.binary=${libexecs}/moc")
        endif()
    endif()
    run(${CMAKE_COMMAND} -E chdir "${plain}/build" ${QMAKE} "QMAKE_CXXFLAGS+=${warnings} -std=c++${APP_CXX}"
        "${system_headers}" ${moc} "${plain}/source/examples/deviceinfo/deviceinfo.pro")
    run(make -C "${plain}/build" VERBOSE=1)
    set(program "${plain}/build/deviceinfo")
else()
    message(FATAL_ERROR "check-example.cmake: MODE must be cmake or qmake, not '${MODE}'")
endif()

# Built at the standard asked, not at the compiler's own.
if(NOT out MATCHES "-std=(c|gnu)\\+\\+(${APP_CXX}|1z)[^0-9]")
    message(FATAL_ERROR "the example was not compiled at C++${APP_CXX}:\n${out}")
endif()
if(NOT EXISTS "${program}")
    message(FATAL_ERROR "no ${program} after the build:\n${out}")
endif()
message(STATUS "built ${program} at C++${APP_CXX}")
if(plain)
    remove_plain_folder("${plain}")
endif()
