// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

#include "vostrelinfo.h"

#include <QDir>
#include <QTemporaryFile>
#include <QtTest>

// Checks that a VostrelInfo built from a one-line file hands back the version, revision, memory
// size, target or feature list written there. Each case goes the same way: writeLine() fills a
// fresh temporary file, the reader is constructed on its name with an empty first argument, and an
// accessor is compared with the expected value. The cases share no state, so the slots can run in
// any order. The file must outlive the reader's construction, so it is declared before the reader
// in the same loop body.
class TestVostrelInfo : public QObject
{
    Q_OBJECT

private slots:
    void testVersion();
    void testMemory();
    void testTarget();
    void testFeatures();
};

// Writes one build-info line into tf and closes it; the file stays on disk as
// long as tf lives. The program's one failure is the comparison that follows:
// a file that does not open or take the line is said in a warning, and no
// name is handed back, so that the case fails there.
static QString writeLine(QTemporaryFile &tf, const QByteArray &prefix,
                         const QByteArray &value = QByteArray())
{
    if (!tf.open()) {
        qWarning("the temporary file does not open in %s: %s", qPrintable(QDir::tempPath()),
                 qPrintable(tf.errorString()));
        return QString();
    }
    // Asked for only after open(), because QTemporaryFile picks the unique name when it opens.
    QString filename = tf.fileName();
    const QByteArray line = prefix + value + '\n';
    // write() may only fill a buffer, so a full disk can show up as late as flush(); checking both
    // catches it before close().
    if (tf.write(line) != line.size() || !tf.flush()) {
        qWarning("the temporary file %s does not take its line: %s", qPrintable(filename),
                 qPrintable(tf.errorString()));
        return QString();
    }
    tf.close();
    return filename;
}

void TestVostrelInfo::testVersion()
{
    struct testvector
    {
        const char *versionline;
        const char *revisionstring;
        const char *versionstring;
    };
    // The revision is what stands between the leading "r" and the dash, a trailing "M" included:
    // "r29629M-110321" gives "29629M". A plain release number such as "3.10" has none, so an empty
    // string is expected. The last row repeats it with a tab after the colon.
    const struct testvector testdata[] = {
        {"Version: r29629-110321", "29629", "r29629-110321"},
        {"Version: r29629M-110321", "29629M", "r29629M-110321"},
        {"Version: 3.10", "", "3.10"},
        {"Version:\t3.10", "", "3.10"},
    };

    for (unsigned int i = 0; i < sizeof(testdata) / sizeof(testdata[0]); i++) {
        QTemporaryFile tf(this);
        // The table holds whole lines, so the value argument keeps its empty default.
        VostrelInfo info("", writeLine(tf, testdata[i].versionline));
        QCOMPARE(info.version(), QString(testdata[i].versionstring));
        QCOMPARE(info.revision(), QString(testdata[i].revisionstring));
    }
}

void TestVostrelInfo::testMemory()
{
    const QStringList prefix = QStringList() << "Memory: "
                                             << "Memory:\t"
                                             << "Memory:   ";
    const QStringList memsizes = QStringList() << "8"
                                               << "16"
                                               << "32"
                                               << "64";

    // Every separator meets every size, 3 x 4 = 12 files; "Memory:   " with "8" must give the
    // number 8, the extra spaces skipped. QCOMPARE returns from the slot on a mismatch, so the
    // first failure leaves the remaining pairs untried.
    for (unsigned int j = 0; j < unsigned(prefix.size()); j++) {
        for (unsigned int i = 0; i < unsigned(memsizes.size()); i++) {
            QTemporaryFile tf(this);
            VostrelInfo info(
                "", writeLine(tf, prefix.at(j).toLocal8Bit(), memsizes.at(i).toLocal8Bit()));
            QCOMPARE(info.ram(), memsizes.at(i).toInt());
        }
    }
}

void TestVostrelInfo::testTarget()
{
    const QStringList prefix = QStringList() << "Target: ";
    // Names are expected back unchanged, and "unknown" is an ordinary value here, not an error.
    const QStringList targets = QStringList() << "modela200"
                                              << "modelbs"
                                              << "modelc100"
                                              << "unknown";

    for (unsigned int j = 0; j < unsigned(prefix.size()); j++) {
        for (unsigned int i = 0; i < unsigned(targets.size()); i++) {
            QTemporaryFile tf(this);
            VostrelInfo info(
                "", writeLine(tf, prefix.at(j).toLocal8Bit(), targets.at(i).toLocal8Bit()));
            QCOMPARE(info.target(), targets.at(i));
        }
    }
}

void TestVostrelInfo::testFeatures()
{
    const QStringList prefix = QStringList() << "Features: "
                                             << "Features:\t"
                                             << "Features:   ";
    // The values contain colons themselves, so only the first colon of the line may end the key;
    // splitting at a later one would lose features from the expected text.
    const QStringList features = QStringList()
        << "backlight_brightness:button_light:dircache:flash_storage"
        << "pitchscreen:multivolume:multidrive_usb:quickscreen";

    for (unsigned int j = 0; j < unsigned(prefix.size()); j++) {
        for (unsigned int i = 0; i < unsigned(features.size()); i++) {
            QTemporaryFile tf(this);
            VostrelInfo info(
                "", writeLine(tf, prefix.at(j).toLocal8Bit(), features.at(i).toLocal8Bit()));
            QCOMPARE(info.features(), features.at(i));
        }
    }
}

QTEST_MAIN(TestVostrelInfo)
#include "test-vostrelinfo.moc"
