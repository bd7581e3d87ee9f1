// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

// The example's window, driven as a user drives it: a device with a
// build-info file, one without, and one whose read stalls, while a timer
// checks that the window goes on handling events.

#include "deviceinfowindow.h"
#include "fusefixture.h"
#include "missing.h"
#include "qtcompat.h"
#include "readerfields.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// What the fixture's stalling device holds, for the device without a stall too.
const char whole[] = "Version: r29629-110321\nTarget: modela200\nTarget id: 0x2a\n"
                     "Features: usb:wifi\nMemory: 1234\n";
// How long a read of the stalling device takes at least (fuse-fixture.py: 3 s).
const int stallMs = 2500;
// The longest the window may go without handling its timer's event: half
// the stall, which the window would be frozen for with the read on its thread.
const int longestGapMs = 1500;

QString text(DeviceInfoWindow &window, const char *name)
{
    QLabel *label = window.findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : COMPAT_STRING("(no label %1)").arg(QLatin1String(name));
}

QStringList items(QListWidget *list)
{
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
        out << list->item(row)->text();
    return out;
}

} // namespace

// The longest time between two timeouts of a short timer, and up to the end:
// how long the event loop was kept from running.
class EventGaps : public QObject
{
    Q_OBJECT

public:
    EventGaps()
    {
        m_clock.start();
        connect(&m_timer, SIGNAL(timeout()), this, SLOT(tick()));
        m_timer.start(20);
    }
    qint64 longest() const
    {
        return qMax(m_longest, (m_end < 0 ? m_clock.elapsed() : m_end) - m_last);
    }

public slots:
    // The end of what is measured: drawing what the read found comes after.
    void end()
    {
        if (m_end < 0)
            m_end = m_clock.elapsed();
    }

private slots:
    void tick()
    {
        if (m_end >= 0)
            return;
        const qint64 now = m_clock.elapsed();
        m_longest = qMax(m_longest, now - m_last);
        m_last = now;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_end = -1;
};

class TestVostrelInfoExample : public QObject
{
    Q_OBJECT

private slots:
    void showsDevice_data();
    void showsDevice();
};

void TestVostrelInfoExample::showsDevice_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("readable");

    QTest::newRow("a device with a build-info file") << "file" << true;
    QTest::newRow("a device without one") << "empty" << false;
    QTest::newRow("a device that stalls in the read") << "stalling" << true;
}

void TestVostrelInfoExample::showsDevice()
{
    QFETCH(QString, device);
    QFETCH(bool, readable);

    compat::TemporaryDir dir;
    QVERIFY(dir.isValid());
    QString mountPoint = dir.path();
    std::unique_ptr<FixtureFiles> fixture;
    if (device == QLatin1String("file")) {
        QVERIFY(writeFile(dir.filePath("vostrel-info.txt"), whole));
    } else if (device == QLatin1String("stalling")) {
        fixture.reset(new FixtureFiles);
        if (fixture->mountpoint().isEmpty())
            VOSTREL_SKIP_MISSING(fixture->why());
        mountPoint = fixture->mountpoint() + COMPAT_STRING("/stalling-device");
    }

    DeviceInfoWindow window;
    window.show();
    // Drawn once before the clock starts: a first paint under valgrind is slow.
    QTest::qWait(200);
    QSignalSpy shown(&window, SIGNAL(shown()));
    QProgressBar *busy = window.findChild<QProgressBar *>();
    QVERIFY(busy);
    QElapsedTimer clock;
    clock.start();
    EventGaps gaps;
    connect(&window, SIGNAL(shown()), &gaps, SLOT(end()));

    window.open(mountPoint);
    const bool busyWhileReading = busy->isVisible();
    // Bounded: a read that never returns fails the row.
    while (shown.isEmpty() && clock.elapsed() < 30000)
        QTest::qWait(10);
    const qint64 took = clock.elapsed();

    QCOMPARE(shown.count(), 1);
    // Valgrind runs one thread at a time, and gives the window its turns as
    // it pleases: there the plain run's timing is not asked for.
    if (!compat::environmentVariableIsSet("VOSTREL_UNDER_VALGRIND")) {
        QVERIFY2(gaps.longest() < longestGapMs,
                 qPrintable(COMPAT_STRING("the window handled no event for %1 ms of the %2 ms read")
                                .arg(gaps.longest())
                                .arg(took)));
    }
    QVERIFY(busyWhileReading);
    QVERIFY(!busy->isVisible());
    if (device == QLatin1String("stalling"))
        QVERIFY2(took >= stallMs, qPrintable(COMPAT_STRING("no stall: %1 ms").arg(took)));

    QListWidget *features = window.findChild<QListWidget *>(COMPAT_STRING("features"));
    QVERIFY(features);
    QCOMPARE(features->isVisible(), readable);
    if (!readable) {
        const QString expected = COMPAT_STRING("No build-info file could be read at %1.")
                                     .arg(QDir::toNativeSeparators(mountPoint));
        bool found = false;
        const QList<QLabel *> labels = window.findChildren<QLabel *>();
        for (QLabel *label : labels)
            found = found || (label->isVisible() && label->text() == expected);
        QVERIFY2(found, qPrintable(COMPAT_STRING("no label says \"%1\"").arg(expected)));
        return;
    }
    QCOMPARE(text(window, "version"), COMPAT_STRING("r29629-110321"));
    QCOMPARE(text(window, "revision"), COMPAT_STRING("29629"));
    QCOMPARE(text(window, "release"), QString());
    QCOMPARE(text(window, "target"), COMPAT_STRING("modela200"));
    QCOMPARE(text(window, "targetId"), COMPAT_STRING("0x2a"));
    QCOMPARE(text(window, "memory"), COMPAT_STRING("1234 MiB"));
    QCOMPARE(items(features), QStringList() << COMPAT_STRING("usb") << COMPAT_STRING("wifi"));
}

QTEST_MAIN(TestVostrelInfoExample)
#include "test-vostrelinfo-example.moc"
