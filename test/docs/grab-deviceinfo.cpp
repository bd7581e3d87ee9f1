// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

// grab-deviceinfo FILE.png MOUNTPOINT
//
// Shows the example's window on the device mounted at MOUNTPOINT, saves its
// picture as FILE.png once it shows the device, and quits: the picture in
// docs/using.md.

#include "deviceinfowindow.h"

#include <QApplication>
#include <QImage>
#include <QStringList>

#include <cstdio>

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
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        (void)std::fprintf(stderr, "usage: grab-deviceinfo FILE.png MOUNTPOINT\n");
        return 2;
    }
    const QString &file = arguments.at(1);

    // The example's own size.
    DeviceInfoWindow window;
    window.resize(480, 360);
    window.show();
    Grabber grabber(&window, file);
    QObject::connect(&window, SIGNAL(shown()), &grabber, SLOT(grab()));
    window.open(arguments.at(2));
    const int status = app.exec();
    if (!grabber.saved()) {
        (void)std::fprintf(stderr, "grab-deviceinfo: could not save %s\n", qPrintable(file));
        return 1;
    }
    return status;
}

#include "grab-deviceinfo.moc"
