# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Takes the reader into another project, as a user would, and checks what it
# gets: each consumer builds a program that reads a build-info file through
# the reader and says whether it read it right.
#
#   cmake -DMODE=<mode> -DSOURCE=<this project> -DWORK=<scratch folder> -DQT=<4|5|6>
#         -DAPP_CXX=<98|11|17> [-DQMAKE=<qmake>] [-DPKG_CONFIG=<pkg-config>] [-DMESON=<meson>]
#         [-DCATEGORIES=ON] -DCXX=<compiler> -P check-package.cmake
#
# static, shared: the reader installed into a prefix; a CMake project with
#   find_package(VostrelInfoQt<QT> 1.0). A shared library exports the reader
#   and nothing else, and its install components split as a packager needs.
#   With CATEGORIES ON (Qt 5 and 6, KDE's extra-cmake-modules found) the
#   shared install lists the reader's logging category for KDebugSettings; the
#   static one is built as if they were missing, and lists none.
#   Neither gets the defines that the reader's own build compiles it with.
# embed: a CMake project add_subdirectory()s the reader with VOSTREL_WERROR on
#   and builds despite a warning of its own; it gets none of our flags, none of
#   our tests, and one Qt. It holds the reader's source and header to KDE's
#   strict defines (no keywords, no casts between text and bytes,
#   QStringBuilder, no API deprecated up to the oldest Qt of the major).
# pkg-config: a plain compiler line with `pkg-config --cflags --libs`, against
#   the static and the shared library.
# qmake: a qmake project with link_pkgconfig against the installed reader.
# qmake-embed: a qmake project that include()s base/vostrelinfo.pri, with
#   the same strict defines.
# meson: a Meson project with dependency('vostrelinfo-qt<QT>').
# meson-cmake: a Meson project with the source tree as a CMake subproject.
#
# QMAKE is the qmake of Qt <QT>: the qmake modes build with it, and Qt 4 is
# found through it.
#
# Every consumer is an application of its time, written in APP_CXX, the oldest
# C++ its Qt major takes, and built at that standard, with code that the next
# standard rejects: a standard that the reader hands on breaks the build.
#
# The qmake projects take Qt's headers as system headers, as the CMake ones
# do (test/cmake/run.cmake's qmake_system_headers() says why).
#
# LAUNCHER, the build's, runs the consumers as the tests run its programs (under
# Wine, or qemu-user for another CPU). For a cross build, TOOLCHAIN is the
# CMake toolchain file, PREFIX_PATH the prefixes that hold Qt ("|" between
# them), OBJDUMP and NM the toolchain's, and
# DEBIAN_ARCH the Debian architecture of a Linux one (Meson's cross file is made
# for it); the consumers are cross-built as the reader was. WINDOWS is ON for
# Windows programs: a DLL's export table then holds the reader alone.
cmake_minimum_required(VERSION 3.21)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/run.cmake)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(common -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo)
set(exe "")
set(prefix_path "")
list(APPEND common ${toolchain_option})
if(TOOLCHAIN)
    string(REPLACE "|" ";" prefix_path "${PREFIX_PATH}")
endif()
if(WINDOWS)
    set(exe ".exe")
endif()
# A Meson project for another CPU is set up with a cross file, which Meson
# makes from Debian's own description of the architecture.
set(meson_cross)
if(TOOLCHAIN AND NOT WINDOWS AND MODE MATCHES "^meson")
    run(${MESON} env2mfile --cross --debarch ${DEBIAN_ARCH} -o "${WORK}/meson-cross.ini")
    set(meson_cross --cross-file "${WORK}/meson-cross.ini")
endif()
# The same list, escaped for a -D argument.
string(REPLACE ";" "\\;" qt_path "${prefix_path}")
set(package "${CMAKE_CURRENT_LIST_DIR}")
qmake_system_headers(qt_system_headers QtCore)
# Qt 4 is found through its qmake. An installed package knows the one it was
# built with, so its consumers are not told.
set(qmake)
if(QT EQUAL 4)
    set(qmake "-DQT_QMAKE_EXECUTABLE=${QMAKE}")
