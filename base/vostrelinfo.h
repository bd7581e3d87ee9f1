#ifndef VOSTRELINFO_H
#define VOSTRELINFO_H

#include <QString>

// Reads the build-info file that a firmware installation keeps on a device's
// storage ("vostrel-info.txt"): one "Key: value" line per field. The whole file
// is read in the constructor; the accessors only hand out copies.
class VostrelInfo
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
    int m_ram = 0; // stays 0 unless a memory line was read
    bool m_success = false;
};

#endif // VOSTRELINFO_H
