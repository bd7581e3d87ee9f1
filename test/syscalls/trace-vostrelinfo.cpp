// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

// Constructs two readers on MOUNTPOINT and FNAME, one after the other, and
// prints what the second read, for a trace of the system calls that one
// construction makes once the process has read once: the first pays what a
// process pays at its first read alone, such as a C library function resolved
// at its first call (which may ask the kernel about the CPU then).
//
//   trace-vostrelinfo MOUNTPOINT FNAME

#include "vostrelinfo.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        (void)std::fprintf(stderr, "usage: trace-vostrelinfo MOUNTPOINT FNAME\n");
        return 2;
    }
    {
        // Not counted: its calls all come before the second one's log line.
        const VostrelInfo first(args.at(1), args.at(2));
        Q_UNUSED(first);
    }
    VostrelInfo info(args.at(1), args.at(2));
    // Unbuffered: in a trace, the mark that the constructor has returned.
    (void)std::fputs("constructed\n", stderr);
    std::printf("success %d, target %s, ram %d\n", info.success(), qPrintable(info.target()),
                info.ram());
    return info.success() ? 0 : 1;
}
