// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

#include "missing.h"
#include "qtcompat.h"
#include "readerfields.h"
#include "vostrelinfo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// A byte string from a literal, NUL bytes included.
template<int N>
static QByteArray bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

static const char logLine[] = "[VostrelInfo] Getting version info from vostrel-info.txt";

#ifdef Q_OS_UNIX
// For as long as it lives, the process's file access is that of user nobody
// where it runs as root, whose file modes would let it read anything; the
// real user stays root, so the destructor can take root back.
class AsUnprivilegedUser
{
public:
    AsUnprivilegedUser()
    {
        m_dropped = false;
        m_ok = ::geteuid() != 0;
        if (m_ok)
            return;
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody || nobody->pw_uid == 0)
            return;
        // The group first: once the user is no longer root, it cannot.
        m_dropped = ::setegid(nobody->pw_gid) == 0 && ::seteuid(nobody->pw_uid) == 0;
        m_ok = m_dropped;
    }
    ~AsUnprivilegedUser()
    {
        if (m_dropped && (::seteuid(0) != 0 || ::setegid(0) != 0))
            qFatal("cannot take back root after running as nobody");
    }
    // Whether the process now runs as a user that file modes bind.
    bool ok() const { return m_ok; }

private:
    Q_DISABLE_COPY(AsUnprivilegedUser)
    bool m_dropped;
    bool m_ok;
};
#endif

class TestVostrelInfoFormat : public QObject
{
    Q_OBJECT

private slots:
    void readsFields_data();
    void readsFields();
    void readsAroundItsRooms_data();
    void readsAroundItsRooms();
    void readsLongPath();
    void readsAlikeThroughConstAndSeedAccessors();
    void failsWithoutReadableFile_data();
    void failsWithoutReadableFile();
    void failsOnUnreadableFile();
    void joinsPathAsGiven_data();
    void joinsPathAsGiven();
    void takesAnyDriveLetter_data();
    void takesAnyDriveLetter();
    void logsOncePerReader_data();
    void logsOncePerReader();
    void logsInItsOwnCategory_data();
    void logsInItsOwnCategory();
    void leavesFileUntouched();
    void stopsAtEndBeforeReportedSize();
};

