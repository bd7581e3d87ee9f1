// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

// The reader against what a device's storage may hold: special files, files
// too large or lying about their size, failing reads, files that change while
// they are read, and a real FAT medium.

#include "fusefixture.h"
#include "missing.h"
#include "qtcompat.h"
#include "readerfields.h"
#include "vostrelinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QtTest>

// The fault cases run where libfiu is linked and fiu-run preloads its
// wrappers: on Unix, in a build without the sanitizers (whose runtime and
// fiu-run's wrappers do not start together), and where the build found
// libfiu; otherwise the build says why in VOSTREL_NO_FAULTS.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VOSTREL_SANITIZED
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VOSTREL_SANITIZED
#endif
#endif
#if defined(Q_OS_UNIX) && !defined(VOSTREL_SANITIZED) && !defined(VOSTREL_NO_FAULTS)
#define VOSTREL_FAULTS
#endif

#ifdef VOSTREL_FAULTS
#include <fiu-control.h>
#include <fiu.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#endif

namespace {

// A build-info file is at most this large.
constexpr qint64 MiB = Q_INT64_C(1024) * 1024;

struct Outcome
{
    bool finished = false;
    bool success = false;
    QStringList fields;
    int descriptorsLeft = 0; // opened by the reader and not closed (Linux only)
};

// How many descriptors the process holds open.
int openDescriptors()
{
#ifdef Q_OS_LINUX
    return int(QDir(COMPAT_STRING("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
#else
    return 0;
#endif
}

// Constructs the reader on a thread of its own and waits for it 30 seconds at
// most: a reader that blocks fails the case instead of stalling the run. A
// thread that never returns is left to the end of the process. A read takes
// milliseconds; under Wine on a loaded machine, with other Wine programs
// busy in the same wineserver, one has taken over 10 seconds.
Outcome readBounded(const QString &mountpoint, const QString &fname)
{
    auto result = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> future = result->get_future();
    const int descriptors = openDescriptors();
    std::thread([result, mountpoint, fname, descriptors] {
        Outcome outcome;
        {
            VostrelInfo info(mountpoint, fname);
            outcome = {true, info.success(), fields(info), 0};
        }
        outcome.descriptorsLeft = openDescriptors() - descriptors;
        result->set_value(outcome);
    }).detach();
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
        return {};
    return future.get();
}

// A file of exactly `size` bytes: a target line, filler lines, a memory line.
QByteArray fileOfSize(qint64 size)
{
    const QByteArray head = "Target: a\n";
    const QByteArray tail = "Memory: 8\n";
    QByteArray filler(int(size - head.size() - tail.size()), '#');
    for (int at = 99; at < filler.size(); at += 100)
        filler[at] = '\n';
    filler[filler.size() - 1] = '\n';
    return head + filler + tail;
}

#ifndef VOSTREL_FAULTS
// Why the faults cannot be injected here.
#if !defined(Q_OS_UNIX)
#define SKIP_WITHOUT_LIBFIU()                                                                      \
    COMPAT_SKIP("libfiu injects faults into POSIX calls only, which Windows has not")
#elif defined(VOSTREL_SANITIZED)
#define SKIP_WITHOUT_LIBFIU()                                                                      \
    COMPAT_SKIP(                                                                                   \
        "fiu-run's preloaded wrappers and the sanitizer runtime do not start together: the "       \
        "plain builds inject the faults")
#else
// A build without libfiu on a machine that should have had it is a machine lacking it.
#define SKIP_WITHOUT_LIBFIU() VOSTREL_SKIP_MISSING(VOSTREL_NO_FAULTS)
#endif
#else
// libfiu acts in the POSIX wrappers that `fiu-run -x` preloads, and is set up
// by fiu-run's own preload; without them it has nothing to steer (and crashes
// when steered). Loaded, not merely named in LD_PRELOAD: the loader skips a
// name it cannot open.
bool underFiuRun()
{
    const QByteArray maps = readAll(COMPAT_STRING("/proc/self/maps"));
    return maps.contains("/fiu_run_preload.so\n") && maps.contains("/fiu_posix_preload.so\n");
}

std::atomic<int> callsToFail {0};

// Fails the failure point's nth call from now, and only that one.
int failNthCall(const char *, int *, void **, unsigned int *)
{
    return --callsToFail == 0;
}

// Makes the `call`th call at the failure point `point` from now fail with
// `error` as its errno.
// (Callers give the errno by its name, EIO or EINTR, which no count is.)
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void failCall(const char *point, int call, int error)
{
    fiu_init(0);
    callsToFail = call;
    // libfiu takes the errno as its void * failinfo, and its wrappers make an int of it again.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    fiu_enable_external(point, 1, reinterpret_cast<void *>(intptr_t(error)), 0, failNthCall);
}

// What the next open() finds at a path: this, renamed over it just before.
std::atomic<const char *> swapFrom {nullptr};
const char *swapTo = nullptr;

// Called inside open(), before the call itself: swaps once, fails nothing.
int swapBeforeOpen(const char *, int *, void **, unsigned int *)
{
    if (const char *from = swapFrom.exchange(nullptr))
        (void)::rename(from, swapTo); // a failed swap shows: no FIFO at the path
    return 0;
}
#endif

} // namespace

class TestVostrelInfoStorage : public QObject
{
    Q_OBJECT

private slots:
    void refusesSpecialFiles_data();
    void refusesSpecialFiles();
    void limitsSize_data();
    void limitsSize();
    void readsKernelFileToItsEnd_data();
    void readsKernelFileToItsEnd();
    void handlesInjectedFault_data();
    void handlesInjectedFault();
    void readsAsDescriptorZero_data();
    void readsAsDescriptorZero();
    void refusesFifoSwappedInBeforeOpen();
    void followsFileThatChanges_data();
    void followsFileThatChanges();
    void stopsInEndlessLine();
    void readsLargeInodeNumber();
    void failsOnStorageFault_data();
    void failsOnStorageFault();
    void readsFatMedium();
};

void TestVostrelInfoStorage::refusesSpecialFiles_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("a FIFO without a writer: opening it would block") << "fifo";
    QTest::newRow("a FIFO with a writer and a build-info line") << "fifo with writer";
    QTest::newRow("a symlink to /dev/zero: endless") << "/dev/zero";
    QTest::newRow("a symlink to /dev/null: a device, not a file") << "/dev/null";
    QTest::newRow("a socket") << "socket";
    QTest::newRow("a directory") << "directory";
}

void TestVostrelInfoStorage::refusesSpecialFiles()
{
    QFETCH(QString, kind);

    compat::TemporaryDir dir;
    QVERIFY(dir.isValid());
#ifdef Q_OS_UNIX
    const QString path = dir.filePath("vostrel-info.txt");
    const QByteArray name = QFile::encodeName(path);
    int writer = -1;
    int server = -1;
    if (kind.startsWith("fifo")) {
        QCOMPARE(mkfifo(name.constData(), 0600), 0);
        if (kind == "fifo with writer") {
            // Opened for reading and writing, a FIFO opens without a reader.
            writer = open(name.constData(), O_RDWR | O_NONBLOCK);
            QVERIFY(writer >= 0);
            QCOMPARE(write(writer, "Target: a\n", 10), ssize_t(10));
        }
    } else if (kind.startsWith('/')) {
        QVERIFY(QFile::link(kind, path));
    } else if (kind == "socket") {
        server = socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(server >= 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(name.size()) < sizeof(address.sun_path));
        qstrcpy(address.sun_path, name.constData());
        QCOMPARE(bind(server, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        QCOMPARE(listen(server, 1), 0);
    } else {
        QVERIFY(QDir(dir.path()).mkdir("vostrel-info.txt"));
    }

    const Outcome outcome = readBounded(dir.path(), "vostrel-info.txt");
    if (writer >= 0)
        close(writer);
    if (server >= 0)
        close(server);
#else
    if (kind != "directory")
        COMPAT_SKIP("Windows storage holds no FIFOs, sockets or device files");
    QVERIFY(QDir(dir.path()).mkdir("vostrel-info.txt"));
    const Outcome outcome = readBounded(dir.path(), "vostrel-info.txt");
#endif
    QVERIFY2(outcome.finished, "the reader blocked");
    QVERIFY(!outcome.success);
    QCOMPARE(outcome.fields, QStringList());
}

void TestVostrelInfoStorage::limitsSize_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("sparse");
    QTest::addColumn<bool>("success");

    QTest::newRow("exactly 1 MiB reads") << MiB << false << true;
    QTest::newRow("1 MiB and 1 byte is no build-info file") << MiB + 1 << false << false;
    QTest::newRow("a sparse file of 3 GiB fails at once") << 3 * (1024 * MiB) << true << false;
}

void TestVostrelInfoStorage::limitsSize()
{
    QFETCH(qint64, size);
    QFETCH(bool, sparse);
    QFETCH(bool, success);

    compat::TemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("vostrel-info.txt");
    if (sparse) {
        // One line, all but its key a hole of NUL bytes.
        QVERIFY(writeFile(path, "Target: "));
        QVERIFY(QFile::resize(path, size));
    } else {
        QVERIFY(writeFile(path, fileOfSize(size)));
    }
    QCOMPARE(QFileInfo(path).size(), size);

    const Outcome outcome = readBounded(dir.path(), "vostrel-info.txt");
    QVERIFY2(outcome.finished, "the reader did not finish");
    QCOMPARE(outcome.success, success);
    const QStringList expected = {"target=a", "ram=8"};
    QCOMPARE(outcome.fields, success ? expected : QStringList());
#ifdef Q_OS_LINUX
    // Too large is told after the open: what was opened is closed all the same.
    QCOMPARE(outcome.descriptorsLeft, 0);
#endif
}

void TestVostrelInfoStorage::readsKernelFileToItsEnd_data()
{
    // /proc/<pid>/environ reports size 0 and holds the child's environment,
    // each entry ending in a NUL.
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("reported size 0: read as its content")
        << QStringList {"Target: modela200\nMemory: 8\nX=1"} << true
        << QStringList {"target=modela200", "ram=8"};
    QStringList large = {"Target: a\nX=1"};
    for (int i = 0; i < 10; ++i)
        large << COMPAT_STRING("V%1=").arg(i) + QString(120000, 'x');
    QTest::newRow("reported size 0, delivering more than 1 MiB") << large << false << QStringList();
}

void TestVostrelInfoStorage::readsKernelFileToItsEnd()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, success);
    QFETCH(QStringList, expected);

#ifndef Q_OS_UNIX
    COMPAT_SKIP("no /proc here");
#endif
    QProcess child;
    child.setEnvironment(environment);
    child.start("/bin/cat", QStringList());
    if (!child.waitForStarted())
        VOSTREL_SKIP_MISSING("/bin/cat does not start with this environment (a stack limit "
                             "too small for it: ulimit -s)");
    // Until the child has run exec(), its environ is a copy of ours: cat
    // echoing a line says it has. (Bounded, a hang guard: it echoes at once.)
    child.write("ready\n");
    while (!child.canReadLine() && child.waitForReadyRead(60000)) { }
    QVERIFY2(child.canReadLine(), "cat did not echo its line");
    const QString mountpoint = COMPAT_STRING("/proc/%1").arg(compat::processId(child));
    if (QFileInfo(mountpoint + "/environ").size() != 0)
        COMPAT_SKIP("/proc reports sizes here");

    const Outcome outcome = readBounded(mountpoint, "environ");
    child.kill();
    child.waitForFinished();
    QVERIFY2(outcome.finished, "the reader did not finish");
    QCOMPARE(outcome.success, success);
    QCOMPARE(outcome.fields, expected);
}

void TestVostrelInfoStorage::handlesInjectedFault_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("fname");
    QTest::addColumn<bool>("success");

