// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

#ifndef VOSTRELINFO_H
#define VOSTRELINFO_H

#include "vostrelinfo_export.h"

#include <QString>

// Reads the build-info file that a firmware installation keeps on a device's
// storage ("vostrel-info.txt"): one "Key: value" line per field. The whole file
// is read in the constructor; the accessors only hand out copies.
//
// The storage is untrusted. Only a regular file of at most 1 MiB (1,048,576
// bytes) is read, by its reported size and by what reading it delivers, and
// it is read to the real end of its content. Fields are all or nothing: when
// success() is false, every string is null and ram() is 0, as for a missing
// file. The constructor blocks on I/O, and a device that stalls inside a read
// stalls it: for removable media, construct it off the GUI thread.
class VOSTRELINFO_EXPORT VostrelInfo
{
public:
    VostrelInfo(QString mountpoint, QString fname);

    QString version() { return m_version; }
    QString features() { return m_features; }
    QString targetID() { return m_targetid; }
    QString target() { return m_target; }
    int ram() { return m_ram; }
    bool success() { return m_success; }
    QString revision() { return m_revision; }
    QString release() { return m_release; }

private:
    QString m_version;
    QString m_revision;
    QString m_release;
    QString m_features;
    QString m_targetid;
    QString m_target;
    int m_ram; // stays 0 unless a memory line was read
    bool m_success;
};

#endif // VOSTRELINFO_H
