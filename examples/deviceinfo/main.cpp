// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

// deviceinfo [MOUNTPOINT]
//
// Shows the build-info file of the device mounted at MOUNTPOINT, or at a
// folder chosen in the window. Each device is read on a thread of its own
// (deviceinfowindow.cpp says why): a device that stalls inside the read
// leaves the window alive, and closing it ends the program even while the
// read still waits. It keeps to the API that Qt 4.8, 5 and 6 share, so that
// one source serves all three.

#include "deviceinfowindow.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() > 2) {
        (void)std::fprintf(stderr, "usage: deviceinfo [MOUNTPOINT]\n");
        return 2;
    }

    DeviceInfoWindow window;
    window.resize(480, 360);
    window.show();
    if (arguments.size() == 2)
        window.open(arguments.at(1));
    return app.exec();
}
