# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# cppcheck over the sources that this build compiles (COMPILE_COMMANDS):
# every finding fails, except in the sources of PENDING, whose findings are
# listed apart. Suppressions stand at their lines (--inline-suppr), with
# their reasons; one that no longer matches fails too.
#
#   cmake -DSOURCE=... -DWORK=... -DCPPCHECK=... -DCOMPILE_COMMANDS=... -DQT_VERSION=x.y.z
#         [-DPENDING=<path in SOURCE>;...] -P check-cppcheck.cmake
cmake_minimum_required(VERSION 3.21)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Our sources alone, without moc's output: the moc files that a test
# includes stop at an #error for want of Qt's headers, which cppcheck does not
# read, and would leave the test unchecked. Without their folders, those
# includes are missing, as Qt's headers are.
file(READ "${COMPILE_COMMANDS}" commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(kept "")
set(files "")
foreach(i RANGE ${last})
    string(JSON entry GET "${commands}" ${i})
    string(JSON file GET "${entry}" file)
    cmake_path(IS_PREFIX SOURCE "${file}" NORMALIZE ours)
    string(FIND "${file}" "_autogen/" generated)
    if(NOT ours OR NOT generated EQUAL -1)
        continue()
    endif()
    string(JSON command GET "${entry}" command)
    string(REGEX REPLACE " -I(\"[^\"]*_autogen/include\"|[^ \"]*_autogen/include)" "" command "${command}")
    string(REPLACE "\\" "\\\\" command "${command}")
    string(REPLACE "\"" "\\\"" command "${command}")
    string(JSON entry SET "${entry}" command "\"${command}\"")
    list(APPEND files "${file}")
    if(kept)
        string(APPEND kept ",\n")
    endif()
    string(APPEND kept "${entry}")
endforeach()
if(NOT files)
    message(FATAL_ERROR "no source of ours in ${COMPILE_COMMANDS}")
endif()
file(WRITE "${WORK}/compile_commands.json" "[\n${kept}\n]\n")

# Qt's version, which our #if QT_VERSION branches ask.
string(REPLACE "." ";" parts "${QT_VERSION}")
list(GET parts 0 major)
list(GET parts 1 minor)
list(GET parts 2 patch)
math(EXPR hex "(${major} << 16) | (${minor} << 8) | ${patch}" OUTPUT_FORMAT HEXADECIMAL)
file(WRITE "${WORK}/qt-version.h"
    "#define QT_VERSION ${hex}\n"
    "#define QT_VERSION_CHECK(major, minor, patch) ((major << 16) | (minor << 8) | (patch))\n")

# Includes that it cannot find are moc's, left out above, and Qt's, for which
# its Qt library stands.
execute_process(
    COMMAND "${CPPCHECK}" "--project=${WORK}/compile_commands.json" --library=qt
            "--include=${WORK}/qt-version.h" --enable=warning,style,performance,portability,information
            --suppress=missingInclude
            --inline-suppr --error-exitcode=1 --quiet
            "--template={file}:{line}:{column}: {severity}: {message} [{id}]"
    RESULT_VARIABLE status ERROR_VARIABLE findings OUTPUT_VARIABLE output)
if(output)
    message("${output}")
endif()
if(status EQUAL 0)
    list(LENGTH files n)
    message("cppcheck: no finding in ${n} sources")
    return()
endif()

# Each finding's first line names its file; the lines after it show the code.
string(REPLACE ";" "\\;" findings "${findings}")
string(REPLACE "\n" ";" lines "${findings}")
set(failing 0)
set(pending 0)
set(report "")
set(pending_report "")
set(in_pending OFF)
foreach(line IN LISTS lines)
    if(line MATCHES "^(.+):[0-9]+:[0-9]+: [a-z]+: .* \\[[A-Za-z0-9_]+\\]$")
        set(file "${CMAKE_MATCH_1}")
        cmake_path(RELATIVE_PATH file BASE_DIRECTORY "${SOURCE}")
        set(in_pending OFF)
        if(file IN_LIST PENDING)
            set(in_pending ON)
            math(EXPR pending "${pending} + 1")
        else()
            math(EXPR failing "${failing} + 1")
        endif()
    endif()
    if(in_pending)
        string(APPEND pending_report "${line}\n")
    else()
        string(APPEND report "${line}\n")
    endif()
endforeach()
if(pending_report)
    message("cppcheck: ${pending} findings in the sources still being reworked (not failing yet):\n"
            "${pending_report}")
endif()
# A failure that names no pending source (cppcheck's own error too) fails.
if(failing GREATER 0 OR pending EQUAL 0)
    message(FATAL_ERROR "cppcheck: ${failing} findings (status ${status}):\n${report}")
endif()
