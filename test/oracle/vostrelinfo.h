// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

// Release 1.0.0's reader (commit fae667e), the oracle of test-vostrelinfo-oracle: never change it.

#ifndef VOSTRELINFO_H
#define VOSTRELINFO_H

#include "vostrelinfo_export.h"

#include <QString>

/**
 * @class VostrelInfo vostrelinfo.h <vostrelinfo.h>
 *
 * @brief Reads the build-info file that a firmware installation keeps on a
 * device's storage.
 *
 * The file ("vostrel-info.txt" on a device) holds one "Key: value" line per
 * field:
 * @code
 * Version: r29629-110321
 * Target: modela200
 * Target id: 42
 * Memory: 32
 * Features: backlight_brightness:button_light:dircache:flash_storage
 * @endcode
 *
 * The whole file is read in the constructor; the accessors only hand out
 * copies of what it read:
 * @code
 * VostrelInfo info(mountPoint, QLatin1String("vostrel-info.txt"));
 * if (info.success())
 *     qDebug() << info.target() << info.ram() << "MiB";
 * @endcode
 *
 * A field whose key occurs on no line is a null string (QString::isNull()),
 * one whose key occurs with nothing after it an empty one. A later line with
 * the same key overwrites an earlier one.
 *
 * The storage is untrusted. Only a regular file of at most 1 MiB (1,048,576
 * bytes) is read, by its reported size and by what reading it delivers, and
 * it is read to the real end of its content. Fields are all or nothing: when
 * success() is false, every string is null and ram() is 0, as for a missing
 * file.
 *
 * The constructor blocks on I/O, and a device that stalls inside a read
 * stalls it: for removable media, construct it off the GUI thread. The class
 * is reentrant: any thread may construct and use an object of its own.
 */
class VOSTRELINFO_EXPORT VostrelInfo
{
public:
    /**
     * Reads the build-info file at @p mountpoint + "/" + @p fname, joined as
     * they are. On Windows, an empty @p mountpoint with a drive or network
     * path as @p fname ("E:/...", "//server/...") reads @p fname itself.
     *
     * Each line's bytes are Latin-1 characters, one each, and a NUL byte ends
     * the line's text. Carriage returns alone may go: the file is read
     * through Qt's text mode, which drops one before a line feed and, by
     * where it stands in the 16 KiB pieces that the file is read in, one
     * elsewhere in a line (always in the first line). Whether the file was
     * read is success(); nothing is thrown.
     *
     * @param mountpoint where the device's storage is mounted
     * @param fname the file's name beneath it, usually "vostrel-info.txt"
     */
    VostrelInfo(QString mountpoint, QString fname);

    /**
     * @return the value of the "Version:" line, as the file wrote it ("r29629-110321"
     * for a development build, "3.15" for a release); null without one.
     * @see revision(), release()
     */
    QString version() { return m_version; }
    /**
     * @return the value of the "Features:" line, the build's features with a
     * colon between each; null without one.
     */
    QString features() { return m_features; }
    /**
     * @return the value of the "Target id:" line, the target's number as
     * text; null without one.
     */
    QString targetID() { return m_targetid; }
    /**
     * @return the value of the "Target: " line, the name of the target the
     * build is for ("modela200"); null without one.
     */
    QString target() { return m_target; }
    /**
     * @return the value of the "Memory:" line as a decimal number, the
     * device's memory in MiB; 0 without one, for a value that is no decimal
     * integer within int's range, and whenever success() is false.
     */
    int ram() { return m_ram; }
    /**
     * @return whether the file was read: false for a missing file, one that
     * is no regular file, over 1 MiB or changed while it was read, and for a
     * failed open or read. Then every other field is null, and ram() is 0.
     */
    bool success() { return m_success; }
    /**
     * @return for a development build, whose version starts with a lowercase
     * "r": the version without any "r", cut at the first "-" that has
     * something after it ("29629" for "r29629-110321"). Empty for a release,
     * and null without a version.
     */
    QString revision() { return m_revision; }
    /**
     * @return for a release, whose version does not start with a lowercase
     * "r": the version itself. Empty for a development build, and null
     * without a version.
     */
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
