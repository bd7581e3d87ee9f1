# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# The coverage build's counters:
#
#   cmake -DMODE=zero -DBUILD=<build tree> -P check-coverage.cmake
#   cmake -DMODE=report -DOBJECTS=<folder>|<folder>... -DSOURCE=<this project> -DGCOVR=<gcovr>
#         -DGCOV=<gcov> -DREPORT=<folder> -P check-coverage.cmake
#
# zero: removes the counts of earlier runs (the .gcda files), so that a report
#   shows what this run reached alone.
# report: gcovr's report on base/ alone, from the counts in the object folders
#   OBJECTS ("|" between them), as HTML with each line annotated
#   (REPORT/index.html) and as text (REPORT/lines.txt, REPORT/branches.txt,
#   which name the lines left out); it fails unless every line and branch ran.
#   Left out: the branches that GCC adds for exceptions (the reader throws
#   none of its own; only an allocation that fails would take them), and
#   those on lines without code of their own, a closing brace: there GCC
#   puts the loop that destroys an array of locals and the unwinding of
#   locals, which no condition of the source chooses.
cmake_minimum_required(VERSION 3.21)

if(MODE STREQUAL "zero")
    file(GLOB_RECURSE counts "${BUILD}/*.gcda")
    if(counts)
        file(REMOVE ${counts})
    endif()
    list(LENGTH counts removed)
    message(STATUS "removed the counts of ${removed} object files")
    return()
endif()

string(REPLACE "|" ";" objects "${OBJECTS}")
set(counts)
foreach(folder IN LISTS objects)
    file(GLOB_RECURSE found "${folder}/*.gcda")
    list(APPEND counts ${found})
endforeach()
if(NOT counts)
    message(FATAL_ERROR "no counts in ${OBJECTS}: nothing ran that the coverage build compiled")
endif()
file(REMOVE_RECURSE "${REPORT}")
file(MAKE_DIRECTORY "${REPORT}")
# Filters relative to the folder gcovr runs in: base/ of this project, whatever
# its path holds.
set(gcovr ${GCOVR} --root "${SOURCE}" --filter "base/" --gcov-executable "${GCOV}"
    --exclude-throw-branches --exclude-unreachable-branches)
execute_process(COMMAND ${gcovr} --branches --txt "${REPORT}/branches.txt" ${objects}
    WORKING_DIRECTORY "${SOURCE}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gcovr failed (${status}):\n${out}")
endif()
execute_process(COMMAND ${gcovr} --txt "${REPORT}/lines.txt" --html-details "${REPORT}/index.html"
    --print-summary --fail-under-line 100 --fail-under-branch 100 ${objects}
    WORKING_DIRECTORY "${SOURCE}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(READ "${REPORT}/lines.txt" lines)
file(READ "${REPORT}/branches.txt" branches)
message("${lines}\n${branches}\n${out}")
# A report without the reader counted nothing of it.
if(NOT lines MATCHES "base/vostrelinfo\\.cpp")
    message(FATAL_ERROR "the report holds no counts of base/vostrelinfo.cpp")
endif()
if(NOT status EQUAL 0)
    message(FATAL_ERROR "not every line and branch of base/ ran (gcovr's status ${status}; "
                        "\"Missing\" names the lines): ${REPORT}/index.html")
endif()
