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

namespace oracle {

// Reads the file at `fname` beneath `mountpoint` with release 1.0.0's reader
// (test/oracle/), which the current one must equal on every file. Its messages
// are left to the caller's message handler.
Reading read(const QString &mountpoint, const QString &fname);

} // namespace oracle

#endif // ORACLE_H
