# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# The tests' plumbing, in one place: which builds run which tests, what every
# test run gets (Wine, a display, the sanitizers' options) and the functions
# that declare a test with all of that:
#
#   vostrel_add_qtest(<name> [GUI] [OLDEST_STANDARD] [HELGRIND] [LAUNCHER <command>...]
#                     [VALGRIND_ENVIRONMENT <NAME=VALUE>...])
#   vostrel_add_program(<name> [QTTEST] [GUI])
#   vostrel_launcher_program(<target> [GUI])
#   vostrel_add_script_test(<name> <script> LABEL <label> [TIMEOUT <seconds>]
#                           [RUNS_PROGRAMS] [COMPILER <compiler>] [ARGS <-DNAME=VALUE>...])
#   vostrel_counted_test(<test>...)
#
# What it finds, for the folders that declare tests; nothing else sets these:
#
#   VOSTREL_TEST_READY      OFF when the tests cannot be built here at all
#   VOSTREL_TEST_STANDARDS  the C++ standards that applications of this Qt
#                           major may compile the reader and test-vostrelinfo
#                           at: from the oldest their Qt takes to the newest
#                           the compilers here know
#   VOSTREL_TEST_OLDEST_STANDARD  the first of them
#   VOSTREL_TEST_PLAIN      ON unless this is a sanitizer, clazy or analysis
#                           build: those are there for their own checks, so
#                           what runs our code again, counts its calls or
#                           builds it anew runs in the plain builds
#   VOSTREL_TEST_WINE       ON when the programs are Windows ones, run under Wine
#   VOSTREL_TEST_DLL_DIRS   under Wine, the folders the programs' own DLLs are
#                           taken from: Qt's, the reader's, MinGW's runtime
#   VOSTREL_TEST_NATIVE_CPU ON when this machine's kernel runs the programs
#                           itself: this CPU's, or i386 on x86-64 (valgrind
#                           and strace take them as they are)
#   VOSTREL_LAUNCHER        this build tree's launcher (vostrel-run), which runs
#                           a program with its emulator, display and environment
#   VOSTREL_TEST_QMAKE      the qmake of this Qt: Qt 4's (for Windows, its
#                           host qmake) and Debian's Qt 5 or 6; empty for a
#                           Windows Qt 5 or 6, which has none that runs here
#
# What is missing is said once, in the feature summary at the end of configure.
include_guard(GLOBAL)
include(FeatureSummary)

set(VOSTREL_TEST_READY OFF)
# This build tree's launcher, which the tests and `vostrel.sh run` run every
# program through: test/cmake/vostrel-run.in, which reads what it knows of
# this build from the data written beside it (vostrel-run.data).
set(VOSTREL_LAUNCHER ${CMAKE_BINARY_DIR}/vostrel-run)
# test/suppressions/, what the sanitizers and valgrind are told to let pass.
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH _vostrel_test_dir)
set(_vostrel_suppressions ${_vostrel_test_dir}/suppressions)

set(_vostrel_standards_4 98 11 14 17 20 23)
set(_vostrel_standards_5 11 14 17 20 23)
set(_vostrel_standards_6 17 20 23)
set(VOSTREL_TEST_STANDARDS ${_vostrel_standards_${QT_MAJOR_VERSION}})
list(GET VOSTREL_TEST_STANDARDS 0 VOSTREL_TEST_OLDEST_STANDARD)

set(VOSTREL_TEST_PLAIN ON)
if(VOSTREL_SANITIZE OR VOSTREL_TSAN OR VOSTREL_CLAZY OR VOSTREL_ANALYSIS)
    set(VOSTREL_TEST_PLAIN OFF)
endif()

vostrel_find_qt(${QT_MAJOR_VERSION} COMPONENTS Test Widgets)
add_feature_info("tests" "Qt${QT_MAJOR_VERSION}Test_FOUND;Qt${QT_MAJOR_VERSION}Widgets_FOUND"
    "QtTest and QtWidgets of Qt ${QT_MAJOR_VERSION}, without which no test is built")