void TestVostrelInfoFormat::readsFields_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("every key, one line each")
        << QByteArray("Version: r29629-110321\nTarget: modela200\nTarget id: 42\n"
                      "Memory: 32\nFeatures: backlight_brightness:button_light\n")
        << QStringList {"version=r29629-110321",
                        "revision=29629",
                        "release=",
                        "target=modela200",
                        "targetID=42",
                        "features=backlight_brightness:button_light",
                        "ram=32"};

    // Version rules.
    QTest::newRow("release-style version: empty revision")
        << QByteArray("Version: 3.10\n")
        << QStringList {"version=3.10", "revision=", "release=3.10"};
    QTest::newRow("revision with a letter before the date")
        << QByteArray("Version:\tr29629M-110321\n")
        << QStringList {"version=r29629M-110321", "revision=29629M", "release="};
    QTest::newRow("every lowercase r leaves the revision")
        << QByteArray("Version: r1r2r-r3\n")
        << QStringList {"version=r1r2r-r3", "revision=12", "release="};
    QTest::newRow("uppercase R inside a revision stays")
        << QByteArray("Version: r12R3-110321\n")
        << QStringList {"version=r12R3-110321", "revision=12R3", "release="};
    QTest::newRow("first dash with something after it cuts")
        << QByteArray("Version: r1-2-3\n")
        << QStringList {"version=r1-2-3", "revision=1", "release="};
    QTest::newRow("a final dash stays") << QByteArray("Version: r12-\n")
                                        << QStringList {"version=r12-", "revision=12-", "release="};
    QTest::newRow("a dash right after the r cuts everything")
        << QByteArray("Version: r-5\n") << QStringList {"version=r-5", "revision=", "release="};
    QTest::newRow("a revision without a date is whole")
        << QByteArray("Version: r29629\n")
        << QStringList {"version=r29629", "revision=29629", "release="};
    QTest::newRow("a revision of nothing but r is empty")
        << QByteArray("Version: r\n") << QStringList {"version=r", "revision=", "release="};
    QTest::newRow("uppercase R is release-style")
        << QByteArray("Version: R12-3\n")
        << QStringList {"version=R12-3", "revision=", "release=R12-3"};
    QTest::newRow("later release-style version clears the revision")
        << QByteArray("Version: r5-1\nVersion: 2.0\n")
        << QStringList {"version=2.0", "revision=", "release=2.0"};
    QTest::newRow("later revision-style version clears the release")
        << QByteArray("Version: 2.0\nVersion: r5-1\n")
        << QStringList {"version=r5-1", "revision=5", "release="};

    // Keys.
    QTest::newRow("a key with no value gives empty fields, not null ones")
        << QByteArray("Version:\nTarget: \nFeatures:\t\n")
        << QStringList {"version=", "revision=", "release=", "target=", "features="};
    QTest::newRow("key in the middle of the line")
        << QByteArray("build Version: 3.1\n")
        << QStringList {"version=build  3.1", "revision=", "release=build  3.1"};
    QTest::newRow("the key's word without its colon in the value is no second key")
        << QByteArray("Version: Version 2 V\n")
        << QStringList {"version=Version 2 V", "revision=", "release=Version 2 V"};
    QTest::newRow("key removed wherever it stands")
        << QByteArray("Memory: 1Memory:6\nFeatures: a:Features:b\n")
        << QStringList {"features=a:b", "ram=16"};
    QTest::newRow("version before memory on one line")
        << QByteArray("Memory: 8 Version: 3.1\n")
        << QStringList {"version=Memory: 8  3.1", "revision=", "release=Memory: 8  3.1"};
    QTest::newRow("target before features on one line")
        << QByteArray("Features: a Target: b\n") << QStringList {"target=Features: a b"};
    QTest::newRow("features before target id on one line")
        << QByteArray("Target id: 7 Features: a\n") << QStringList {"features=Target id: 7  a"};
    QTest::newRow("target id before memory on one line")
        << QByteArray("Memory: 8 Target id: 7\n") << QStringList {"targetID=Memory: 8  7"};
    QTest::newRow("target key needs its blank: tab")
        << QByteArray("Target:\tmodela200\n") << QStringList();
    QTest::newRow("target key needs its blank: value right after the colon")
        << QByteArray("Target:modela200\n") << QStringList();
    // Compared with the whole key, no byte is read beyond the line's text.
    QTest::newRow("target key needs its blank: cut off by the file's end")
        << QByteArray("Memory: 5\nTarget:") << QStringList {"ram=5"};
    QTest::newRow("target key needs its blank: cut off by a NUL")
        << bytes("Target:\0 modela200\n") << QStringList();
    QTest::newRow("target id leaves the target alone")
        << QByteArray("Target: modela200\nTarget id: 7\n")
        << QStringList {"target=modela200", "targetID=7"};
    QTest::newRow("the last line of a key wins")
        << QByteArray("Target: a\nMemory: 8\nTarget: b\nMemory: 16\n")
        << QStringList {"target=b", "ram=16"};
    QTest::newRow("keys are case-sensitive")
        << QByteArray("version: 3.1\nMEMORY: 8\ntarget: a\n") << QStringList();
    {
        // A key that ends exactly where the line's text ends: on a last line
        // without a line feed, and before a NUL.
        const struct
        {
            const char *what;
            const char *text;
            const char *version;
            const char *revision;
        } keyAtEnd[] = {
            {"a key with nothing after it", "Version:", "", ""},
            {"a key repeated right after itself", "Version:Version:", "", ""},
            {"a key repeated after the value", "Version: r1-2 Version:", "r1-2", "1"},
        };
        for (const auto &row : keyAtEnd) {
            const QStringList expected {QString("version=") + row.version,
                                        QString("revision=") + row.revision, "release="};
            compat::addRow("%s closes the file", row.what) << QByteArray(row.text) << expected;
            compat::addRow("%s before a NUL", row.what)
                << QByteArray(row.text) + bytes("\0x\n") << expected;
        }
    }

    // Memory values.
    QTest::newRow("memory: a word is 0") << QByteArray("Memory: lots\n") << QStringList();
    QTest::newRow("memory: hex is 0") << QByteArray("Memory: 0x20\n") << QStringList();
    QTest::newRow("memory: a unit is 0") << QByteArray("Memory: 32MB\n") << QStringList();
    QTest::newRow("memory: blank between digits is 0")
        << QByteArray("Memory: 3 2\n") << QStringList();
    QTest::newRow("memory: beyond int is 0") << QByteArray("Memory: 2147483648\n") << QStringList();
    QTest::newRow("memory: int max")
        << QByteArray("Memory: 2147483647\n") << QStringList {"ram=2147483647"};
    QTest::newRow("memory: negative kept") << QByteArray("Memory: -8\n") << QStringList {"ram=-8"};
    QTest::newRow("memory: a later bad line resets to 0")
        << QByteArray("Memory: 8\nMemory: x\n") << QStringList();

    // File shape and bytes.
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("only line feeds") << QByteArray("\n\n\n") << QStringList();
    QTest::newRow("no final line feed")
        << QByteArray("Memory: 8\nTarget: a") << QStringList {"target=a", "ram=8"};
    QTest::newRow("CRLF line ends")
        << QByteArray("Target: a\r\nMemory: 8\r\n") << QStringList {"target=a", "ram=8"};
    QTest::newRow("unknown lines skipped")
        << QByteArray("# comment\n\n[section]\nname = value\nTarget: a\nfoo: bar\n")
        << QStringList {"target=a"};
    QTest::newRow("white space kept inside the value, dropped at its ends")
        << QByteArray("Target: \t model  a \t \n") << QStringList {"target=model  a"};
    QTest::newRow("NUL ends the line's text, not the file")
        << bytes("Target: ab\0cd\nMemory: 8\n") << QStringList {"target=ab", "ram=8"};
    QTest::newRow("key after a NUL is not seen") << bytes("x\0Target: a\n") << QStringList();
    QTest::newRow("bytes above 0x7f are Latin-1")
        << QByteArray("Target: caf\xe9\xff\n")
        << QStringList {COMPAT_STRING("target=caf\u00e9\u00ff")};
    QTest::newRow("Latin-1 where the key is not at the start")
        << QByteArray("x\xe9 Target: caf\xe9\n")
        << QStringList {COMPAT_STRING("target=x\u00e9 caf\u00e9")};
    QTest::newRow("Latin-1 where the key stands twice")
        << QByteArray("Target: \xe9Target: \xff\n")
        << QStringList {COMPAT_STRING("target=\u00e9\u00ff")};
    QTest::newRow("the first NUL of two ends the text")
        << bytes("Target: a\0b\0c\n") << QStringList {"target=a"};
    // A carriage return read on into a new piece is dropped: before the
    // first line nothing is left over.
    QTest::newRow("carriage return inside the first line")
        << QByteArray("Target: a\rb\n") << QStringList {"target=ab"};
    // A later line lies among the bytes left over from its piece, which keep
    // it.
    QTest::newRow("carriage return inside a later line stays")
        << QByteArray("Memory: 8\nTarget: a\rb\n") << QStringList {"target=a\rb", "ram=8"};
    {
        // A line across the end of the first 16 KiB piece: its rest is read
        // on into the next, and loses its carriage returns like a first line.
        const QByteArray filler = "#" + QByteArray(16384 - 12, 'f') + "\n";
        QTest::newRow("carriage return after a piece's end is dropped") << filler
                + "Target: a\rb\rc\n" << QStringList {"target=a\rbc"};
    }
    // The key is found in the line as the carriage-return rule leaves it.
    QTest::newRow("a carriage return inside the first line's key is dropped")
        << QByteArray("Tar\rget: x\n") << QStringList {"target=x"};
    QTest::newRow("a carriage return inside a later line's key stays")
        << QByteArray("Memory: 8\nTar\rget: x\n") << QStringList {"ram=8"};
    // A carriage return that the rule keeps reaches the trimming, which drops
    // it like any white space at a value's ends.
    QTest::newRow("a later line ending in a lone carriage return at the end of the file")
        << QByteArray("Memory: 8\nTarget: a\r") << QStringList {"target=a", "ram=8"};
    QTest::newRow("a carriage return before a blank, not before the line feed")
        << QByteArray("Memory: 8\nTarget: a\r \n") << QStringList {"target=a", "ram=8"};
    QTest::newRow("a carriage return before a CRLF line end")
        << QByteArray("Memory: 8\nTarget: a \r\r\n") << QStringList {"target=a", "ram=8"};
    QTest::newRow("a carriage return at the start of a value")
        << QByteArray("Memory: 8\n\rTarget: a\n") << QStringList {"target=a", "ram=8"};
    QTest::newRow("UTF-8 is not decoded") << QByteArray("Target: caf\xc3\xa9\n")
                                          << QStringList {COMPAT_STRING("target=caf\u00c3\u00a9")};
    // No length limit: long lines, and CRLF lines of lengths around powers of two.
    const QByteArray longValue(100000, 'x');
    QTest::newRow("a 100,000-byte value is read whole")
        << "Features: " + longValue + "\nMemory: 8\n"
        << QStringList {"features=" + QString::fromLatin1(longValue), "ram=8"};
    for (int length : {254, 255, 256, 257, 510, 511, 512, 513}) {
        const QByteArray value(length - int(qstrlen("Target: \r\n")), 'v');
        compat::addRow("CRLF line of %d bytes", length)
            << "Target: " + value + "\r\nMemory: 8\r\n"
            << QStringList {"target=" + QString::fromLatin1(value), "ram=8"};
    }
    // Lines are read in 16 KiB pieces: a line whose line feed ends a piece,
    // or stands one byte either side of its end, is still a line of its own.
    for (int length : {16383, 16384, 16385}) {
        const QByteArray value(length - int(qstrlen("Target: \n")), 'v');
        compat::addRow("a line of %d bytes, then a key line", length)
            << "Target: " + value + "\nVersion: 3.10\n"
            << QStringList {"version=3.10", "revision=", "release=3.10",
                            "target=" + QString::fromLatin1(value)};
    }
    QTest::newRow("Latin-1 no-break space is trimmed like a blank")
        << QByteArray("Target: \xa0x\xa0\n") << QStringList {"target=x"};
    // White space and digits, the same on every Qt major: Qt 4 alone does not
    // take U+0085 (next line) for white space.
    QTest::newRow("Latin-1 next line and vertical white space are trimmed")
        << QByteArray("Target: \x85\x0b\x0cx\x85\x0b\x85\n") << QStringList {"target=x"};
    QTest::newRow("a control character that is no white space stays")
        << QByteArray("Target: \x1fx\x85\x1f\n")
        << QStringList {COMPAT_STRING("target=\u001fx\u0085\u001f")};
    // Below the tab, no control character is white space.
    QTest::newRow("control characters below the tab stay at a value's ends")
        << QByteArray("Target: \x08"
                      "a\x01\n")
        << QStringList {COMPAT_STRING("target=\u0008a\u0001")};
    QTest::newRow("memory: a superscript digit is no digit")
        << QByteArray("Memory: 3\xb2\n") << QStringList();
    QTest::newRow("memory: a plus sign is taken")
        << QByteArray("Memory: +8\n") << QStringList {"ram=8"};
}

