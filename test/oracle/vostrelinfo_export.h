// SPDX-FileCopyrightText: 2026 The VostrelInfo authors
// SPDX-License-Identifier: MIT

// Release 1.0.0's reader (commit fae667e), the oracle of test-vostrelinfo-oracle: never change it.

#ifndef VOSTRELINFO_EXPORT_H
#define VOSTRELINFO_EXPORT_H

#include <QtGlobal>

// In the style of Qt's own library template, for every build that takes the
// reader in: a static library, or sources compiled into a program, define
// VOSTRELINFO_STATIC; the shared library defines VOSTRELINFO_LIBRARY while it
// builds and exports the reader alone.
#if defined(VOSTRELINFO_STATIC)
#define VOSTRELINFO_EXPORT
#elif defined(VOSTRELINFO_LIBRARY)
#define VOSTRELINFO_EXPORT Q_DECL_EXPORT
#else
#define VOSTRELINFO_EXPORT Q_DECL_IMPORT
#endif

#endif // VOSTRELINFO_EXPORT_H
