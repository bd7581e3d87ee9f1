// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

// Before any header: on 32-bit Linux, stat() and open() without the large-file
// interfaces fail with EOVERFLOW on a file whose inode number or size passes
// 32 bits (NFS, XFS, btrfs, FUSE), and the applications that compile this file
// into their own build seldom ask for them.
#ifndef _FILE_OFFSET_BITS
// The C library's own name for the switch, reserved as it is:
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
#define _FILE_OFFSET_BITS 64
#endif

#include "vostrelinfo.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QVarLengthArray>
#include <QtGlobal>
#if QT_VERSION >= QT_VERSION_CHECK(5, 0, 0)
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
#if QT_VERSION >= QT_VERSION_CHECK(5, 0, 0)
// In the reader's own logging category, enabled for debug as Qt's categories
// are: an application or its user turns the line off by name
// ("vostrel.info.debug=false") and keeps its own. Qt 4 has none: there the
// line goes to qDebug().
// Its branches are the C++ runtime's guard of a function-local static: one
// taken only when threads race to its first use, two for a constructor that
// throws, which none does.
Q_LOGGING_CATEGORY(lcVostrelInfo, "vostrel.info") // GCOVR_EXCL_BR_LINE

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
const qint64 maxFileSize = qint64(1024) * 1024;

// The file is read in pieces of this size from its start, and a line is taken
// in parts of at most this size. Where a carriage return stands against them
// decides whether it stays (docs/format.md), so they are part of the format.
const int pieceSize = 16384;

// The keys in the order they are tested: a line belongs to the first one it
// holds anywhere. Every key holds one colon.
enum Key { VersionKey, TargetKey, FeaturesKey, TargetIdKey, MemoryKey, KeyCount };
struct KeyText
{
    const char *text;
    int size;
    int colon; // where its colon stands in it
};
const KeyText keys[KeyCount] = {
    {"Version:", 8, 7},    {"Target: ", 8, 6}, {"Features:", 9, 8},
    {"Target id:", 10, 9}, {"Memory:", 7, 6},
};

// Whether `key` stands in `text` with its colon at `colon`.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a span's size, then a place in it
bool keyAt(const char *text, int size, int colon, const KeyText &key)
{
    const int at = colon - key.colon;
    return at >= 0 && at + key.size <= size
        && std::memcmp(text + at, key.text, size_t(key.size)) == 0;
}

// The colon at `from` or after it in the `size` bytes of `text`, or -1.
int colonFrom(const char *text, int size, int from)
{
    const void *colon = from < size ? std::memchr(text + from, ':', size_t(size - from)) : 0;
    return colon ? int(static_cast<const char *>(colon) - text) : -1;
}

// The first key in order that `text` holds, and in `at` where it first
// stands; KeyCount for none. Keys are looked for only around the text's
// colons, in one pass over them.
Key keyOf(const char *text, int size, int &at)
{
    int found = KeyCount;
    for (int colon = colonFrom(text, size, 0); colon >= 0 && found > 0;
         colon = colonFrom(text, size, colon + 1)) {
        for (int k = 0; k < found; ++k) {
            if (keyAt(text, size, colon, keys[k])) {
                found = k;
                at = colon - keys[k].colon;
                break;
            }
        }
    }
    return Key(found);
}

// Where `key` next stands in `text` from `from` on, or -1.
int indexOf(const char *text, int size, const KeyText &key, int from)
{
    for (int colon = colonFrom(text, size, from + key.colon); colon >= 0;
         colon = colonFrom(text, size, colon + 1)) {
        if (keyAt(text, size, colon, key))
            return colon - key.colon;
    }
    return -1;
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
// path since can be read instead.
class File
{
public:
    File() : m_fd(-1), m_size(0) { }
    ~File()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // Opens the file at `path` if it is a regular file of at most
    // maxFileSize bytes.
    bool open(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        struct stat status;
        // Only a regular file (a symlink is followed): a FIFO, a device or a
        // socket is no build-info file.
        if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode))
            return false;
        // The path may have been replaced since: opened so that neither a
        // FIFO nor a terminal can hold the open, what opened is looked at
        // again.
        do
            m_fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0 || ::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)
            || status.st_size > maxFileSize)
            return false;
        m_size = status.st_size;
        return true;
    }
    // The size the file reported when it opened.
    qint64 size() const { return m_size; }
    // Whether the file has ended after a read that delivered `got` bytes,
    // `delivered` in all: where a read delivers nothing, or where the reads
    // have delivered the size it reported, as Qt takes it for a regular
    // file. A reported size of 0 (procfs) is never reached so.
    bool endsAfter(qint64 got, qint64 delivered) const { return got == 0 || delivered == m_size; }
    // What one read delivers: 0 at the end, -1 when it fails.
    qint64 read(char *data, qint64 maxSize)
    {
        ssize_t got;
        do
            got = ::read(m_fd, data, size_t(maxSize));
        while (got < 0 && errno == EINTR);
        return got;
    }
    // The file's size now, or -1 if it cannot be told.
    qint64 sizeNow() const
    {
        struct stat status;
        return ::fstat(m_fd, &status) == 0 ? qint64(status.st_size) : -1;
    }