void TestVostrelInfoFormat::readsFields()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);

    compat::TemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("vostrel-info.txt"), content));

    VostrelInfo info(dir.path(), "vostrel-info.txt");
    QVERIFY(info.success());
    QCOMPARE(fields(info), expected);
}

void TestVostrelInfoFormat::readsAroundItsRooms_data()
{
    // The reader keeps a value of up to 128 bytes in place, reads 16 KiB
    // pieces and takes a line in parts of that size: each room at its size,
    // one byte under and one over.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("valueSize");
    QTest::addColumn<QByteArray>("end");

    const struct
    {
        const char *what;
        int size;
    } sizes[] = {{"one byte under", -1}, {"at", 0}, {"one byte over", 1}};
    for (const auto &size : sizes) {
        QTest::newRow(qPrintable(COMPAT_STRING("a value %1 its room").arg(size.what)))
            << QByteArray("Memory: 8\n") << 128 + size.size << QByteArray("\n");
        // "Target: " and the line feed around the value.
        const int line = 16384 + size.size;
        QTest::newRow(qPrintable(COMPAT_STRING("a first line %1 a piece").arg(size.what)))
            << QByteArray() << line - 9 << QByteArray("\n");
        QTest::newRow(qPrintable(COMPAT_STRING("a later line %1 a piece").arg(size.what)))
            << QByteArray("Memory: 8\n") << line - 9 << QByteArray("\n");
        QTest::newRow(
            qPrintable(COMPAT_STRING("a last line %1 a piece, no line feed").arg(size.what)))
            << QByteArray("Memory: 8\n") << line - 8 << QByteArray();
        QTest::newRow(qPrintable(COMPAT_STRING("a line after one %1 a piece").arg(size.what)))
            << "#" + QByteArray(line - 2, '#') + "\n"
            << 20 << QByteArray("\n");
    }
}

