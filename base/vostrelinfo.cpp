// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

#include "vostrelinfo.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <string>
#include <string_view>

namespace {

// A build-info file holds a few hundred bytes; anything larger, by its
// reported size or by what reading it delivers, is not one.
constexpr qint64 maxFileSize = 1024 * 1024;

// QIODevice::readLine() reads a line in pieces of the device's 16 KiB buffer.
constexpr qint64 readChunk = 16384;

// The keys in the order they are tested: a line belongs to the first one it
// holds anywhere.
enum Key { VersionKey, TargetKey, FeaturesKey, TargetIdKey, MemoryKey, NoKey };
constexpr std::string_view keys[] = {"Version:", "Target: ", "Features:", "Target id:", "Memory:"};

// Where each key's colon stands in it.
constexpr size_t colons[] = {keys[0].find(':'), keys[1].find(':'), keys[2].find(':'),
                             keys[3].find(':'), keys[4].find(':')};

// Which key a line's text holds. Every key holds a colon, so only the text
// around each colon of the line is compared, and only with a key whose
// colon follows the same letter.
Key keyOf(std::string_view line)
{
    int found = NoKey;
    for (size_t colon = line.find(':'); colon != line.npos && found != VersionKey;
         colon = line.find(':', colon + 1)) {
        for (int k = 0; k < found; ++k) {
            const size_t offset = colons[k];
            if (colon >= offset && line[colon - 1] == keys[k][offset - 1]
                && line.compare(colon - offset, keys[k].size(), keys[k]) == 0) {
                found = k;
                break;
            }
        }
    }
    return Key(found);
}

// The value of a recognised line: the line without any occurrence of its key,
// as Latin-1 text, white space dropped at both ends.
QString valueOf(std::string_view line, std::string_view key)
{
    size_t at = line.find(key);
    // Usually the key opens the line and stands once: the value is the rest.
    if (at == 0 && line.find(key, key.size()) == line.npos)
        return QString::fromLatin1(line.data() + key.size(), int(line.size() - key.size()))
            .trimmed();
    std::string rest;
    size_t from = 0;
    for (; at != line.npos; at = line.find(key, from)) {
        rest.append(line.substr(from, at - from));
        from = at + key.size();
    }
    rest.append(line.substr(from));
    return QString::fromLatin1(rest.data(), int(rest.size())).trimmed();
}

// Reads the next line into `line` as QIODevice::readLine() reads it, piece by
// piece while a piece fills up without a line feed: in text mode Qt drops a
// carriage return inside a line or keeps it depending on how a read meets its
// buffer, so other pieces would read other text. Unlike readLine(), it stops
// once the line passes `limit` bytes. Returns the line's length, 0 at the end
// of the file and -1 when a read fails, even after part of a line.
qint64 readLine(QFile &file, QByteArray &line, qint64 limit)
{
    qint64 length = 0;
    for (;;) {
        if (line.size() < length + readChunk + 1)
            line.resize(int(length + readChunk + 1));
        const qint64 piece = file.readLine(line.data() + length, readChunk + 1);
        // A read that fails after some bytes still returns them, and one at
        // the end returns -1 as well: only the file's error tells them apart.
        if (file.error() != QFileDevice::NoError)
            return -1;
        if (piece <= 0)
            return length;
        length += piece;
        if (piece != readChunk || line.at(int(length - 1)) == '\n' || length > limit)
            return length;
    }
}

struct Fields
{
    QString version, revision, release, features, targetid, target;
    int ram = 0;
};

// Reads the file at `path` into `fields`; false unless it is a regular file
// of at most maxFileSize bytes that opened and read to its end unchanged.
bool readFile(const QString &path, Fields &fields)
{
    // Only a regular file (a symlink is followed): opening a FIFO would block,
    // and a device or socket is no build-info file.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // It may have been replaced since it was looked at.
    const qint64 size = file.size();
    if (file.isSequential() || size > maxFileSize)
        return false;

    QByteArray buffer;
    qint64 total = 0;
    // Read until a read delivers nothing: the reported size can be short of
    // the content (procfs, some FUSE mounts) or beyond it (sysfs).
    for (;;) {
        const qint64 length = readLine(file, buffer, maxFileSize - total);
        if (length < 0)
            return false;
        if (length == 0)
            break;
        total += length;
        if (total > maxFileSize)
            return false;

        // The line's bytes are its characters (Latin-1); a NUL ends its text.
        std::string_view line(buffer.constData(), size_t(length));
        line = line.substr(0, line.find('\0'));

        const Key key = keyOf(line);
        if (key == NoKey)
            continue;
        const QString value = valueOf(line, keys[key]);
        switch (key) {
        case VersionKey:
            fields.version = value;
            if (value.startsWith(QLatin1Char('r'))) {
                fields.revision = value;
                fields.revision.remove(QLatin1Char('r'));
                // Drop the build date: everything from the first "-" that has
                // something after it.
                const auto dash = fields.revision.indexOf(QLatin1Char('-'));
                if (dash >= 0 && dash < fields.revision.size() - 1)
                    fields.revision.truncate(dash);
                fields.release = QLatin1String("");
            } else {
                fields.release = value;
                fields.revision = QLatin1String("");
            }
            break;
        case TargetKey:
            fields.target = value;
            break;
        case FeaturesKey:
            fields.features = value;
            break;
        case TargetIdKey:
            fields.targetid = value;
            break;
        case MemoryKey:
            fields.ram = value.toInt(nullptr, 10);
            break;
        case NoKey:
            break;
        }
    }
    // A file that grew or shrank meanwhile was read in part, or mixed.
    return file.size() == size;
}

} // namespace

VostrelInfo::VostrelInfo(QString mountpoint, QString fname)
{
    qDebug("[VostrelInfo] Getting version info from vostrel-info.txt");

    // The storage's mount point and the path beneath it, joined as they are.
    const QString path = mountpoint + QLatin1Char('/') + fname;

    // All or nothing: a file that was not read to its end sets no field.
    Fields fields;
    if (!readFile(path, fields))
        return;
    m_version = fields.version;
    m_revision = fields.revision;
    m_release = fields.release;
    m_features = fields.features;
    m_targetid = fields.targetid;
    m_target = fields.target;
    m_ram = fields.ram;
    m_success = true;
}
