#pragma once

#include "files/safe_save.h"
#include "platform/system_services.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

// Records everything the window asks of the system and answers every question as the test
// says beforehand, so no test ever waits on a modal box.
class FakeServices : public SystemServices {
public:
    struct Box {
        QString caption;
        QString text;
        unsigned flags;
    };
    struct Copy {
        QString source;
        QString target;
        bool failIfExists;
    };

    QString executablePath;
    QSize screen{1920, 1080};
    bool instanceFree = true;
    QList<int> answers;         // taken in order by each message box; IDOK when none is left
    QStringList openFileNames;  // taken in order by each open-file dialog; "" = cancel
    std::function<void()> onPump; // runs inside ProcessMessages
    std::function<void()> onBeep; // runs inside MessageBeep, after it is recorded
    bool copyForReal = false;     // CopyFile copies as the program does, not only records

    QList<unsigned> beeps;
    QList<Box> boxes;
    QStringList errors;
    QStringList shellOpens;
    QList<Copy> copies;
    QStringList claimedNames;
    std::function<void(const QString&)> handOverReceiver; // what the window listens with
    QStringList handedOver;                               // what this instance handed over
    int pumps = 0;

    QString ExecutablePath() const override { return executablePath; }
    void MessageBeep(unsigned type) override {
        beeps.append(type);
        if (onBeep)
            onBeep();
    }
    int MessageBox(QWidget*, const QString& caption, const QString& text, unsigned flags) override {
        boxes.append({caption, text, flags});
        return answers.isEmpty() ? IDOK : answers.takeFirst();
    }
    void ShowError(QWidget*, const QString& message) override { errors.append(message); }
    void ShellOpen(QWidget*, const QString& path) override { shellOpens.append(path); }
    bool CopyFile(const QString& source, const QString& target, bool failIfExists) override {
        copies.append({source, target, failIfExists});
        if (copyForReal)
            SaveCopyOfFile(source, target);
        return true;
    }
    QString GetOpenFileName(QWidget*, const QString&) override {
        return openFileNames.isEmpty() ? QString() : openFileNames.takeFirst();
    }
    QSize ScreenSize() const override { return screen; }
    void ProcessMessages() override {
        ++pumps;
        if (onPump)
            onPump();
    }
    bool ClaimSingleInstance(const QString& name) override {
        claimedNames.append(name);
        return instanceFree;
    }
    void ListenForHandOvers(const QString&, std::function<void(const QString&)> received) override {
        handOverReceiver = std::move(received);
    }
    bool HandOver(const QString&, const QString& text) override {
        handedOver.append(text);
        return true;
    }
};
