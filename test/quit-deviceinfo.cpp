// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

// quit-deviceinfo MOUNTPOINT CLOSE-FILE
//
// The example's main() with a way out for a test: shows the window on the
// device mounted at MOUNTPOINT, closes it as a user does once the file
// CLOSE-FILE exists, and prints "quit" on its way out of the process, after
// QApplication's destructor, which waits for Qt's global thread pool.
// test-vostrelinfo-example runs it on a device whose read the FUSE fixture
// holds, and sees it quit while the read is still held.

#include "deviceinfowindow.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

// Closes the window once the file exists: the test's word, which it can give
// from another process on every platform. Looked for often, not waited on:
// no time is asked of anyone.
class CloseWhenAsked : public QObject
{
    Q_OBJECT

public:
    CloseWhenAsked(QWidget *window, const QString &file) : m_window(window), m_file(file)
    {
        connect(&m_timer, SIGNAL(timeout()), this, SLOT(look()));
        m_timer.start(20);
    }

private slots:
    void look()
    {
        if (QFile::exists(m_file))
            m_window->close();
    }

private:
    QWidget *m_window;
    QString m_file;
    QTimer m_timer;
};

namespace {

// On the way out nothing is left to tell of a write that failed: the test
// then sees no "quit", and fails.
void sayQuit()
{
    (void)std::fputs("quit\n", stdout);
    (void)std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    // First of all: exit() runs it after what main() makes has gone, and
    // (on Linux) after the statics that Qt makes on demand.
    if (std::atexit(sayQuit) != 0)
        return 3;
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        (void)std::fprintf(stderr, "usage: quit-deviceinfo MOUNTPOINT CLOSE-FILE\n");
        return 2;
    }

    DeviceInfoWindow window;
    window.resize(480, 360);
    window.show();
    window.open(arguments.at(1));
    // cppcheck-suppress unreadVariable ; it works by living: its timer looks for the file
    CloseWhenAsked closer(&window, arguments.at(2));
    return app.exec();
}

#include "quit-deviceinfo.moc"
