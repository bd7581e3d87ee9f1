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
#include <QtConcurrentRun>

namespace {

// Runs on a thread of the pool: the constructor blocks for as long as the
// device takes to answer.
QSharedPointer<VostrelInfo> readDevice(const QString &mountPoint)
{
    return QSharedPointer<VostrelInfo>(
        new VostrelInfo(mountPoint, QLatin1String("vostrel-info.txt")));
}

} // namespace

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

    connect(&m_watcher, SIGNAL(finished()), this, SLOT(showInfo()));
}

// Out of line: the watcher's template code stays in this file.
DeviceInfoWindow::~DeviceInfoWindow() { }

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
    // A read still running for another folder goes on, unwatched.
    m_watcher.setFuture(QtConcurrent::run(readDevice, mountPoint));
}

void DeviceInfoWindow::chooseMountPoint()
{
    const QString folder
        = QFileDialog::getExistingDirectory(this, tr("Device's mount point"), m_mountPoint);
    if (!folder.isEmpty())
        open(folder);
}

void DeviceInfoWindow::showInfo()
{
    VostrelInfo &info = *m_watcher.result();
    m_busy->hide();
    if (!info.success()) {
        m_message->setText(tr("No build-info file could be read at %1.")
                               .arg(QDir::toNativeSeparators(m_mountPoint)));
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
