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

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// The lines of a file as docs/format.md says the reader takes them, by code of
// its own rather than through Qt's text mode: the file is read in pieces of
// 16 KiB from its start, and each line is taken in parts of at most 16 KiB.
// A part begins with the bytes left over from the pieces read so far and,
// where they run out before its line feed or its 16 KiB, reads on into the
// next pieces. Carriage returns left over stay; those read on are dropped
// and not counted; one just before the part's closing line feed goes too.
std::vector<std::string> linesOf(const std::string &content)
{
    const size_t piece = 16384;
    std::vector<std::string> lines;
    size_t next = 0; // the next byte to take
    size_t readTo = 0; // the end of the pieces read so far
    std::string line;
    for (;;) {
        std::string part;
        bool lineFeed = false;
        while (next < readTo && part.size() < piece && !lineFeed) {
            part += content[next];
            lineFeed = content[next++] == '\n';
        }
        while (part.size() < piece && !lineFeed) {
            if (next == readTo) {
                if (readTo == content.size())
                    break;
                readTo = std::min(readTo + piece, content.size());
            }
            const char c = content[next++];
            if (c == '\r')
                continue;
            part += c;
            lineFeed = c == '\n';
        }
        if (lineFeed && part.size() >= 2 && part[part.size() - 2] == '\r')
            part.erase(part.size() - 2, 1);
        line += part;
        // A full part without a line feed goes on in the next one.
        if (part.size() == piece && !lineFeed)
            continue;
        if (line.empty())
            return lines;
        lines.push_back(line);
        line.clear();
    }
}

// White space at a value's ends: blank, tab to carriage return, next line and
// no-break space, the Latin-1 white space of Qt 5 and 6.
bool isSpace(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x85 || c == 0xa0;
}

std::string trimmed(const std::string &text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && isSpace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

// A decimal int: an optional sign, then ASCII digits only; anything else, or
// a number beyond int's range, is 0.
int decimal(const std::string &text)
{
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        ++at;
    if (at == text.size())
        return 0;
    long long value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return 0;
        value = value * 10 + (text[at] - '0');
        if (value > 1LL + INT_MAX)
            return 0;
    }
    value = negative ? -value : value;
    return value < INT_MIN || value > INT_MAX ? 0 : int(value);
}

// The model works on those lines, apart from the reader's own code: the text
// before the first NUL, the first key in order that it holds, every
// occurrence of the key erased, the rest trimmed, as Latin-1 text.
Fields model(const std::string &content)
{
    static const char *const keys[]
        = {"Version:", "Target: ", "Features:", "Target id:", "Memory:"};
    Fields f;
    for (std::string line : linesOf(content)) {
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
        line = trimmed(line);
        const QString value = QString::fromLatin1(line.data(), int(line.size()));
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
            f.ram = decimal(line);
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
    const Fields expected
        = accepted ? model(std::string(reinterpret_cast<const char *>(data), size)) : Fields();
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
