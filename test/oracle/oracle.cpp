// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

// Release 1.0.0's reader as it was, compiled as class VostrelInfoOracle so that
// it links beside the current VostrelInfo in one program. Nothing may come
// before it: its first lines ask for the large-file interfaces.

// Compiled into the test program itself, whatever the reader's library is:
// nothing to import or export.
#ifndef VOSTRELINFO_STATIC
#define VOSTRELINFO_STATIC
#endif
#define VostrelInfo VostrelInfoOracle
#include "vostrelinfo.cpp"
#undef VostrelInfo

#include "oracle.h"

Reading oracle::read(const QString &mountpoint, const QString &fname)
{
    VostrelInfoOracle info(mountpoint, fname);
    return readingOf(info);
}