private:
    Q_DISABLE_COPY(File)
    int m_fd;
    qint64 m_size;
};
#else
// Without descriptors to check, the file is opened by its path, unbuffered:
// its reads go to the system's, with no buffer of Qt's between.
class File
{
public:
    File() : m_size(0) { }

    bool open(const QString &path)
    {
        if (!QFileInfo(path).isFile())
            return false;
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return false;
        // The size first, as the file reports it on opening: under Wine,
        // telling whether a file is sequential reads from it.
        m_size = m_file.size();
        return !m_file.isSequential() && m_size <= maxFileSize;
    }
    qint64 size() const { return m_size; }
    // Only a read that delivers nothing ends the file, as reading it through
    // QFile ends it.
    bool endsAfter(qint64 got, qint64) const { return got == 0; }
    qint64 read(char *data, qint64 maxSize) { return m_file.read(data, maxSize); }
    qint64 sizeNow() const { return m_file.size(); }

private:
    Q_DISABLE_COPY(File)
    QFile m_file;
    qint64 m_size;
};
#endif

// A line that spans pieces is put together here; one of a piece, as nearly all
// are, needs no allocation.
typedef QVarLengthArray<char, pieceSize> LineBytes;

// The file's lines as the format takes them (docs/format.md). Each line is
// taken in parts of at most pieceSize bytes. A part begins with the bytes
// left over from the pieces read so far, taken as they are; where those run
// out before its line feed, it reads on into the next pieces, and a carriage
// return read on is dropped and not counted. A carriage return just before
// the part's line feed goes too.
class Lines
{
public:
    // cppcheck-suppress uninitMemberVar ; the piece is read into before any byte of it is taken
    explicit Lines(File &file)
        : m_file(file), m_length(0), m_next(0), m_delivered(0), m_total(0), m_atEnd(false),
          m_failed(false)
    { }

    // Sets `data` and `size` to the next line, which stays valid until the
    // next call; false at the end of the file, and once it has failed.
    bool next(const char *&data, int &size)
    {
        m_line.resize(0);
        for (;;) {
            // The part's left-over bytes, up to a line feed: a piece holds
            // no more than a part.
            const char *from = m_piece + m_next;
            const void *end = std::memchr(from, '\n', size_t(m_length - m_next));
            const int taken
                = end ? int(static_cast<const char *>(end) - from) + 1 : m_length - m_next;
            m_next += taken;
            // Most lines lie whole among them: taken where they are.
            if (end && m_line.isEmpty() && !(taken >= 2 && from[taken - 2] == '\r')) {
                data = from;
                size = taken;
                return counted(taken);
            }
            const int begin = lineSize();
            m_line.append(from, taken);
            bool lineFeed = end != 0;
            while (!lineFeed && lineSize() - begin < pieceSize) {
                if (m_next == m_length && !readPiece())
                    break;
                const char c = m_piece[m_next++];
                if (c == '\r')
                    continue;
                m_line.append(c);
                lineFeed = c == '\n';
            }
            const int part = lineSize() - begin;
            if (lineFeed && part >= 2 && m_line[lineSize() - 2] == '\r') {
                m_line[lineSize() - 2] = '\n';
                m_line.resize(lineSize() - 1);
            }
            if (!counted(lineSize() - begin))
                return false;
            // A full part without a line feed goes on in the next one.
            if (lineFeed || part < pieceSize) {
                data = m_line.constData();
                size = lineSize();
                return size > 0;
            }
        }
    }
    // Whether a read failed, or the lines passed maxFileSize bytes.
    bool failed() const { return m_failed; }

private:
    int lineSize() const { return int(m_line.size()); }

    // Counts `size` bytes more of lines; false once the file has failed: one
    // that delivers more than a build-info file holds is none.
    bool counted(int size)
    {
        m_total += size;
        m_failed = m_failed || m_total > maxFileSize;
        return !m_failed;
    }

