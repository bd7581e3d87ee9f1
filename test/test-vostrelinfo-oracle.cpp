// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

// The current reader against release 1.0.0's (test/oracle/), whose fields it
// must equal on every file: 20,000 files, made from a fixed seed where random
// files seldom go (the 16 KiB pieces' edges, the 1 MiB limit, keys and what
// nearly is one, white space, bytes above 0x7f, numbers at int's limits). On
// Qt 4 each file is also read through Qt 4.8's own QFile text mode, where the
// carriage-return rule comes from, and taken by a plain model of the format.

#include "oracle/oracle.h"
#include "qtcompat.h"
#include "vostrelinfo.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtTest>

#include <utility>

namespace {

const int piece = 16384;
const int mebibyte = 1024 * 1024;

// A generator of its own (splitmix64), so that every platform, compiler and
// Qt makes the same files from the same seed.
class Random
{
public:
    explicit Random(quint64 seed) : m_state(seed) { }
    quint64 next()
    {
        quint64 z = (m_state += Q_UINT64_C(0x9e3779b97f4a7c15));
        z = (z ^ (z >> 30)) * Q_UINT64_C(0xbf58476d1ce4e5b9);
        z = (z ^ (z >> 27)) * Q_UINT64_C(0x94d049bb133111eb);
        return z ^ (z >> 31);
    }
    // 0 to n - 1.
    int below(int n) { return int(next() % quint64(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }

private:
    quint64 m_state;
};

// A byte string from a literal, NUL bytes included.
struct Text
{
    const char *data;
    int size;
    QByteArray bytes() const { return QByteArray(data, size); }
};
#define SAMPLE(literal)                                                                            \
    {                                                                                              \
        literal, int(sizeof(literal) - 1)                                                          \
    }

template<int N>
QByteArray pick(Random &r, const Text (&list)[N])
{
    return list[r.below(N)].bytes();
}

// In the order the format tests them.
const Text keys[] = {SAMPLE("Version:"), SAMPLE("Target: "), SAMPLE("Features:"),
                     SAMPLE("Target id:"), SAMPLE("Memory:")};
const int keyCount = 5;

// What is nearly a key: a letter, its case, the blank or the colon off, a
// byte inside it that must not be skipped.
const Text nearMisses[] = {
    SAMPLE("Version"),     SAMPLE("version:"),     SAMPLE("VERSION:"),        SAMPLE("Version :"),
    SAMPLE("Versio:"),     SAMPLE("ersion:"),      SAMPLE("Ver sion:"),       SAMPLE("Ver\rsion:"),
    SAMPLE("Version\0:"),  SAMPLE("Version\xa0:"), SAMPLE("Target:"),         SAMPLE("Target:\t"),
    SAMPLE("Target:\xa0"), SAMPLE("Target:\x85"),  SAMPLE("target: "),        SAMPLE("Target "),
    SAMPLE("Target  "),    SAMPLE("Targe: "),      SAMPLE("Tar\rget: "),      SAMPLE("Target:\r "),
    SAMPLE("Target id"),   SAMPLE("Target id :"),  SAMPLE("Target Id:"),      SAMPLE("TargetId:"),
    SAMPLE("Target_id:"),  SAMPLE("Target  id:"),  SAMPLE("Target\0id:"),     SAMPLE("Features"),
    SAMPLE("Feature:"),    SAMPLE("features:"),    SAMPLE("Features;"),       SAMPLE("Feat\rures:"),
    SAMPLE("Memory"),      SAMPLE("Memory ;"),     SAMPLE("memory:"),         SAMPLE("Memor:"),
    SAMPLE("Mem:"),        SAMPLE("Memo\0ry:"),    SAMPLE("Memory\x85:"),     SAMPLE("Target: id:"),
    SAMPLE("TTarget: "),   SAMPLE("VVersion::"),   SAMPLE("Version:ersion:"), SAMPLE(":"),
};

// Latin-1 white space, and bytes that are not white space though they look it.
const Text whiteSpace[] = {SAMPLE(" "),  SAMPLE("\t"),   SAMPLE("\v"),  SAMPLE("\f"),
                           SAMPLE("\r"), SAMPLE("\x85"), SAMPLE("\xa0")};
const Text notWhiteSpace[] = {SAMPLE("\x1c"), SAMPLE("\x1d"), SAMPLE("\x1e"), SAMPLE("\x1f"),
                              SAMPLE("\x01"), SAMPLE("\x7f"), SAMPLE("\x84"), SAMPLE("\x86"),
                              SAMPLE("\x9f"), SAMPLE("\xa1"), SAMPLE("\xff"), SAMPLE("\x08")};

const Text lineEnds[] = {SAMPLE("\n"),   SAMPLE("\n"),     SAMPLE("\n"), SAMPLE("\r\n"),
                         SAMPLE("\r\n"), SAMPLE("\r\r\n"), SAMPLE("\r"), SAMPLE("\n\r")};

// At and beyond int's range, and what is no decimal int.
const Text memoryValues[] = {
    SAMPLE("0"),
    SAMPLE("32"),
    SAMPLE("-1"),
    SAMPLE("+1"),
    SAMPLE("-0"),
    SAMPLE("2147483647"),
    SAMPLE("+2147483647"),
    SAMPLE("2147483648"),
    SAMPLE("-2147483648"),
    SAMPLE("-2147483649"),
    SAMPLE("4294967295"),
    SAMPLE("4294967296"),
    SAMPLE("4294967297"),
    SAMPLE("9223372036854775807"),
    SAMPLE("9223372036854775808"),
    SAMPLE("-9223372036854775808"),
    SAMPLE("-9223372036854775809"),
    SAMPLE("18446744073709551615"),
    SAMPLE("18446744073709551616"),
    SAMPLE("99999999999999999999999999"),
    SAMPLE("0000000000000000000000000000042"),
    SAMPLE("-0000000000000000002147483648"),
    SAMPLE("00000000000000000002147483648"),
    SAMPLE("+-1"),
    SAMPLE("--1"),
    SAMPLE("++1"),
    SAMPLE("+"),
    SAMPLE("-"),
    SAMPLE(""),
    SAMPLE("1 2"),
    SAMPLE("1,000"),
    SAMPLE("1.000"),
    SAMPLE("1.5"),
    SAMPLE("1e3"),
    SAMPLE("0x10"),
    SAMPLE("010"),
    SAMPLE("12abc"),
    SAMPLE("12\x85"),
    SAMPLE("\xb2"),
    SAMPLE("3\xb2"),
    SAMPLE("1\r2"),
    SAMPLE("1\x1f"),
    SAMPLE("- 1"),
    SAMPLE("32 MiB"),
};

const Text versionValues[] = {
    SAMPLE("r29629-110321"),
    SAMPLE("3.15"),
    SAMPLE("r"),
    SAMPLE("rr"),
    SAMPLE("r-"),
    SAMPLE("r-1"),
    SAMPLE("-r"),
    SAMPLE("r12-"),
    SAMPLE("r12--"),
    SAMPLE("r1-2-3"),
    SAMPLE("rrr12rr-34"),
    SAMPLE("R12-3"),
    SAMPLE("r12R3-4"),
    SAMPLE(""),
    SAMPLE("-"),
    SAMPLE("r12\r-3"),
    SAMPLE("r\xa0-1"),
    SAMPLE("r-\x85"),
    SAMPLE("r1 - 2"),
    SAMPLE("v1.0-r2"),
    SAMPLE("r29629M-110321"),
    SAMPLE("r-\t-"),
};

// A byte of text with no colon, of which no key can be made.
char letter(Random &r)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789 _.-";
    return letters[r.below(int(sizeof letters) - 1)];
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a size, then a share in percent
QByteArray filler(Random &r, int size, int carriageReturnPercent = 0)
{
    // Written in place: appending byte by byte made the files cost more than
    // their reading, most of all under valgrind.
    QByteArray out(qMax(0, size), '\0');
    char *at = out.data();
    for (int i = 0; i < size; ++i)
        at[i] = carriageReturnPercent && r.chance(carriageReturnPercent) ? '\r' : letter(r);
    return out;
}

// A value's bytes: mostly plain, with white space, other control bytes, bytes
// above 0x7f, colons, dashes and lowercase "r" mixed in by `odd` percent.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a size, then how many in 100 bytes are odd
QByteArray value(Random &r, int size, int odd)
{
    static const char plain[]
        = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.:-/";
    QByteArray out;
    for (int i = 0; i < size; ++i) {
        if (!r.chance(odd)) {
            out += plain[r.below(int(sizeof plain) - 1)];
            continue;
        }
        switch (r.below(6)) {
        case 0:
            out += pick(r, whiteSpace);
            break;
        case 1:
            out += pick(r, notWhiteSpace);
            break;
        case 2:
            out += char(r.between(0x80, 0xff));
            break;
        case 3:
            out += 'r';
            break;
        case 4:
            out += '-';
            break;
        default:
            out += ':';
            break;
        }
    }
    return out;
}

QByteArray blanks(Random &r, int most)
{
    QByteArray out;
    for (int n = r.between(0, most); n > 0; --n)
        out += pick(r, whiteSpace);
    return out;
}

QByteArray key(Random &r)
{
    return keys[r.below(keyCount)].bytes();
}

QByteArray lineEnd(Random &r)
{
    return pick(r, lineEnds);
}

// Lines joined by random line ends, the last one with or without its own.
QByteArray joined(Random &r, const QList<QByteArray> &lines)
{
    QByteArray out;
    for (int i = 0; i < lines.size(); ++i) {
        out += lines.at(i);
        if (i + 1 < lines.size() || r.chance(70))
            out += lineEnd(r);
    }
    return out;
}

// Writes `text` over `content` from `from` on, within its size.
void overwrite(QByteArray &content, int from, const QByteArray &text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (from + i >= 0 && from + i < content.size())
            content[from + i] = text.at(i);
    }
}

QByteArray typicalFile(Random &r)
{
    static const Text targets[] = {SAMPLE("modela200"), SAMPLE("ipod6g"), SAMPLE("sansaclip"),
                                   SAMPLE("h300"), SAMPLE("x5")};
    const QByteArray space = r.chance(10) ? QByteArray() : QByteArray(" ");
    QList<QByteArray> lines;
    if (r.chance(85))
        lines << "Version:" + space
                + (r.chance(60) ? QByteArray("r") + QByteArray::number(r.between(1, 99999)) + '-'
                           + QByteArray::number(r.between(100000, 999999))
                                : QByteArray::number(r.between(1, 9)) + '.'
                           + QByteArray::number(r.between(0, 20)));
    if (r.chance(85))
        lines << "Target: " + pick(r, targets);
    if (r.chance(85))
        lines << "Target id:" + space + QByteArray::number(r.between(0, 120));
    if (r.chance(85))
        lines << "Memory:" + space + QByteArray::number(r.between(0, 1 << 20));
    if (r.chance(85))
        lines << "Features:" + space + "backlight_brightness:button_light:dircache";
    if (r.chance(20))
        lines << "Other: value";
    if (r.chance(10))
        lines << QByteArray();
    for (int i = int(lines.size()) - 1; i > 0; --i)
        std::swap(lines[i], lines[r.below(i + 1)]);
    // Files with CRLF line ends throughout, as some tools write them.
    if (r.chance(25)) {
        QByteArray out;
        for (int i = 0; i < lines.size(); ++i)
            out += lines.at(i) + "\r\n";
        return out;
    }
    return joined(r, lines);
}

// Lines of keys, near-misses, values and blanks in any order.
QByteArray keyFragmentFile(Random &r)
{
    QList<QByteArray> lines;
    for (int n = r.between(1, 8); n > 0; --n) {
        QByteArray line;
        for (int f = r.between(1, 5); f > 0; --f) {
            const int kind = r.below(100);
            if (kind < 25)
                line += key(r);
            else if (kind < 55)
                line += pick(r, nearMisses);
            else if (kind < 85)
                line += value(r, r.between(0, 12), 10);
            else
                line += blanks(r, 3);
        }
        lines << line;
    }
    return joined(r, lines);
}

QByteArray repeatedKeyFile(Random &r)
{
    const QByteArray first = key(r);
    const QByteArray second = r.chance(50) ? key(r) : first;
    QList<QByteArray> lines;
    for (int n = r.between(2, 10); n > 0; --n) {
        QByteArray line = r.chance(70) ? first : second;
        if (r.chance(15))
            line.prepend(value(r, r.between(1, 4), 20));
        // A quarter of them the key alone: an empty value.
        const int kind = r.below(100);
        if (kind >= 25 && kind < 40)
            line += blanks(r, 3);
        else if (kind >= 40)
            line += blanks(r, 2) + value(r, r.between(1, 10), 5);
        if (r.chance(20))
            line += blanks(r, 2) + (r.chance(50) ? first : second) + value(r, r.between(0, 5), 5);
        lines << line;
    }
    return joined(r, lines);
}

QByteArray padding(Random &r)
{
    QByteArray out;
    for (int n = r.between(0, 4); n > 0; --n)
        out += r.chance(75) ? pick(r, whiteSpace) : pick(r, notWhiteSpace);
    return out;
}

QByteArray whiteSpaceFile(Random &r)
{
    QList<QByteArray> lines;
    for (int n = r.between(1, 6); n > 0; --n) {
        QByteArray inner = value(r, r.between(0, 6), 0);
        if (r.chance(50))
            inner += padding(r) + value(r, r.between(1, 6), 0);
        lines << padding(r) + key(r) + padding(r) + inner + padding(r);
    }
    return joined(r, lines);
}

QByteArray highByteFile(Random &r)
{
    QList<QByteArray> lines;
    for (int n = r.between(1, 6); n > 0; --n) {
        QByteArray line;
        if (r.chance(30))
            line += char(r.between(0x80, 0xff));
        line += r.chance(80) ? key(r) : pick(r, nearMisses);
        if (r.chance(30))
            line += char(r.between(0x80, 0xff));
        line += value(r, r.between(0, 12), 50);
        lines << line;
    }
    return joined(r, lines);
}

QByteArray memoryFile(Random &r)
{
    QList<QByteArray> lines;
    for (int n = r.between(1, 3); n > 0; --n) {
        QByteArray number;
        if (r.chance(70)) {
            number = pick(r, memoryValues);
        } else {
            // Digits of any length, about int's.
            if (r.chance(30))
                number += r.chance(50) ? '-' : '+';
            for (int d = r.between(1, 12); d > 0; --d)
                number += char('0' + r.below(10));
        }
        QByteArray line = "Memory:" + blanks(r, 3) + number + blanks(r, 3);
        if (r.chance(10))
            line += "Memory:" + blanks(r, 1) + pick(r, memoryValues);
        lines << line;
    }
    if (r.chance(30))
        lines.insert(r.below(int(lines.size()) + 1), "Target: " + value(r, 6, 0));
    return joined(r, lines);
}

QByteArray versionFile(Random &r)
{
    QList<QByteArray> lines;
    for (int n = r.between(1, 2); n > 0; --n) {
        QByteArray version
            = r.chance(60) ? pick(r, versionValues) : QByteArray(r.chance(70) ? "r" : "");
        if (version.size() <= 1) {
            static const char parts[] = "rr--0123456789R.M";
            for (int c = r.between(0, 10); c > 0; --c)
                version += parts[r.below(int(sizeof parts) - 1)];
        }
        QByteArray line = "Version:" + blanks(r, 2) + version + blanks(r, 2);
        if (r.chance(10))
            line = "Version:" + version + "Version:" + pick(r, versionValues);
        lines << line;
    }
    return joined(r, lines);
}

QByteArray nulFile(Random &r)
{
    QByteArray content = r.chance(50) ? keyFragmentFile(r) : typicalFile(r);
    for (int n = r.between(1, 3); n > 0; --n)
        content.insert(r.below(int(content.size()) + 1), '\0');
    return content;
}

QByteArray randomFile(Random &r)
{
    static const char alphabet[] = "VersionTargt:Fuemyd id:: \t\r\r\n\n\x85\xa0-r0123456789+";
    QByteArray content;
    for (int n = r.between(0, 400); n > 0; --n) {
        if (r.chance(10))
            content += char(r.below(256));
        else
            content += alphabet[r.below(int(sizeof alphabet) - 1)];
    }
    return content;
}

// A key line around `at`, with a carriage return, a line feed, a NUL or more
// at `at` itself or the line ending just before the edge.
void placeAtEdge(Random &r, QByteArray &content, int edge)
{
    const int at = edge + r.between(-1, 1);
    switch (r.below(4)) {
    case 0: {
        // A short one across the edge.
        const QByteArray line = (r.chance(60) ? QByteArray("\n") : QByteArray()) + key(r)
            + blanks(r, 1) + value(r, r.between(1, 40), 10);
        overwrite(content, at - r.below(int(line.size()) + 1), line);
        break;
    }
    case 1:
        // The line that holds the edge, whatever its length.
        overwrite(content, int(content.lastIndexOf('\n', qMax(0, at - 1))) + 1, key(r));
        break;
    case 2: {
        // A line that starts a part's length or two before the edge, or
        // anywhere up to three pieces before it, and goes on past it.
        static const int before[] = {piece - 1, piece, piece + 1, 2 * piece - 1, 2 * piece + 1};
        const int start
            = qMax(0, at - (r.chance(60) ? before[r.below(5)] : r.between(1, 3 * piece)));
        const int end = qMin(int(content.size()), at + r.between(1, 200));
        for (int i = start; i < end; ++i) {
            if (content.at(i) == '\n')
                content[i] = 'x';
        }
        overwrite(content, start - 1, "\n" + key(r));
        break;
    }
    default:
        break;
    }
    switch (r.below(8)) {
    case 0:
        overwrite(content, at, "\r");
        break;
    case 1:
        overwrite(content, at, "\n");
        break;
    case 2:
        overwrite(content, at, QByteArray(1, '\0'));
        break;
    case 3:
        // A carriage return and its line feed on either side of the edge.
        overwrite(content, edge - 1, "\r\n");
        break;
    case 4:
        // A line that ends with the piece, and one after it whose carriage
        // returns are read on rather than left over.
        overwrite(content, edge - 1,
                  "\n" + key(r) + "a\rb" + (r.chance(50) ? "\r" : "") + "\n" + "Tar\rget: c\rd\n");
        break;
    case 5:
        overwrite(content, at - 1, "\r\r\r");
        break;
    case 6:
        overwrite(content, at - 1, "\r\r\n");
        break;
    default:
        overwrite(content, at - r.below(8), key(r));
        break;
    }
}

// Files of one to four pieces, their edges or those of a line's 16 KiB parts
// crossed by carriage returns, line feeds, NULs and keys.
QByteArray pieceEdgeFile(Random &r)
{
    const int pieces = r.between(1, 3);
    const int size = pieces * piece + r.between(-1, 2) + (r.chance(50) ? r.below(piece) : 0);
    const bool longFirstLine = r.chance(40);
    QByteArray content;
    while (content.size() < size) {
        int length;
        if (content.isEmpty() && longFirstLine) {
            length = r.between(piece - 2, size);
        } else {
            switch (r.below(4)) {
            case 0:
                length = r.between(0, 40);
                break;
            case 1:
                length = r.between(40, 2000);
                break;
            case 2:
                length = piece + r.between(-3, 3);
                break;
            default:
                length = r.between(2000, 3 * piece);
                break;
            }
        }
        content += filler(r, length, r.chance(50) ? r.between(1, 3) : 0)
            + (r.chance(20) ? "\r\n" : "\n");
    }
    content.truncate(size);
    for (int n = r.between(1, 5); n > 0; --n) {
        int edge = piece * r.between(1, pieces);
        if (r.chance(40)) {
            // 16 KiB on from the start of a line.
            const int start = int(content.lastIndexOf('\n', r.below(size))) + 1;
            edge = start + piece;
        }
        if (edge < size)
            placeAtEdge(r, content, edge);
    }
    return content;
}

// Lines over several pieces, starting anywhere against them, with carriage
// returns: in runs about each 16 KiB of a line's bytes that are not one (where
// its parts end), scattered or none elsewhere; keys at their start, middle or
// end.
QByteArray longLineFile(Random &r)
{
    QByteArray content;
    static const int starts[] = {1, 2, piece - 1, piece, piece + 1, 2 * piece};
    const int first = r.chance(30) ? 0 : r.chance(60) ? starts[r.below(6)] : r.below(2 * piece);
    if (first > 0)
        content = filler(r, first - 1, r.chance(30) ? 1 : 0) + '\n';
    for (int n = r.between(1, 3); n > 0; --n) {
        const int length = r.chance(50) ? piece * r.between(1, 4) + r.between(-3, 3)
                                        : r.between(piece / 2, 4 * piece);
        const int scattered = r.chance(50) ? 0 : r.between(1, 3);
        const bool keyFirst = r.chance(50);
        QByteArray line = keyFirst ? key(r) : QByteArray();
        int counted = int(line.size());
        // In place, as filler() writes: each byte counted brings at most
        // three carriage returns with it.
        line.resize(counted + 4 * qMax(0, length - counted));
        char *out = line.data() + counted;
        while (counted < length) {
            const int offset = counted % piece;
            if ((offset >= piece - 2 || offset <= 1) && r.chance(30)) {
                for (int run = r.between(1, 3); run > 0; --run)
                    *out++ = '\r';
            } else if (scattered && r.chance(scattered)) {
                *out++ = '\r';
            }
            *out++ = letter(r);
            ++counted;
        }
        line.truncate(int(out - line.constData()));
        if (!keyFirst) {
            const QByteArray text = key(r) + value(r, r.between(1, 30), 10);
            overwrite(line,
                      r.chance(50) ? r.below(int(line.size())) : int(line.size() - text.size()),
                      text);
        }
        content += line + lineEnd(r);
        if (r.chance(50))
            content += key(r) + "x\ry" + lineEnd(r);
    }
    return content;
}

// 1 MiB and a byte either side, by `index`: the largest files the reader
// takes, and the smallest it refuses.
QByteArray mebibyteFile(Random &r, int index)
{
    const int size = mebibyte - 1 + index % 3;
    QByteArray content;
    content.reserve(size);
    switch (index / 3 % 4) {
    case 0:
        // Lines of any length, key lines among them.
        while (content.size() < size) {
            content += r.chance(5) ? key(r) + value(r, r.between(1, 30), 10)
                                   : filler(r, r.between(0, 3 * piece), r.chance(20) ? 1 : 0);
            content += lineEnd(r);
        }
        break;
    case 1:
        // One line, a key at its start.
        content = key(r) + filler(r, size, 1);
        break;
    case 2:
        // Lines that end with each piece, carriage returns in the next one.
        while (content.size() < size) {
            const QByteArray line = key(r) + filler(r, piece - 20 - 1, 0) + "\rz\r";
            content += line + filler(r, piece - int(line.size()) - 1, 0) + '\n';
        }
        break;
    default:
        // Carriage returns everywhere: fewer bytes than the file's size.
        while (content.size() < size)
            content += key(r) + filler(r, r.between(10, 100), 30) + "\r\n";
        break;
    }
    content.truncate(size);
    // The last line is a key's, ending at the end of the file.
    const QByteArray last = "\n" + key(r) + value(r, r.between(1, 20), 0)
        + (r.chance(50) ? QByteArray("\n") : QByteArray());
    overwrite(content, size - int(last.size()), last);
    return content;
}

enum Family {
    Typical,
    KeyFragments,
    RepeatedKeys,
    WhiteSpace,
    HighBytes,
    MemoryValues,
    VersionValues,
    NulBytes,
    PieceEdges,
    LongLines,
    Mebibyte,
    RandomBytes
};

QByteArray generate(Family family, Random &r, int index)
{
    switch (family) {
    case Typical:
        return typicalFile(r);
    case KeyFragments:
        return keyFragmentFile(r);
    case RepeatedKeys:
        return repeatedKeyFile(r);
    case WhiteSpace:
        return whiteSpaceFile(r);
    case HighBytes:
        return highByteFile(r);
    case MemoryValues:
        return memoryFile(r);
    case VersionValues:
        return versionFile(r);
    case NulBytes:
        return nulFile(r);
    case PieceEdges:
        return pieceEdgeFile(r);
    case LongLines:
        return longLineFile(r);
    case Mebibyte:
        return mebibyteFile(r, index);
    case RandomBytes:
        return randomFile(r);
    }
    return QByteArray();
}

// Each file's seed, from the family and the file's index alone: any one file
// is made again without the others.
quint64 seedOf(Family family, int index)
{
    return Q_UINT64_C(0x766f737472656c00) ^ (quint64(family) << 32) ^ quint64(index);
}

// How many files in all: VOSTREL_ORACLE_FILES, for a longer run by hand or a
// quick one; each family keeps its share.
int totalFiles()
{
    const int files = compat::environmentVariableIntValue("VOSTREL_ORACLE_FILES");
    return files > 0 ? files : 20000;
}

QStringList *messageSink = nullptr;

void recordMessage(QtMsgType, const QString &category, const QString &text)
{
    if (messageSink)
        messageSink->append(category + QLatin1String(": ") + text);
}

// Reads the file with `read`, collecting what it logs.
template<typename Read>
Reading readLogged(Read read)
{
    QStringList messages;
    messageSink = &messages;
    const compat::MessageHandler previous = compat::installMessageHandler<recordMessage>();
    Reading reading = read();
    compat::restoreMessageHandler(previous);
    messageSink = nullptr;
    reading.messages = messages;
    return reading;
}

Reading currentReading(const QString &dir, const QString &name)
{
    VostrelInfo info(dir, name);
    return readingOf(info);
}

#if QT_VERSION < QT_VERSION_CHECK(5, 0, 0)
bool isLatin1Space(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u == ' ' || (u >= '\t' && u <= '\r') || u == 0x85 || u == 0xa0;
}

QByteArray trimmedLatin1(const QByteArray &text)
{
    int begin = 0;
    int end = text.size();
    while (begin < end && isLatin1Space(text.at(begin)))
        ++begin;
    while (end > begin && isLatin1Space(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// A decimal int: an optional sign, then ASCII digits alone; else 0.
int decimalInt(const QByteArray &text)
{
    int at = 0;
    if (at < text.size() && (text.at(at) == '+' || text.at(at) == '-'))
        ++at;
    if (at == text.size())
        return 0;
    qint64 magnitude = 0;
    for (; at < text.size(); ++at) {
        if (text.at(at) < '0' || text.at(at) > '9')
            return 0;
        magnitude = magnitude * 10 + (text.at(at) - '0');
        if (magnitude > Q_INT64_C(2147483648))
            return 0;
    }
    const qint64 number = text.at(0) == '-' ? -magnitude : magnitude;
    return number > Q_INT64_C(2147483647) ? 0 : int(number);
}

// The file read by Qt 4.8's own QFile text mode, readLine() by readLine(),
// each line taken by the format's rules: the text before its first NUL, the
// first key in order that it holds anywhere, every occurrence of that key
// taken out, the rest trimmed of Latin-1 white space.
Reading qt4TextModeReading(const QString &path)
{
    Reading reading;
    QFile file(path);
    if (file.size() > mebibyte || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return reading;
    QByteArray values[keyCount];
    bool found[keyCount] = {false, false, false, false, false};
    for (;;) {
        QByteArray line = file.readLine();
        if (line.isEmpty())
            break;
        if (line.contains('\0'))
            line.truncate(line.indexOf('\0'));
        int k = 0;
        while (k < keyCount && !line.contains(keys[k].bytes()))
            ++k;
        if (k == keyCount)
            continue;
        const QByteArray keyText = keys[k].bytes();
        QByteArray rest;
        int from = 0;
        for (int at = line.indexOf(keyText); at >= 0; at = line.indexOf(keyText, from)) {
            rest += line.mid(from, at - from);
            from = at + keyText.size();
        }
        rest += line.mid(from);
        values[k] = trimmedLatin1(rest);
        found[k] = true;
    }
    if (file.error() != QFile::NoError)
        return reading;
    reading.success = true;
    const auto text
        = [&values](int k) { return QString::fromLatin1(values[k].constData(), values[k].size()); };
    if (found[0]) {
        reading.version = text(0);
        if (reading.version.startsWith(QLatin1Char('r'))) {
            reading.revision = QString(reading.version).remove(QLatin1Char('r'));
            const int dash = reading.revision.indexOf(QLatin1Char('-'));
            if (dash >= 0 && dash + 1 < reading.revision.size())
                reading.revision.truncate(dash);
            reading.release = QLatin1String("");
        } else {
            reading.release = reading.version;
            reading.revision = QLatin1String("");
        }
    }
    if (found[1])
        reading.target = text(1);
    if (found[2])
        reading.features = text(2);
    if (found[3])
        reading.targetID = text(3);
    if (found[4])
        reading.ram = decimalInt(values[4]);
    return reading;
}
#endif

// A text as the report shows it: printable ASCII as it is, other characters
// escaped, a long one cut to a window from `from` on.
QString shown(const QString &text, int from)
{
    if (text.isNull())
        return COMPAT_STRING("null");
    const int begin = qMax(0, qMin(from - 16, int(text.size()) - 64));
    const int end = qMin(int(text.size()), begin + 64);
    QString out = QLatin1String("\"");
    if (begin > 0)
        out += COMPAT_STRING("...");
    for (int i = begin; i < end; ++i) {
        const ushort c = text.at(i).unicode();
        if (c == '\\')
            out += QLatin1String("\\\\");
        else if (c >= 0x20 && c < 0x7f)
            out += QChar(c);
        else
            out += COMPAT_STRING("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    }
    if (end < text.size())
        out += COMPAT_STRING("...");
    return out + COMPAT_STRING("\" (%1 characters)").arg(text.size());
}

QString difference(const char *field, const QString &got, const QString &expected,
                   const char *expectedName)
{
    if (got == expected && got.isNull() == expected.isNull())
        return QString();
    int at = 0;
    while (at < got.size() && at < expected.size() && got.at(at) == expected.at(at))
        ++at;
    return COMPAT_STRING("%1 differs from character %2: current reader %3, %4 %5")
        .arg(QLatin1String(field))
        .arg(at)
        .arg(shown(got, at), QLatin1String(expectedName), shown(expected, at));
}

// The first field in which `got` differs from `expected`, said in full; empty
// where they agree.
QString firstDifference(const Reading &got, const Reading &expected, const char *expectedName,
                        bool withMessages)
{
    if (got.success != expected.success)
        return COMPAT_STRING("success differs: current reader %1, %2 %3")
            .arg(QLatin1String(got.success ? "true" : "false"), QLatin1String(expectedName),
                 QLatin1String(expected.success ? "true" : "false"));
    if (got.ram != expected.ram)
        return COMPAT_STRING("ram differs: current reader %1, %2 %3")
            .arg(got.ram)
            .arg(QLatin1String(expectedName))
            .arg(expected.ram);
    QString found = difference("version", got.version, expected.version, expectedName);
    if (found.isEmpty())
        found = difference("revision", got.revision, expected.revision, expectedName);
    if (found.isEmpty())
        found = difference("release", got.release, expected.release, expectedName);
    if (found.isEmpty())
        found = difference("target", got.target, expected.target, expectedName);
    if (found.isEmpty())
        found = difference("targetID", got.targetID, expected.targetID, expectedName);
    if (found.isEmpty())
        found = difference("features", got.features, expected.features, expectedName);
    if (found.isEmpty() && withMessages && got.messages != expected.messages)
        found = COMPAT_STRING("the messages differ: current reader [%1], %2 [%3]")
                    .arg(got.messages.join(COMPAT_STRING(" | ")), QLatin1String(expectedName),
                         expected.messages.join(COMPAT_STRING(" | ")));
    return found;
}

} // namespace

class TestVostrelInfoOracle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsAsRelease100_data();
    void readsAsRelease100();

private:
    compat::TemporaryDir m_dir;
};

void TestVostrelInfoOracle::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestVostrelInfoOracle::readsAsRelease100_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("files");

    // Each family's share of 20,000 files; the large ones fewer.
    struct Row
    {
        const char *name;
        Family family;
        int share;
    };
    static const Row rows[] = {
        {"typical files", Typical, 3000},
        {"keys anywhere and near-misses", KeyFragments, 4000},
        {"keys repeated, values empty", RepeatedKeys, 2000},
        {"white space and look-alikes around values", WhiteSpace, 2500},
        {"bytes above 0x7f", HighBytes, 1500},
        {"memory at and beyond int's range", MemoryValues, 2500},
        {"versions, revisions and releases", VersionValues, 1500},
        {"NUL bytes", NulBytes, 1000},
        {"CR, LF and NUL at 16 KiB piece edges", PieceEdges, 1200},
        {"carriage returns in lines over several pieces", LongLines, 400},
        {"1 MiB and a byte either side", Mebibyte, 36},
        {"random bytes", RandomBytes, 364},
    };
    const int total = totalFiles();
    for (const Row &row : rows) {
        // At least each size of the 1 MiB family once.
        const int files
            = qMax(row.family == Mebibyte ? 3 : 1, int(qint64(row.share) * total / 20000));
        QTest::newRow(row.name) << int(row.family) << files;
    }
}

void TestVostrelInfoOracle::readsAsRelease100()
{
    QFETCH(int, family);
    QFETCH(int, files);

    const QString name = COMPAT_STRING("vostrel-info.txt");
    const QString path = m_dir.filePath(name);
    // Kept open for writing each file in turn: under Wine an open costs more
    // than a small file's read.
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadWrite), qPrintable(path));
    for (int index = 0; index < files; ++index) {
        const quint64 seed = seedOf(Family(family), index);
        Random random(seed);
        const QByteArray content = generate(Family(family), random, index);
        // Written over and then cut to size: a file truncated to nothing and
        // written again is flushed to the disk at its close (ext4's
        // auto_da_alloc), which would cost more than the reads.
        QVERIFY2(file.seek(0) && file.write(content) == content.size() && file.flush()
                     && file.resize(content.size()),
                 qPrintable(path));
        const QString dir = m_dir.path();
        const Reading current = readLogged([&] { return currentReading(dir, name); });
        const Reading release = readLogged([&] { return oracle::read(dir, name); });
        QString found = firstDifference(current, release, "release 1.0.0's reader", true);
#if QT_VERSION < QT_VERSION_CHECK(5, 0, 0)
        if (found.isEmpty())
            found = firstDifference(current, qt4TextModeReading(path), "Qt 4.8's QFile text mode",
                                    false);
#endif
        if (found.isEmpty())
            continue;
        // Kept where the test runs, to be read again by hand.
        QString tag;
        for (const char *c = QTest::currentDataTag(); *c; ++c) {
            if (QChar::fromLatin1(*c).isLetterOrNumber())
                tag += QLatin1Char(*c);
            else if (!tag.endsWith(QLatin1Char('-')))
                tag += QLatin1Char('-');
        }
        const QString kept = QDir::current().absoluteFilePath(
            COMPAT_STRING("oracle-%1-%2.txt").arg(tag).arg(index));
        QFile keep(kept);
        const bool isKept
            = keep.open(QIODevice::WriteOnly) && keep.write(content) == content.size();
        QFAIL(qPrintable(COMPAT_STRING("file %1 of the family (seed 0x%2, %3 bytes): %4; %5")
                             .arg(index)
                             .arg(seed, 16, 16, QLatin1Char('0'))
                             .arg(content.size())
                             .arg(found,
                                  isKept ? COMPAT_STRING("kept as %1").arg(kept)
                                         : COMPAT_STRING("could not keep it as %1").arg(kept))));
    }
}

COMPAT_GUILESS_MAIN(TestVostrelInfoOracle)
#include "test-vostrelinfo-oracle.moc"