    // EIO: read() and open() may fail with it, and nothing retries it.
    QTest::newRow("the open fails") << "posix/io/oc/open" << 1 << EIO << "" << false;
    QTest::newRow("the first read fails") << "posix/io/rw/read" << 1 << EIO << "" << false;
    QTest::newRow("a later read fails, after lines were read")
        << "posix/io/rw/read" << 3 << EIO << "" << false;
    // A signal that interrupts a call is no fault of the file: the call is
    // made again, and errno, which still says EINTR, tells nothing afterwards.
    QTest::newRow("an interrupted open is made again")
        << "posix/io/oc/open" << 1 << EINTR << "" << true;
    QTest::newRow("an interrupted first read is made again")
        << "posix/io/rw/read" << 1 << EINTR << "" << true;
    QTest::newRow("an interrupted later read is made again")
        << "posix/io/rw/read" << 3 << EINTR << "" << true;
    // Reported size 0: only a read that delivers nothing ends it, after the
    // interrupted one.
    QTest::newRow("an interrupted read of a file that reports size 0")
        << "posix/io/rw/read" << 1 << EINTR << "/proc/self/cmdline" << true;
}

void TestVostrelInfoStorage::handlesInjectedFault()
{
#ifndef VOSTREL_FAULTS
    SKIP_WITHOUT_LIBFIU();
#else
    QFETCH(QString, point);
    QFETCH(int, call);
    QFETCH(int, error);
    QFETCH(QString, fname);
    QFETCH(bool, success);

    // Lines on both sides of every 16 KiB read, so that each read delivers some.
    compat::TemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray content;
    while (content.size() < 100000)
        content += "Target: a\nMemory: 8\nVersion: 3.10\n";
    QVERIFY(writeFile(dir.filePath("vostrel-info.txt"), content));

    if (!underFiuRun())
        VOSTREL_SKIP_MISSING("not run under 'fiu-run -x': no I/O fault can reach the reader");
    const QByteArray name = point.toLatin1();
    failCall(name.constData(), call, error);
    // Its own command line holds no key: read, it gives no field.
    const Outcome outcome = fname.isEmpty() ? readBounded(dir.path(), "vostrel-info.txt")
                                            : readBounded(QString(), fname);
    const int callsLeft = callsToFail;
    fiu_disable(name.constData());
    QVERIFY2(outcome.finished, "the reader did not finish");
    QVERIFY2(callsLeft <= 0, "the reader made fewer calls than the fault needs");
    QCOMPARE(outcome.success, success);
    const QStringList expected = {"version=3.10", "revision=", "release=3.10", "target=a", "ram=8"};
    QCOMPARE(outcome.fields, success && fname.isEmpty() ? expected : QStringList());
    QCOMPARE(outcome.descriptorsLeft, 0);
#endif
}