    // Reads the next piece, in as many reads as it takes; false when the file
    // has ended or a read failed.
    bool readPiece()
    {
        m_length = 0;
        m_next = 0;
        while (m_length < pieceSize && !m_atEnd) {
            const qint64 got = m_file.read(m_piece + m_length, pieceSize - m_length);
            if (got < 0) {
                m_failed = true;
                return false;
            }
            m_length += int(got);
            m_delivered += got;
            m_atEnd = m_file.endsAfter(got, m_delivered);
        }
        return m_length > 0;
    }

    File &m_file;
    char m_piece[pieceSize];
    int m_length; // of the piece
    int m_next; // the next byte of the piece to take
    LineBytes m_line;
    qint64 m_delivered; // by the reads so far
    qint64 m_total; // of the lines so far
    bool m_atEnd;
    bool m_failed;
};

// White space in Latin-1 text, as Qt 5 and 6 tell it (QChar::isSpace()): Qt 4
// does not count U+0085, and the value must not depend on the Qt major.
bool isSpace(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u == ' ' || (u >= '\t' && u <= '\r') || u == 0x85 || u == 0xa0;
}

// The last value of each key, kept as bytes until the file has been read: a
// value that a later line of its key replaces is never made into text.
class Values
{
public:
    Values()
    {
        for (int k = 0; k < KeyCount; ++k)
            m_found[k] = false;
    }

    // Takes a line if it holds a key: the value of the first key that its
    // text holds is the text without any occurrence of the key. A line's
    // bytes are its characters (Latin-1); a NUL ends its text.
    void take(const char *line, int size)
    {
        const void *nul = std::memchr(line, '\0', size_t(size));
        if (nul)
            size = int(static_cast<const char *>(nul) - line);
        int at = 0;
        const Key k = keyOf(line, size, at);
        if (k == KeyCount)
            return;
        const KeyText &key = keys[k];
        QVarLengthArray<char, valueRoom> &value = m_bytes[k];
        value.resize(0);
        int from = 0;
        for (; at >= 0; at = indexOf(line, size, key, from)) {
            value.append(line + from, at - from);
            from = at + key.size;
        }
        value.append(line + from, size - from);
        m_found[k] = true;
    }

    // The value of `key` as Latin-1 text, white space dropped at both ends;
    // null if no line held the key.
    QString text(Key key) const
    {
        if (!m_found[key])
            return QString();
        const char *begin = m_bytes[key].constData();
        const char *end = begin + m_bytes[key].size();
        while (begin < end && isSpace(*begin))
            ++begin;
        while (end > begin && isSpace(end[-1]))
            --end;
        return QString::fromLatin1(begin, int(end - begin));
    }

private:
    // A value of this size or less, as nearly all are, is kept in place.
    static const int valueRoom = 128;
    QVarLengthArray<char, valueRoom> m_bytes[KeyCount];
    bool m_found[KeyCount];
};

// Reads the file at `path` into `values`; false unless it is a regular file of
// at most maxFileSize bytes that opened and read to its end unchanged.
bool readFile(const QString &path, Values &values)
{
    File file;
    if (!file.open(path))
        return false;
    Lines lines(file);
    const char *line;
    int size;
    while (lines.next(line, size))
        values.take(line, size);
    // A file that grew or shrank meanwhile was read in part, or mixed.
    return !lines.failed() && file.sizeNow() == file.size();
}

} // namespace

// The arguments by value are the class's API since 1.0.
// cppcheck-suppress passedByValue ; the class's API since 1.0
// NOLINTNEXTLINE(performance-unnecessary-value-param)
VostrelInfo::VostrelInfo(QString mountpoint, QString fname) : m_ram(0), m_success(false)
{
    logReading();

    // All or nothing: a file that was not read to its end sets no field.
    Values values;
    if (!readFile(joinedPath(mountpoint, fname), values))
        return;
    m_version = values.text(VersionKey);
    if (m_version.startsWith(QLatin1Char('r'))) {
        m_revision = QString(m_version).remove(QLatin1Char('r'));
        // Drop the build date: everything from the first "-" that has
        // something after it.
        const int dash = int(m_revision.indexOf(QLatin1Char('-')));
        if (dash >= 0 && dash < m_revision.size() - 1)
            m_revision.truncate(dash);
        m_release = QLatin1String("");
    } else if (!m_version.isNull()) {
        m_release = m_version;
        m_revision = QLatin1String("");
    }
    m_target = values.text(TargetKey);
    m_features = values.text(FeaturesKey);
    m_targetid = values.text(TargetIdKey);
    m_ram = values.text(MemoryKey).toInt(0, 10);
    m_success = true;
}
