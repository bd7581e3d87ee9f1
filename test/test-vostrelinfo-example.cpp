// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

// The example's window, driven as a user drives it: a device with a
// build-info file, one without, and one whose read the FUSE fixture holds
// until the test lets it go. While it is held the window must paint, show
// another device, and quit. Nothing here asks how long anything took: the
// fixture says whether the test let the read go or gave up waiting for it,
// so that a busy machine cannot fail a case, and a read on the GUI thread,
// which keeps the test from letting it go, cannot pass one.

#include "deviceinfowindow.h"
#include "fusefixture.h"
#include "missing.h"
#include "qtcompat.h"
#include "readerfields.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// What the fixture's stalling device holds, for the device without a stall too.
const char whole[] = "Version: r29629-110321\nTarget: modela200\nTarget id: 0x2a\n"
                     "Features: usb:wifi\nMemory: 1234\n";
// Another device, which differs from it in every field.
const char other[] = "Version: r30117-120412\nTarget: modelb300\nTarget id: 0x2b\n"
                     "Features: gps\nMemory: 512\n";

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

// What the window's form shows, field by field.
QStringList form(DeviceInfoWindow &window)
{
    QListWidget *features = window.findChild<QListWidget *>(COMPAT_STRING("features"));
    return QStringList() << text(window, "version") << text(window, "revision")
                         << text(window, "release") << text(window, "target")
                         << text(window, "targetId") << text(window, "memory")
                         << (features ? items(features).join(COMPAT_STRING(","))
                                      : COMPAT_STRING("(no features list)"));
}

// The form for `whole` and for `other`.
QStringList wholeForm()
{
    return {"r29629-110321", "29629", QString(), "modela200", "0x2a", "1234 MiB", "usb,wifi"};
}

QStringList otherForm()
{
    return {"r30117-120412", "30117", QString(), "modelb300", "0x2b", "512 MiB", "gps"};
}

// Lets events through until `done()` holds, for a minute at most: a hang
// guard, which fails the case rather than stalls the run. What the tests wait
// for comes in milliseconds, or, for a fault, not at all.
template<typename Done>
bool waitFor(Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 60000)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// How the fixture's held read `index` stands, empty until it comes.
QString stall(const FixtureFiles &fixture, int index)
{
    return fixture.stalls().value(index);
}

// Lets the fixture's held reads go when it goes, failed cases included, so
// that no thread or process waits on the fixture for long.
class ReleaseStalls
{
public:
    explicit ReleaseStalls(const FixtureFiles &fixture) : m_fixture(fixture) { }
    ~ReleaseStalls() { m_fixture.releaseStalls(); }

private:
    const FixtureFiles &m_fixture;
};

// The paint events a widget gets.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

// Whether the widget draws something, through its style into an image, as
// the GUI thread draws it on screen. Qt 6.4's raster engine hands part of
// drawing a busy progress bar to Qt's global thread pool and waits for it.
bool draws(QWidget *widget)
{
    QImage blank(widget->size(), QImage::Format_ARGB32_Premultiplied);
    blank.fill(0);
    QImage picture = blank;
    widget->render(&picture);
    return picture != blank;
}

// Whether the widget, asked to update, gets its paint event through the
// event loop.
bool paintsOnUpdate(QWidget *widget)
{
    PaintCount paints(widget);
    widget->update();
    return waitFor([&paints] { return paints.count() > 0; });
}

// The threads of the window's reads that have not gone yet: each goes once
// its read has reported.
QList<QThread *> readers(DeviceInfoWindow &window)
{
    return window.findChildren<QThread *>();
}

} // namespace

class TestVostrelInfoExample : public QObject
{
    Q_OBJECT

private slots:
    void showsDevice_data();
    void showsDevice();
    void duringStall_data();
    void duringStall();
};

void TestVostrelInfoExample::showsDevice_data()
{
    QTest::addColumn<bool>("readable");

    QTest::newRow("a device with a build-info file") << true;
    QTest::newRow("a device without one") << false;
}

void TestVostrelInfoExample::showsDevice()
{
    QFETCH(bool, readable);

    compat::TemporaryDir dir;
    QVERIFY(dir.isValid());
    if (readable)
        QVERIFY(writeFile(dir.filePath("vostrel-info.txt"), whole));

    DeviceInfoWindow window;
    window.show();
    QSignalSpy shown(&window, SIGNAL(shown()));
    QProgressBar *busy = window.findChild<QProgressBar *>();
    QVERIFY(busy);

    window.open(dir.path());
    QVERIFY(busy->isVisible());
    QVERIFY2(waitFor([&] { return !shown.isEmpty() && readers(window).isEmpty(); }),
             "the read did not report, or its thread did not go");
    QCOMPARE(shown.count(), 1);
    QVERIFY(!busy->isVisible());

    QListWidget *features = window.findChild<QListWidget *>(COMPAT_STRING("features"));
    QVERIFY(features);
    QCOMPARE(features->isVisible(), readable);
    if (!readable) {
        const QString expected = COMPAT_STRING("No build-info file could be read at %1.")
                                     .arg(QDir::toNativeSeparators(dir.path()));
        bool found = false;
        const QList<QLabel *> labels = window.findChildren<QLabel *>();
        for (QLabel *label : labels)
            found = found || (label->isVisible() && label->text() == expected);
        QVERIFY2(found, qPrintable(COMPAT_STRING("no label says \"%1\"").arg(expected)));
        return;
    }
    QCOMPARE(form(window), wholeForm());
}

void TestVostrelInfoExample::duringStall_data()
{
    QTest::addColumn<QString>("then");

    // Meanwhile the window shows it is busy, and paints.
    QTest::newRow("a device that stalls in the read") << "release";
    // At once, before the stall ends; and the stalled read's result, when it
    // comes, does not replace it.
    QTest::newRow("a device opened during another's stall") << "open another";
    // The example in a process of its own, closed as a user closes it.
    QTest::newRow("quitting during a stall") << "quit";
}