endif()
# Qt 4 lies in a prefix of its own, as a user's own build of Qt does: pkg-config
# finds its QtCore.pc there, and programs that do not record where its
# libraries are find them through LD_LIBRARY_PATH.
set(qt_pkgconfig)
if(QT EQUAL 4)
    run(${QMAKE} -query QT_INSTALL_LIBS)
    string(STRIP "${out}" qt_libs)
    set(qt_pkgconfig ":${qt_libs}/pkgconfig")
    set(ENV{LD_LIBRARY_PATH} "${qt_libs}")
endif()

# install_reader(<prefix> <ON|OFF> [<option>...]): builds the reader, shared or
# static, with any further configure options, and installs it into <prefix>;
# `libdir` is where its library went.
function(install_reader prefix shared)
    run(${CMAKE_COMMAND} -S "${SOURCE}" -B "${prefix}-build" ${common} ${qmake}
        -DQT_MAJOR_VERSION=${QT} -DBUILD_SHARED_LIBS=${shared} -DBUILD_TESTING=OFF
        "-DCMAKE_INSTALL_PREFIX=${prefix}" "-DCMAKE_PREFIX_PATH=${qt_path}" ${ARGN})
    run(${CMAKE_COMMAND} --build "${prefix}-build")
    run(${CMAKE_COMMAND} --install "${prefix}-build")
    file(READ "${prefix}-build/install_manifest.txt" installed)
    message(STATUS "installed:\n${installed}")
    file(GLOB_RECURSE pc "${prefix}/*/vostrelinfo-qt${QT}.pc")
    get_filename_component(pcdir "${pc}" DIRECTORY)
    get_filename_component(libdir "${pcdir}" DIRECTORY)
    set(libdir "${libdir}" PARENT_SCOPE)
    set(ENV{PKG_CONFIG_PATH} "${pcdir}${qt_pkgconfig}")
endfunction()

# check_app(<program>): the consumer's program read the file right.
function(check_app program)
    run(${LAUNCHER} "${program}${exe}")
    string(REPLACE "\r" "" out "${out}")
    if(NOT out MATCHES "success 1, target modela200, revision 29629")
        message(FATAL_ERROR "the program did not read the file:\n${out}")
    endif()
    message(STATUS "${program}: ${out}")
endfunction()

# check_own_flags(<compile line> <build log>): the project's own code got none
# of our strict flags, and its harmless warning stayed one.
function(check_own_flags line log)
    foreach(flag -Werror -Wpedantic -fsanitize)
        if(line MATCHES "${flag}")
            message(FATAL_ERROR "our ${flag} reached the project's own code: ${line}")
        endif()
    endforeach()
    if(NOT log MATCHES "unused variable")
        message(FATAL_ERROR "the project's harmless warning did not show:\n${log}")
    endif()
endfunction()

# check_one_qt(<program>): the program links Qt <QT> and no other major.
function(check_one_qt program)
    # Qt 4's libraries carry the major in their version (libQtCore.so.4),
    # later ones in their name (libQt5Core.so.5, Qt5Core.dll).
    if(WINDOWS)
        run(${OBJDUMP} -p "${program}${exe}")
        set(qtcore_4 "DLL Name: QtCore4\\.dll")
        set(qtcore_5 "DLL Name: Qt5Core\\.dll")
        set(qtcore_6 "DLL Name: Qt6Core\\.dll")
    elseif(TOOLCHAIN)
        # ldd runs the program's own loader, which is another CPU's: its
        # direct needs, then, from the ELF header.
        run(${OBJDUMP} -p "${program}")
        set(qtcore_4 "NEEDED +libQtCore\\.so\\.4")
        set(qtcore_5 "NEEDED +libQt5Core\\.so\\.5")
        set(qtcore_6 "NEEDED +libQt6Core\\.so\\.6")
    else()
        run(ldd "${program}")
        set(qtcore_4 "libQtCore\\.so\\.4")
        set(qtcore_5 "libQt5Core\\.so\\.5")
        set(qtcore_6 "libQt6Core\\.so\\.6")
    endif()
    foreach(major 4 5 6)
        if(major EQUAL QT)
            if(NOT out MATCHES "${qtcore_${major}}")
                message(FATAL_ERROR "the program does not link Qt ${QT}:\n${out}")
            endif()
        elseif(out MATCHES "${qtcore_${major}}")
            message(FATAL_ERROR "the program links Qt ${major} beside Qt ${QT}:\n${out}")
        endif()
    endforeach()
