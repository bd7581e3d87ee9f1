// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

#ifndef FUSEFIXTURE_H
#define FUSEFIXTURE_H

// fixtures/fuse-fixture.py mounted for a test: files that misbehave while
// they are read, and a device whose read stalls until the test lets it go.
// The test's build names the script (VOSTREL_FUSE_FIXTURE_SCRIPT).

#include "qtcompat.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#endif

// The test's own tools (the FUSE file systems, fusermount, the FAT tools)
// run without what fiu-run preloads into the test: its faults are for the
// reader, and its wrappers are built for the test's CPU, which under qemu is
// not the tools' CPU.
inline QProcessEnvironment toolEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(COMPAT_STRING("LD_PRELOAD"));
    environment.remove(COMPAT_STRING("FIU_CTRL_FIFO"));
    environment.remove(COMPAT_STRING("FIU_ENABLE"));
    return environment;
}

// Runs a tool to its end, its output beside the test's, within a minute: its
// exit code, or -1 if it did not start, crashed or hung.
inline int runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(toolEnvironment());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a FUSE file system in the foreground for as long as it lives and
// unmounts it at the end, failed cases included.
class FuseMount
{
public:
    ~FuseMount()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // Lazily: a reader that is still stuck inside must not keep it mounted.
        runTool(COMPAT_STRING("fusermount"),
                {COMPAT_STRING("-u"), COMPAT_STRING("-z"), m_mountpoint});
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Starts `program` and waits for its mount to appear, or for it to give
    // up; on failure `why` says what is missing. Python starts in a fraction
    // of a second, on a loaded machine in several: the minute is a hang
    // guard, not a judgement.
    bool mount(const QString &program, const QStringList &arguments, const QString &mountpoint,
               QString *why)
    {
        if (!isFuseDevice(COMPAT_STRING("/dev/fuse"))) {
            *why = COMPAT_STRING("no FUSE device here: /dev/fuse is missing or no FUSE device");
            return false;
        }
        if (compat::findExecutable(COMPAT_STRING("fusermount")).isEmpty()) {
            *why = COMPAT_STRING("no fusermount here (Debian: fuse3)");
            return false;
        }
        m_mountpoint = mountpoint;
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setProcessEnvironment(toolEnvironment());
        m_process.start(program, arguments);
        if (!m_process.waitForStarted()) {
            *why = program + COMPAT_STRING(" does not start");
            return false;
        }
        QElapsedTimer clock;
        clock.start();
        while (!isMounted()) {
            if (m_process.state() == QProcess::NotRunning || m_process.waitForFinished(20)) {
                *why = program + COMPAT_STRING(" did not mount: ")
                    + QString::fromLocal8Bit(m_process.readAllStandardError().right(300));
                return false;
            }
            if (clock.elapsed() > 60000) {
                *why = program + COMPAT_STRING(" did not mount in a minute");
                return false;
            }
        }
        return true;
    }

private:
    static bool isFuseDevice(const QString &path)
    {
#ifdef Q_OS_LINUX
        // The misc device 10:229, not whatever else is bound at its path.
        struct stat status;
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISCHR(status.st_mode)
            && major(status.st_rdev) == 10 && minor(status.st_rdev) == 229;
#else
        return QFile::exists(path);
#endif
    }

    bool isMounted() const
    {
        // The mount table writes a blank, tab, line feed or backslash in a
        // path as an octal escape.
        QByteArray path = QFile::encodeName(m_mountpoint);
        path.replace('\\', "\\134")
            .replace(' ', "\\040")
            .replace('\t', "\\011")
            .replace('\n', "\\012");
        return readAll(COMPAT_STRING("/proc/self/mounts")).contains(' ' + path + ' ');
    }

    QProcess m_process;
    QString m_mountpoint;
};

// The files of fuse-fixture.py, mounted on a folder of their own for as long
// as the object lives; on Windows, whose programs cannot mount them, by the
// test run, which names the folder.
class FixtureFiles
{
public:
    FixtureFiles()
    {
#ifdef Q_OS_WIN
        m_mountpoint = QString::fromLocal8Bit(qgetenv("VOSTREL_FUSE_MOUNT"));
        if (m_mountpoint.isEmpty())
            m_why = COMPAT_STRING("the test run mounted no FUSE fixture (VOSTREL_FUSE_MOUNT)");
#else
        if (!m_dir.isValid())
            m_why = COMPAT_STRING("no temporary folder to mount the FUSE fixture on");
        else if (m_fuse.mount("/usr/bin/python3", {VOSTREL_FUSE_FIXTURE_SCRIPT, m_dir.path()},
                              m_dir.path(), &m_why))
            m_mountpoint = m_dir.path();
#endif
    }

    // Where they are, or empty where they are not mounted.
    QString mountpoint() const
    {
        return m_mountpoint;
    }
    // Why they are not.
    QString why() const
    {
        return m_why;
    }

    // How each read that the stalling device held since the mount stands, in
    // order: "held", "released" (by releaseStalls()) or "timed out" (by the
    // fixture, after long: no test waits for that).
    QStringList stalls() const
    {
        QStringList states = QString::fromLatin1(readAll(m_mountpoint + COMPAT_STRING("/stalls")))
                                 .split(QLatin1Char('\n'));
        states.removeAll(QString());
        return states;
    }
    // Lets every held read go.
    bool releaseStalls() const
    {
        QFile release(m_mountpoint + COMPAT_STRING("/release-stalls"));
        return release.open(QIODevice::ReadOnly);
    }

private:
    compat::TemporaryDir m_dir;
    FuseMount m_fuse;
    QString m_mountpoint;
    QString m_why;
};

#endif // FUSEFIXTURE_H
