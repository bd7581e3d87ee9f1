// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

// deviceinfo [--grab FILE.png] [MOUNTPOINT]
//
// Shows the build-info file of the device mounted at MOUNTPOINT, or at a
// folder chosen in the window. --grab saves the window as a picture once it
// shows the device, and quits.

#include "deviceinfowindow.h"

#include <QApplication>
#include <QImage>
#include <QStringList>

#include <cstdio>

// Saves a widget's picture when asked, then ends the application.
class Grabber : public QObject
{
    Q_OBJECT

public:
    Grabber(QWidget *widget, const QString &file) : m_widget(widget), m_file(file), m_saved(false)
    { }
    bool saved() const { return m_saved; }

public slots:
    void grab()
    {
        QImage image(m_widget->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
        m_widget->render(&image);
        m_saved = image.save(m_file, "PNG");
        QApplication::quit();
    }

private:
    QWidget *m_widget;
    QString m_file;
    bool m_saved;
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    QString grabFile;
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--grab")) {
        grabFile = arguments.at(1);
        arguments = arguments.mid(2);
    }
    if (arguments.size() > 1 || (!grabFile.isEmpty() && arguments.isEmpty())) {
        std::fprintf(stderr, "usage: deviceinfo [--grab FILE.png] [MOUNTPOINT]\n");
        return 2;
    }

    DeviceInfoWindow window;
    window.resize(480, 360);
    window.show();
    Grabber grabber(&window, grabFile);
    if (!grabFile.isEmpty())
        QObject::connect(&window, SIGNAL(shown()), &grabber, SLOT(grab()));
    if (!arguments.isEmpty())
        window.open(arguments.first());
    const int status = app.exec();
    if (!grabFile.isEmpty() && !grabber.saved()) {
        std::fprintf(stderr, "deviceinfo: could not save %s\n", qPrintable(grabFile));
        return 1;
    }
    return status;
}

#include "main.moc"
