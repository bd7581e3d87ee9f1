// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

#ifndef ORACLE_H
#define ORACLE_H

#include <QString>
#include <QStringList>

// What a reader made of a file: each field, whether it succeeded, and the
// messages it logged ("category: text").
struct Reading
{
    Reading() : ram(0), success(false) { }
    QString version, revision, release, target, targetID, features;
    int ram;
    bool success;
    QStringList messages;
};

// What `info`, a reader of either release, made of its file.
template<class Reader>
Reading readingOf(Reader &info)
{
    Reading reading;
    reading.version = info.version();
    reading.revision = info.revision();
    reading.release = info.release();
    reading.target = info.target();
    reading.targetID = info.targetID();
    reading.features = info.features();
    reading.ram = info.ram();
    reading.success = info.success();
    return reading;
}

namespace oracle {

// Reads the file at `fname` beneath `mountpoint` with release 1.0.0's reader
// (test/oracle/), which the current one must equal on every file. Its messages
// are left to the caller's message handler.
Reading read(const QString &mountpoint, const QString &fname);

} // namespace oracle

#endif // ORACLE_H
