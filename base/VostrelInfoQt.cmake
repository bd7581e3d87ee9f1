# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# vostrel_find_qt(<major> [REQUIRED] COMPONENTS <Core|Widgets|Test>...): finds
# Qt 4, 5 or 6 and makes the majors look alike. Qt 4 comes through CMake's own
# FindQt4 (its qmake from QT_QMAKE_EXECUTABLE, or on PATH); its modules get the
# names that Qt 5 and 6 give theirs (Qt4::Core, Qt4::Widgets, Qt4::Test) and
# Qt4<Component>_FOUND, so that the rest of a build is written once. The
# installed package's config file includes this file too.
macro(vostrel_find_qt _vfq_major)
    cmake_parse_arguments(_vfq "REQUIRED" "" "COMPONENTS" ${ARGN})
    if(_vfq_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "vostrel_find_qt(${_vfq_major}): unknown arguments: ${_vfq_UNPARSED_ARGUMENTS}")
    endif()
    if(_vfq_REQUIRED)
        set(_vfq_required REQUIRED)
    else()
        set(_vfq_required)
    endif()
    if("${_vfq_major}" STREQUAL "4")
        set(_vfq_modules)
        foreach(_vfq_c IN LISTS _vfq_COMPONENTS)
            # QtGui holds Qt 4's widgets.
            string(REPLACE Widgets Gui _vfq_module ${_vfq_c})
            list(APPEND _vfq_modules Qt${_vfq_module})
        endforeach()
        find_package(Qt4 4.8 ${_vfq_required} COMPONENTS ${_vfq_modules})
        foreach(_vfq_c IN LISTS _vfq_COMPONENTS)
            string(REPLACE Widgets Gui _vfq_module ${_vfq_c})
            string(TOUPPER ${_vfq_module} _vfq_upper)
            set(Qt4${_vfq_c}_FOUND ${QT_QT${_vfq_upper}_FOUND})
            if(TARGET Qt4::Qt${_vfq_module} AND NOT TARGET Qt4::${_vfq_c})
                add_library(Qt4::${_vfq_c} INTERFACE IMPORTED)
                set_property(TARGET Qt4::${_vfq_c} PROPERTY INTERFACE_LINK_LIBRARIES Qt4::Qt${_vfq_module})
            endif()
        endforeach()
    elseif("${_vfq_major}" STREQUAL "5")
        find_package(Qt5 5.15 ${_vfq_required} COMPONENTS ${_vfq_COMPONENTS})
    elseif("${_vfq_major}" STREQUAL "6")
        find_package(Qt6 6.2 ${_vfq_required} COMPONENTS ${_vfq_COMPONENTS})
    else()
        message(FATAL_ERROR "QT_MAJOR_VERSION must be 4, 5 or 6, not '${_vfq_major}'")
    endif()
endmacro()
