// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

// Reads a build-info file that it writes itself: exits 0 when the reader
// gives its fields back.

#include <vostrelinfo.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
#ifdef HARMLESS_WARNING
    int unused = 0; // -Wall warns; nothing may make it an error
#endif
    QCoreApplication app(argc, argv);
    // A folder of its own, named after the process: Qt 4 has no QTemporaryDir.
    const QString dir = QDir::tempPath() + QLatin1String("/vostrel-consumer-")
        + QString::number(QCoreApplication::applicationPid());
    const QString name = QLatin1String("vostrel-info.txt");
    QFile file(dir + QLatin1Char('/') + name);
    if (!QDir().mkpath(dir) || !file.open(QIODevice::WriteOnly)
        || file.write("Version: r29629-110321\nTarget: modela200\n") < 0)
        return 2;
    file.close();

    VostrelInfo info(dir, name);
    file.remove();
    QDir().rmdir(dir);
    std::printf("success %d, target %s, revision %s\n", info.success(), qPrintable(info.target()),
                qPrintable(info.revision()));
    return info.success() && info.target() == QLatin1String("modela200")
            && info.revision() == QLatin1String("29629")
        ? 0
        : 1;
}
