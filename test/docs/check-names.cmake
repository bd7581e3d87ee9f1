# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Checks the names that README.md and docs/*.md give against the tree, so that
# a preset, test, option or keyword renamed or gone cannot stay in the docs.
#
#   cmake -DSOURCE=<this project> -DBUILD=<its build tree> -DCTEST=<ctest>
#         -DFEATURES_OFF=<file of the features off in that build> -P check-names.cmake
#
# In the docs, code spans are `...`, and code blocks go between ``` lines.
#
# presets: what follows `--preset` in any code; the code spans right after
# "preset", "presets", "kind" or "kinds" ("presets `a`, `b` and `c`"); and a
# code span of one word whose first part (up to a "-") begins some preset's
# name and whose other parts are each a part of some preset's name (not so
# Debian's package `qt6-base-dev`). Each must be a configure preset of
# `cmake --list-presets` in SOURCE.
# tests: a code span of one word that is a family and a ":" with anything
# after it, a family being what comes before the ":" of a known test's name
# or of a feature off here (`package:shared`, `memcheck:<program>`,
# `package:`), or of one word without a "." that begins as a known name
# without a ":" does up to its first "-" (`test-vostrelinfo-format`). Each must be a test of this build
# (`ctest --show-only=json-v1` in BUILD), one of other_kinds_tests below, or
# fit a feature that configure left off here for want of a tool.
# VOSTREL_ names: each anywhere in the docs must stand in a CMake file, script,
# C++ source or preset file of the tree (git's files; without git, the files
# under SOURCE but its build trees).
# keywords: in each documented call or signature of a vostrel_* function (in
# the docs, anywhere; in the comments of the tree's CMake files), every
# keyword, a word in capitals that is not in <...> or ${...}, must be one that
# the function's cmake_parse_arguments() takes.
#
# In a name, `*` stands for any text and `<word>` for a part of a name.
cmake_minimum_required(VERSION 3.25)

# Tests that this build does not register, which the docs name, each with the
# kinds that do (a preset, or a pattern of presets). Each must be registered
# by the tree's CMake files, and its kind must be a preset.
set(other_kinds_tests
    "wine:prefix windows-*"
    "wine:drive-a windows-*"
    "wine:display windows-*"
    "standards:mingw windows-*"
    "standards:large-file linux-i386-*"
    "coverage:zero *-coverage"
    "coverage:base *-coverage"
    "fuzz-vostrelinfo *-fuzz")

set(problems)
macro(problem text)
    list(APPEND problems "${text}")
endmacro()

# The regular expression, anchored, of a name in which `*` and `<word>` stand
# for text.
function(name_regex name out)
    string(REGEX REPLACE "([].+*?^$()|[])" "\\\\\\1" re "${name}")
    string(REPLACE "\\*" ".*" re "${re}")
    # (A <word> of the other side fits one too.)
    string(REGEX REPLACE "<[^<>]*>" "[A-Za-z0-9_.+:<>-]+" re "${re}")
    set(${out} "^${re}$" PARENT_SCOPE)
endfunction()

# Whether `name` (with its `*` and `<word>`) fits one of the names in the
# rest of the arguments.
function(fits out name)
    name_regex("${name}" re)
    foreach(candidate IN LISTS ARGN)
        if(candidate MATCHES "${re}")
            set(${out} ON PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} OFF PARENT_SCOPE)
endfunction()

