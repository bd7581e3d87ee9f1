// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

#include "deviceinfowindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// A name of its own: C++98, which the example keeps to on Qt 4, takes no ">>"
// closing two template argument lists.
typedef QSharedPointer<VostrelInfo> Reading;

} // namespace

DeviceReader::DeviceReader(const QString &mountPoint, QObject *parent)
    : QThread(parent), m_mountPoint(mountPoint)
{ }

void DeviceReader::run()
{
    const Reading info(new VostrelInfo(m_mountPoint, QLatin1String("vostrel-info.txt")));
    emit resultReady(m_mountPoint, info);
}

DeviceInfoWindow::DeviceInfoWindow(QWidget *parent)
    : QWidget(parent), m_location(new QLabel(tr("Choose the folder where a device is mounted."))),
      m_busy(new QProgressBar), m_form(new QWidget), m_message(new QLabel)
{
    setWindowTitle(tr("Device build info"));

    QPushButton *choose = new QPushButton(tr("Choose device..."));
    connect(choose, SIGNAL(clicked()), this, SLOT(chooseMountPoint()));
    QHBoxLayout *top = new QHBoxLayout;
    top->addWidget(m_location, 1);
    top->addWidget(choose);

    // No range: a busy indicator, for as long as the read runs.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->hide();
    m_message->setWordWrap(true);
    m_message->hide();

    new QFormLayout(m_form);
    m_version = addField("version", tr("Version:"));
    m_revision = addField("revision", tr("Revision:"));
    m_release = addField("release", tr("Release:"));
    m_target = addField("target", tr("Target:"));
    m_targetId = addField("targetId", tr("Target id:"));
    m_memory = addField("memory", tr("Memory:"));
    m_features = new QListWidget;
    m_features->setObjectName(QLatin1String("features"));
    static_cast<QFormLayout *>(m_form->layout())->addRow(tr("Features:"), m_features);
    m_form->hide();

    QVBoxLayout *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_busy);
    layout->addWidget(m_message);
    layout->addWidget(m_form, 1);

    // Before the first queued connection, on every Qt: a connection made
    // with SIGNAL() and SLOT() registers no argument's type.
    qRegisterMetaType<Reading>();
}

DeviceInfoWindow::~DeviceInfoWindow()
{
    // A read that still waits for its device outlives the window: deleting
    // a QThread that still runs is fatal (qFatal on Qt 5 and 6), and the
    // window deletes its children. Without a parent the reader still deletes
    // itself once its read returns. One that never returns is left, on
    // purpose, to the process's exit: nothing waits for it, and the exit ends
    // its thread where it waits.
    const QList<DeviceReader *> readers = findChildren<DeviceReader *>();
    for (int i = 0; i < readers.size(); ++i)
        readers.at(i)->setParent(0);
}

QLabel *DeviceInfoWindow::addField(const char *name, const QString &label)
{
    QLabel *value = new QLabel;
    value->setObjectName(QLatin1String(name));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    static_cast<QFormLayout *>(m_form->layout())->addRow(label, value);
    return value;
}

void DeviceInfoWindow::open(const QString &mountPoint)
{
    m_mountPoint = mountPoint;
    m_location->setText(QDir::toNativeSeparators(mountPoint));
    m_form->hide();
    m_message->hide();
    m_busy->show();
    // A thread of its own for every read, and none of a pool's: the read
    // holds its thread for as long as the device takes, so that thread must
    // be one that nothing else needs or waits for. Qt's global pool is not:
    // Qt's own work queues there too (on Qt 6.4 the raster paint engine's,
    // so that painting the busy indicator would wait behind a stalled read),
    // and QCoreApplication's destructor waits for it, so that quitting would
    // wait for the device. A pool of the window's own would queue a second
    // device behind a stalled one once its threads were taken: one thread,
    // on one CPU.
    // The window's child while both live, so that the reads under way are
    // the window's to find (findChildren()); see the destructor.
    DeviceReader *reader = new DeviceReader(mountPoint, this);
    // The result comes back to the window's thread, queued: widgets are the
    // GUI thread's alone.
    connect(reader, SIGNAL(resultReady(QString, QSharedPointer<VostrelInfo>)), this,
            SLOT(showInfo(QString, QSharedPointer<VostrelInfo>)), Qt::QueuedConnection);
    // Deleted once run() has returned, and not before (see the destructor).
    connect(reader, SIGNAL(finished()), reader, SLOT(deleteLater()));
    // A read still running for another folder goes on, and its result will
    // be dropped.
    m_reader = reader;
    reader->start();
}

void DeviceInfoWindow::chooseMountPoint()
{
    const QString folder
        = QFileDialog::getExistingDirectory(this, tr("Device's mount point"), m_mountPoint);
    // A cancelled dialog returns an empty string: the window stays as it was.
    if (!folder.isEmpty())
        open(folder);
}

void DeviceInfoWindow::showInfo(const QString &mountPoint, const Reading &reading)
{
    // A read that a later open() replaced reports too, perhaps long after:
    // the window shows the latest device alone.
    if (sender() != m_reader)
        return;
    m_reader = 0;
    VostrelInfo &info = *reading;
    m_busy->hide();
    if (!info.success()) {
        m_message->setText(tr("No build-info file could be read at %1.")
                               .arg(QDir::toNativeSeparators(mountPoint)));
        m_message->show();
        emit shown();
        return;
    }
    m_version->setText(info.version());
    m_revision->setText(info.revision());
    m_release->setText(info.release());
    m_target->setText(info.target());
    m_targetId->setText(info.targetID());
    m_memory->setText(info.ram() > 0 ? tr("%1 MiB").arg(info.ram()) : tr("not given"));
    m_features->clear();
    const QStringList features = info.features().split(QLatin1Char(':'));
    for (int i = 0; i < features.size(); ++i) {
        if (!features.at(i).isEmpty())
            m_features->addItem(features.at(i));
    }
    m_form->show();
    emit shown();
}
