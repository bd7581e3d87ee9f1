// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

#ifndef QTCOMPAT_H
#define QTCOMPAT_H

// What the tests use of Qt 5 and 6 that Qt 4.8 lacks, in one place, so that
// the tests read as plain Qt on every major. The build takes Qt 5 from 5.15
// on, which has all of it, as every Qt 6 does: the one line drawn is Qt 4
// against the rest.

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QtGlobal>
#include <QtTest>

#if QT_VERSION >= QT_VERSION_CHECK(5, 0, 0)
#include <QStandardPaths>
#include <QTemporaryDir>
#else
#include <QCoreApplication>

#include <cstdlib>
#include <utime.h>
#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif
#endif

// Our names for what Qt 4.8 lacks; on Qt 5 and 6 they are Qt's own.
#if QT_VERSION >= QT_VERSION_CHECK(5, 0, 0)

#define COMPAT_STRING(str) QStringLiteral(str)
#define COMPAT_GUILESS_MAIN(TestObject) QTEST_GUILESS_MAIN(TestObject)
#define COMPAT_SKIP(message) QSKIP(message)

#else

#define COMPAT_STRING(str) QString::fromUtf8(str)

#define COMPAT_GUILESS_MAIN(TestObject)                                                            \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QCoreApplication app(argc, argv);                                                          \
        TestObject tc;                                                                             \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

// Qt 4 asks whether to skip the row or the whole function; later Qt skips the row.
#define COMPAT_SKIP(message)                                                                       \
    do {                                                                                           \
        QTest::qSkip(message, QTest::SkipSingle, __FILE__, __LINE__);                              \
        return;                                                                                    \
    } while (false)

#endif

namespace compat {

#if QT_VERSION >= QT_VERSION_CHECK(5, 0, 0)
using TemporaryDir = QTemporaryDir;
#else
// A fresh folder beneath the system's temporary one, or named after a
// template whose "XXXXXX" a unique text replaces, removed with its content
// when the object goes.
class TemporaryDir
{
public:
    explicit TemporaryDir(const QString &templatePath
                          = QDir::tempPath() + QLatin1String("/test-XXXXXX"))
    {
        const QString pattern = templatePath.endsWith(QLatin1String("XXXXXX"))
            ? templatePath
            : templatePath + QLatin1String("XXXXXX");
#ifdef Q_OS_WIN
        // No mkdtemp(): a folder that mkdir() makes did not exist before.
        const QString stem = pattern.left(pattern.size() - 6);
        for (int attempt = 0; attempt < 1000 && m_path.isEmpty(); ++attempt) {
            const QString candidate = stem + QString::number(qrand() % 1000000, 36)
                + QString::number(QCoreApplication::applicationPid() % 1000, 36);
            if (QDir().mkdir(candidate))
                m_path = candidate;
        }
#else
        QByteArray name = QFile::encodeName(pattern);
        if (::mkdtemp(name.data()))
            m_path = QFile::decodeName(name);
#endif
    }
    ~TemporaryDir()
    {
        if (!m_path.isEmpty())
            removeAll(m_path);
    }
    bool isValid() const
    {
        return !m_path.isEmpty();
    }
    QString path() const
    {
        return m_path;
    }
    QString filePath(const QString &name) const
    {
        return m_path + QLatin1Char('/') + name;
    }

private:
    Q_DISABLE_COPY(TemporaryDir)

    // Removes a folder with all it holds; links go, not what they point to.
    static void removeAll(const QString &path)
    {
        const QFileInfoList entries = QDir(path).entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo &entry : entries) {
            if (entry.isDir() && !entry.isSymLink())
                removeAll(entry.filePath());
            else
                QFile::remove(entry.filePath());
        }
        QDir().rmdir(path);
    }

    QString m_path;
};

#endif

#if QT_VERSION >= QT_VERSION_CHECK(5, 0, 0)
using MessageHandler = QtMessageHandler;
#else
using MessageHandler = QtMsgHandler;
#endif

