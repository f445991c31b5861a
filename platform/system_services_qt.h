#pragma once

#include "platform/system_services.h"

#include <memory>

class HandOverListener;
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
    QRect AvailableScreenArea() const override;
    void ProcessMessages() override;
    bool ClaimSingleInstance(const QString& name) override;
    void ListenForHandOvers(const QString& name,
                            std::function<void(const QString&)> received) override;
    bool HandOver(const QString& name, const QString& text) override;

protected:
    // Set once this process holds the single-instance marker; only then does it listen.
    bool m_instanceClaimed = false;

private:
    std::unique_ptr<QLockFile> m_instanceLock;
    std::unique_ptr<HandOverListener> m_handOvers;
};

// The services of the platform the program runs on.
std::unique_ptr<SystemServices> MakeSystemServices();

// Where the running instance listens for later starts; empty when there is nowhere to. Each
// system has its own, beside MakeSystemServices.
QString HandOverAddress(const QString& name);


// The "Name|*.a;*.b" filter form turned into Qt's "Name (*.a *.b)", pairs joined by ";;".
QString QtFilterFrom(const QString& pipeFilter);
