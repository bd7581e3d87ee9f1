#include "vostrelinfo.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>

#include <string>
#include <string_view>

namespace {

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

} // namespace

VostrelInfo::VostrelInfo(QString mountpoint, QString fname)
{
    qDebug("[VostrelInfo] Getting version info from vostrel-info.txt");

    // The storage's mount point and the path beneath it, joined as they are.
    const QString path = mountpoint + QLatin1Char('/') + fname;

    if (!QFile::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;

    while (!file.atEnd()) {
        // Read as QIODevice::readLine() reads a whole line: in text mode Qt
        // drops a carriage return inside a line or not depending on how the
        // read meets its buffer, so reading in other pieces reads other text.
        const QByteArray bytes = file.readLine();
        // A line holds at least one byte, so an empty read means the file
        // ended before its reported size (as sysfs files do) or the read
        // failed. atEnd() would stay false forever: stop here.
        if (bytes.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                return;
            break;
        }
        // The line's bytes are its characters (Latin-1); a NUL ends its text.
        std::string_view line(bytes.constData(), size_t(bytes.size()));
        line = line.substr(0, line.find('\0'));

        const Key key = keyOf(line);
        if (key == NoKey)
            continue;
        const QString value = valueOf(line, keys[key]);
        switch (key) {
        case VersionKey:
            m_version = value;
            if (m_version.startsWith(QLatin1Char('r'))) {
                m_revision = m_version;
                m_revision.remove(QLatin1Char('r'));
                // Drop the build date: everything from the first "-" that has
                // something after it.
                const int dash = m_revision.indexOf(QLatin1Char('-'));
                if (dash >= 0 && dash < m_revision.size() - 1)
                    m_revision.truncate(dash);
                m_release = QLatin1String("");
            } else {
                m_release = m_version;
                m_revision = QLatin1String("");
            }
            break;
        case TargetKey:
            m_target = value;
            break;
        case FeaturesKey:
            m_features = value;
            break;
        case TargetIdKey:
            m_targetid = value;
            break;
        case MemoryKey:
            m_ram = value.toInt(nullptr, 10);
            break;
        case NoKey:
            break;
        }
    }

    file.close();
    m_success = true;
}