if(NOT Qt${QT_MAJOR_VERSION}Test_FOUND OR NOT Qt${QT_MAJOR_VERSION}Widgets_FOUND)
    return()
endif()

# Windows programs built on Linux run under Wine, the toolchain's emulator.
set(VOSTREL_TEST_WINE OFF)
set(VOSTREL_TEST_DLL_DIRS)
if(WIN32 AND CMAKE_CROSSCOMPILING)
    add_feature_info("Wine" CMAKE_CROSSCOMPILING_EMULATOR
        "runs the Windows programs, without which no test is built (Debian: wine64)")
    if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
        return()
    endif()
    set(VOSTREL_TEST_WINE ON)
endif()

# Linux programs for another CPU run under qemu-user, the toolchain's
# emulator (cmake/toolchains/linux-cross.cmake).
if(CMAKE_CROSSCOMPILING AND NOT WIN32)
    add_feature_info("qemu-user" CMAKE_CROSSCOMPILING_EMULATOR
        "runs the programs for another CPU, version 10 or later, without which no test is built (Debian 12: qemu-user from bookworm-backports; util-linux's unshare)")
    if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
        return()
    endif()
endif()
# What runs a program: for another CPU the toolchain's PID namespace
# (VOSTREL_EMULATOR_NAMESPACE) and qemu (VOSTREL_QEMU) apart, so that a
# test's launcher goes between them: inside the namespace, and handing its
# environment to qemu, which hands it to the program; Wine for Windows.
set(_vostrel_namespace)
set(_vostrel_emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
set(_vostrel_emulator_kind "none: this machine runs them")
if(CMAKE_CROSSCOMPILING AND NOT WIN32)
    set(_vostrel_namespace ${VOSTREL_EMULATOR_NAMESPACE})
    set(_vostrel_emulator ${VOSTREL_QEMU})
    set(_vostrel_emulator_kind "qemu-user in a PID namespace of its own")
elseif(CMAKE_CROSSCOMPILING)
    set(_vostrel_emulator_kind "Wine")
endif()
set(VOSTREL_TEST_NATIVE_CPU OFF)
if(NOT WIN32 AND (NOT CMAKE_CROSSCOMPILING
        OR (CMAKE_SYSTEM_PROCESSOR MATCHES "^i[3-6]86$" AND CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "x86_64")))
    set(VOSTREL_TEST_NATIVE_CPU ON)
endif()

# A GUI program needs a display. Qt 5 and 6 draw on their offscreen platform
# unless the caller picked another; Qt 4 has none on X11, so where there is no
# display each run gets a virtual X server of its own, which xvfb-run starts
# and stops around it (-a: a free display, even in parallel). Under Wine,
# Wine's null display driver serves every Qt (wine:display below).
set(_vostrel_xvfb_run)
if(QT_MAJOR_VERSION EQUAL 4 AND NOT VOSTREL_TEST_WINE)
    find_program(XVFB_RUN_EXECUTABLE xvfb-run)
    add_feature_info("xvfb-run" XVFB_RUN_EXECUTABLE
        "a display for Qt 4's GUI programs, without which no test is built (Debian: xvfb, xauth)")
    if(NOT XVFB_RUN_EXECUTABLE)
        return()
    endif()
    set(_vostrel_xvfb_run ${XVFB_RUN_EXECUTABLE})
endif()

# The qmake of this Qt: Qt 4's is how it was found (and what the tests that
# configure projects of their own need to find it); Debian keeps Qt 5's and
# Qt 6's beside each other.
set(VOSTREL_TEST_QMAKE)
if(QT_MAJOR_VERSION EQUAL 4)
    set(VOSTREL_TEST_QMAKE ${QT_QMAKE_EXECUTABLE})
elseif(WIN32)
elseif(CMAKE_CROSSCOMPILING)
    # Debian's qmake for another architecture: <triplet>-qmake (Qt 5, from
    # qt5-qmake:<arch>) and <triplet>-qmake6 (Qt 6, from qmake6:<arch>).
    set(_vostrel_qmake_name ${VOSTREL_CROSS_TRIPLET}-qmake)
    if(QT_MAJOR_VERSION EQUAL 6)
        string(APPEND _vostrel_qmake_name 6)
    endif()
    find_program(VOSTREL_QMAKE_EXECUTABLE NAMES ${_vostrel_qmake_name})
    set(VOSTREL_TEST_QMAKE ${VOSTREL_QMAKE_EXECUTABLE})
elseif(QT_MAJOR_VERSION EQUAL 5)
    find_program(VOSTREL_QMAKE_EXECUTABLE NAMES qmake-qt5 qmake HINTS /usr/lib/qt5/bin NO_DEFAULT_PATH)
    set(VOSTREL_TEST_QMAKE ${VOSTREL_QMAKE_EXECUTABLE})
else()
    find_program(VOSTREL_QMAKE_EXECUTABLE NAMES qmake6 qmake-qt6 qmake HINTS /usr/lib/qt6/bin
        NO_DEFAULT_PATH)
    set(VOSTREL_TEST_QMAKE ${VOSTREL_QMAKE_EXECUTABLE})
endif()

# Memcheck runs the same programs again; it cannot run beside the sanitizers,
# and the clazy build is there for its checks. Valgrind is Linux's, and runs
# what the kernel runs: under qemu it would read qemu. The coverage build
# counts what the plain runs reach; valgrind's runs would only take long.
set(_vostrel_memcheck OFF)
if(VOSTREL_COVERAGE)
    add_feature_info("memcheck:<program>, helgrind:<program>" OFF
        "each QtTest program again under valgrind's memcheck (and helgrind): not in the coverage build, which counts the plain runs")
elseif(VOSTREL_TEST_PLAIN AND NOT WIN32 AND NOT VOSTREL_TEST_NATIVE_CPU)
    add_feature_info("memcheck:<program>, helgrind:<program>" OFF
        "each QtTest program again under valgrind's memcheck (and helgrind): not for ${CMAKE_SYSTEM_PROCESSOR}, whose programs run under qemu, not on this kernel")
elseif(VOSTREL_TEST_PLAIN AND NOT WIN32)
    find_program(VALGRIND_EXECUTABLE valgrind)
    add_feature_info("memcheck:<program>, helgrind:<program>" VALGRIND_EXECUTABLE
        "each QtTest program again under valgrind's memcheck, the threads test under helgrind too (Debian: valgrind)")
    if(VALGRIND_EXECUTABLE)
        set(_vostrel_memcheck ON)
    endif()
endif()

# What every run of this build's programs gets: the sanitizers' options, and
# under Wine the Wine environment.
set(_vostrel_test_environment)
# The sanitizers split their options at blanks and colons, and know no
# escape: a suppressions file's path goes in the quotes that it does not hold.
set(_vostrel_quote "'")
if((VOSTREL_SANITIZE OR VOSTREL_TSAN) AND _vostrel_suppressions MATCHES "'")
    set(_vostrel_quote "\"")
    if(_vostrel_suppressions MATCHES "\"")
        message(FATAL_ERROR "the sanitizers take no path that holds both ' and \": ${_vostrel_suppressions}")
    endif()
endif()
if(VOSTREL_SANITIZE)
    list(APPEND _vostrel_test_environment
        ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0
        "LSAN_OPTIONS=suppressions=${_vostrel_quote}${_vostrel_suppressions}/lsan.supp${_vostrel_quote}:print_suppressions=0"
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)
endif()
if(VOSTREL_TSAN)
    # A report fails the run, whatever QtTest said.
    list(APPEND _vostrel_test_environment
        "TSAN_OPTIONS=exitcode=66:suppressions=${_vostrel_quote}${_vostrel_suppressions}/tsan.supp${_vostrel_quote}:print_suppressions=0")
endif()

# Under Wine, each run gets the build tree's own Wine prefix (made once, by
# the wine fixture, before any test uses it), the folders of the DLLs (Qt's,
# the reader's, MinGW's runtime), QtTest's report on stderr rather than the
# debugger, and no Wine chatter. Wine passes no QT_ variable to a Windows
# program, but hands on WINE-prefixed ones without the prefix.
set(_vostrel_wine_fixture)
if(VOSTREL_TEST_WINE)
    set(_vostrel_wine_prefix ${CMAKE_BINARY_DIR}/wine-prefix)
    # Qt 4 keeps its DLLs in its bin folder, beside its import libraries' lib.
    if(QT_MAJOR_VERSION EQUAL 4)
        set(_vostrel_dll_dirs ${QT_BINARY_DIR})
    else()
        set(_vostrel_dll_dirs $<TARGET_FILE_DIR:Qt${QT_MAJOR_VERSION}::Core>)
    endif()
    get_target_property(_vostrel_reader_type vostrelinfo TYPE)
    if(_vostrel_reader_type STREQUAL "SHARED_LIBRARY")
        list(APPEND _vostrel_dll_dirs $<TARGET_FILE_DIR:vostrelinfo>)
    endif()
    # MinGW's runtime DLLs are the compiler's own: each MinGW-w64 (for
    # msvcrt.dll, for the Universal C Runtime) has its libstdc++-6.dll, built
    # for its C runtime, and another one's would mix two C runtimes in one
    # process. GCC names a file it does not find as it was given.
    foreach(_vostrel_dll libstdc++-6.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_vostrel_dll}
            OUTPUT_VARIABLE _vostrel_dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${_vostrel_dll_path}" OR NOT EXISTS "${_vostrel_dll_path}")
            message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no ${_vostrel_dll}, which every program needs")
        endif()
        get_filename_component(_vostrel_dll_dir "${_vostrel_dll_path}" DIRECTORY)
        get_filename_component(_vostrel_dll_dir "${_vostrel_dll_dir}" REALPATH)
        list(APPEND _vostrel_dll_dirs ${_vostrel_dll_dir})
    endforeach()
    list(REMOVE_DUPLICATES _vostrel_dll_dirs)
    set(VOSTREL_TEST_DLL_DIRS ${_vostrel_dll_dirs})
    list(TRANSFORM _vostrel_dll_dirs PREPEND "Z:")
    list(APPEND _vostrel_test_environment WINEPREFIX=${_vostrel_wine_prefix} WINEDEBUG=-all
        WINEDLLOVERRIDES=mscoree,mshtml= WINEQT_FORCE_STDERR_LOGGING=1 WINEQT_QPA_PLATFORM=offscreen)
    # 32-bit Windows programs get a 32-bit prefix.
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        list(APPEND _vostrel_test_environment WINEARCH=win32)
    endif()
    add_test(NAME wine:prefix COMMAND ${VOSTREL_LAUNCHER} wineboot --init)
    set_tests_properties(wine:prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 120)
    # Drive A: as a second way to the root beside Z:, so that a drive letter
    # at each end of the alphabet reaches the tests' files.
    add_test(NAME wine:drive-a
        COMMAND ${CMAKE_COMMAND} -E create_symlink / ${_vostrel_wine_prefix}/dosdevices/a:)
    set_tests_properties(wine:drive-a PROPERTIES
        DEPENDS wine:prefix FIXTURES_SETUP wine TIMEOUT 30)
    # Wine's null display driver: the programs need no X server. Without a
    # display Qt 4's event dispatcher gets no window, and whatever waits on
    # the event loop hangs.
    add_test(NAME wine:display
        COMMAND ${VOSTREL_LAUNCHER} reg add "HKCU\\Software\\Wine\\Drivers" /v Graphics /d null /f)
    set_tests_properties(wine:display PROPERTIES DEPENDS wine:prefix FIXTURES_SETUP wine TIMEOUT 60)
    # One program at a time in the prefix: with a dozen at once on a loaded
    # machine, a program that had finished its tests at times never exited
    # (seen for test-vostrelinfo-format on Qt 5, and for -threads and
    # -storage on Qt 4, each then ended by its timeout).
    set(_vostrel_wine_fixture FIXTURES_REQUIRED wine RESOURCE_LOCK wine-prefix)
endif()

# What the script tests hand on to a project they configure: for a cross build
# its absolute toolchain file (a relative one as CMake finds it: in the build
# tree, else in the source tree) and the prefixes that hold its Qt ("|"
# between them, as a -D argument cannot hold a list).
set(_vostrel_toolchain)
if(CMAKE_CROSSCOMPILING AND CMAKE_TOOLCHAIN_FILE)
    set(_vostrel_toolchain ${CMAKE_TOOLCHAIN_FILE})
    if(NOT IS_ABSOLUTE "${_vostrel_toolchain}")
        if(EXISTS "${CMAKE_BINARY_DIR}/${_vostrel_toolchain}")
            set(_vostrel_toolchain ${CMAKE_BINARY_DIR}/${_vostrel_toolchain})
        else()
            set(_vostrel_toolchain ${CMAKE_SOURCE_DIR}/${_vostrel_toolchain})
        endif()
    endif()
endif()
string(REPLACE ";" "|" _vostrel_prefix_path "${CMAKE_PREFIX_PATH}")

# In the coverage build every test runs between coverage:zero, which clears
# the counters, and coverage:base, which reports them (test/coverage/), in
# any order and in parallel.
set(_vostrel_coverage_fixture)
if(VOSTREL_COVERAGE)
    set(_vostrel_coverage_fixture coverage)
endif()

# vostrel_counted_test(<test>...): the coverage build's report waits for these
# tests, declared in the calling folder. The functions below call it for
# theirs; a test added otherwise calls it itself.
function(vostrel_counted_test)
    if(_vostrel_coverage_fixture)
        set_property(TEST ${ARGN} APPEND PROPERTY FIXTURES_REQUIRED ${_vostrel_coverage_fixture})
    endif()
endfunction()

set(VOSTREL_TEST_READY ON)
# Written at the end of test/, once every program is known.
cmake_language(DEFER CALL vostrel_write_launcher)

# vostrel_add_program(<name> [QTTEST] [GUI]): builds <name>.cpp, in the folder
# that calls it, as a program of ours linked with the reader (and QtTest,
# QtWidgets for a GUI one), which the launcher runs by name.
function(vostrel_add_program name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "QTTEST;GUI" "" "")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "vostrel_add_program(${name}): unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
    endif()
    add_executable(${name} ${name}.cpp)
    target_link_libraries(${name} PRIVATE VostrelInfo::VostrelInfo)
    if(arg_QTTEST)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
        target_link_libraries(${name} PRIVATE Qt${QT_MAJOR_VERSION}::Test)
    endif()
    if(arg_GUI)
        target_link_libraries(${name} PRIVATE Qt${QT_MAJOR_VERSION}::Widgets)
    endif()
    vostrel_own_target(${name})
    set(gui)
    if(arg_GUI)
        set(gui GUI)
    endif()
    vostrel_launcher_program(${name} ${gui})
endfunction()

# vostrel_launcher_program(<target> [GUI]): the launcher runs <target> by name,
# with a display where GUI is given.
function(vostrel_launcher_program target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "GUI" "" "")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "vostrel_launcher_program(${target}): unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
    endif()
    set(gui 0)
    if(arg_GUI)
        set(gui 1)
    endif()
    set_property(GLOBAL APPEND PROPERTY VOSTREL_PROGRAMS "${target}:${gui}")
endfunction()

# vostrel_add_qtest(<name> [GUI] [OLDEST_STANDARD] [HELGRIND] [LAUNCHER <command>...]
#                   [VALGRIND_ENVIRONMENT <NAME=VALUE>...]):
# builds <name>.cpp as a QtTest program, C++17 or (OLDEST_STANDARD, as an
# application compiles it) at its Qt major's oldest, and registers it with
# CTest, run by this build's launcher, with LAUNCHER (in the emulator's PID
# namespace, before qemu) if one is given; once more under memcheck where
# valgrind is, through the same LAUNCHER: what it provides (libfiu's preload)
# the cases need there too; HELGRIND: and under helgrind, valgrind's race
# detector. The valgrind runs get VALGRIND_ENVIRONMENT besides the launcher's
# environment. A GUI program links QtWidgets and gets a display.
function(vostrel_add_qtest name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "GUI;OLDEST_STANDARD;HELGRIND" ""
        "LAUNCHER;VALGRIND_ENVIRONMENT")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "vostrel_add_qtest(${name}): unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
    endif()
    set(gui)
    if(arg_GUI)
        set(gui GUI)
    endif()
    vostrel_add_program(${name} QTTEST ${gui})
    set(standard 17)
    if(arg_OLDEST_STANDARD)
        set(standard ${VOSTREL_TEST_OLDEST_STANDARD})
    endif()
    set_target_properties(${name} PROPERTIES CXX_STANDARD ${standard} CXX_STANDARD_REQUIRED ON)
    # QSKIP(message) leaves the macro's variadic part empty, which clang's
    # -Wpedantic flags in C++17 (clang 14 as a GNU extension, clang 19 as a
    # C++20 one).
    target_compile_options(${name} PRIVATE
        $<$<CXX_COMPILER_ID:Clang>:-Wno-gnu-zero-variadic-macro-arguments -Wno-c++20-extensions>)
    set(with)
    if(arg_LAUNCHER)
        set(with --with ${arg_LAUNCHER} --)
    endif()
    add_test(NAME ${name} COMMAND ${VOSTREL_LAUNCHER} ${with} ${name})
    set_tests_properties(${name} PROPERTIES LABELS unit TIMEOUT 120 ${_vostrel_wine_fixture})
    vostrel_counted_test(${name})
    set(valgrind ${arg_LAUNCHER} ${VALGRIND_EXECUTABLE} --error-exitcode=99 --num-callers=40)
    # Valgrind reads the program itself, as this machine's kernel runs it.
    if(_vostrel_memcheck)
        add_test(NAME memcheck:${name}
            COMMAND ${VOSTREL_LAUNCHER} --native --with ${valgrind} --tool=memcheck --leak-check=full
                    --show-leak-kinds=definite --errors-for-leak-kinds=definite
                    --suppressions=${_vostrel_suppressions}/valgrind.supp -- ${name})
        set_tests_properties(memcheck:${name} PROPERTIES LABELS memcheck TIMEOUT 600)
    endif()
    if(_vostrel_memcheck AND arg_HELGRIND)
        add_test(NAME helgrind:${name}
            COMMAND ${VOSTREL_LAUNCHER} --native --with ${valgrind} --tool=helgrind
                    --suppressions=${_vostrel_suppressions}/helgrind.supp -- ${name})
        set_tests_properties(helgrind:${name} PROPERTIES LABELS helgrind TIMEOUT 600)
    endif()
    foreach(test memcheck:${name} helgrind:${name})
        if(TEST ${test} AND arg_VALGRIND_ENVIRONMENT)
            set_tests_properties(${test} PROPERTIES ENVIRONMENT "${arg_VALGRIND_ENVIRONMENT}")
        endif()
    endforeach()
endfunction()

# vostrel_add_script_test(<name> <script> LABEL <label> [TIMEOUT <seconds>]
#                         [RUNS_PROGRAMS] [COMPILER <compiler>] [ARGS <-DNAME=VALUE>...]):
# registers `cmake -P <script>` as a test, with what any check script may take:
# SOURCE (this project), WORK (a scratch folder of the test's own in the build
# tree), QT (the major), CXX (COMPILER, else this build's), QMAKE (this Qt's
# on Linux), WINDOWS (ON for Windows programs), LAUNCHER (this build's, which
# runs its programs and any other of its machine's), and for a cross build
# TOOLCHAIN and PREFIX_PATH ("|" between the prefixes); then ARGS.
# RUNS_PROGRAMS: it runs programs, which under Wine need the Wine prefix.
# TIMEOUT is 300 unless given.
function(vostrel_add_script_test name script)
    cmake_parse_arguments(PARSE_ARGV 2 arg "RUNS_PROGRAMS" "LABEL;TIMEOUT;COMPILER" "ARGS")
    # Else an argument that is no keyword (a GUI, which script tests have not)
    # would be dropped unnoticed.
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "vostrel_add_script_test(${name}): unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT arg_LABEL)
        message(FATAL_ERROR "vostrel_add_script_test(${name}): no LABEL")
    endif()
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 300)
    endif()
    if(NOT arg_COMPILER)
        set(arg_COMPILER ${CMAKE_CXX_COMPILER})
    endif()
    string(REGEX REPLACE "[^A-Za-z0-9_.+-]+" "-" work "${name}")
    set(common "-DSOURCE=${PROJECT_SOURCE_DIR}" "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/${work}"
        -DQT=${QT_MAJOR_VERSION} "-DCXX=${arg_COMPILER}" "-DQMAKE=${VOSTREL_TEST_QMAKE}"
        "-DLAUNCHER=${VOSTREL_LAUNCHER}")
    if(WIN32)
        list(APPEND common -DWINDOWS=ON)
    else()
        list(APPEND common -DWINDOWS=OFF)
    endif()
    if(CMAKE_CROSSCOMPILING)
        list(APPEND common "-DTOOLCHAIN=${_vostrel_toolchain}" "-DPREFIX_PATH=${_vostrel_prefix_path}")
    endif()
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} ${common} ${arg_ARGS} -P ${script})
    set_tests_properties(${name} PROPERTIES LABELS ${arg_LABEL} TIMEOUT ${arg_TIMEOUT})
    if(arg_RUNS_PROGRAMS AND _vostrel_wine_fixture)
        set_tests_properties(${name} PROPERTIES ${_vostrel_wine_fixture})
    endif()
    vostrel_counted_test(${name})