void TestVostrelInfoFormat::readsAroundItsRooms()
{
    QFETCH(QByteArray, before);
    QFETCH(int, valueSize);
    QFETCH(QByteArray, end);

    compat::TemporaryDir dir;
    QVERIFY(dir.isValid());
    // A value whose every byte tells where it stands: a byte lost, doubled
    // or moved at a room's edge shows.
    QByteArray value;
    for (int i = 0; i < valueSize; ++i)
        value += "abcdefghijklmnopqrstuvwxyz"[i % 26];
    QVERIFY(writeFile(dir.filePath("vostrel-info.txt"), before + "Target: " + value + end));

    const VostrelInfo info(dir.path(), "vostrel-info.txt");
    QVERIFY(info.success());
    QCOMPARE(info.target(), QString::fromLatin1(value.constData(), value.size()));
    QCOMPARE(info.ram(), before.startsWith("Memory: 8") ? 8 : 0);
}

void TestVostrelInfoFormat::readsLongPath()
{
    // Longer than any room a path could be kept in: folders of 100
    // characters, three deep, and a name of 120.
    compat::TemporaryDir dir;
    QVERIFY(dir.isValid());
    QString mountpoint = dir.path();
    const char folders[] = "abc";
    for (int i = 0; i < 3; ++i)
        mountpoint += QLatin1Char('/') + QString(100, QLatin1Char(folders[i]));
    QVERIFY(QDir().mkpath(mountpoint));
    const QString fname = QString(116, QLatin1Char('n')) + COMPAT_STRING(".txt");
    QVERIFY(writeFile(mountpoint + QLatin1Char('/') + fname, "Target: far\n"));

    const VostrelInfo info(mountpoint, fname);
    QVERIFY(info.success());
    QCOMPARE(fields(info), QStringList() << COMPAT_STRING("target=far"));
}

