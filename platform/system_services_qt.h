#pragma once

#include "platform/system_services.h"

#include <memory>

class QLockFile;

// The system services as Qt provides them on every desktop.
class QtSystemServices : public SystemServices {
public:
    QtSystemServices();
    ~QtSystemServices() override;

    QString ExecutablePath() const override;
    void MessageBeep(unsigned type) override;
    int MessageBox(QWidget* owner, const QString& caption, const QString& text,
                   unsigned flags) override;
    void ShowError(QWidget* owner, const QString& message) override;
    void ShellOpen(QWidget* owner, const QString& path) override;
    bool CopyFile(const QString& source, const QString& target, bool failIfExists) override;
    QString GetOpenFileName(QWidget* owner, const QString& filter) override;
    QSize ScreenSize() const override;
    void ProcessMessages() override;
    bool ClaimSingleInstance(const QString& name) override;

private:
    std::unique_ptr<QLockFile> m_instanceLock;
};

// The services of the platform the program runs on.
std::unique_ptr<SystemServices> MakeSystemServices();

// The "Name|*.a;*.b" filter form turned into Qt's "Name (*.a *.b)", pairs joined by ";;".
QString QtFilterFrom(const QString& pipeFilter);
