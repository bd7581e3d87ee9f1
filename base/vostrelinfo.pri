# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Compiles the reader into a qmake project that include()s this file, at the
# project's own C++ standard: the sources are C++98 and later. Nothing else
# is set here: no warning flags, no CONFIG, no standard.
INCLUDEPATH += $$PWD
DEPENDPATH += $$PWD
DEFINES += VOSTRELINFO_STATIC
HEADERS += $$PWD/vostrelinfo.h $$PWD/vostrelinfo_export.h
SOURCES += $$PWD/vostrelinfo.cpp