void TestVostrelInfoFormat::readsAlikeThroughConstAndSeedAccessors()
{
    compat::TemporaryDir dir;
    QVERIFY(dir.isValid());
    // Every field a value of its own: an accessor that hands out another's shows.
    QVERIFY(writeFile(dir.filePath("vostrel-info.txt"),
                      "Version: r29629-110321\nTarget: modela200\nTarget id: 42\nMemory: 32\n"
                      "Features: usb:wifi\n"));
    VostrelInfo info(dir.path(), "vostrel-info.txt");
    const VostrelInfo &reader = info;
    QCOMPARE(fields(reader),
             QStringList({"version=r29629-110321", "revision=29629", "release=", "target=modela200",
                          "targetID=42", "features=usb:wifi", "ram=32"}));

    // The seed's accessors named by their type, as code that takes their
    // address names them: each reads what its const overload reads.
    typedef QString (VostrelInfo::*Text)();
    typedef QString (VostrelInfo::*ConstText)() const;
    const struct
    {
        const char *name;
        Text seed;
        ConstText constant;
    } texts[] = {
        {"version", &VostrelInfo::version, &VostrelInfo::version},
        {"revision", &VostrelInfo::revision, &VostrelInfo::revision},
        {"release", &VostrelInfo::release, &VostrelInfo::release},
        {"target", &VostrelInfo::target, &VostrelInfo::target},
        {"targetID", &VostrelInfo::targetID, &VostrelInfo::targetID},
        {"features", &VostrelInfo::features, &VostrelInfo::features},
    };
    for (const auto &text : texts) {
        const QString name = QLatin1String(text.name) + QLatin1Char('=');
        QCOMPARE(name + (info.*text.seed)(), name + (reader.*text.constant)());
    }
    int (VostrelInfo::*seedRam)() = &VostrelInfo::ram;
    int (VostrelInfo::*constRam)() const = &VostrelInfo::ram;
    QCOMPARE((info.*seedRam)(), (reader.*constRam)());
    bool (VostrelInfo::*seedSuccess)() = &VostrelInfo::success;
    bool (VostrelInfo::*constSuccess)() const = &VostrelInfo::success;
    QCOMPARE((info.*seedSuccess)(), true);
    QCOMPARE((reader.*constSuccess)(), true);
}

void TestVostrelInfoFormat::failsWithoutReadableFile_data()
{
    QTest::addColumn<QString>("fname");

    QTest::newRow("no file") << "vostrel-info.txt";
    QTest::newRow("a directory") << "folder";
    QTest::newRow("empty name: the mount point itself") << "";
    QTest::newRow("a path beneath a regular file") << "file/vostrel-info.txt";
}

void TestVostrelInfoFormat::failsWithoutReadableFile()
{
    QFETCH(QString, fname);

    compat::TemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QVERIFY(writeFile(dir.filePath("file"), "Target: a\n"));

    VostrelInfo info(dir.path(), fname);
    QVERIFY(!info.success());
    QCOMPARE(fields(info), QStringList());
}

void TestVostrelInfoFormat::failsOnUnreadableFile()
{
#ifndef Q_OS_UNIX
    COMPAT_SKIP("Windows files have no read permission that Qt can take away");
#else
    compat::TemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("vostrel-info.txt");
    QVERIFY(writeFile(path, "Target: a\n"));
    QVERIFY(QFile::setPermissions(path, QFile::Permissions()));
    // The folder open to all, so that the file is found and only its open
    // is refused.
    QVERIFY(QFile::setPermissions(dir.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                      | QFile::ReadOther | QFile::ExeOther));

    bool success = true;
    QStringList read;
    {
        const AsUnprivilegedUser user;
        if (!user.ok())
            VOSTREL_SKIP_MISSING("no unprivileged user to run as (nobody), and this is root");
        struct stat status;
        if (::stat(QFile::encodeName(path).constData(), &status) != 0)
            VOSTREL_SKIP_MISSING("the temporary folder is out of the unprivileged user's reach");
        if (QFile(path).open(QIODevice::ReadOnly))
            VOSTREL_SKIP_MISSING("a file without read permission is readable here");

        VostrelInfo info(dir.path(), "vostrel-info.txt");
        success = info.success();
        read = fields(info);
    }
    QVERIFY(!success);
    QCOMPARE(read, QStringList());
#endif
}

