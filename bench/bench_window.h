#pragma once

// What the benchmarks that drive the real window share: system services that make no sound
// and claim no lock, and a folder of pictures to work on.

#include "platform/system_services_qt.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <utility>

// The real services, but the program's folder is the bench's own, the beep is silent and
// the single-instance lock is never taken, so a running Pixtoma does not matter.
class BenchServices : public QtSystemServices {
public:
    explicit BenchServices(QString executable) : m_executable(std::move(executable)) {}
    QString ExecutablePath() const override { return m_executable; }
    void MessageBeep(unsigned) override {}
    bool ClaimSingleInstance(const QString&) override { return true; }

private:
    QString m_executable;
};

// Empty files under camera names and hand-named ones, every one a picture, so a page has a
// line for each and the sort meets the names a photo folder has.
inline void MakeFiles(const QString& folder, int count) {
    for (int i = 0; i < count; ++i) {
        QString name;
        switch (i % 4) {
        case 0:
            name = QStringLiteral("IMG_%1.JPG").arg(i);
            break;
        case 1:
            name = QStringLiteral("img_%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
            break;
        case 2:
            name = QStringLiteral("Holiday %1 beach.png").arg(i);
            break;
        default:
            name = QStringLiteral("scan-%1-page %2.jpg").arg(i % 97).arg(i);
            break;
        }
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot create %s", qPrintable(file.fileName()));
    }
}