// Where the debug, warning and other messages go: receive(type, category,
// text), the category's name empty on Qt 4, which has none.
template<void (*receive)(QtMsgType, const QString &, const QString &)>
MessageHandler installMessageHandler()
{
#if QT_VERSION >= QT_VERSION_CHECK(5, 0, 0)
    return qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            receive(type, QString::fromLatin1(context.category), text);
        });
#else
    return qInstallMsgHandler([](QtMsgType type, const char *text) {
        receive(type, QString(), QString::fromLocal8Bit(text));
    });
#endif
}

inline void restoreMessageHandler(MessageHandler previous)
{
#if QT_VERSION >= QT_VERSION_CHECK(5, 0, 0)
    qInstallMessageHandler(previous);
#else
    qInstallMsgHandler(previous);
#endif
}

// A row named with printf-style arguments.
template<typename... Args>
QTestData &addRow(const char *format, Args... args)
{
#if QT_VERSION >= QT_VERSION_CHECK(5, 0, 0)
    return QTest::addRow(format, args...);
#else
    return QTest::newRow(qPrintable(QString().sprintf(format, args...)));
#endif
}

// Whether the environment variable `name` is set to something.
inline bool environmentVariableIsSet(const char *name)
{
#if QT_VERSION >= QT_VERSION_CHECK(5, 0, 0)
    return !qEnvironmentVariableIsEmpty(name);
#else
    return !qgetenv(name).isEmpty();
#endif
}

// The environment variable `name` as a decimal number, 0 if it is none.
inline int environmentVariableIntValue(const char *name)
{
#if QT_VERSION >= QT_VERSION_CHECK(5, 0, 0)
    return qEnvironmentVariableIntValue(name);
#else
    return qgetenv(name).toInt();
#endif
}

// The full path of `name` in one of `paths`, or empty.
inline QString findExecutable(const QString &name, const QStringList &paths)
{
#if QT_VERSION >= QT_VERSION_CHECK(5, 0, 0)
    return QStandardPaths::findExecutable(name, paths);
#else
    for (const QString &path : paths) {
        const QFileInfo candidate(path + QLatin1Char('/') + name);
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.absoluteFilePath();
    }
    return QString();
#endif
}

// The full path of `name` on PATH, or empty.
inline QString findExecutable(const QString &name)
{
#if QT_VERSION >= QT_VERSION_CHECK(5, 0, 0)
    return QStandardPaths::findExecutable(name);
#else
    return findExecutable(name, QString::fromLocal8Bit(qgetenv("PATH")).split(QLatin1Char(':')));
#endif
}

inline qint64 processId(const QProcess &process)
{
#if QT_VERSION >= QT_VERSION_CHECK(5, 0, 0)
    return process.processId();
#elif defined(Q_OS_WIN)
    // Qt 4's process handle on Windows is the PROCESS_INFORMATION.
    return process.pid() ? qint64(process.pid()->dwProcessId) : 0;
#else
    return process.pid();
#endif
}

inline qint64 secsSinceEpoch(const QDateTime &time)
{
#if QT_VERSION >= QT_VERSION_CHECK(5, 0, 0)
    return time.toSecsSinceEpoch();
#else
    return time.toTime_t();
#endif
}

// Sets the file's modification time to `secs` after the epoch.
inline bool setModificationTime(const QString &path, qint64 secs)
{
#if QT_VERSION >= QT_VERSION_CHECK(5, 0, 0)
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
        && file.setFileTime(QDateTime::fromSecsSinceEpoch(secs), QFileDevice::FileModificationTime);
#else
    // Not const: MinGW-w64's utime() takes a pointer to non-const.
    struct utimbuf times = {time_t(secs), time_t(secs)};
    return ::utime(QFile::encodeName(path).constData(), &times) == 0;
#endif
}

} // namespace compat

#endif // QTCOMPAT_H
