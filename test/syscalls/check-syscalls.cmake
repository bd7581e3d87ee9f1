# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Counts the system calls with which one reader reads a build-info file: each
# is a round trip on slow storage (USB, MTP through FUSE). The program reads
# the file twice, and the second reader is counted, from its log line to the
# program's mark that it was constructed: what the first pays beyond it is
# the process's, once (a C library function resolved at its first call), and
# would fail a count on one C library and not another. A reader that kept
# anything from the first read for the second costs fewer calls, and fails too.
#
#   cmake -DPROGRAM=<trace-vostrelinfo> -DSTRACE=<strace> -DWORK=<scratch folder>
#         -DCASE=typical|special [-DQEMU_STRACE=ON -DLAUNCHER=<the build's launcher>]
#         [-DLOG_CATEGORY=<the reader's logging category>] -P check-syscalls.cmake
#
# With QEMU_STRACE the calls are the ones that qemu-user logs (QEMU_STRACE and
# QEMU_LOG_FILENAME in its environment: its -strace and -D), the program's
# own, run through the build's LAUNCHER: strace would see qemu's. Its log shows a
# write by its length, not its text: the reader's log line is 57 bytes, and
# with a LOG_CATEGORY, which Qt's default message pattern puts before it
# ("vostrel.info: "), as many more as that takes; "constructed\n" is 12.
#
# typical: a typical file, with and without a line feed after its last line,
# costs 6 calls from the reader's log line to its end: look at the path, open,
# fstat, one read that delivers the reported size, fstat (the size unchanged),
# close. A kernel file that reports size 0 (procfs) costs one more, the read
# that returns nothing, and no more where its last line has no line feed.
# special: a FIFO and a device are refused by the look at the path alone;
# opening them could block or have effects of their own. A regular file that
# reports more than 1 MiB is refused by the size that fstat tells after the
# open: 4 calls, and not one read.
# Calls that only manage memory or locks reach no storage and are not counted.
cmake_minimum_required(VERSION 3.20)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/run.cmake)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# The reader's line as the program writes it to stderr.
set(log_prefix)
if(LOG_CATEGORY)
    set(log_prefix "${LOG_CATEGORY}: ")
endif()
string(LENGTH "${log_prefix}[VostrelInfo] Getting version info from vostrel-info.txt\n" log_length)
string(REPLACE "." "\\." log_prefix "${log_prefix}")

# The calls between the second reader's log line and the program's mark that
# its constructor returned, which must be `count` of them, in `calls_var`;
# `expected` is what the program prints.
function(trace_reader mountpoint fname expected count calls_var)
    if(QEMU_STRACE)
        file(REMOVE "${WORK}/trace")
        execute_process(COMMAND ${CMAKE_COMMAND} -E env QEMU_STRACE=1 "QEMU_LOG_FILENAME=${WORK}/trace"
                    ${LAUNCHER} ${PROGRAM} "${mountpoint}" ${fname}
            OUTPUT_VARIABLE out ERROR_VARIABLE err)
        set(log_line "^write\\(2,0x[0-9a-f]+,${log_length}\\)")
        set(constructed "^write\\(2,0x[0-9a-f]+,12\\)")
    else()
        execute_process(COMMAND ${STRACE} -qq -o "${WORK}/trace" ${PROGRAM} "${mountpoint}" ${fname}
            OUTPUT_VARIABLE out ERROR_VARIABLE err)
        set(log_line "^write\\(2, \"${log_prefix}\\[VostrelInfo\\] ")
        set(constructed "^write\\(2, \"constructed\\\\n\"")
    endif()
    if(NOT out MATCHES "${expected}")
        message(FATAL_ERROR "${fname}: not '${expected}':\n${out}${err}")
    endif()
    file(STRINGS "${WORK}/trace" trace)
    set(counting OFF)
    set(logged 0)
    set(calls)
    foreach(line IN LISTS trace)
        # qemu's log starts each line with the thread's number.
        string(REGEX REPLACE "^[0-9]+ " "" line "${line}")
        if(line MATCHES "${log_line}")
            set(counting ON)
            math(EXPR logged "${logged} + 1")
            set(calls)
        elseif(line MATCHES "${constructed}")
            break()
        elseif(counting AND NOT line MATCHES "^(brk|mmap|mmap2|munmap|mremap|mprotect|madvise|futex)\\(")
            list(APPEND calls "${line}")
        endif()
    endforeach()
    list(LENGTH calls made)
    list(JOIN calls "\n  " listed)
    message(STATUS "${fname}: ${made} system calls:\n  ${listed}")
    if(NOT logged EQUAL 2)
        message(FATAL_ERROR "${fname}: ${logged} log lines before the mark, not 2 (the first reader's and the counted one's)")
    endif()
    if(NOT made EQUAL count)
        message(FATAL_ERROR "${fname}: ${made} system calls, not ${count}")
    endif()
    set(${calls_var} "${calls}" PARENT_SCOPE)
endfunction()

if(CASE STREQUAL "typical")
    set(lines "Version: r29629-110321\nTarget: modela200\nTarget id: 42\nMemory: 32\n"
        "Features: backlight_brightness:button_light:dircache:flash_storage")
    file(WRITE "${WORK}/vostrel-info.txt" ${lines} "\n")
    # The end of the file is the end of its last line: no read more for that.
    file(WRITE "${WORK}/no-final-line-feed.txt" ${lines})
    foreach(fname vostrel-info.txt no-final-line-feed.txt)
        trace_reader("${WORK}" ${fname} "success 1, target modela200, ram 32" 6 calls)
    endforeach()
    # The program's own command line: NUL-separated, with no line feed. qemu
    # hands the program a copy of it in a file of its own, which reports its
    # size; the environment, alike, it leaves to the kernel.
    if(QEMU_STRACE)
        trace_reader(/proc/self environ "success 1, target , ram 0" 7 calls)
    else()
        trace_reader(/proc/self cmdline "success 1, target , ram 0" 7 calls)
    endif()
elseif(CASE STREQUAL "special")
    execute_process(COMMAND mkfifo "${WORK}/fifo" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "mkfifo failed: ${status}")
    endif()
    file(CREATE_LINK /dev/null "${WORK}/device" SYMBOLIC)
    foreach(fname fifo device)
        trace_reader("${WORK}" ${fname} "success 0, target , ram 0" 1 calls)
        if(NOT calls MATCHES "^(newfstatat|stat|stat64|statx)\\(")
            message(FATAL_ERROR "${fname}: not the look at the path alone")
        endif()
    endforeach()
    # 2 MiB, all but its key a hole: a read would deliver the hole.
    file(WRITE "${WORK}/oversize" "Target: ")
    execute_process(COMMAND truncate -s 2M "${WORK}/oversize" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "truncate failed: ${status}")
    endif()
    trace_reader("${WORK}" oversize "success 0, target , ram 0" 4 calls)
    if(calls MATCHES "(^|;)(read|pread64|readv)\\(")
        message(FATAL_ERROR "oversize: read although it reports 2 MiB")
    endif()
else()
    message(FATAL_ERROR "CASE must be typical or special, not '${CASE}'")
endif()