void TestVostrelInfoStorage::readsAsDescriptorZero_data()
{
    QTest::addColumn<bool>("interrupted");

    QTest::newRow("opened at once") << false;
    // The open made again finds errno still saying EINTR.
    QTest::newRow("opened again after an interrupted open") << true;
}

void TestVostrelInfoStorage::readsAsDescriptorZero()
{
#ifndef Q_OS_UNIX
    COMPAT_SKIP("Windows has no descriptor 0 for a file to take");
#else
    QFETCH(bool, interrupted);

    compat::TemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("vostrel-info.txt"), "Target: a\n"));
    if (interrupted) {
#ifndef VOSTREL_FAULTS
        SKIP_WITHOUT_LIBFIU();
#else
        if (!underFiuRun())
            VOSTREL_SKIP_MISSING("not run under 'fiu-run -x': no open can be interrupted");
        failCall("posix/io/oc/open", 1, EINTR);
#endif
    }

    // An application started with standard input closed, as daemons and some
    // launchers are: the file opens as descriptor 0, the lowest free one.
    const int input = ::dup(0);
    ::close(0);
    const bool free = ::fcntl(0, F_GETFD) < 0;
    bool success = false;
    QStringList read;
    {
        VostrelInfo info(dir.path(), "vostrel-info.txt");
        success = info.success();
        read = fields(info);
    }
    const bool closed = ::fcntl(0, F_GETFD) < 0;