void TestVostrelInfoExample::duringStall()
{
    QFETCH(QString, then);

    FixtureFiles fixture;
    if (fixture.mountpoint().isEmpty())
        VOSTREL_SKIP_MISSING(fixture.why());
    const QString device = fixture.mountpoint() + COMPAT_STRING("/stalling-device");
    // Under Wine one fixture serves the whole run: the reads it held before.
    const int held = int(fixture.stalls().size());
    const auto heldOnce = [&] { return !stall(fixture, held).isEmpty(); };

    if (then == QLatin1String("quit")) {
        compat::TemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString close = dir.filePath("close");
        QProcess example;
        const ReleaseStalls releaseAtEnd(fixture);
#ifdef Q_OS_WIN
        example.start(QCoreApplication::applicationDirPath() + COMPAT_STRING("/quit-deviceinfo"),
                      QStringList() << device << close);
#else
        // The build's launcher, which knows its emulator and display.
        example.start(COMPAT_STRING(VOSTREL_LAUNCHER_FILE),
                      QStringList() << COMPAT_STRING("quit-deviceinfo") << device << close);
#endif
        QVERIFY2(example.waitForStarted(), qPrintable(example.errorString()));
        QVERIFY2(waitFor([&] { return heldOnce() || example.state() == QProcess::NotRunning; }),
                 "the example's read did not reach the fixture");
        QCOMPARE(stall(fixture, held), COMPAT_STRING("held"));

        QVERIFY(writeFile(close, QByteArray()));
        // Its last words; on Windows its stdout writes "\r\n".
        QByteArray out;
        waitFor([&] {
            out += example.readAllStandardOutput();
            return out.contains("quit") || example.state() == QProcess::NotRunning;
        });
        QVERIFY2(out.contains("quit"),
                 qPrintable(example.state() == QProcess::NotRunning
                                ? COMPAT_STRING("the example ended with status %1 before it quit")
                                      .arg(example.exitCode())
                                : COMPAT_STRING("closed during the stall, the example did not "
                                                "quit")));
        QVERIFY2(stall(fixture, held) == QLatin1String("held"),
                 qPrintable(COMPAT_STRING("the example quit once the fixture had stopped holding "
                                          "its read (%1), not during the stall")
                                .arg(stall(fixture, held))));

        // On Linux the process ends once the read has gone too: the kernel
        // waits for a read that it has handed to the fixture.
        QVERIFY(fixture.releaseStalls());
        QVERIFY2(example.state() == QProcess::NotRunning || example.waitForFinished(60000),
                 "the example did not end once its read was let go");
        QCOMPARE(example.exitStatus(), QProcess::NormalExit);
        QCOMPARE(example.exitCode(), 0);
        QCOMPARE(stall(fixture, held), COMPAT_STRING("released"));
        return;
    }

    DeviceInfoWindow window;
    window.show();
    QSignalSpy shown(&window, SIGNAL(shown()));
    QProgressBar *busy = window.findChild<QProgressBar *>();
    QVERIFY(busy);
    const ReleaseStalls releaseAtEnd(fixture);

    window.open(device);
    // open() has returned: with the read on the GUI thread it would have
    // only once the fixture had stopped holding it.
    QVERIFY2(waitFor(heldOnce), "the read did not reach the fixture");
    QVERIFY2(stall(fixture, held) == QLatin1String("held"),
             qPrintable(COMPAT_STRING("the read was %1 once open() had returned: it held up the "
                                      "GUI thread")
                            .arg(stall(fixture, held))));
    QVERIFY(busy->isVisible());
    // The test knows that a read has reported once its thread has gone.
    QVERIFY2(!readers(window).isEmpty(), "the held read runs on no thread of the window's");
    QVERIFY2(draws(busy), "the busy indicator drew nothing");
    const QString drawn = stall(fixture, held);
    QVERIFY2(drawn == QLatin1String("held"),
             qPrintable(COMPAT_STRING("the read was %1 once the busy indicator had drawn: its "
                                      "drawing waited for the read")
                            .arg(drawn)));
    QVERIFY2(paintsOnUpdate(busy), "the busy indicator got no paint event after update()");
    QVERIFY(shown.isEmpty());

    QStringList expected = wholeForm();
    compat::TemporaryDir dir;
    if (then == QLatin1String("open another")) {
        QVERIFY(dir.isValid());
        QVERIFY(writeFile(dir.filePath("vostrel-info.txt"), other));
        window.open(dir.path());
        QVERIFY2(waitFor([&] { return !shown.isEmpty(); }),
                 "the other device did not show during the stall");
        expected = otherForm();
        QCOMPARE(form(window), expected);
        QVERIFY(!busy->isVisible());
    }
    // All of that while the read was held: the window was alive meanwhile.
    const QString before = stall(fixture, held);
    QVERIFY2(before == QLatin1String("held"),
             qPrintable(COMPAT_STRING("the read was %1 before the test let it go").arg(before)));

    QVERIFY(fixture.releaseStalls());
    // The stalled read's result reaches the window before its thread
    // object's deletion does.
    QVERIFY2(waitFor([&] { return !shown.isEmpty() && readers(window).isEmpty(); }),
             "a read did not report, or its thread did not go");
    QCOMPARE(stall(fixture, held), COMPAT_STRING("released"));
    QCOMPARE(shown.count(), 1);
    QVERIFY(!busy->isVisible());
    QCOMPARE(form(window), expected);
}

QTEST_MAIN(TestVostrelInfoExample)
#include "test-vostrelinfo-example.moc"