void TestVostrelInfoFormat::joinsPathAsGiven_data()
{
    // "@" stands for the test's folder, which holds "info.txt" and "sub/". On
    // Windows "%" stands for the folder's drive ("C:"), "~" for the rest of
    // its path without the leading slash, and "#" for it with backslashes.
    QTest::addColumn<QString>("mountpoint");
    QTest::addColumn<QString>("fname");
    QTest::addColumn<bool>("found");

    QTest::newRow("mount point and name") << "@"
                                          << "info.txt" << true;
    QTest::newRow("name beneath a folder") << "@"
                                           << "sub/nested.txt" << true;
    QTest::newRow("mount point with a trailing slash") << "@/"
                                                       << "info.txt" << true;
    QTest::newRow("name with a leading slash") << "@"
                                               << "/info.txt" << true;
    QTest::newRow("empty mount point, absolute name") << ""
                                                      << "@/info.txt" << true;
    QTest::newRow("empty mount point: a relative name is beneath the root") << ""
                                                                            << "info.txt" << false;
    QTest::newRow("empty name is not the folder's file") << "@/info.txt"
                                                         << "" << false;
    QTest::newRow("dot-dot through a missing folder is not cleaned away") << "@/missing"
                                                                          << "../info.txt" << false;
    // Encoded as Qt encodes file names, whatever the characters.
    QTest::newRow("a mount point of Latin-1 letters")
        << QString::fromUtf8("@/Ger\xc3\xa4t") << "info.txt" << true;
    QTest::newRow("a name of Latin-1 letters") << "@"
                                               << QString::fromUtf8("gr\xc3\xb6\xc3\x9f"
                                                                    "e.txt")
                                               << true;
    QTest::newRow("a mount point beyond Latin-1")
        << QString::fromUtf8("@/\xe8\xae\xbe\xe5\xa4\x87") << "info.txt" << true;
    QTest::newRow("another Latin-1 letter is another name")
        << "@"
        << QString::fromUtf8("gr\xc3\xbc\xc3\x9f"
                             "e.txt")
        << false;
#ifdef Q_OS_WIN
    // A drive is often all that names the storage.
    QTest::newRow("a drive as the mount point") << "%"
                                                << "~/info.txt" << true;
    QTest::newRow("a drive's root as the mount point") << "%/"
                                                       << "~/info.txt" << true;
    QTest::newRow("empty mount point, a drive path with backslashes") << ""
                                                                      << "#\\info.txt" << true;
    QTest::newRow("empty mount point, an extended-length path") << ""
                                                                << "\\\\?\\#\\info.txt" << true;
    QTest::newRow("empty mount point, a name relative to a drive is beneath the root")
        << ""
        << "%~/info.txt" << false;
    QTest::newRow("a mount point takes a drive path beneath it") << "@"
                                                                 << "@/info.txt" << false;
    // Near misses of a drive or network path, each beneath the root: taken
    // as they are, the working directory (the test's folder, which holds
    // "x/" and "xy/") or its drive would find the file.
    QTest::newRow("empty mount point, a name relative to the drive's working directory")
        << ""
        << "%info.txt" << false;
    QTest::newRow("empty mount point, a two-letter folder is no drive") << ""
                                                                        << "xy/info.txt" << false;
    QTest::newRow("empty mount point, a one-letter folder is no network path")
        << ""
        << "x/info.txt" << false;
    QTest::newRow("empty mount point, a path from the drive's root becomes a network path")
        << ""
        << "/~/info.txt" << false;
#else
    // "E:" is a folder's name like any other here: still beneath the root.
    QTest::newRow("empty mount point, a drive-like name is beneath the root")
        << ""
        << "E:/info.txt" << false;
#endif
}

