# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Fails when Doxygen's last run left warnings in LOG, and shows them.
if(NOT EXISTS "${LOG}")
    message(FATAL_ERROR "Doxygen wrote no log (${LOG})")
endif()
file(READ "${LOG}" warnings)
string(STRIP "${warnings}" warnings)
if(NOT warnings STREQUAL "")
    message(FATAL_ERROR "Doxygen warned about the API reference:\n${warnings}")
endif()