endfunction()

# _vostrel_launcher_data(<out> <key> <value>...): appends to <out> a line of
# the launcher's data, <key>=<value>, for each value, which the launcher
# takes whole to the line's end (test/cmake/vostrel-run.in).
function(_vostrel_launcher_data out key)
    set(data "${${out}}")
    foreach(value IN LISTS ARGN)
        if(value MATCHES "\n")
            message(FATAL_ERROR "the launcher takes no line feed in a value: ${key} '${value}'")
        endif()
        string(APPEND data "${key}=${value}\n")
    endforeach()
    set(${out} "${data}" PARENT_SCOPE)
endfunction()

# vostrel_write_launcher(): writes this build tree's launcher, and the data
# that it reads, once every program is declared (deferred to the end of test/).
function(vostrel_write_launcher)
    get_property(programs GLOBAL PROPERTY VOSTREL_PROGRAMS)
    set(data "")
    foreach(entry IN LISTS programs)
        string(REGEX MATCH "^(.*):([01])$" entry "${entry}")
        _vostrel_launcher_data(data name ${CMAKE_MATCH_1})
        _vostrel_launcher_data(data file $<TARGET_FILE:${CMAKE_MATCH_1}>)
        _vostrel_launcher_data(data gui ${CMAKE_MATCH_2})
    endforeach()
    _vostrel_launcher_data(data environment ${_vostrel_test_environment})
    _vostrel_launcher_data(data namespace ${_vostrel_namespace})
    _vostrel_launcher_data(data emulator ${_vostrel_emulator})
    if(VOSTREL_TEST_WINE)
        _vostrel_launcher_data(data wine-path ${_vostrel_dll_dirs})
        _vostrel_launcher_data(data display wine)
    elseif(_vostrel_xvfb_run)
        _vostrel_launcher_data(data display xvfb)
        _vostrel_launcher_data(data xvfb-run ${_vostrel_xvfb_run})
    else()
        _vostrel_launcher_data(data display offscreen)
    endif()
    file(GENERATE OUTPUT ${VOSTREL_LAUNCHER}.data CONTENT "${data}")
    set(VOSTREL_LAUNCHER_EMULATOR ${_vostrel_emulator_kind})
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/vostrel-run.in ${VOSTREL_LAUNCHER} @ONLY
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                         WORLD_READ WORLD_EXECUTE)
endfunction()
