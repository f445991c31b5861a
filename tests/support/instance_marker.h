#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

// Whether a running instance holds the single-instance marker: its lock file in the runtime
// folder here, the named mutex on Windows (instance_marker_win.cpp), where there is no such
// folder.
#ifdef Q_OS_WIN
bool InstanceMarkerHeld(const QString& runtimeFolder);
#else
inline bool InstanceMarkerHeld(const QString& runtimeFolder) {
    return QFile::exists(QDir(runtimeFolder).filePath(QStringLiteral("PIXTOMA_3_2023.lock")));
}
#endif
