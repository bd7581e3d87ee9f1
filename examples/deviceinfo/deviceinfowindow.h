// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

#ifndef DEVICEINFOWINDOW_H
#define DEVICEINFOWINDOW_H

#include "vostrelinfo.h"

#include <QMetaType>
#include <QPointer>
#include <QSharedPointer>
#include <QThread>
#include <QWidget>

class QLabel;
class QListWidget;
class QProgressBar;

// A queued signal copies its arguments through Qt's meta-type system, by the
// name that the signal spells, and a type there needs a default value: the
// reader has none, a shared pointer to it has.
Q_DECLARE_METATYPE(QSharedPointer<VostrelInfo>)

// Reads the build-info file of one device on a thread of its own, then hands
// the reader over with resultReady() and ends. The read blocks for as long as
// the device takes to answer, which for a failing medium may be for ever; a
// thread that nothing else needs, and nothing waits for, can afford to.
class DeviceReader : public QThread
{
    Q_OBJECT

public:
    explicit DeviceReader(const QString &mountPoint, QObject *parent = 0);

signals:
    // Emitted on the reading thread: connect it queued.
    void resultReady(const QString &mountPoint, const QSharedPointer<VostrelInfo> &info);

protected:
    void run();

private:
    QString m_mountPoint;
};

// Shows the build-info file of the device mounted at a folder. Each device is
// read by a DeviceReader: a device that stalls inside a read leaves the window
// alive, a device opened meanwhile shows at once, and the application quits
// while the read still waits.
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
    // The latest read has ended, and the window shows what it found.
    void shown();

private slots:
    void chooseMountPoint();
    void showInfo(const QString &mountPoint, const QSharedPointer<VostrelInfo> &info);

private:
    QLabel *addField(const char *name, const QString &label);

    // The latest read; null once it has reported.
    QPointer<DeviceReader> m_reader;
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
