#include "vostrelinfo.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>

#include <cstring>

namespace {

// Each line's bytes are characters one for one, and a NUL byte ends the
// line's text. Decoded by hand because QString's QByteArray overloads decode
// UTF-8 and, on Qt 6, keep everything after a NUL.
QString lineText(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    const void *nul = std::memchr(data, '\0', size_t(bytes.size()));
    const int length = nul ? int(static_cast<const char *>(nul) - data) : int(bytes.size());
    return QString::fromLatin1(data, length);
}

// The value of a recognised line: the line without any occurrence of its key,
// white space dropped at both ends.
QString valueOf(QString line, const QString &key)
{
    return line.remove(key).trimmed();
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

    const QString versionKey = QStringLiteral("Version:");
    const QString targetKey = QStringLiteral("Target: ");
    const QString featuresKey = QStringLiteral("Features:");
    const QString targetIdKey = QStringLiteral("Target id:");
    const QString memoryKey = QStringLiteral("Memory:");

    while (!file.atEnd()) {
        const QByteArray bytes = file.readLine();
        // A line holds at least one byte, so an empty read means the file
        // ended before its reported size (as sysfs files do) or the read
        // failed. atEnd() would stay false forever: stop here.
        if (bytes.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                return;
            break;
        }
        const QString line = lineText(bytes);

        if (line.contains(versionKey)) {
            m_version = valueOf(line, versionKey);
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
        } else if (line.contains(targetKey)) {
            m_target = valueOf(line, targetKey);
        } else if (line.contains(featuresKey)) {
            m_features = valueOf(line, featuresKey);
        } else if (line.contains(targetIdKey)) {
            m_targetid = valueOf(line, targetIdKey);
        } else if (line.contains(memoryKey)) {
            m_ram = valueOf(line, memoryKey).toInt(nullptr, 10);
        }
    }

    file.close();
    m_success = true;
}
