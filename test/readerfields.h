// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

#ifndef READERFIELDS_H
#define READERFIELDS_H

#include "qtcompat.h"
#include "vostrelinfo.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

// The reader's fields as "name=value", null strings left out and ram() only
// when it is not 0: null and empty then show apart, which QCOMPARE on two
// QStrings does not, and a field set by mistake shows up as an extra entry.
inline QStringList fields(const VostrelInfo &info)
{
    QStringList out;
    const auto add = [&out](const char *name, const QString &value) {
        if (!value.isNull())
            out << QLatin1String(name) + QLatin1Char('=') + value;
    };
    add("version", info.version());
    add("revision", info.revision());
    add("release", info.release());
    add("target", info.target());
    add("targetID", info.targetID());
    add("features", info.features());
    if (info.ram() != 0)
        out << COMPAT_STRING("ram=%1").arg(info.ram());
    return out;
}

inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

#endif // READERFIELDS_H
