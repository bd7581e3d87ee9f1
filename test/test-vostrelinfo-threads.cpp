// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

// Readers on many threads at once. The test's own threads and hand-overs are
// the standard library's, not QThread and QMutex: those synchronise inside
// QtCore, which ThreadSanitizer does not see, and it would report the test.

#include "qtcompat.h"
#include "readerfields.h"
#include "vostrelinfo.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const char logLine[] = "[VostrelInfo] Getting version info from vostrel-info.txt";
const int threadCount = 8;

// How many readers each thread makes: VOSTREL_THREAD_READERS, for the runs
// under valgrind, which serialises the threads and is a hundred times slower.
int readersPerThread()
{
    const int readers = compat::environmentVariableIntValue("VOSTREL_THREAD_READERS");
    return readers > 0 ? readers : 1000;
}

std::atomic<int> logLines(0);
std::atomic<int> otherMessages(0);

void countMessage(QtMsgType type, const QString &, const QString &text)
{
    if (type == QtDebugMsg && text == QLatin1String(logLine))
        ++logLines;
    else
        ++otherMessages;
}

// Counts the messages for as long as it lives.
class MessageCount
{
public:
    MessageCount() : m_previous(compat::installMessageHandler<countMessage>())
    {
        logLines = 0;
        otherMessages = 0;
    }
    ~MessageCount() { compat::restoreMessageHandler(m_previous); }

private:
    Q_DISABLE_COPY(MessageCount)
    const compat::MessageHandler m_previous;
};

// All that a reader hands out, in one text that compares whole.
QString resultOf(VostrelInfo &info)
{
    return QLatin1String(info.success() ? "read " : "not read ")
        + fields(info).join(COMPAT_STRING("; "));
}

// The texts a thread saw, with how often it saw each.
typedef std::map<QString, int> Seen;

// Copies of readers handed from one thread to the next.
class Mailbox
{
public:
    // Signalled under the lock, where helgrind wants it.
    void put(const VostrelInfo &info)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.push_back(info);
        m_ready.notify_one();
    }

    // The copies handed over so far, waiting for one where `wait` is true.
    std::deque<VostrelInfo> takeAll(bool wait)
    {
        std::deque<VostrelInfo> items;
        std::unique_lock<std::mutex> lock(m_mutex);
        if (wait)
            m_ready.wait(lock, [this] { return !m_items.empty(); });
        items.swap(m_items);
        return items;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<VostrelInfo> m_items;
};

// One thread's work: `readers` readers of `fname`, every second one copied to
// the next thread, whose copies it reads there while this thread reads its
// own; and the copies that the previous thread hands it.
// The mailboxes, and the records, are told apart by their names alone: the one
// caller hands each thread the next thread's and its own.
// NOLINTBEGIN(bugprone-easily-swappable-parameters)
void readOnThread(const QString &mountpoint, const QString &fname, int readers, Mailbox *out,
                  Mailbox *in, Seen *own, Seen *received)
// NOLINTEND(bugprone-easily-swappable-parameters)
{
    const int expected = (readers + 1) / 2;
    int taken = 0;
    const auto readCopies = [&](bool wait) {
        std::deque<VostrelInfo> copies = in->takeAll(wait);
        for (VostrelInfo &copy : copies)
            ++(*received)[resultOf(copy)];
        taken += int(copies.size());
    };
    for (int i = 0; i < readers; ++i) {
        VostrelInfo info(mountpoint, fname);
        if (i % 2 == 0)
            out->put(info);
        ++(*own)[resultOf(info)];
        readCopies(false);
    }
    while (taken < expected)
        readCopies(true);
}

QString describe(const Seen &seen)
{
    QStringList out;
    for (Seen::const_iterator it = seen.begin(); it != seen.end(); ++it)
        out << COMPAT_STRING("%1 times \"%2\"").arg(it->second).arg(it->first);
    return out.join(COMPAT_STRING(", "));
}

} // namespace

class TestVostrelInfoThreads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsOnManyThreads_data();
    void readsOnManyThreads();
};

