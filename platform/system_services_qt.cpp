#include "platform/system_services_qt.h"

#include "files/safe_save.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

using namespace Qt::StringLiterals;

// Defined here because the unique_ptr members need the full QLockFile and QLocalServer types,
// which the header only declares.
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
    PixtomaMessageBox box(owner, caption, text, flags);
    box.exec();
    // The buttons are added by role, so the value exec returns is not one of the Windows answers;
    // Answer works it out from the button clicked.
    return box.Answer();
}

void QtSystemServices::ShowError(QWidget* owner, const QString& message) {
    PixtomaMessageBox box(owner, QStringLiteral("Pixtoma"), message, MB_ICONERROR);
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
    // Without a primary screen the size is empty, and callers get that instead of a crash on a
    // null pointer.
    return screen ? screen->size() : QSize();
}

QRect QtSystemServices::AvailableScreenArea() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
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
        // QLockFile unlocks in its destructor, so the lock has to move into the object to outlast
        // this call.
        m_instanceLock = std::move(lock);
        m_instanceClaimed = true;
        return true;
    }
    // Only LockFailedError means that someone else holds the lock. Any other error lets the
    // program start, but m_instanceClaimed stays false and this instance will not listen for
    // hand-overs.
    return lock->error() != QLockFile::LockFailedError;
}

void QtSystemServices::ListenForHandOvers(const QString& name,
                                          std::function<void(const QString&)> received) {
    const QString address = HandOverAddress(name);
    if (!m_instanceClaimed || address.isEmpty())
        return;
    m_handOvers = std::make_unique<QLocalServer>();
    m_handOvers->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_handOvers->listen(address)) {
        // A socket a killed instance left behind. Ours to remove: we hold the marker, so no
        // live instance listens there.
        QLocalServer::removeServer(address);
        if (!m_handOvers->listen(address)) {
            m_handOvers.reset();
            return;
        }
    }
    QLocalServer* server = m_handOvers.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [server, received] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            // One text a connection, whole when the other side has closed it.
            auto text = std::make_shared<QByteArray>();
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, text] {
                text->append(socket->readAll());
                if (text->size() > kMaxHandOver) {
                    text->clear();
                    socket->abort();
                }
            });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, [socket, text, received] {
                text->append(socket->readAll());
                socket->deleteLater();
                if (!text->isEmpty() && text->size() <= kMaxHandOver)
                    received(HandOverText(*text));
            });
        }
    });
}

bool QtSystemServices::HandOver(const QString& name, const QString& text) {
    const QString address = HandOverAddress(name);
    if (address.isEmpty())
        return false;
    QLocalSocket socket;
    // The running instance takes its lock a moment before it listens: a start in between
    // waits for it, a little.
    for (int attempt = 0; attempt < 30; ++attempt) {
        socket.connectToServer(address);
        if (socket.waitForConnected(1000))
            break;
        QThread::msleep(100);
    }
    if (socket.state() != QLocalSocket::ConnectedState)
        return false;
    socket.write(HandOverBytes(text));
    if (!socket.waitForBytesWritten(5000))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(5000);
    return true;
}

// "Pictures|*.jpg;*.png|All|*.*" becomes "Pictures (*.jpg *.png);;All (*.*)".
QString QtFilterFrom(const QString& pipeFilter) {
    const QStringList parts = pipeFilter.split(u'|');
    QStringList filters;
    // Steps through name and pattern pairs; a last name without patterns is left out.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        // Trimming can leave blanks empty, as in "*.jpg; ;*.png". A pair with no pattern left is
        // skipped.
        patterns.removeAll(QString());
        if (patterns.isEmpty())
            continue;
        const QString name = parts[i].trimmed();
        const QString joined = patterns.join(u' ');
        // Both arguments go in with one call, so a "%2" inside a name is not taken for a
        // placeholder.
        filters.append(name.isEmpty() ? joined : u"%1 (%2)"_s.arg(name, joined));
    }
    return filters.join(u";;"_s);
}