void TestVostrelInfoFormat::joinsPathAsGiven()
{
    QFETCH(QString, mountpoint);
    QFETCH(QString, fname);
    QFETCH(bool, found);

    compat::TemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("info.txt"), "Target: a\n"));
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    QVERIFY(writeFile(dir.filePath("sub/nested.txt"), "Target: a\n"));
    for (const char *folder : {"Ger\xc3\xa4t", "\xe8\xae\xbe\xe5\xa4\x87"}) {
        QVERIFY(QDir(dir.path()).mkdir(QString::fromUtf8(folder)));
        QVERIFY(writeFile(dir.filePath(QString::fromUtf8(folder) + "/info.txt"), "Target: a\n"));
    }
    QVERIFY(writeFile(dir.filePath(QString::fromUtf8("gr\xc3\xb6\xc3\x9f"
                                                     "e.txt")),
                      "Target: a\n"));
#ifndef Q_OS_WIN
    // What a drive-like name would find, taken from the working directory.
    QVERIFY(QDir(dir.path()).mkdir("E:"));
    QVERIFY(writeFile(dir.filePath("E:/info.txt"), "Target: a\n"));
#else
    for (const char *folder : {"x", "xy"}) {
        QVERIFY(QDir(dir.path()).mkdir(folder));
        QVERIFY(writeFile(dir.filePath(folder + COMPAT_STRING("/info.txt")), "Target: a\n"));
    }
#endif
    if (QFile::exists("/info.txt"))
        VOSTREL_SKIP_MISSING("/info.txt exists on this machine");
#ifdef Q_OS_WIN
    if (fname.contains(".."))
        COMPAT_SKIP("Windows resolves \"..\" by the path's text: a missing folder before it is not "
                    "looked at");
#if QT_VERSION < QT_VERSION_CHECK(5, 0, 0)
    if (fname.startsWith("\\\\?\\"))
        COMPAT_SKIP("Qt 4's file engine takes no extended-length path: QFileInfo and QFile find "
                    "nothing at one");
#endif
    const QString drive = dir.path().left(2);
    const QString beneath = dir.path().mid(3);
    mountpoint.replace('%', drive).replace('~', beneath);
    fname.replace('%', drive)
        .replace('~', beneath)
        .replace('#', QDir::toNativeSeparators(dir.path()));
#endif

    // A relative name must not be looked up in the working directory either.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    VostrelInfo info(mountpoint.replace('@', dir.path()), fname.replace('@', dir.path()));
    QVERIFY(QDir::setCurrent(previous));

    QCOMPARE(info.success(), found);
    QCOMPARE(info.target(), found ? QString("a") : QString());
}

void TestVostrelInfoFormat::takesAnyDriveLetter_data()
{
    QTest::addColumn<QString>("drive");

    // Both ends of the alphabet, in both cases.
    QTest::newRow("A:") << "A:";
    QTest::newRow("a:") << "a:";
    QTest::newRow("Z:") << "Z:";
    QTest::newRow("z:") << "z:";
}

void TestVostrelInfoFormat::takesAnyDriveLetter()
{
#ifndef Q_OS_WIN
    COMPAT_SKIP("drive letters are Windows's");
#else
    QFETCH(QString, drive);

    // A folder beside the program, and the same folder through the row's
    // drive: under Wine, Z: is the root of the file system, and the test run
    // maps A: there too.
    compat::TemporaryDir dir(QCoreApplication::applicationDirPath() + "/drive-XXXXXX");
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("info.txt"), "Target: a\n"));
    const QString path = dir.filePath("info.txt");
    if (path.size() < 3 || path.at(1) != ':' || path.at(2) != '/')
        VOSTREL_SKIP_MISSING("the program's folder has no drive letter");
    const QString onDrive = drive + path.mid(2);
    if (!QFileInfo(onDrive).isFile())
        VOSTREL_SKIP_MISSING(drive + " does not reach the program's folder here");

    VostrelInfo info("", onDrive);
    QVERIFY(info.success());
    QCOMPARE(info.target(), QString("a"));
#endif
}

// What the reader logged. cppcheck does not see recordMessage() fill it (it is
// reached through a template argument), and takes the list for always empty.
struct LoggedMessage
{
    QtMsgType type;
    QString category;
    // cppcheck-suppress unusedStructMember ; read through logged()
    QString text;
};
static QVector<LoggedMessage> &logged()
{
    // cppcheck-suppress unassignedVariable ; recordMessage() appends to it
    static QVector<LoggedMessage> messages;
    return messages;
}

static void recordMessage(QtMsgType type, const QString &category, const QString &text)
{
    logged().append({type, category, text});
}

void TestVostrelInfoFormat::logsOncePerReader_data()
{
    QTest::addColumn<QString>("fname");

    QTest::newRow("file read") << "vostrel-info.txt";
    QTest::newRow("other name: same text") << "other.txt";
    QTest::newRow("no file") << "missing.txt";
}

