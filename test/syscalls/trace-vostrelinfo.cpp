// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

// Constructs one reader on MOUNTPOINT and FNAME and prints what it read, for
// a trace of the system calls that one construction makes.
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
    VostrelInfo info(args.at(1), args.at(2));
    // Unbuffered: in a trace, the mark that the constructor has returned.
    (void)std::fputs("constructed\n", stderr);
    std::printf("success %d, target %s, ram %d\n", info.success(), qPrintable(info.target()),
                info.ram());
    return info.success() ? 0 : 1;
}
