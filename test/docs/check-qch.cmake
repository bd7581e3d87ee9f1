# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Builds the API reference as a user would, installs its component, and checks
# the Qt help file: a page for the class and an index entry on it for each
# public member.
#
#   cmake -DSOURCE=<this project> -DWORK=<scratch folder> -DQT=<5|6> -DCXX=<compiler>
#         -DSQLITE3=<sqlite3> [-DQMAKE=<Qt's qmake>] [-DTOOLCHAIN=<file>]
#         [-DQHELPGENERATOR=<the build machine's> | -DQT6_TOOLS_TOOLS_DIR=<its Qt6ToolsTools>]
#         -P check-qch.cmake
#
# A help file is an SQLite database. Where Qt's documentation package gives
# Qt's tag file, Qt's classes on the page must link into Qt's own help.
cmake_minimum_required(VERSION 3.21)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/run.cmake)

# What a user of the class looks up: the constructor and the accessors.
set(members VostrelInfo version features targetID target ram success revision release)

file(REMOVE_RECURSE "${WORK}")
# ECMAddQch's commands take its build folder's path unquoted into the
# Makefile's shell: an apostrophe ends them, a dollar sign is expanded. The
# project (what it needs without its tests) is built where no such path is.
plain_folder(plain)
file(COPY "${SOURCE}/CMakeLists.txt" "${SOURCE}/base" DESTINATION "${plain}/source")
# A cross build's compiler finds its Qt through the toolchain file.
set(toolchain ${toolchain_option})
if(TOOLCHAIN)
    list(APPEND toolchain "-DQHelpGenerator_EXECUTABLE=${QHELPGENERATOR}"
        "-DQt6ToolsTools_DIR=${QT6_TOOLS_TOOLS_DIR}")
endif()
run(${CMAKE_COMMAND} -S "${plain}/source" -B "${plain}/build" -DCMAKE_CXX_COMPILER=${CXX} ${toolchain}
    -DQT_MAJOR_VERSION=${QT} -DBUILD_QCH=ON -DBUILD_TESTING=OFF "-DCMAKE_INSTALL_PREFIX=${plain}/prefix")
run(${CMAKE_COMMAND} --build "${plain}/build")
run(${CMAKE_COMMAND} --install "${plain}/build" --component Documentation)

# The component holds the help file and its tag file, and nothing else.
set(qch "${plain}/prefix/share/doc/qch/VostrelInfoQt${QT}.qch")
set(tags "${plain}/prefix/share/doc/qch/VostrelInfoQt${QT}.tags")
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${plain}/prefix" "${plain}/prefix/*")
list(SORT installed)
set(expected share/doc/qch/VostrelInfoQt${QT}.qch share/doc/qch/VostrelInfoQt${QT}.tags)
if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "the Documentation component installs\n  ${installed}\nnot\n  ${expected}")
endif()

function(query sql)
    run(${SQLITE3} -batch -readonly "${qch}" "${sql}")
    string(STRIP "${out}" out)
    set(out "${out}" PARENT_SCOPE)
endfunction()

query("SELECT FileId FROM FileNameTable WHERE Name = 'classVostrelInfo.html';")
set(page "${out}")
if(NOT page MATCHES "^[0-9]+$")
    message(FATAL_ERROR "the help file has no page for the class")
endif()
query("SELECT Identifier FROM IndexTable WHERE FileId = ${page} ORDER BY Identifier;")
string(REPLACE "\n" ";" entries "${out}")
message(STATUS "index entries on the class page:\n  ${out}")
# Doxygen names an entry after its member and the member's anchor.
list(TRANSFORM members PREPEND "^VostrelInfo::" OUTPUT_VARIABLE patterns)
list(TRANSFORM patterns APPEND "_")
foreach(pattern IN LISTS patterns ITEMS "^VostrelInfo_?$")
    set(hits ${entries})
    list(FILTER hits INCLUDE REGEX "${pattern}")
    if(NOT hits)
        message(FATAL_ERROR "the class page has no index entry ${pattern}")
    endif()
endforeach()

# Other references link to the class through the tag file.
file(READ "${tags}" tagfile)
if(NOT tagfile MATCHES "<compound kind=\"class\">[ \n]*<name>VostrelInfo</name>")
    message(FATAL_ERROR "the tag file names no class VostrelInfo")
endif()

set(qt_docs)
if(QMAKE)
    run(${QMAKE} -query QT_INSTALL_DOCS)
    string(STRIP "${out}" qt_docs)
endif()
if(qt_docs AND EXISTS "${qt_docs}/qtcore/qtcore.tags")
    file(GLOB_RECURSE html "${plain}/build/classVostrelInfo.html")
    file(READ "${html}" page)
    if(NOT page MATCHES "href=\"qthelp://org\\.qt-project\\.qtcore(\\.[0-9]+)?/qtcore/qstring\\.html")
        message(FATAL_ERROR "QString on the class page does not link into Qt's help (${html})")
    endif()
    message(STATUS "QString links into Qt's help")
elseif(NOT QMAKE)
    message(STATUS "not checked whether QString links into Qt's help: no qmake to ask where "
        "Qt's documentation is")
else()
    message(STATUS "not checked whether QString links into Qt's help: Qt's tag file "
        "${qt_docs}/qtcore/qtcore.tags is not installed (Debian packages it for Qt 5 in "
        "qtbase5-doc-dev, for Qt 6 in qt6-base-doc-dev from Debian 13 on)")
endif()
remove_plain_folder("${plain}")