endfunction()

# The installed files, relative to the prefix, of a reader installed into
# ${WORK}/prefix: the shared library exports the reader and nothing else, and
# a packager's split puts the library alone in Runtime, all else in Devel.
function(check_installed_shared)
    file(RELATIVE_PATH lib "${WORK}/prefix" "${libdir}")
    if(WINDOWS)
        # A DLL goes beside the programs, where Windows looks for it.
        set(runtime_files bin/libvostrelinfo-qt${QT}.dll)
        set(link_file ${lib}/libvostrelinfo-qt${QT}.dll.a)
    else()
        set(runtime_files ${lib}/libvostrelinfo-qt${QT}.so.1 ${lib}/libvostrelinfo-qt${QT}.so.1.0.0)
        set(link_file ${lib}/libvostrelinfo-qt${QT}.so)
    endif()
    list(GET runtime_files -1 library)
    set(library "${WORK}/prefix/${library}")
    if(NOT EXISTS "${library}")
        message(FATAL_ERROR "no ${library} installed")
    endif()
    check_exports("${library}")
    if(CATEGORIES)
        # KDebugSettings' list of the reader's category: its name, what it is,
        # debug output on by default, as the reader's category has it.
        set(categories share/qlogging-categories${QT}/vostrelinfo-qt${QT}.categories)
        list(APPEND runtime_files ${categories})
        file(STRINGS "${WORK}/prefix/${categories}" entries REGEX "^[^#]")
        set(entry "vostrel.info VostrelInfo, the build-info reader DEFAULT_SEVERITY [DEBUG] IDENTIFIER [lcVostrelInfo]")
        if(NOT entries STREQUAL entry)
            message(FATAL_ERROR "${categories} lists '${entries}', not '${entry}'")
        endif()
    endif()

    foreach(component Runtime Devel)
        run(${CMAKE_COMMAND} --install "${WORK}/prefix-build" --component ${component}
            --prefix "${WORK}/${component}")
        file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${WORK}/${component}"
            "${WORK}/${component}/*")
        list(SORT files)
        set(${component} "${files}")
        list(JOIN files "\n  " listed)
        message(STATUS "component ${component}:\n  ${listed}")
    endforeach()
    if(NOT Runtime STREQUAL "${runtime_files}")
        message(FATAL_ERROR "Runtime holds '${Runtime}', not '${runtime_files}'")
    endif()
    foreach(devel "${link_file}" "include/VostrelInfoQt${QT}/vostrelinfo.h"
            "include/VostrelInfoQt${QT}/vostrelinfo_export.h"
            "${lib}/cmake/VostrelInfoQt${QT}/VostrelInfoQt${QT}Config.cmake"
            "${lib}/pkgconfig/vostrelinfo-qt${QT}.pc")
        if(NOT devel IN_LIST Devel)
            message(FATAL_ERROR "Devel lacks ${devel}: '${Devel}'")
        endif()
    endforeach()
    foreach(runtime IN LISTS Runtime)
        if(runtime IN_LIST Devel)
            message(FATAL_ERROR "${runtime} is in Runtime and Devel")
        endif()
    endforeach()
