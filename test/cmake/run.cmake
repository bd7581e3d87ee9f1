# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# For the check scripts: run(<command> [<arg>...]) runs a command and stops the
# script with its output if it fails; `out` holds its output.
# A cross build's TOOLCHAIN file, as the option for the projects a script
# configures; empty for a build for this machine.
set(toolchain_option)
if(TOOLCHAIN)
    set(toolchain_option "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}")
endif()
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

# qmake_system_headers(<var> <module folder>...): the qmake command-line
# assignment that gives the compiler Qt's include folder, and each module
# folder named, as system headers. qmake (Qt 4's, 5's and 6's alike) names them
# with -I only, so a warning in Qt's own headers (Qt 4's under GCC 14) lands on
# the project and its -Werror; CMake's imported targets make them system
# headers, and an application that holds its own code to -Werror says so for
# qmake too. GCC and clang search a folder named by -I and -isystem both as a
# system one; the project's own folders stay -I.
function(qmake_system_headers var)
    set(flags "QMAKE_CXXFLAGS+=-isystem $$[QT_INSTALL_HEADERS]")
    foreach(module IN LISTS ARGN)
        string(APPEND flags " -isystem $$[QT_INSTALL_HEADERS]/${module}")
    endforeach()
    set(${var} "${flags}" PARENT_SCOPE)
endfunction()

# plain_folder(<var>): a scratch folder for a tool that cannot take every
# path: WORK where its path holds no character that a shell or a Makefile
# reads, else a folder in /tmp named after it, made empty (its last run's, if
# it failed, goes then); remove_plain_folder(<folder>) removes that one at the
# script's end.
function(plain_folder var)
    set(folder "${WORK}")
    if(NOT WORK MATCHES "^[A-Za-z0-9/._+-]+$")
        string(SHA1 hash "${WORK}")
        string(SUBSTRING "${hash}" 0 12 hash)
        set(folder /tmp/vostrel-plain-${hash})
        file(REMOVE_RECURSE "${folder}")
    endif()
    file(MAKE_DIRECTORY "${folder}")
    set(${var} "${folder}" PARENT_SCOPE)
endfunction()
function(remove_plain_folder folder)
    if(NOT folder STREQUAL WORK)
        file(REMOVE_RECURSE "${folder}")
    endif()
endfunction()
