# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Compiles the reader into a qmake project that include()s this file. The
# reader's sources need C++17: on Qt 5, the project says CONFIG += c++17.
# Nothing else is set here: no warning flags, no CONFIG.
INCLUDEPATH += $$PWD
DEPENDPATH += $$PWD
DEFINES += VOSTRELINFO_STATIC
HEADERS += $$PWD/vostrelinfo.h $$PWD/vostrelinfo_export.h
SOURCES += $$PWD/vostrelinfo.cpp