endfunction()

# check_exports(<library>): the shared library exports the reader alone.
function(check_exports library)
    if(WINDOWS)
        # The names in the DLL's export table (the lines under its heading,
        # up to a blank one), demangled. Binutils 2.44 (Debian 13) heads the
        # table "[Ordinal/Name Pointer] Table -- Ordinal Base 1", names its
        # columns, and gives each name its ordinal and hint first
        # ("[   0] +base[   1]  0000 name"); 2.40 (Debian 12) the name alone.
        run(${OBJDUMP} -p ${library})
        string(REPLACE ";" "," out "${out}")
        string(REPLACE "\n" ";" lines "${out}")
        set(table "")
        set(in_table OFF)
        foreach(line IN LISTS lines)
            if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table( -- Ordinal Base [0-9]+)?$")
                set(in_table ON)
            elseif(in_table AND line MATCHES "^[ \t]+Ordinal +Hint +Name$")
                # (the columns' names)
            elseif(in_table AND line MATCHES
                    "^[ \t]*\\[ *[0-9]+\\] (\\+base\\[ *[0-9]+\\] +[0-9a-f]+ )?(.+)$")
                string(APPEND table "${CMAKE_MATCH_2}\n")
            elseif(in_table)
                break()
            endif()
        endforeach()
        file(WRITE "${WORK}/exports.txt" "${table}")
        execute_process(COMMAND c++filt INPUT_FILE "${WORK}/exports.txt" OUTPUT_VARIABLE out)
    else()
        run(${NM} -D --defined-only -C ${library})
    endif()
    string(REGEX MATCHALL "[^\n]+" symbols "${out}")
    foreach(symbol IN LISTS symbols)
        if(NOT symbol MATCHES "(^| )VostrelInfo::")
            message(FATAL_ERROR "the library exports more than the reader: ${symbol}")
        endif()
    endforeach()
    if(NOT symbols)
        message(FATAL_ERROR "the library exports nothing")
    endif()
    message(STATUS "exported:\n${out}")
endfunction()

# static, shared: find_package() in a CMake project, against the reader
# installed into a prefix.
function(check_cmake_installed shared)
    if(shared)
        install_reader("${WORK}/prefix" ${shared})
        check_installed_shared()
        if(WINDOWS)
            set(ENV{WINEPATH} "Z:${WORK}/prefix/bin;$ENV{WINEPATH}")
        endif()
    else()
        # The reader needs none of KDE's CMake modules, even where they are.
        install_reader("${WORK}/prefix" ${shared} -DCMAKE_DISABLE_FIND_PACKAGE_ECM=ON)
        file(GLOB_RECURSE categories "${WORK}/prefix/*.categories")
        if(categories)
            message(FATAL_ERROR "installed without extra-cmake-modules, yet: ${categories}")
        endif()
    endif()
    set(consumer_path "${WORK}/prefix")
    if(qt_path)
        string(APPEND consumer_path "\\;${qt_path}")
    endif()
    run(${CMAKE_COMMAND} -S "${package}/consumer" -B "${WORK}/consumer" ${common}
        -DQT_MAJOR_VERSION=${QT} -DAPP_CXX=${APP_CXX} "-DCMAKE_PREFIX_PATH=${consumer_path}")
    run(${CMAKE_COMMAND} --build "${WORK}/consumer" -- VERBOSE=1)
    # The defines that hold the reader's own build to its rules stay there.
    # (The object's path comes quoted where the source's needs it.)
    string(REGEX MATCH "[^\n]*-o \"?CMakeFiles/app.dir/[^\n]*main.cpp.o[^\n]*" line "${out}")
    if(NOT line)
        message(FATAL_ERROR "no compile line for the project's own main.cpp:\n${out}")
    endif()
    foreach(define QT_DISABLE_DEPRECATED_BEFORE QT_NO_DEPRECATED QT_NO_CAST_FROM_ASCII)
        if(line MATCHES "-D${define}")
            message(FATAL_ERROR "our ${define} reached the project's own code: ${line}")
        endif()
    endforeach()
    check_app("${WORK}/consumer/app")
