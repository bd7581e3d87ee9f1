# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# What CI does with each build kind, from the "vostrel.sh/ci" vendor field of
# its configure preset (CMake does not read vendor fields, nor inherit them):
#
#   cmake -DPRESETS=<CMakePresets.json> -DOUT=<file> -P cmake/ci-fields.cmake
#
# writes a line for each configure preset: its name, its "root" (the Debian
# root that .ci/<root> makes, "-" for this machine), "fromArchive" (whether
# CI runs it from the release archive) and "buildsQt" (whether it may build
# a Qt that no Debian ships first), the two as 1 or 0, tabs between them. A
# field it does not know, or of another type, is an error.
cmake_minimum_required(VERSION 3.25)
file(READ "${PRESETS}" presets)
string(JSON count LENGTH "${presets}" configurePresets)
set(lines "")
if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON name GET "${presets}" configurePresets ${i} name)
        set(root -)
        set(fromArchive 0)
        set(buildsQt 0)
        string(JSON ci ERROR_VARIABLE none GET "${presets}" configurePresets ${i} vendor vostrel.sh/ci)
        if(NOT none)
            string(JSON type TYPE "${presets}" configurePresets ${i} vendor vostrel.sh/ci)
            if(NOT type STREQUAL "OBJECT")
                message(FATAL_ERROR "${name}: its vostrel.sh/ci vendor field is no object")
            endif()
            string(JSON members LENGTH "${ci}")
            set(fields)
            foreach(m RANGE ${members})
                if(m LESS members)
                    string(JSON field MEMBER "${ci}" ${m})
                    list(APPEND fields "${field}")
                endif()
            endforeach()
            foreach(field IN LISTS fields)
                string(JSON type TYPE "${ci}" "${field}")
                string(JSON value GET "${ci}" "${field}")
                if(field STREQUAL "root" AND type STREQUAL "STRING" AND value MATCHES "^[a-z0-9][a-z0-9.-]*$")
                    set(root "${value}")
                elseif(field MATCHES "^(fromArchive|buildsQt)$" AND type STREQUAL "BOOLEAN")
                    if(value)
                        set(${field} 1)
                    endif()
                else()
                    message(FATAL_ERROR "${name}: vostrel.sh/ci has no field \"${field}\" of type ${type} "
                                        "(\"root\": a name, \"fromArchive\" and \"buildsQt\": true or false)")
                endif()
            endforeach()
        endif()
        string(APPEND lines "${name}\t${root}\t${fromArchive}\t${buildsQt}\n")
    endforeach()
endif()
file(WRITE "${OUT}" "${lines}")