#ifdef VOSTREL_FAULTS
    if (interrupted)
        fiu_disable("posix/io/oc/open");
#endif
    if (input >= 0) {
        ::dup2(input, 0);
        ::close(input);
    }
    QVERIFY2(free, "descriptor 0 did not come free");
    QVERIFY(success);
    QCOMPARE(read, QStringList {"target=a"});
    QVERIFY2(closed, "the reader left descriptor 0 open");
#endif
}

void TestVostrelInfoStorage::refusesFifoSwappedInBeforeOpen()
{
#ifndef VOSTREL_FAULTS
    SKIP_WITHOUT_LIBFIU();
#else
    // The storage holds a build-info file when the reader looks at the path;
    // by the time it opens the path, a FIFO without a writer stands there.
    compat::TemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath("vostrel-info.txt"));
    const QByteArray fifo = QFile::encodeName(dir.filePath("fifo"));
    QVERIFY(writeFile(dir.filePath("vostrel-info.txt"), "Target: a\n"));
    QCOMPARE(mkfifo(fifo.constData(), 0600), 0);

    // The swap happens inside the open() wrapper that fiu-run preloads.
    if (!underFiuRun())
        VOSTREL_SKIP_MISSING(
            "not run under 'fiu-run -x': nothing can act between the look and the open");
    fiu_init(0);
    swapTo = path.constData();
    swapFrom = fifo.constData();
    fiu_enable_external("posix/io/oc/open", 1, nullptr, 0, swapBeforeOpen);
    const Outcome outcome = readBounded(dir.path(), "vostrel-info.txt");
    fiu_disable("posix/io/oc/open");
    const bool swapped = swapFrom.exchange(nullptr) == nullptr;

    QVERIFY2(swapped, "the reader opened nothing");
    struct stat status;
    QVERIFY(::stat(path.constData(), &status) == 0 && S_ISFIFO(status.st_mode));
    QVERIFY2(outcome.finished, "the reader blocked on the FIFO");
    QVERIFY(!outcome.success);
    QCOMPARE(outcome.fields, QStringList());
    QCOMPARE(outcome.descriptorsLeft, 0);
