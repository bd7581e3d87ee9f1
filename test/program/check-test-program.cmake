# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Runs test-vostrelinfo as a user would and checks what it leaves and reports.
#
#   cmake -DPROGRAM=<test-vostrelinfo> -DWORK=<scratch folder> -DMODE=<mode> -DQT=<4|5|6>
#         -DWINDOWS=<ON|OFF> -DLAUNCHER=<the build's launcher> -P check-test-program.cmake
#
# It runs through the LAUNCHER, as its test does. A Windows program runs under
# Wine: there the temporary folder is TMP and TEMP, which Wine takes from its
# prefix's registry, so they are set by cmd inside Wine.
#
# MODE clean:     TMPDIR is a fresh empty folder; the run must pass and leave it empty.
# MODE logging-off: as clean, with QT_LOGGING_RULES turning the reader's category
#                 off (Qt 5 and 6): the run must pass without the reader's line.
# MODE no-tmpfile: TMPDIR is a regular file, so no temporary file can be made; every
#                 test function must warn at its first case that its file does
#                 not open, naming the folder, and fail once, at the comparison
#                 that follows; all four must run in order, each failing once.
cmake_minimum_required(VERSION 3.20)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/run.cmake)

function(fail message)
    message(FATAL_ERROR "${message}\n--- output ---\n${out}\n--- errors ---\n${err}")
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/runtime")
# Qt wants its runtime folder private; outside TMPDIR so that it leaves nothing there.
file(CHMOD "${WORK}/runtime" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(rules)
# What each mode must end with: the exit status, QtTest's totals, and how
# many times the reader logged, one line per reader.
if(MODE STREQUAL "clean")
    file(MAKE_DIRECTORY "${WORK}/tmp")
    set(expected_status 0)
    set(expected_totals "6 passed, 0 failed")
    set(expected_cases 26)
    set(cases_mean "one for each of the 26 cases")
elseif(MODE STREQUAL "logging-off")
    # QT_LOGGING_RULES turns the reader's category off (Qt 5 and 6): every case
    # still passes, and the reader's line is gone.
    file(MAKE_DIRECTORY "${WORK}/tmp")
    set(rules "vostrel.info.debug=false")
    set(expected_status 0)
    set(expected_totals "6 passed, 0 failed")
    set(expected_cases 0)
    set(cases_mean "QT_LOGGING_RULES=${rules} turns its line off")
elseif(MODE STREQUAL "no-tmpfile")
    file(WRITE "${WORK}/tmp" "a file, not a folder\n")
    # One failure per function, whatever the Qt: the comparison alone fails.
    set(expected_status 4)
    set(expected_totals "2 passed, 4 failed")
    set(expected_cases 4)
    set(cases_mean "each function should stop at its first case")
else()
    message(FATAL_ERROR "unknown MODE '${MODE}'")
endif()

if(WINDOWS)
    # Wine's own view of this machine's files is drive Z:.
    string(REPLACE "/" "\\" tmp "Z:${WORK}/tmp")
    string(REPLACE "/" "\\" program "Z:${PROGRAM}")
    set(bat "@set \"TMP=${tmp}\"\r\n@set \"TEMP=${tmp}\"\r\n")
    if(rules)
        string(APPEND bat "@set \"QT_LOGGING_RULES=${rules}\"\r\n")
    endif()
    file(WRITE "${WORK}/run.bat" "${bat}@\"${program}\"\r\n")
    set(run ${LAUNCHER} cmd /c "Z:${WORK}/run.bat")
else()
    set(environment "TMPDIR=${WORK}/tmp" "XDG_RUNTIME_DIR=${WORK}/runtime")
    if(rules)
        list(APPEND environment "QT_LOGGING_RULES=${rules}")
    endif()
    set(run ${CMAKE_COMMAND} -E env ${environment} ${LAUNCHER} ${PROGRAM})
endif()
execute_process(COMMAND ${run} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
# QtTest on Windows writes its report to stderr (WINEQT_FORCE_STDERR_LOGGING)
# with Windows line ends.
if(WINDOWS)
    string(APPEND out "${err}")
    string(REPLACE "\r\n" "\n" out "${out}")
endif()

set(functions testVersion testMemory testTarget testFeatures)
string(REGEX MATCHALL "(PASS   |FAIL!  ): TestVostrelInfo::test[A-Za-z]+\\(\\)" results "${out}")
string(REGEX REPLACE "[^;]*::([A-Za-z]+)\\(\\)" "\\1" ran "${results}")
# A function that fails reports each failure, the first keeping its place.
list(REMOVE_DUPLICATES ran)
if(NOT ran STREQUAL "${functions}")
    fail("the test functions ran as '${ran}', not '${functions}'")
endif()
string(REGEX MATCHALL "\\[VostrelInfo\\] Getting version info from vostrel-info.txt" logs "${out}")
list(LENGTH logs cases)

if(NOT status EQUAL expected_status)
    fail("exit status ${status}, not ${expected_status}")
endif()
if(NOT out MATCHES "Totals: ${expected_totals}")
    fail("the report does not say 'Totals: ${expected_totals}'")
endif()
if(NOT cases EQUAL expected_cases)
    fail("the reader logged ${cases} times, not ${expected_cases}: ${cases_mean}")
endif()

if(MODE STREQUAL "clean" OR MODE STREQUAL "logging-off")
    file(GLOB_RECURSE left LIST_DIRECTORIES true "${WORK}/tmp/*")
    if(left)
        fail("left behind in TMPDIR: ${left}")
    endif()
else()
    # Each function's one failure, its first comparison, with its expression
    # texts and first value, after a warning that names the cause and the
    # folder. Qt 4 shows strings as they are, later Qt in quotes, and aligns less.
    if(QT EQUAL 4)
        set(q "")
    else()
        set(q "\"")
    endif()
    if(WINDOWS)
        set(folder "Z:${WORK}/tmp")
    else()
        set(folder "${WORK}/tmp")
    endif()
    string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" folder "${folder}")
    set(comparisons
        "Actual +\\(info.version\\(\\)\\) *: ${q}${q}\n   Expected \\(QString\\(testdata\\[i\\].versionstring\\)\\) *: ${q}r29629-110321${q}\n"
        "Actual +\\(info.ram\\(\\)\\) *: 0\n   Expected \\(memsizes.at\\(i\\).toInt\\(\\)\\) *: 8\n"
        "Actual +\\(info.target\\(\\)\\) *: ${q}${q}\n   Expected \\(targets.at\\(i\\)\\) *: ${q}modela200${q}\n"
        "Actual +\\(info.features\\(\\)\\) *: ${q}${q}\n   Expected \\(features.at\\(i\\)\\) *: ${q}backlight_brightness:button_light:dircache:flash_storage${q}\n")
    foreach(function comparison IN ZIP_LISTS functions comparisons)
        set(warning "QWARN  : TestVostrelInfo::${function}\\(\\) the temporary file does not open in ${folder}: [^\n]+\n")
        set(failure "FAIL!  : TestVostrelInfo::${function}\\(\\) Compared values are not the same\n   ${comparison}")
        if(NOT out MATCHES "${warning}")
            fail("no warning matching:\n${warning}")
        endif()
        string(REGEX MATCH "${warning}" warned "${out}")
        string(FIND "${out}" "${warned}" warned_at)
        if(NOT out MATCHES "${failure}")
            fail("no failure report matching:\n${failure}")
        endif()
        string(REGEX MATCH "${failure}" failed "${out}")
        string(FIND "${out}" "${failed}" failed_at)
        if(failed_at LESS warned_at)
            fail("${function}() failed before it warned")
        endif()
    endforeach()
    # The comparison is the one failure: nothing else fails a function.
    string(REGEX MATCHALL "FAIL!  : " failures "${out}")
    list(LENGTH failures failure_count)
    if(NOT failure_count EQUAL 4)
        fail("${failure_count} failures reported, not 4, one per function")
    endif()
endif()
