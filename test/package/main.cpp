// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

// Reads a build-info file that it writes itself: exits 0 when the reader
// gives its fields back. It is an application of its time: built with
// APP_CXX=98, 11 or 17, it holds code of that standard which the next one
// rejects, so that a standard raised by the reader's package breaks it.

#include <vostrelinfo.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

#if APP_CXX == 98
// 'auto' as a storage class: an error from C++11 on.
static int appCode()
{
    auto int code = 0;
    return code;
}
#elif APP_CXX == 11
// Before C++14's digit separators, 1'2, 3'4 is 1, a character literal and 4:
// one macro argument. From C++14 on it is two numbers, two arguments, and the
// call an error.
#define ZERO(x) 0
static int appCode()
{
    return ZERO(1'2, 3'4);
}
#elif APP_CXX == 17
// A UTF-8 literal as plain chars: an error from C++20 on (char8_t).
static int appCode()
{
    const char *text = u8"0";
    return text[0] - '0';
}
#else
#error "APP_CXX must be 98, 11 or 17: the standard the application is written in"
#endif

int main(int argc, char **argv)
{
#ifdef HARMLESS_WARNING
    int unused = 0; // -Wall warns; nothing may make it an error
#endif
    QCoreApplication app(argc, argv);
    if (appCode() != 0)
        return 3;
    // A folder of its own, the first free one after the process's number:
    // Qt 4 has no QTemporaryDir, and in a PID namespace of its own every run
    // is process 1.
    const QString base = QDir::tempPath() + QLatin1String("/vostrel-consumer-")
        + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-');
    QString dir;
    for (int n = 0; dir.isEmpty() && n < 1000; ++n) {
        if (QDir().mkdir(base + QString::number(n)))
            dir = base + QString::number(n);
    }
    const QString name = QLatin1String("vostrel-info.txt");
    QFile file(dir + QLatin1Char('/') + name);
    if (dir.isEmpty() || !file.open(QIODevice::WriteOnly)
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