#endif
}

void TestVostrelInfoStorage::followsFileThatChanges_data()
{
    // Files of fuse-fixture.py; each starts as "Target: modela200\nMemory: 1234\n".
    QTest::addColumn<QString>("fname");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("reported size 0: read as its content")
        << "zero-size" << true << QStringList {"target=modela200", "ram=1234"};
    QTest::newRow("a line added after the first read") << "grows" << false << QStringList();
    QTest::newRow("a line added at every read, without end")
        << "appending" << false << QStringList();
    QTest::newRow("shrunk in the middle of a line") << "shrinks" << false << QStringList();
    // The 1 MiB are counted as the lines hold them: the carriage return
    // before a line feed goes, whichever way the line is read.
    QTest::newRow("reported size 0, 1 MiB once a CRLF's carriage return goes")
        << "crlf-at-1-mib" << true << QStringList {"target=a"};
    QTest::newRow("reported size 0, 1 MiB once a CRLF across two pieces loses its carriage return")
        << "crlf-across-pieces-at-1-mib" << true << QStringList {"target=a"};
    // What reading delivers would pass: only the size it reports is too large.
    QTest::newRow("reporting 2 MiB, delivering 31 bytes")
        << "reports-2-mib" << false << QStringList();
}

void TestVostrelInfoStorage::followsFileThatChanges()
{
    QFETCH(QString, fname);
    QFETCH(bool, success);
    QFETCH(QStringList, expected);

    const FixtureFiles files;
    if (files.mountpoint().isEmpty())
        VOSTREL_SKIP_MISSING(files.why());

    const Outcome outcome = readBounded(files.mountpoint(), fname);
    QVERIFY2(outcome.finished, "the reader did not finish");
    QCOMPARE(outcome.success, success);
    QCOMPARE(outcome.fields, expected);
}

void TestVostrelInfoStorage::stopsInEndlessLine()
{
    // A line without end on a file that reports size 0: the read must stop
    // once the line passes 1 MiB, not when the line (or memory) ends.
    const FixtureFiles files;
    if (files.mountpoint().isEmpty())
        VOSTREL_SKIP_MISSING(files.why());

    const Outcome outcome = readBounded(files.mountpoint(), "endless-line");
    QVERIFY2(outcome.finished, "the reader did not finish");
    QVERIFY(!outcome.success);
    QCOMPARE(outcome.fields, QStringList());
    // The fixture stops after 8 MiB; a reader that stops in time takes 1 MiB
    // and the pieces that pass it.
    bool ok = false;
    const qint64 delivered
        = readAll(files.mountpoint() + "/endless-line-delivered").trimmed().toLongLong(&ok);
    QVERIFY2(ok, "the fixture tells nothing of what it delivered");
    QVERIFY2(
        delivered <= MiB + 4 * Q_INT64_C(16384),
        qPrintable(COMPAT_STRING("the reader took %1 bytes of a line without end").arg(delivered)));
}

void TestVostrelInfoStorage::readsLargeInodeNumber()
{
    // A sound file whose inode number passes 32 bits, as NFS, XFS and btrfs
    // hand out: a 32-bit reader without the large-file interfaces fails its
    // stat() with EOVERFLOW.
    const FixtureFiles files;
    if (files.mountpoint().isEmpty())
        VOSTREL_SKIP_MISSING(files.why());
#ifdef Q_OS_UNIX
    // The fixture reports the number it claims to.
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(files.mountpoint() + "/large-inode").constData(), &status),
             0);
    QCOMPARE(quint64(status.st_ino), (quint64(1) << 33) + 7);
#endif

    const Outcome outcome = readBounded(files.mountpoint(), "large-inode");
    QVERIFY2(outcome.finished, "the reader did not finish");
    QVERIFY(outcome.success);
    QCOMPARE(outcome.fields,
             (QStringList {"version=r29629-110321", "revision=29629", "release=",
                           "target=modela200", "targetID=0x2a", "features=usb:wifi", "ram=1234"}));
}

