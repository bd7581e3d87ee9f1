# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# The build kinds of CMakePresets.json, as vostrel.sh's options:
#
#   cmake -DOUT=<file> -P tools/kinds.cmake
#
# writes a line for each configure preset that is not hidden: where CI runs it
# (its "vostrel.sh/ci" vendor field's "root", else "host"), "archive" when CI
# runs it from the release archive (else "-"), its name, then its cache
# variables and toolchain file as -DNAME=VALUE options (inherited ones too; a
# file of the source tree by its path in it), tabs between them.
cmake_minimum_required(VERSION 3.21)
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH source)
file(READ "${source}/CMakePresets.json" presets)
string(JSON count LENGTH "${presets}" configurePresets)
math(EXPR last "${count} - 1")

foreach(i RANGE ${last})
    string(JSON name GET "${presets}" configurePresets ${i} name)
    set(index_${name} ${i})
endforeach()

# The options of preset `name`, its parents' first, in `out`.
function(preset_options name out)
    set(i ${index_${name}})
    set(options)
    string(JSON inherits ERROR_VARIABLE none GET "${presets}" configurePresets ${i} inherits)
    if(NOT none)
        string(JSON type TYPE "${presets}" configurePresets ${i} inherits)
        if(type STREQUAL "ARRAY")
            string(JSON parents LENGTH "${presets}" configurePresets ${i} inherits)
            math(EXPR parents "${parents} - 1")
            set(names)
            foreach(p RANGE ${parents})
                string(JSON parent GET "${presets}" configurePresets ${i} inherits ${p})
                list(APPEND names ${parent})
            endforeach()
        else()
            set(names ${inherits})
        endif()
        foreach(parent IN LISTS names)
            preset_options(${parent} inherited)
            list(APPEND options ${inherited})
        endforeach()
    endif()
    string(JSON toolchain ERROR_VARIABLE none GET "${presets}" configurePresets ${i} toolchainFile)
    if(NOT none)
        string(REPLACE "\${sourceDir}/" "" toolchain "${toolchain}")
        list(APPEND options "-DCMAKE_TOOLCHAIN_FILE=${toolchain}")
    endif()
    string(JSON variables ERROR_VARIABLE none GET "${presets}" configurePresets ${i} cacheVariables)
    if(NOT none)
        string(JSON n LENGTH "${variables}")
        math(EXPR n "${n} - 1")
        foreach(v RANGE ${n})
            string(JSON variable MEMBER "${variables}" ${v})
            string(JSON value GET "${variables}" ${variable})
            list(APPEND options "-D${variable}=${value}")
        endforeach()
    endif()
    set(${out} ${options} PARENT_SCOPE)
endfunction()

set(lines "")
foreach(i RANGE ${last})
    string(JSON name GET "${presets}" configurePresets ${i} name)
    string(JSON hidden ERROR_VARIABLE none GET "${presets}" configurePresets ${i} hidden)
    if(NOT none AND hidden)
        continue()
    endif()
    string(JSON root ERROR_VARIABLE none GET "${presets}" configurePresets ${i} vendor vostrel.sh/ci root)
    if(none)
        set(root host)
    endif()
    string(JSON archive ERROR_VARIABLE none GET "${presets}" configurePresets ${i} vendor vostrel.sh/ci
        fromArchive)
    if(none OR NOT archive)
        set(archive -)
    else()
        set(archive archive)
    endif()
    preset_options(${name} options)
    # The build type is vostrel.sh's own.
    list(FILTER options EXCLUDE REGEX "^-DCMAKE_BUILD_TYPE=")
    list(JOIN options "\t" options)
    string(APPEND lines "${root}\t${archive}\t${name}\t${options}\n")
endforeach()
file(WRITE "${OUT}" "${lines}")
