#include "platform/system_services_qt.h"

#include "platform/open_dialog.h"
#include "templates/safe_save.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLockFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>

QtSystemServices::QtSystemServices() = default;
QtSystemServices::~QtSystemServices() = default;

QString QtSystemServices::ExecutablePath() const {
    return QCoreApplication::applicationFilePath();
}

void QtSystemServices::MessageBeep(unsigned) {
    QApplication::beep();
}

int QtSystemServices::MessageBox(QWidget* owner, const QString& caption, const QString& text,
                                 unsigned flags) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        icon = QMessageBox::Critical;
        break;
    case MB_ICONWARNING:
        icon = QMessageBox::Warning;
        break;
    case MB_ICONINFORMATION:
        icon = QMessageBox::Information;
        break;
    default:
        break;
    }
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, owner);
    if ((flags & 0x0F) == MB_YESNO) {
        QPushButton* yes = box.addButton(QStringLiteral("Tak"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("Nie"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == no ? IDNO : IDYES;
    }
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
    return IDOK;
}

void QtSystemServices::ShowError(QWidget* owner, const QString& message) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Pixtoma"), message,
                    QMessageBox::NoButton, owner);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

void QtSystemServices::ShellOpen(QWidget*, const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtSystemServices::CopyFile(const QString& source, const QString& target, bool failIfExists) {
    if (failIfExists && QFile::exists(target))
        return false;
    SaveCopyOfFile(source, target);
    return true;
}

QString QtSystemServices::GetOpenFileName(QWidget* owner, const QString& filter) {
    return QFileDialog::getOpenFileName(owner, QString(), QString(), QtFilterFrom(filter));
}

QSize QtSystemServices::ScreenSize() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

void QtSystemServices::ProcessMessages() {
    QCoreApplication::processEvents();
}

bool QtSystemServices::ClaimSingleInstance(const QString& name) {
    // The lock lives in the user's own runtime folder (0700), where no other user can take
    // the name first. The system frees it when the process ends, killed or not: a lock whose
    // process is gone is taken over, a live one never is, however old.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return true;
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(name + QStringLiteral(".lock")));
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_instanceLock = std::move(lock);
        return true;
    }
    return lock->error() != QLockFile::LockFailedError;
}
