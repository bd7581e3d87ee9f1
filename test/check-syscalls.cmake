# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Counts the system calls with which one reader reads a typical build-info
# file: each is a round trip on slow storage (USB, MTP through FUSE).
#
#   cmake -DPROGRAM=<trace-vostrelinfo> -DSTRACE=<strace> -DWORK=<scratch folder>
#         -P check-syscalls.cmake
#
# From the reader's log line to the file's close it may make 7: look at the
# path, open, fstat, one read of the content, one read that returns nothing,
# fstat (the size unchanged), close. Calls that only manage memory or locks
# reach no storage and are not counted.
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/vostrel-info.txt" "Version: r29629-110321\nTarget: modela200\nTarget id: 42\n"
    "Memory: 32\nFeatures: backlight_brightness:button_light:dircache:flash_storage\n")
execute_process(COMMAND ${STRACE} -qq -o "${WORK}/trace" ${PROGRAM} "${WORK}" vostrel-info.txt
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "success 1, target modela200, ram 32")
    message(FATAL_ERROR "the reader did not read the file (${status}):\n${out}${err}")
endif()

file(STRINGS "${WORK}/trace" trace)
set(counting OFF)
set(calls)
foreach(line IN LISTS trace)
    if(line MATCHES "^write\\(2, \"\\[VostrelInfo\\] ")
        set(counting ON)
    elseif(counting AND NOT line MATCHES "^(brk|mmap|munmap|mremap|mprotect|madvise|futex)\\(")
        list(APPEND calls "${line}")
        if(line MATCHES "^close\\(")
            break()
        endif()
    endif()
endforeach()
list(LENGTH calls count)
list(JOIN calls "\n  " listed)
message(STATUS "${count} system calls:\n  ${listed}")
if(NOT counting OR count EQUAL 0)
    message(FATAL_ERROR "no log line or no call in the trace")
endif()
if(count GREATER 7)
    message(FATAL_ERROR "${count} system calls, not at most 7")
endif()