# A file's text with list separators and brackets made blanks: CMake's lists
# would split at the one and keep the other's insides whole.
function(read_text file out)
    file(READ "${file}" text)
    string(REGEX REPLACE "[][;]" " " text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The truth: the presets, this build's tests, the features off here.
execute_process(COMMAND ${CMAKE_COMMAND} --list-presets WORKING_DIRECTORY "${SOURCE}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --list-presets failed (${status}):\n${out}${err}")
endif()
string(REGEX MATCHALL "\n  \"[^\"]+\"" presets "${out}")
list(TRANSFORM presets REPLACE "^\n  \"(.*)\"$" "\\1")
if(NOT presets)
    message(FATAL_ERROR "cmake --list-presets lists no preset:\n${out}")
endif()
set(preset_firsts)
set(preset_parts)
foreach(preset IN LISTS presets)
    string(REPLACE "-" ";" parts "${preset}")
    list(GET parts 0 first)
    list(APPEND preset_firsts ${first})
    list(APPEND preset_parts ${parts})
endforeach()

execute_process(COMMAND ${CTEST} --show-only=json-v1 --test-dir "${BUILD}"
    RESULT_VARIABLE status OUTPUT_VARIABLE json ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ctest --show-only=json-v1 failed (${status}):\n${err}")
endif()
string(JSON count LENGTH "${json}" tests)
set(registered)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
    string(JSON name GET "${json}" tests ${i} name)
    list(APPEND registered "${name}")
endforeach()

# Features as configure names them: one or more test names, ", " between them.
file(READ "${FEATURES_OFF}" features_off)
string(REPLACE ", " "\n" features_off "${features_off}")
string(REPLACE "\n" ";" features_off "${features_off}")
list(FILTER features_off INCLUDE REGEX ".")

# The tree's files, but the docs and this script, which names tests it looks
# for: git's, or where git has none (a release archive) those under SOURCE
# outside its build trees.
execute_process(COMMAND git -C "${SOURCE}" ls-files RESULT_VARIABLE status
    OUTPUT_VARIABLE files ERROR_QUIET)
if(status EQUAL 0 AND files)
    string(REPLACE "\n" ";" files "${files}")
else()
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SOURCE}" "${SOURCE}/*")
    cmake_path(RELATIVE_PATH BUILD BASE_DIRECTORY "${SOURCE}" OUTPUT_VARIABLE build_relative)
    list(FILTER files EXCLUDE REGEX "^build/")
    if(NOT build_relative MATCHES "^\\.\\.")
        string(REGEX REPLACE "([].+*?^$()|[])" "\\\\\\1" build_relative "${build_relative}")
        list(FILTER files EXCLUDE REGEX "^${build_relative}/")
    endif()
endif()
cmake_path(RELATIVE_PATH CMAKE_CURRENT_LIST_FILE BASE_DIRECTORY "${SOURCE}" OUTPUT_VARIABLE self)
list(REMOVE_ITEM files "${self}")
set(cmake_files ${files})
list(FILTER cmake_files INCLUDE REGEX "(^|/)CMakeLists\\.txt$|\\.cmake$")
list(FILTER files INCLUDE REGEX
    "(^|/)(CMakeLists\\.txt|meson\\.build|vostrel\\.sh)$|\\.(cmake|in|cpp|h|sh|py|json|pri|pro)$|^\\.ci/")

# The VOSTREL_ names the tree uses.
set(tree_names)
foreach(file IN LISTS files)
    if(EXISTS "${SOURCE}/${file}")
        read_text("${SOURCE}/${file}" text)
        string(REGEX MATCHALL "VOSTREL_[A-Za-z0-9_]*" found "${text}")
        list(APPEND tree_names ${found})
    endif()
endforeach()
list(REMOVE_DUPLICATES tree_names)

# The CMake files: their code without comment lines, their comments as text
# of their own, each block apart ("()" between blocks, which no signature
# crosses), and the keywords each vostrel_* function takes.
set(cmake_code)
set(functions)
foreach(file IN LISTS cmake_files)
    read_text("${SOURCE}/${file}" text)
    string(REPLACE "\n" ";" lines "${text}")
    set(code)
    set(comments_of_${file})
    foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*#(.*)$")
            string(APPEND comments_of_${file} "${CMAKE_MATCH_1}\n")
        else()
            string(APPEND comments_of_${file} "()\n")
            string(APPEND code "${line}\n")
        endif()
    endforeach()
    string(APPEND cmake_code "${code}")
    while(code MATCHES "(^|[^A-Za-z0-9_])(function|macro)\\([ \t\n]*(vostrel_[a-z0-9_]+)(.*)$")
        set(function ${CMAKE_MATCH_3})
        set(code "${CMAKE_MATCH_4}")
        string(FIND "${code}" "endfunction(" end)
        string(FIND "${code}" "endmacro(" end_macro)
        if(end LESS 0 OR (end_macro GREATER_EQUAL 0 AND end_macro LESS end))
            set(end ${end_macro})
        endif()
        string(SUBSTRING "${code}" 0 ${end} body)
        set(keywords)
        if(body MATCHES "cmake_parse_arguments\\(([^)]*)\\)")
            string(REGEX REPLACE "\\$\\{[^{}]*\\}" " " arguments "${CMAKE_MATCH_1}")
            string(REGEX MATCHALL "[^ \t\n\"]+" arguments "${arguments}")
            # PARSE_ARGV <N> <prefix> or <prefix>, then the keywords.
            list(GET arguments 0 first)
            if(first STREQUAL "PARSE_ARGV")
                list(SUBLIST arguments 3 -1 arguments)
            else()
                list(SUBLIST arguments 1 -1 arguments)
            endif()
            list(FILTER arguments INCLUDE REGEX "^[A-Z][A-Z0-9_]*$")
            list(JOIN arguments " " keywords)
        endif()
        list(APPEND functions ${function})
        set(keywords_of_${function} "${keywords}")
    endwhile()
endforeach()
if(NOT functions)
    message(FATAL_ERROR "no vostrel_* function in the tree's CMake files")
endif()

# A signature's or call's keywords: its words in capitals, outside <...>
# (placeholders, generator expressions) and ${...}.
function(check_signature where signature)
    if(NOT signature MATCHES "^(vostrel_[a-z0-9_]+)\\((.*)\\)$")
        return()
    endif()
    set(function ${CMAKE_MATCH_1})
    set(arguments "${CMAKE_MATCH_2}")
    if(NOT function IN_LIST functions)
        problem("${where}: ${function}() is no function of the tree")
        set(problems "${problems}" PARENT_SCOPE)
        return()
    endif()
    while(arguments MATCHES "<[^<>]*>|\\$\\{[^{}]*\\}")
        string(REGEX REPLACE "<[^<>]*>|\\$\\{[^{}]*\\}" " " arguments "${arguments}")
    endwhile()
    string(REGEX MATCHALL "[^ \t\n|]+" words "${arguments}")
    list(FILTER words INCLUDE REGEX "^[A-Z][A-Z0-9_]*$")
    string(REPLACE " " ";" takes "${keywords_of_${function}}")
    set(its "it takes none")
    if(takes)
        set(its "it takes ${keywords_of_${function}}")
    endif()
    foreach(word IN LISTS words)
        if(NOT word IN_LIST takes)
            problem("${where}: ${function}() takes no ${word} (${its})")
        endif()
    endforeach()
    set(problems "${problems}" PARENT_SCOPE)
endfunction()

# Every vostrel_*(...) signature or call in TEXT, checked and counted.
function(check_signatures where text)
    string(REGEX MATCHALL "[A-Za-z0-9_]*vostrel_[a-z0-9_]+\\([^()]*\\)" found "${text}")
    list(FILTER found INCLUDE REGEX "^vostrel_")
    foreach(signature IN LISTS found)
        check_signature("${where}" "${signature}")
        math(EXPR signatures "${signatures} + 1")
    endforeach()
    set(signatures ${signatures} PARENT_SCOPE)
    set(problems "${problems}" PARENT_SCOPE)
endfunction()

set(signatures 0)
foreach(file IN LISTS cmake_files)
    check_signatures("${file}" "${comments_of_${file}}")
endforeach()

# Names registered by other kinds: each a test of the tree's CMake code, for
# a kind that is a preset.
set(other_tests)
foreach(entry IN LISTS other_kinds_tests)
    string(REPLACE " " ";" entry "${entry}")
    list(GET entry 0 name)
    list(GET entry 1 kind)
    list(APPEND other_tests ${name})
    fits(is_preset "${kind}" ${presets})
    if(NOT is_preset)
        problem("check-names.cmake: ${name}: its kind ${kind} is no preset")
    endif()
    string(REGEX REPLACE "([].+*?^$()|[])" "\\\\\\1" re "${name}")
    if(NOT cmake_code MATCHES "(^|[^A-Za-z0-9_.:+-])${re}([^A-Za-z0-9_.:+-]|$)")
        problem("check-names.cmake: ${name}, for ${kind}: no CMake file of the tree registers it")
    endif()
endforeach()

# What a test's name begins with: its family before a ":", or without one the
# part before its first "-" of a name that has one. The features off here
# name families too, whose tests this build lacks.
set(known_tests ${registered} ${other_tests})
set(test_families)
set(test_firsts)
foreach(name IN LISTS known_tests)
    if(name MATCHES "^([^:]+):")
        list(APPEND test_families "${CMAKE_MATCH_1}")
    elseif(name MATCHES "^([^-]+)-")
        list(APPEND test_firsts "${CMAKE_MATCH_1}")
    endif()
endforeach()
foreach(feature IN LISTS features_off)
    if(feature MATCHES "^([^:]+):")
        list(APPEND test_families "${CMAKE_MATCH_1}")
    endif()
endforeach()
list(REMOVE_DUPLICATES test_families)
list(REMOVE_DUPLICATES test_firsts)

set(checked_presets 0)
set(checked_tests 0)
set(checked_names 0)
set(excused)
function(check_preset where name)
    # A placeholder (`cmake --preset KIND`), a file of the tree (`vostrel.sh`)
    # or a Debian root of CI (`debian13`, `.ci/debian13`) is no preset's name.
    if(name MATCHES "^[A-Z][A-Z_]*$" OR EXISTS "${SOURCE}/${name}" OR EXISTS "${SOURCE}/.ci/${name}")
        return()
    endif()
    fits(found "${name}" ${presets})
    if(NOT found)
        problem("${where}: `${name}` is no configure preset")
    endif()
    math(EXPR checked_presets "${checked_presets} + 1")
    set(checked_presets ${checked_presets} PARENT_SCOPE)
    set(problems "${problems}" PARENT_SCOPE)
endfunction()

file(GLOB docs LIST_DIRECTORIES false "${SOURCE}/docs/*.md")
list(PREPEND docs "${SOURCE}/README.md")
foreach(doc IN LISTS docs)
    cmake_path(RELATIVE_PATH doc BASE_DIRECTORY "${SOURCE}" OUTPUT_VARIABLE where)
    read_text("${doc}" text)
    # The prose, without the code blocks.
    string(REPLACE "\n" ";" lines "${text}")
    set(prose)
    set(in_block OFF)
    foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*```")
            if(in_block)
                set(in_block OFF)
            else()
                set(in_block ON)
            endif()
        elseif(NOT in_block)
            string(APPEND prose "${line}\n")
        endif()
    endforeach()
    string(REGEX MATCHALL "`[^`]+`" spans "${prose}")
    list(TRANSFORM spans REPLACE "^`(.*)`$" "\\1")

    # Presets.
    string(REGEX MATCHALL "--preset[ =]+[A-Za-z0-9_.<>*-]+" found "${text}")
    list(TRANSFORM found REPLACE "^--preset[ =]+" "")
    foreach(name IN LISTS found)
        check_preset("${where}" "${name}")
    endforeach()
    string(REGEX MATCHALL
        "(^|[^A-Za-z])([Pp]resets?|[Kk]inds?)[ \n]+`[^`]+`((,[ \n]+|,?[ \n]+and[ \n]+|,?[ \n]+or[ \n]+)`[^`]+`)*"
        found "${prose}")
    foreach(phrase IN LISTS found)
        string(REGEX MATCHALL "`[^`]+`" names "${phrase}")
        list(TRANSFORM names REPLACE "^`(.*)`$" "\\1")
        foreach(name IN LISTS names)
            check_preset("${where}" "${name}")
        endforeach()
    endforeach()
    foreach(span IN LISTS spans)
        if(NOT span MATCHES "^[A-Za-z0-9_<>*]+(-[A-Za-z0-9_<>*]+)*$")
            continue()
        endif()
        string(REPLACE "-" ";" parts "${span}")
        list(POP_FRONT parts first)
        if(NOT first IN_LIST preset_firsts)
            continue()
        endif()
        set(like_preset ON)
        foreach(part IN LISTS parts)
            if(NOT part IN_LIST preset_parts AND NOT part MATCHES "[<*]")
                set(like_preset OFF)
            endif()
        endforeach()
        if(like_preset)
            check_preset("${where}" "${span}")
        endif()
    endforeach()

    # Tests.
    foreach(span IN LISTS spans)
        set(name "${span}")
        if(span MATCHES "^([^:]+):([A-Za-z0-9_.+<>*-]*)$" AND CMAKE_MATCH_1 IN_LIST test_families)
            if(CMAKE_MATCH_2 STREQUAL "")
                # A family: some test of it.
                set(name "${span}*")
            endif()
        elseif(NOT (span MATCHES "^([A-Za-z0-9_]+)-[A-Za-z0-9_+<>*-]+$"
                AND CMAKE_MATCH_1 IN_LIST test_firsts))
            continue()
        endif()
        math(EXPR checked_tests "${checked_tests} + 1")
        fits(found "${name}" ${registered} ${other_tests})
        if(found)
            continue()
        endif()
        # Configure left its group of tests off here for want of a tool.
        set(left_off)
        foreach(feature IN LISTS features_off)
            name_regex("${feature}" re)
            if(span MATCHES "${re}")
                set(left_off "${feature}")
                break()
            endif()
        endforeach()
        if(left_off)
            list(APPEND excused "${span} (${left_off} off)")
        else()
            problem("${where}: test `${span}` is neither this build's nor listed in check-names.cmake as another kind's")
        endif()
    endforeach()

    # VOSTREL_ names.
    string(REGEX MATCHALL "VOSTREL_[A-Z0-9_]*[A-Z0-9]" found "${text}")
    list(REMOVE_DUPLICATES found)
    foreach(name IN LISTS found)
        math(EXPR checked_names "${checked_names} + 1")
        if(NOT name IN_LIST tree_names)
            problem("${where}: ${name} stands in no CMake file, script or source of the tree")
        endif()
    endforeach()

    # Keywords.
    check_signatures("${where}" "${text}")
endforeach()

# A rule that finds nothing has stopped matching the docs.
foreach(kind presets tests names)
    if(checked_${kind} EQUAL 0)
        message(FATAL_ERROR "the docs name no ${kind} that the rules find")
    endif()
endforeach()
if(signatures EQUAL 0)
    message(FATAL_ERROR "no signature of a vostrel_* function found")
endif()
if(excused)
    list(JOIN excused "\n  " excused)
    message(STATUS "not registered here, as configure says:\n  ${excused}")
endif()
if(problems)
    list(JOIN problems "\n  " problems)
    message(FATAL_ERROR "names in the docs that the tree lacks:\n  ${problems}")
endif()
list(LENGTH presets preset_count)
list(LENGTH functions function_count)
message(STATUS "in the tree: ${checked_presets} preset names (of ${preset_count} presets), "
    "${checked_tests} test names, ${checked_names} VOSTREL_ names, and the keywords of "
    "${signatures} signatures of ${function_count} vostrel_* functions")
