// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

// libFuzzer target: any bytes, written as a build-info file, must read without
// a crash or sanitizer report, with one log line, success() for files of at
// most 1 MiB, and the fields that a plain model of the format gives for the
// same file.

#include "vostrelinfo.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int messages = 0;

void countMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
    ++messages;
}

struct Fields
{
    QString version, revision, release, target, targetID, features;
    int ram = 0;
};

// The model works on the bytes of each line, apart from the reader's own code:
// the first key in order that the line holds, every occurrence of it erased,
// the rest as Latin-1 text, trimmed.
Fields model(const QString &path)
{
    static const char *const keys[]
        = {"Version:", "Target: ", "Features:", "Target id:", "Memory:"};
    Fields f;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        std::abort();
    while (!file.atEnd()) {
        const QByteArray bytes = file.readLine();
        std::string line(bytes.constData(), size_t(bytes.size()));
        line = line.substr(0, line.find('\0'));
        int found = -1;
        for (int k = 0; k < 5 && found < 0; ++k) {
            if (line.find(keys[k]) != std::string::npos)
                found = k;
        }
        if (found < 0)
            continue;
        const std::string key = keys[found];
        for (size_t at = line.find(key); at != std::string::npos; at = line.find(key, at))
            line.erase(at, key.size());
        const QString value = QString::fromLatin1(line.data(), int(line.size())).trimmed();
        switch (found) {
        case 0:
            f.version = value;
            if (value.startsWith(QLatin1Char('r'))) {
                f.revision = QString(value).remove(QLatin1Char('r'));
                f.revision.replace(QRegularExpression(QStringLiteral("-.+$")), QString());
                f.release = QLatin1String("");
            } else {
                f.release = value;
                f.revision = QLatin1String("");
            }
            break;
        case 1:
            f.target = value;
            break;
        case 2:
            f.features = value;
            break;
        case 3:
            f.targetID = value;
            break;
        case 4:
            f.ram = value.toInt(nullptr, 10);
            break;
        }
    }
    return f;
}

void expectSame(const char *what, const QString &actual, const QString &expected)
{
    if (actual == expected && actual.isNull() == expected.isNull())
        return;
    std::fprintf(stderr, "%s: read \"%s\"%s, expected \"%s\"%s\n", what,
                 actual.toUtf8().constData(), actual.isNull() ? " (null)" : "",
                 expected.toUtf8().constData(), expected.isNull() ? " (null)" : "");
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QString name = QStringLiteral("vostrel-info.txt");
    static const QString path = dir.filePath(name);
    if (!dir.isValid())
        std::abort();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            std::abort();
    }

    messages = 0;
    const QtMessageHandler previous = qInstallMessageHandler(countMessage);
    VostrelInfo info(dir.path(), name);
    qInstallMessageHandler(previous);

    // A file of more than 1 MiB is no build-info file: no success, no field.
    const bool accepted = size <= 1024 * 1024;
    if (messages != 1 || info.success() != accepted) {
        std::fprintf(stderr, "messages %d, success %d for %zu bytes\n", messages,
                     int(info.success()), size);
        std::abort();
    }
    const Fields expected = accepted ? model(path) : Fields();
    expectSame("version", info.version(), expected.version);
    expectSame("revision", info.revision(), expected.revision);
    expectSame("release", info.release(), expected.release);
    expectSame("target", info.target(), expected.target);
    expectSame("targetID", info.targetID(), expected.targetID);
    expectSame("features", info.features(), expected.features);
    if (info.ram() != expected.ram) {
        std::fprintf(stderr, "ram: read %d, expected %d\n", info.ram(), expected.ram);
        std::abort();
    }
    return 0;
}
