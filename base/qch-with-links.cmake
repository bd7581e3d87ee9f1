# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Doxygen 1.11 and later empty TAGFILES when they write a Qt help project, so
# that the pages of a help file link to no other help file, Qt's included.
# This writes the pages again from CONFIG, ECMAddQch's Doxygen configuration,
# without the help project and so with the tag files, over the first run's,
# then packs them into the help file with the first run's index. Doxygen's
# warnings go to LOG.
#
#   cmake -DDOXYGEN=<doxygen> -DCONFIG=<Doxygen configuration> -DLOG=<file> -P qch-with-links.cmake
cmake_minimum_required(VERSION 3.21)

file(READ "${CONFIG}" config)
foreach(key OUTPUT_DIRECTORY HTML_OUTPUT QHG_LOCATION QCH_FILE)
    if(NOT config MATCHES "\n${key} *= *\"?([^\"\n]*)\"?\n")
        message(FATAL_ERROR "no ${key} in ${CONFIG}")
    endif()
    set(${key} "${CMAKE_MATCH_1}")
endforeach()
set(html "${OUTPUT_DIRECTORY}/${HTML_OUTPUT}")
if(NOT EXISTS "${html}/index.qhp")
    message(FATAL_ERROR "Doxygen wrote no help project (${html}/index.qhp)")
endif()

# The pages alone: no help project, no second tag file, warnings apart.
string(REGEX REPLACE "\nGENERATE_QHP *= *YES" "\nGENERATE_QHP = NO" config "${config}")
string(REGEX REPLACE "\nGENERATE_TAGFILE *=[^\n]*" "\nGENERATE_TAGFILE =" config "${config}")
string(REGEX REPLACE "\nWARN_LOGFILE *=[^\n]*" "\nWARN_LOGFILE = \"${LOG}\"" config "${config}")
file(WRITE "${CONFIG}-pages" "${config}")
execute_process(COMMAND "${DOXYGEN}" "${CONFIG}-pages" RESULT_VARIABLE status OUTPUT_QUIET
    ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "Doxygen failed (${status}) on the pages:\n${errors}")
endif()
execute_process(COMMAND "${QHG_LOCATION}" index.qhp -o "${QCH_FILE}" WORKING_DIRECTORY "${html}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "qhelpgenerator failed (${status}):\n${out}")
endif()
