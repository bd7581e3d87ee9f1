# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Which C runtime the Windows modules of a build import: the programs (and
# Qt's platform plugin), and each DLL they load from the build's own folders
# (theirs, Qt's, the reader's, MinGW's runtime), every import followed.
# msvcrt.dll and the Universal C Runtime (ucrtbase.dll, reached through the
# api-ms-win-crt-*.dll sets) keep a heap, errno and file descriptors each: a
# process that loads both breaks where memory or a FILE crosses between them,
# which no link step sees.
#
#   cmake -DOBJDUMP=<the toolchain's objdump> -DCRT=<ucrt|msvcrt>
#         -DMODULES=<files> -DDLL_DIRS=<folders> -P check-c-runtime.cmake
#
# ("|" between the files and between the folders.) CRT is the runtime that the
# compiler builds for: each of MODULES must import it, and no module the other.
cmake_minimum_required(VERSION 3.21)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/run.cmake)

set(ucrt_pattern "^(ucrtbase|api-ms-win-crt-[a-z0-9-]+)\\.dll$")
set(msvcrt_pattern "^msvcr(t|[0-9]+d?)\\.dll$")
if(CRT STREQUAL "ucrt")
    set(own "the Universal C Runtime")
    set(other_pattern "${msvcrt_pattern}")
elseif(CRT STREQUAL "msvcrt")
    set(own "msvcrt.dll")
    set(other_pattern "${ucrt_pattern}")
else()
    message(FATAL_ERROR "CRT must be ucrt or msvcrt, not '${CRT}'")
endif()
set(own_pattern "${${CRT}_pattern}")
string(REPLACE "|" ";" modules "${MODULES}")
string(REPLACE "|" ";" dll_dirs "${DLL_DIRS}")
set(given ${modules})
set(modules)
foreach(module IN LISTS given)
    get_filename_component(module "${module}" REALPATH)
    list(APPEND modules "${module}")
endforeach()
if(NOT modules OR NOT dll_dirs)
    message(FATAL_ERROR "no modules ('${MODULES}') or no DLL folders ('${DLL_DIRS}')")
endif()

# dll_file(<name> <module's folder>): `dll`, the file that <name> loads from the
# module's folder or the DLL folders, in that order, as Windows looks for it
# (names in any case), or "" for one of the system's (Wine's).
function(dll_file name module_dir)
    string(TOLOWER "${name}" name)
    foreach(dir IN ITEMS "${module_dir}" LISTS dll_dirs)
        file(GLOB candidates LIST_DIRECTORIES false "${dir}/*")
        foreach(candidate IN LISTS candidates)
            get_filename_component(candidate_name "${candidate}" NAME)
            string(TOLOWER "${candidate_name}" candidate_name)
            if(candidate_name STREQUAL name)
                set(dll "${candidate}" PARENT_SCOPE)
                return()
            endif()
        endforeach()
    endforeach()
    set(dll "" PARENT_SCOPE)
endfunction()

set(queue ${modules})
set(checked)
set(failures)
set(report)
while(queue)
    list(POP_FRONT queue module)
    get_filename_component(module "${module}" REALPATH)
    if(module IN_LIST checked)
        continue()
    endif()
    list(APPEND checked "${module}")
    run(${OBJDUMP} -p "${module}")
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${out}")
    list(TRANSFORM imports REPLACE "^DLL Name: " "")
    get_filename_component(module_name "${module}" NAME)
    get_filename_component(module_dir "${module}" DIRECTORY)
    # What it imports of either runtime, the api-ms-win-crt-* sets counted.
    set(runtime)
    set(sets 0)
    set(imports_own OFF)
    foreach(import IN LISTS imports)
        string(TOLOWER "${import}" lower)
        if(lower MATCHES "${other_pattern}")
            list(APPEND failures "${module} imports ${import}, whereas this compiler builds for ${own}")
        elseif(lower MATCHES "${own_pattern}")
            set(imports_own ON)
        endif()
        if(lower MATCHES "^api-ms-win-crt-")
            math(EXPR sets "${sets} + 1")
        elseif(lower MATCHES "${ucrt_pattern}|${msvcrt_pattern}")
            list(APPEND runtime "${import}")
        endif()
        dll_file("${import}" "${module_dir}")
        if(dll)
            list(APPEND queue "${dll}")
        endif()
    endforeach()
    if(sets GREATER 0)
        list(APPEND runtime "${sets} api-ms-win-crt-* sets")
    endif()
    if(module IN_LIST modules AND NOT imports_own)
        list(JOIN imports ", " imports)
        list(APPEND failures "${module} imports nothing of ${own}, only ${imports}")
    endif()
    if(NOT runtime)
        set(runtime "no C runtime")
    endif()
    list(JOIN runtime ", " runtime)
    string(APPEND report "  ${module_name}: ${runtime}\n")
endwhile()
list(LENGTH checked count)
if(failures)
    list(JOIN failures "\n  " failures)
    message(FATAL_ERROR "modules of two C runtimes:\n  ${failures}\nwhat each of the ${count} imports:\n${report}")
endif()
message(STATUS "${count} modules, each importing ${own} alone where it imports a C runtime:\n${report}")
