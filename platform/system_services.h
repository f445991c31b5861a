#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

// Windows message-box flags and answers, kept with their system values because the window
// code speaks in them and tests check them.
inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_YESNO = 0x04;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr int IDOK = 1;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Everything the main window asks of the operating system. The window receives one of these
// when it is built: the program passes the real one, tests pass a fake that records every call
// and answers every question, so no test ever waits on a modal box.
class SystemServices {
public:
    virtual ~SystemServices() = default;

    // Full path of the running executable; the templates lie beside it.
    virtual QString ExecutablePath() const = 0;
    // The system's information (or other) sound; the result does not matter.
    virtual void MessageBeep(unsigned type) = 0;
    // A modal message box; returns the button pressed (IDOK, IDYES, IDNO).
    virtual int MessageBox(QWidget* owner, const QString& caption, const QString& text,
                           unsigned flags) = 0;
    // The standard error report: shows an error's own message with one OK button.
    virtual void ShowError(QWidget* owner, const QString& message) = 0;
    // Hands a file or folder to the program the desktop associates with it; never waits.
    virtual void ShellOpen(QWidget* owner, const QString& path) = 0;
    // Copies a file; an existing target is replaced unless failIfExists. False when
    // failIfExists and the target is there; throws PixtomaError saying why when the copy
    // fails, in which case a target that was there stays whole.
    virtual bool CopyFile(const QString& source, const QString& target, bool failIfExists) = 0;
    // The open-file dialog; filter in the "Name|*.ext" form. Empty when the user cancels.
    virtual QString GetOpenFileName(QWidget* owner, const QString& filter) = 0;
    // Size in pixels of the primary screen.
    virtual QSize ScreenSize() const = 0;
    // The part of the primary screen a window may take: without the desktop's panels. The
    // whole screen where the system does not say.
    virtual QRect AvailableScreenArea() const { return {QPoint(0, 0), ScreenSize()}; }
    // Lets the window process the events that are waiting, once.
    virtual void ProcessMessages() = 0;
    // Takes the named single-instance marker for the life of the process. False when another
    // running instance holds it already; true when it is ours or cannot be made at all.
    virtual bool ClaimSingleInstance(const QString& name) = 0;
    // Once this instance holds the marker: `received` gets each text a later start hands over,
    // on the user-interface thread. Only a process of the same user can hand one over.
    virtual void ListenForHandOvers(const QString& name,
                                    std::function<void(const QString&)> received) = 0;
    // From a later start, while another instance holds the marker: hands it `text`. False when
    // no instance took it.
    virtual bool HandOver(const QString& name, const QString& text) = 0;
};
