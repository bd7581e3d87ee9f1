// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

// Release 1.0.0's reader (commit fae667e), the oracle of test-vostrelinfo-oracle: never change it.

// Before any header: on 32-bit Linux, stat() and open() without the large-file
// interfaces fail with EOVERFLOW on a file whose inode number or size passes
// 32 bits (NFS, XFS, btrfs, FUSE), and the applications that compile this file
// into their own build seldom ask for them.
#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64
#endif

#include "vostrelinfo.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QIODevice>
#include <QScopedPointer>
#include <QVarLengthArray>
#include <QtGlobal>
#if QT_VERSION >= QT_VERSION_CHECK(5, 3, 0)
#include <QLoggingCategory>
#endif

#include <cstring>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#endif

namespace {

// The reader's debug line. The same text whatever the file's name: the host
// application looks for it.
#if QT_VERSION >= QT_VERSION_CHECK(5, 3, 0)
// In the reader's own logging category, enabled for debug as Qt's categories
// are: an application or its user turns the line off by name
// ("vostrel.info.debug=false") and keeps its own. Qt 4 has none: there the
// line goes to qDebug().
Q_LOGGING_CATEGORY(lcVostrelInfo, "vostrel.info")

// Out of line, so that a race detector's report on the category, made on
// first use behind the C++ runtime's guard, names this function alone.
Q_NEVER_INLINE void logReading()
{
    qCDebug(lcVostrelInfo, "[VostrelInfo] Getting version info from vostrel-info.txt");
}
#else
void logReading()
{
    qDebug("[VostrelInfo] Getting version info from vostrel-info.txt");
}
#endif

#ifdef Q_OS_UNIX
// A build that included a system header before the definition above (a unity
// build, a forced include) or set it to 32 stops here, rather than failing on
// such files at run time.
const bool largeFileInterfaces = sizeof(static_cast<struct stat *>(0)->st_ino) >= 8
    && sizeof(static_cast<struct stat *>(0)->st_size) >= 8;
typedef char requireLargeFileInterfaces[largeFileInterfaces ? 1 : -1];
#endif

// A build-info file holds a few hundred bytes; anything larger, by its
// reported size or by what reading it delivers, is not one.
const qint64 maxFileSize = 1024 * 1024;

// QIODevice::readLine() reads a line in pieces of the device's 16 KiB buffer.
const qint64 readChunk = 16384;

// A line of one piece, as nearly all are, needs no allocation.
typedef QVarLengthArray<char, readChunk + 1> LineBuffer;

// The keys in the order they are tested: a line belongs to the first one it
// holds anywhere. Every key holds a colon, after a letter of its own.
enum Key { VersionKey, TargetKey, FeaturesKey, TargetIdKey, MemoryKey, NoKey };
struct KeyText
{
    const char *text;
    int size;
    int colon; // where the colon stands in it
};
const KeyText keys[] = {
    {"Version:", 8, 7},    {"Target: ", 8, 6}, {"Features:", 9, 8},
    {"Target id:", 10, 9}, {"Memory:", 7, 6},
};

// Where `key` first stands in the `size` bytes at `data` from `from` on, or -1.
int indexOf(const char *data, int size, const KeyText &key, int from)
{
    const char first = key.text[0];
    for (int at = from; at <= size - key.size; ++at) {
        const void *found = std::memchr(data + at, first, size_t(size - key.size - at + 1));
        if (!found)
            return -1;
        at = int(static_cast<const char *>(found) - data);
        if (std::memcmp(data + at + 1, key.text + 1, size_t(key.size - 1)) == 0)
            return at;
    }
    return -1;
}

// Which key a line's text holds, and in `at` where it first stands. Only the
// text around each colon of the line is compared, and only with a key whose
// colon follows the same letter.
Key keyOf(const char *line, int size, int &at)
{
    int found = NoKey;
    const char *end = line + size;
    for (const char *colon = static_cast<const char *>(std::memchr(line, ':', size_t(size)));
         colon && found != VersionKey;
         colon = static_cast<const char *>(std::memchr(colon + 1, ':', size_t(end - colon - 1)))) {
        const int offset = int(colon - line);
        for (int k = 0; k < found; ++k) {
            const KeyText &key = keys[k];
            if (offset >= key.colon && colon[-1] == key.text[key.colon - 1]
                && offset - key.colon + key.size <= size
                && std::memcmp(colon - key.colon, key.text, size_t(key.size)) == 0) {
                found = k;
                at = offset - key.colon;
                break;
            }
        }
    }
    return Key(found);
}

// White space in Latin-1 text, as Qt 5 and 6 tell it (QChar::isSpace()): Qt 4
// does not count U+0085, and the value must not depend on the Qt major.
bool isSpace(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    // Most characters are printable ASCII, told apart by the first test.
    if (u > ' ')
        return u == 0x85 || u == 0xa0;
    return u == ' ' || (u >= '\t' && u <= '\r');
}

// A value's bytes, kept until the file has been read: a value of a line that
// a later line of its key replaces is never made into text. A short one, as
// nearly all are, is kept in place.
class ValueBytes
{
public:
    ValueBytes() : m_size(0) { }
    const char *data() const { return m_size <= int(sizeof m_room) ? m_room : m_long.constData(); }
    int size() const { return m_size; }
    void set(const char *text, int size)
    {
        if (size <= int(sizeof m_room))
            std::memcpy(m_room, text, size_t(size));
        else
            m_long = QByteArray(text, size);
        m_size = size;
    }

private:
    char m_room[128];
    QByteArray m_long;
    int m_size;
};

// Sets `value` to the `size` bytes at `text` without the white space at
// their ends.
void setTrimmed(ValueBytes &value, const char *text, int size)
{
    int begin = 0;
    int end = size;
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    value.set(text + begin, end - begin);
}

// The text without any lowercase "r".
QString withoutLowercaseR(const QString &text)
{
    QString result(text.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (const QChar *in = text.constData(), *end = in + text.size(); in != end; ++in) {
        if (*in != QLatin1Char('r'))
            *out++ = *in;
    }
    result.truncate(int(out - result.constData()));
    return result;
}

// Sets `value` to the value of a recognised line whose key first stands at
// `at`: the line without any occurrence of the key, white space dropped at
// both ends.
void valueOf(const char *line, int size, const KeyText &key, int at, ValueBytes &value)
{
    // Usually the key opens the line and stands once: the value is the rest.
    if (at == 0 && indexOf(line, size, key, key.size) < 0) {
        setTrimmed(value, line + key.size, size - key.size);
        return;
    }
    QByteArray rest;
    rest.reserve(size);
    int from = 0;
    for (; at >= 0; at = indexOf(line, size, key, from)) {
        rest.append(line + from, at - from);
        from = at + key.size;
    }
    rest.append(line + from, size - from);
    setTrimmed(value, rest.constData(), rest.size());
}

#ifdef Q_OS_WIN
bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// A drive's absolute path ("E:/...", "E:\\...") or a network path ("//server/...").
bool isAbsoluteWindowsPath(const QString &name)
{
    if (name.size() >= 2 && isSeparator(name.at(0)) && isSeparator(name.at(1)))
        return true;
    const ushort drive = name.size() >= 3 ? name.at(0).unicode() : 0;
    return ((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z'))
        && name.at(1) == QLatin1Char(':') && isSeparator(name.at(2));
}
#endif

// The storage's mount point and the path beneath it, joined as they are. On
// Windows storage is often named by its path alone, with no mount point: a
// drive or network path is taken as it is, since no prefix would leave it one.
QString joinedPath(const QString &mountpoint, const QString &fname)
{
#ifdef Q_OS_WIN
    if (mountpoint.isEmpty() && isAbsoluteWindowsPath(fname))
        return fname;
#endif
    // In one allocation.
    QString path;
    path.reserve(mountpoint.size() + 1 + fname.size());
    path += mountpoint;
    path += QLatin1Char('/');
    path += fname;
    return path;
}

#ifdef Q_OS_UNIX
// The file, read through the descriptor that was checked: nothing put at its
// path since can be read instead. QIODevice does the buffering and the text
// mode in 16 KiB pieces, alike on every Qt major; each piece is one read().
// The file ends where a read delivers nothing, or where the reads have
// delivered the size it reported, as Qt takes it for a regular file.
class File : public QIODevice
{
public:
    File(int fd, qint64 size)
        : m_fd(fd), m_size(size), m_delivered(0), m_atEnd(false), m_failed(false)
    {
        open(QIODevice::ReadOnly | QIODevice::Text);
    }
    // QIODevice's own destructor frees its buffer: nobody is told of the
    // close (close() would signal aboutToClose()), as nobody listens.
    ~File() { ::close(m_fd); }

    bool isSequential() const { return false; }
    bool failed() const { return m_failed; }
    // The file's size now, or -1 if it cannot be told.
    qint64 sizeNow() const
    {
        struct stat status;
        return ::fstat(m_fd, &status) == 0 ? qint64(status.st_size) : -1;
    }

protected:
    qint64 readData(char *data, qint64 maxSize)
    {
        // Qt 5 and 6 ask for nothing once their buffer has run dry, which
        // tells nothing of the end.
        if (m_atEnd || maxSize <= 0)
            return 0;
        ssize_t got;
        do
            got = ::read(m_fd, data, size_t(maxSize));
        while (got < 0 && errno == EINTR);
        m_failed = got < 0;
        if (got > 0)
            m_delivered += got;
        // A reported size of 0 (procfs) is never reached so: only a read that
        // delivers nothing ends such a file.
        m_atEnd = got <= 0 || m_delivered == m_size;
        return got;
    }
    qint64 writeData(const char *, qint64) { return -1; }

private:
    int m_fd;
    qint64 m_size;
    qint64 m_delivered;
    bool m_atEnd;
    bool m_failed;
};

// The path to `fname` beneath `mountpoint` as the system's calls take it,
// as QFile::encodeName() encodes it. Qt 6 encodes file names in UTF-8 on
// Unix, which for an ASCII path, as nearly every one is, is its characters:
// those are written out as they are, with no text made for the path.
typedef QVarLengthArray<char, 256> PathName;
void encodePath(const QString &mountpoint, const QString &fname, PathName &name)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    name.resize(int(mountpoint.size() + 1 + fname.size() + 1));
    char *out = name.data();
    unsigned all = 0;
    for (const QChar c : mountpoint) {
        all |= c.unicode();
        *out++ = char(c.unicode());
    }
    *out++ = '/';
    for (const QChar c : fname) {
        all |= c.unicode();
        *out++ = char(c.unicode());
    }
    *out = '\0';
    if (all < 0x80)
        return;
#endif
    const QByteArray bytes = QFile::encodeName(joinedPath(mountpoint, fname));
    name.resize(bytes.size() + 1);
    std::memcpy(name.data(), bytes.constData(), size_t(bytes.size()) + 1);
}

// Opens the file at `fname` beneath `mountpoint` into `file` if it is a
// regular file of at most maxFileSize bytes, and tells its size; false
// otherwise.
bool openFile(const QString &mountpoint, const QString &fname, QScopedPointer<File> &file,
              qint64 &size)
{
    PathName path;
    encodePath(mountpoint, fname, path);
    const char *name = path.constData();
    struct stat status;
    // Only a regular file (a symlink is followed): a FIFO, a device or a
    // socket is no build-info file.
    if (::stat(name, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // The path may have been replaced since: opened so that neither a FIFO
    // nor a terminal can hold the open, what opened is looked at again.
    int fd;
    do
        fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxFileSize) {
        ::close(fd);
        return false;
    }
    size = status.st_size;
    file.reset(new File(fd, size));
    return true;
}
#else
// Without descriptors to check, the file is opened by its path.
class File : public QFile
{
public:
    explicit File(const QString &name) : QFile(name) { }
    bool failed() const { return error() != QFile::NoError; }
    qint64 sizeNow() const { return size(); }
};

bool openFile(const QString &mountpoint, const QString &fname, QScopedPointer<File> &file,
              qint64 &size)
{
    const QString path = joinedPath(mountpoint, fname);
    if (!QFileInfo(path).isFile())
        return false;
    file.reset(new File(path));
    if (!file->open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    size = file->size();
    return !file->isSequential() && size <= maxFileSize;
}
#endif

// Reads the next line into `line` as QIODevice::readLine() reads it, piece by
// piece while a piece fills up without a line feed: in text mode Qt drops a
// carriage return inside a line or keeps it depending on how a read meets its
// buffer, so other pieces would read other text. Unlike readLine(), it stops
// once the line passes `limit` bytes. Returns the line's length, 0 at the end
// of the file and -1 when a read fails, even after part of a line.
qint64 readLine(File &file, LineBuffer &line, qint64 limit)
{
    qint64 length = 0;
    for (;;) {
        // Grown by doubling: a long line costs no copy of it per piece.
        if (line.size() < length + readChunk + 1)
            line.resize(int(qMax(length + readChunk + 1, 2 * qint64(line.size()))));
        const qint64 piece = file.readLine(line.data() + length, readChunk + 1);
        // A read that fails after some bytes still returns them, and one at
        // the end returns -1 as well: only the file tells them apart.
        if (file.failed())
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
    Fields() : ram(0) { }
    QString version, revision, release, features, targetid, target;
    int ram;
};

// Reads the file at `fname` beneath `mountpoint` into `fields`; false unless
// it is a regular file of at most maxFileSize bytes that opened and read to
// its end unchanged.
bool readFile(const QString &mountpoint, const QString &fname, Fields &fields)
{
    qint64 size = 0;
    QScopedPointer<File> file;
    if (!openFile(mountpoint, fname, file, size))
        return false;

    LineBuffer buffer;
    qint64 total = 0;
    // The latest value of each key: each line of a key sets all its key sets,
    // so only the last one counts.
    ValueBytes values[NoKey];
    bool found[NoKey] = {false, false, false, false, false};
    // Read until a read delivers nothing: the reported size can be short of
    // the content (procfs, some FUSE mounts) or beyond it (sysfs).
    for (;;) {
        const qint64 length = readLine(*file, buffer, maxFileSize - total);
        if (length < 0)
            return false;
        if (length == 0)
            break;
        total += length;
        if (total > maxFileSize)
            return false;

        // The line's bytes are its characters (Latin-1); a NUL ends its text.
        const char *line = buffer.constData();
        const void *nul = std::memchr(line, '\0', size_t(length));
        const int textLength = nul ? int(static_cast<const char *>(nul) - line) : int(length);

        int at = 0;
        const Key key = keyOf(line, textLength, at);
        if (key == NoKey)
            continue;
        valueOf(line, textLength, keys[key], at, values[key]);
        found[key] = true;
    }
    // A file that grew or shrank meanwhile was read in part, or mixed.
    if (file->sizeNow() != size)
        return false;

    for (int k = 0; k < NoKey; ++k) {
        if (!found[k])
            continue;
        QString value = QString::fromLatin1(values[k].data(), values[k].size());
        switch (Key(k)) {
        case VersionKey:
            if (value.startsWith(QLatin1Char('r'))) {
                fields.revision = withoutLowercaseR(value);
                // Drop the build date: everything from the first "-" that has
                // something after it.
                const int dash = fields.revision.indexOf(QLatin1Char('-'));
                if (dash >= 0 && dash < fields.revision.size() - 1)
                    fields.revision.truncate(dash);
                fields.release = QLatin1String("");
            } else {
                fields.release = value;
                fields.revision = QLatin1String("");
            }
            fields.version.swap(value);
            break;
        case TargetKey:
            fields.target.swap(value);
            break;
        case FeaturesKey:
            fields.features.swap(value);
            break;
        case TargetIdKey:
            fields.targetid.swap(value);
            break;
        case MemoryKey:
            fields.ram = value.toInt(0, 10);
            break;
        case NoKey:
            break;
        }
    }
    return true;
}

} // namespace

VostrelInfo::VostrelInfo(QString mountpoint, QString fname) : m_ram(0), m_success(false)
{
    logReading();

    // All or nothing: a file that was not read to its end sets no field.
    Fields fields;
    if (!readFile(mountpoint, fname, fields))
        return;
    m_version.swap(fields.version);
    m_revision.swap(fields.revision);
    m_release.swap(fields.release);
    m_features.swap(fields.features);
    m_targetid.swap(fields.targetid);
    m_target.swap(fields.target);
    m_ram = fields.ram;
    m_success = true;
}