void TestVostrelInfoFormat::logsOncePerReader()
{
    QFETCH(QString, fname);

    compat::TemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("vostrel-info.txt"), "Version: 3.10\nfoo\nMemory: x\n"));
    QVERIFY(writeFile(dir.filePath("other.txt"), "Target: a\n"));

    logged().clear();
    const compat::MessageHandler previous = compat::installMessageHandler<recordMessage>();
    {
        // cppcheck-suppress unreadVariable ; made for the line it logs
        VostrelInfo info(dir.path(), fname);
    }
    compat::restoreMessageHandler(previous);

    QCOMPARE(logged().size(), 1);
    // cppcheck-suppress containerOutOfBounds ; its size was 1
    QCOMPARE(logged().at(0).type, QtDebugMsg);
    // cppcheck-suppress containerOutOfBounds ; its size was 1
    QCOMPARE(logged().at(0).text, QString(logLine));
}

void TestVostrelInfoFormat::logsInItsOwnCategory_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<int>("readerLines");
    QTest::addColumn<int>("applicationLines");

    QTest::newRow("by default") << QString() << 1 << 1;
    QTest::newRow("its debug turned off") << "vostrel.info.debug=false" << 0 << 1;
    QTest::newRow("the default category's debug turned off") << "default.debug=false" << 1 << 0;
    QTest::newRow("every category's debug turned off") << "*.debug=false" << 0 << 0;
    QTest::newRow("turned off, then on again")
        << "vostrel.info.debug=false\nvostrel.info.debug=true" << 1 << 1;
}

// An application turns the reader's line off by its category, and keeps its
// own debug output; QT_LOGGING_RULES does the same (test-vostrelinfo:logging-off).
void TestVostrelInfoFormat::logsInItsOwnCategory()
{
#if QT_VERSION < QT_VERSION_CHECK(5, 0, 0)
    COMPAT_SKIP("Qt 4 has no logging categories: the reader's line goes to qDebug()");
#else
    QFETCH(QString, rules);
    QFETCH(int, readerLines);
    QFETCH(int, applicationLines);

    compat::TemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("vostrel-info.txt"), "Version: 3.10\n"));

    logged().clear();
    QLoggingCategory::setFilterRules(rules);
    const compat::MessageHandler previous = compat::installMessageHandler<recordMessage>();
    {
        // cppcheck-suppress unreadVariable ; made for the line it logs
        VostrelInfo info(dir.path(), COMPAT_STRING("vostrel-info.txt"));
        qDebug("the application's own line");
    }
    compat::restoreMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    // The categories of the debug messages, as they arrived.
    QStringList categories;
    const QVector<LoggedMessage> &messages = logged();
    // cppcheck-suppress knownEmptyContainer ; the handler filled it
    for (const LoggedMessage &message : messages) {
        if (message.type == QtDebugMsg)
            categories << message.category;
    }
    QStringList expected;
    for (int i = 0; i < readerLines; ++i)
        expected << COMPAT_STRING("vostrel.info");
    for (int i = 0; i < applicationLines; ++i)
        expected << COMPAT_STRING("default");
    QCOMPARE(categories, expected);
#endif
}

void TestVostrelInfoFormat::leavesFileUntouched()
{
    compat::TemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("vostrel-info.txt");
    const QByteArray content = bytes("Version: r1-2\r\nTarget: \xe9\0x\nMemory: 8");
    QVERIFY(writeFile(path, content));
    // A time in the past, so that a write during the read would change it.
    const qint64 past = 1000000000;
    QVERIFY(compat::setModificationTime(path, past));

    VostrelInfo info(dir.path(), "vostrel-info.txt");
    QVERIFY(info.success());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
    QCOMPARE(compat::secsSinceEpoch(QFileInfo(path).lastModified()), past);
}

void TestVostrelInfoFormat::stopsAtEndBeforeReportedSize()
{
    // sysfs files report a size of a page and end far sooner; so may a file on
    // a storage whose driver reports sizes loosely. The read must still end.
    const QString mountpoint = "/sys/kernel";
    const QString fname = "uevent_seqnum";
    QFile file(mountpoint + '/' + fname);
    if (!file.open(QIODevice::ReadOnly) || file.readAll().size() >= QFileInfo(file).size()) {
#ifdef Q_OS_LINUX
        VOSTREL_SKIP_MISSING("no sysfs file here that ends before its reported size");
#else
        COMPAT_SKIP("sysfs is Linux's");
#endif
    }

    VostrelInfo info(mountpoint, fname);
    QVERIFY(info.success());
    QCOMPARE(fields(info), QStringList());
}

COMPAT_GUILESS_MAIN(TestVostrelInfoFormat)
#include "test-vostrelinfo-format.moc"