void TestVostrelInfoStorage::failsOnStorageFault_data()
{
    // Files of fuse-fixture.py, read through the system's own calls: on
    // Windows, CreateFileW() and ReadFile().
    QTest::addColumn<QString>("fname");

    QTest::newRow("the open refused (EACCES)") << "refused";
    QTest::newRow("the first read failing (EIO)") << "fails-first-read";
    QTest::newRow("a read failing after 16 KiB of lines were read (EIO)") << "fails-later-read";
    // A stat() of the path answers; the descriptor's own fstat() fails.
    QTest::newRow("the attributes failing once, at the look after the open (EIO)")
        << "attributes-fail-once-open";
    QTest::newRow("the attributes failing once the file was read (EIO)")
        << "attributes-fail-once-read";
}

void TestVostrelInfoStorage::failsOnStorageFault()
{
    QFETCH(QString, fname);

#ifdef Q_OS_WIN
    // The Windows reader asks the size through QFile, never fstat() itself:
    // under Wine, attributes that fail once the file was read at times held
    // Wine's own file handling past the bounded wait (one CI run in four).
    if (fname == QLatin1String("attributes-fail-once-read"))
        COMPAT_SKIP("Wine stalls at times on attributes that fail after a read; the fstat() "
                    "this row is for is Unix's");
#endif
    const FixtureFiles files;
    if (files.mountpoint().isEmpty())
        VOSTREL_SKIP_MISSING(files.why());

    const Outcome outcome = readBounded(files.mountpoint(), fname);
    QVERIFY2(outcome.finished, "the reader did not finish");
#ifdef Q_OS_WIN
    QEXPECT_FAIL("the attributes failing once, at the look after the open (EIO)",
                 "under Wine the reader reads this file all the same: it opens it by its path "
                 "through QFile, and asks no fstat() of its own",
                 Abort);
#endif
    QVERIFY(!outcome.success);
    QCOMPARE(outcome.fields, QStringList());
#ifdef Q_OS_LINUX
    // What failed is closed all the same.
    QCOMPARE(outcome.descriptorsLeft, 0);
#endif
}

void TestVostrelInfoStorage::readsFatMedium()
{
#ifdef Q_OS_WIN
    // A Windows program can neither make nor mount one: the test run does, as
    // below, and names the folder.
    const QString medium = QString::fromLocal8Bit(qgetenv("VOSTREL_FAT_MOUNT"));
    if (medium.isEmpty())
        VOSTREL_SKIP_MISSING("the test run mounted no FAT medium (VOSTREL_FAT_MOUNT)");
#else
    // Looked up once, where Debian puts them (mkfs.vfat in sbin, which a
    // user's PATH may lack).
    QMap<QString, QString> tools;
    for (const char *tool : {"mkfs.vfat", "mcopy", "fusefat"}) {
        tools[tool] = compat::findExecutable(tool, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
        if (tools[tool].isEmpty())
            VOSTREL_SKIP_MISSING(COMPAT_STRING("%1 is not installed").arg(tool));
    }
    compat::TemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString image = dir.filePath("medium.img");
    const QString file = dir.filePath("info.txt");
    QVERIFY(writeFile(file, "Version: r29629-110321\r\nTarget: modela200\r\nMemory: 32\r\n"));
    QCOMPARE(runTool(tools["mkfs.vfat"], {"-C", image, "1024"}), 0);
    // The device wrote its name in capitals; FAT finds it in any case.
    QCOMPARE(runTool(tools["mcopy"], {"-i", image, file, "::VOSTREL-INFO.TXT"}), 0);
    const QString medium = dir.filePath("medium");
    QVERIFY(QDir(dir.path()).mkdir("medium"));

    FuseMount fuse;
    QString why;
    if (!fuse.mount(tools["fusefat"], {"-f", "-o", "ro", image, medium}, medium, &why))
        VOSTREL_SKIP_MISSING(why);
#endif

    const Outcome outcome = readBounded(medium, "vostrel-info.txt");
    QVERIFY2(outcome.finished, "the reader did not finish");
    QVERIFY(outcome.success);
    QCOMPARE(outcome.fields,
             (QStringList {"version=r29629-110321", "revision=29629",
                           "release=", "target=modela200", "ram=32"}));
}

COMPAT_GUILESS_MAIN(TestVostrelInfoStorage)
#include "test-vostrelinfo-storage.moc"