endfunction()

# embed: add_subdirectory() in a CMake project.
function(check_cmake_embedded)
    run(${CMAKE_COMMAND} -S "${package}/embed" -B "${WORK}/embed" ${common} ${qmake} -DEMBED_QT=${QT}
        -DAPP_CXX=${APP_CXX} "-DVOSTREL_SOURCE_DIR=${SOURCE}" "-DCMAKE_PREFIX_PATH=${qt_path}")
    run(${CMAKE_COMMAND} --build "${WORK}/embed" -- VERBOSE=1)
    # The project's own compile line: its -Wall, none of ours.
    string(REGEX MATCH "[^\n]*-o \"?CMakeFiles/app.dir/[^\n]*main.cpp.o[^\n]*" line "${out}")
    if(NOT line)
        message(FATAL_ERROR "no compile line for the project's own main.cpp:\n${out}")
    endif()
    if(line MATCHES "-Wextra")
        message(FATAL_ERROR "our -Wextra reached the project's own code: ${line}")
    endif()
    check_own_flags("${line}" "${out}")
    file(GLOB_RECURSE ours LIST_DIRECTORIES false "${WORK}/embed/*test-vostrelinfo*"
        "${WORK}/embed/*bench-vostrelinfo*" "${WORK}/embed/DartConfiguration.tcl")
    if(ours)
        message(FATAL_ERROR "our tests or CTest's dashboard came along: ${ours}")
    endif()
    check_one_qt("${WORK}/embed/app")
    check_app("${WORK}/embed/app")
endfunction()

# pkg-config: a plain compiler line, against the static and the shared library.
function(check_pkg_config)
    # pkgconf reads an apostrophe in a .pc file's paths as a quote that never
    # ends, and drops the reader's flags: the reader goes where no such path is.
    plain_folder(plain)
    foreach(shared OFF ON)
        install_reader("${plain}/prefix-${shared}" ${shared})
        run(${PKG_CONFIG} --cflags --libs vostrelinfo-qt${QT})
        separate_arguments(flags UNIX_COMMAND "${out}")
        message(STATUS "pkg-config --cflags --libs vostrelinfo-qt${QT}: ${out}")
        # The shared library is found at run time where it was installed.
        run(${CXX} -std=c++${APP_CXX} -DAPP_CXX=${APP_CXX} "${package}/main.cpp" ${flags}
            "-Wl,-rpath,${libdir}" -o "${WORK}/app-${shared}")
        check_one_qt("${WORK}/app-${shared}")
        check_app("${WORK}/app-${shared}")
    endforeach()
    remove_plain_folder("${plain}")
endfunction()

# qmake: link_pkgconfig in a qmake project, against the installed reader.
function(check_qmake_installed)
    # link_pkgconfig splits what pkg-config prints at blanks, escaped or not,
    # and qmake writes the project's paths into its Makefile unquoted, which
    # an apostrophe ends: the reader, the project and its build go where no
    # such path is.
    plain_folder(plain)
    install_reader("${plain}/prefix" OFF)
    file(COPY "${package}/qmake/installed.pro" DESTINATION "${plain}/project/qmake")
    file(COPY "${package}/main.cpp" DESTINATION "${plain}/project")
    file(MAKE_DIRECTORY "${plain}/qmake")
    run(${CMAKE_COMMAND} -E chdir "${plain}/qmake" ${QMAKE} "VOSTREL_QT=${QT}"
        "APP_CXX=${APP_CXX}" "${qt_system_headers}" "${plain}/project/qmake/installed.pro")
    run(make -C "${plain}/qmake")
    check_one_qt("${plain}/qmake/app")
    check_app("${plain}/qmake/app")
    remove_plain_folder("${plain}")
endfunction()

