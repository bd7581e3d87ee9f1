# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# cppcheck over the sources that this build compiles (COMPILE_COMMANDS):
# every finding fails. Suppressions stand at their lines (--inline-suppr),
# with their reasons; one that no longer matches fails too.
#
#   cmake -DSOURCE=... -DWORK=... -DCPPCHECK=... -DCOMPILE_COMMANDS=... -DQT_VERSION=x.y.z
#         -P check-cppcheck.cmake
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
    # test/oracle/ holds 1.0.0's reader as it was, which must not change.
    string(FIND "${file}" "/test/oracle/" oracle)
    if(NOT ours OR NOT generated EQUAL -1 OR NOT oracle EQUAL -1)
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

message(FATAL_ERROR "cppcheck: findings (status ${status}):\n${findings}")
