# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# For the check scripts: run(<command> [<arg>...]) runs a command and stops the
# script with its output if it fails; `out` holds its output. EMULATOR, what
# runs a cross build's programs, comes with "|" between its words (a -D
# argument cannot hold a list), and becomes a list here.
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()