# qmake-embed: a qmake project that include()s base/vostrelinfo.pri.
function(check_qmake_embedded)
    # qmake writes the project's paths into its Makefile unquoted, which an
    # apostrophe ends: the project, the reader's source and the build go where
    # no such path is.
    plain_folder(plain)
    file(COPY "${package}/qmake/embed.pro" DESTINATION "${plain}/project/qmake")
    file(COPY "${package}/main.cpp" DESTINATION "${plain}/project")
    file(COPY "${SOURCE}/base" DESTINATION "${plain}/source")
    file(MAKE_DIRECTORY "${plain}/qmake")
    run(${CMAKE_COMMAND} -E chdir "${plain}/qmake" ${QMAKE} "VOSTREL_SOURCE=${plain}/source"
        "APP_CXX=${APP_CXX}" "${qt_system_headers}" "${plain}/project/qmake/embed.pro")
    run(make -C "${plain}/qmake")
    string(REGEX MATCH "[^\n]*-o main.o[^\n]*" line "${out}")
    if(NOT line)
        message(FATAL_ERROR "no compile line for the project's own main.cpp:\n${out}")
    endif()
    check_own_flags("${line}" "${out}")
    check_one_qt("${plain}/qmake/app")
    check_app("${plain}/qmake/app")
    remove_plain_folder("${plain}")
endfunction()

# meson: dependency() in a Meson project, against the installed reader.
function(check_meson_installed)
    # dependency() asks pkgconf, which cannot take an apostrophe in the
    # reader's path (check_pkg_config()).
    plain_folder(plain)
    install_reader("${plain}/prefix" OFF)
    file(COPY "${package}/meson/installed/" "${package}/main.cpp" DESTINATION "${WORK}/project")
    run(${MESON} setup ${meson_cross} "${WORK}/meson" "${WORK}/project" -Dqt=${QT}
        -Dcpp_std=c++${APP_CXX} -Dapp_cxx=${APP_CXX})
    run(${MESON} compile -C "${WORK}/meson")
    check_one_qt("${WORK}/meson/app")
    check_app("${WORK}/meson/app")
    remove_plain_folder("${plain}")
endfunction()

# meson-cmake: the source tree as a CMake subproject of a Meson project.
function(check_meson_subproject)
    file(COPY "${package}/meson/subproject/" "${package}/main.cpp" DESTINATION "${WORK}/project")
    file(MAKE_DIRECTORY "${WORK}/project/subprojects")
    file(CREATE_LINK "${SOURCE}" "${WORK}/project/subprojects/vostrelinfo" SYMBOLIC)
    set(qmake_option)
    if(QT EQUAL 4)
        set(qmake_option "-Dqmake=${QMAKE}")
    endif()
    run(${CMAKE_COMMAND} -E env "CXX=${CXX}" ${MESON} setup ${meson_cross} "${WORK}/meson"
        "${WORK}/project" -Dqt=${QT} ${qmake_option} -Dcpp_std=c++${APP_CXX} -Dapp_cxx=${APP_CXX})
    run(${MESON} compile -C "${WORK}/meson")
    check_one_qt("${WORK}/meson/app")
    check_app("${WORK}/meson/app")
endfunction()

if(MODE STREQUAL "static")
    check_cmake_installed(OFF)
elseif(MODE STREQUAL "shared")
    check_cmake_installed(ON)
elseif(MODE STREQUAL "embed")
    check_cmake_embedded()
elseif(MODE STREQUAL "pkg-config")
    check_pkg_config()
elseif(MODE STREQUAL "qmake")
    check_qmake_installed()
elseif(MODE STREQUAL "qmake-embed")
    check_qmake_embedded()
elseif(MODE STREQUAL "meson")
    check_meson_installed()
elseif(MODE STREQUAL "meson-cmake")
    check_meson_subproject()
else()
    message(FATAL_ERROR "unknown MODE '${MODE}'")
endif()