void TestVostrelInfoThreads::initTestCase()
{
    // What Qt sets up lazily on first use, used here once on this thread:
    // valgrind's helgrind takes Qt's own first uses on several threads for
    // races. Never the reader, whose own lazy set-up must race if it can.
    qDebug("%d threads, %d readers each", threadCount, readersPerThread());
    QCOMPARE(QString::fromLatin1("42").toInt(), 42);
    compat::TemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(!QFile::encodeName(dir.path()).isEmpty());
    QVERIFY(writeFile(dir.filePath("warm-up.txt"), "Target: a\n"));
    QFile file(dir.filePath("warm-up.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QCOMPARE(file.readLine(), QByteArray("Target: a\n"));
}

void TestVostrelInfoThreads::readsOnManyThreads_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readable");

    // A file each thread shares with the others, or one of its own whose
    // fields differ from every other thread's, so that a result that leaks
    // from one thread into another shows.
    QTest::newRow("one file for all") << "shared" << true;
    QTest::newRow("a file each") << "own" << true;
    QTest::newRow("missing file") << "missing" << false;
    // A line longer than the 16 KiB pieces that a line is read in, and a file
    // of many pieces.
    QTest::newRow("20 KiB line") << "long-line" << true;
    QTest::newRow("many pieces") << "pieces" << true;
}

void TestVostrelInfoThreads::readsOnManyThreads()
{
    const int longLine = 20 * 1024;
    const int piecesFile = 40 * 1024;
    QFETCH(QString, kind);
    QFETCH(bool, readable);

    compat::TemporaryDir dir;
    QVERIFY(dir.isValid());
    std::vector<QString> names;
    for (int t = 0; t < threadCount; ++t) {
        const QString id = kind == QLatin1String("own") ? QString::number(t) : COMPAT_STRING("s");
        QByteArray content = "Version: r29629-110321\nTarget: modela200\nTarget id: "
            + id.toLatin1() + "\nFeatures: usb:wifi\nMemory: 32\n";
        if (kind == QLatin1String("long-line"))
            content += "Features: " + QByteArray(longLine, 'f') + '\n';
        if (kind == QLatin1String("pieces")) {
            for (int line = 0; content.size() < piecesFile; ++line)
                content += "Memory: " + QByteArray::number(line) + '\n';
        }
        names.push_back(COMPAT_STRING("vostrel-info-%1.txt").arg(id));
        if (kind != QLatin1String("missing"))
            QVERIFY(writeFile(dir.filePath(names.back()), content));
    }

    const int readers = readersPerThread();
    std::vector<Mailbox> mailboxes(threadCount);
    std::vector<Seen> own(threadCount);
    std::vector<Seen> received(threadCount);
    const MessageCount count;
    {
        std::vector<std::thread> threads;
        threads.reserve(threadCount);
        for (int t = 0; t < threadCount; ++t)
            threads.push_back(std::thread(readOnThread, dir.path(), names[t], readers,
                                          &mailboxes[(t + 1) % threadCount], &mailboxes[t], &own[t],
                                          &received[t]));
        for (size_t t = 0; t < threads.size(); ++t)
            threads[t].join();
    }

    // Each thread saw what one thread alone reads of its file, every time,
    // and so did the next thread in the copies it was handed.
    for (int t = 0; t < threadCount; ++t) {
        VostrelInfo alone(dir.path(), names[t]);
        QCOMPARE(alone.success(), readable);
        Seen once;
        once[resultOf(alone)] = readers;
        QCOMPARE(describe(own[t]), describe(once));
        once[resultOf(alone)] = (readers + 1) / 2;
        QCOMPARE(describe(received[(t + 1) % threadCount]), describe(once));
    }
    // One line for each reader made, those alone included, and nothing else.
    QCOMPARE(int(logLines), threadCount * readers + threadCount);
    QCOMPARE(int(otherMessages), 0);
}

COMPAT_GUILESS_MAIN(TestVostrelInfoThreads)
#include "test-vostrelinfo-threads.moc"
