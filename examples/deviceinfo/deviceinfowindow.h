// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

#ifndef DEVICEINFOWINDOW_H
#define DEVICEINFOWINDOW_H

#include "vostrelinfo.h"

#include <QFutureWatcher>
#include <QSharedPointer>
#include <QWidget>

class QLabel;
class QListWidget;
class QProgressBar;

// Shows the build-info file of the device mounted at a folder. The file is
// read on a thread of Qt's global pool: a device that stalls inside a read
// leaves the window alive.
class DeviceInfoWindow : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceInfoWindow(QWidget *parent = 0);
    ~DeviceInfoWindow();

public slots:
    // Reads the device mounted at `mountPoint`, in the background.
    void open(const QString &mountPoint);

signals:
    // The read has ended, and the window shows what it found.
    void shown();

private slots:
    void chooseMountPoint();
    void showInfo();

private:
    QLabel *addField(const char *name, const QString &label);

    // The reader as the pool's thread made it (a future's result must have a
    // default value, which the reader has not).
    typedef QSharedPointer<VostrelInfo> Reading;
    QFutureWatcher<Reading> m_watcher;
    QString m_mountPoint;
    QLabel *m_location;
    QProgressBar *m_busy;
    QWidget *m_form;
    QLabel *m_message;
    QLabel *m_version;
    QLabel *m_revision;
    QLabel *m_release;
    QLabel *m_target;
    QLabel *m_targetId;
    QLabel *m_memory;
    QListWidget *m_features;
};

#endif // DEVICEINFOWINDOW_H
