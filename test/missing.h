// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

#ifndef MISSING_H
#define MISSING_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <QtTest>

#include "qtcompat.h"

// Whether this run is CI's, as CI services and .ci/run say through the CI
// variable: there the machine is meant to have all that the suite needs.
inline bool runByCi()
{
    return compat::environmentVariableIsSet("CI");
}

// Leaves a case that this machine lacks something for (a FUSE device,
// libfiu's preload, an unprivileged user): a skip that says so on a
// developer's machine, a failure under CI, where a missing tool must not
// pass unseen. A case that means nothing on a platform skips with COMPAT_SKIP.
#define VOSTREL_SKIP_MISSING(why)                                                                  \
    do {                                                                                           \
        const QString &vostrelWhy_ = (why);                                                        \
        if (runByCi())                                                                             \
            QFAIL(qPrintable(QLatin1String("missing under CI: ") + vostrelWhy_));                  \
        COMPAT_SKIP(qPrintable(vostrelWhy_));                                                      \
    } while (false)

#endif // MISSING_H
