// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

// Reads a build-info file that it writes itself: exits 0 when the reader
// gives its fields back.

#include <vostrelinfo.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main()
{
#ifdef HARMLESS_WARNING
    int unused = 0; // -Wall warns; nothing may make it an error
#endif
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("vostrel-info.txt")));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly)
        || file.write("Version: r29629-110321\nTarget: modela200\n") < 0)
        return 2;
    file.close();

    VostrelInfo info(dir.path(), QStringLiteral("vostrel-info.txt"));
    std::printf("success %d, target %s, revision %s\n", info.success(), qPrintable(info.target()),
                qPrintable(info.revision()));
    return info.success() && info.target() == QLatin1String("modela200")
            && info.revision() == QLatin1String("29629")
        ? 0
        : 1;
}
