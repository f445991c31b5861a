#include "platform/hand_over_channel.h"

#include "files/hand_over_message.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>

#include <memory>

namespace {

// How long a later start tries to hand its path over: long enough for a window that has just
// taken its lock to listen, for one whose connections are all taken to drop those that say
// nothing, and for one that lost its socket to listen again.
constexpr int kSendPatienceMs = 8000;
constexpr int kWatchIntervalMs = 1000;

} // namespace

HandOverListener::HandOverListener(const QString& address,
                                   std::function<void(const QString&)> received)
    : m_address(address), m_received(std::move(received)) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &HandOverListener::TakeConnections);
    connect(&m_watch, &QTimer::timeout, this, &HandOverListener::Watch);
    m_watch.start(kWatchIntervalMs);
    Listen();
}

void HandOverListener::Listen() {
    m_server.close();
    m_endpoint.clear();
    // A socket a killed instance left behind, or one that is no longer ours to listen on.
    QLocalServer::removeServer(m_address);
    if (m_server.listen(m_address))
        m_endpoint = HandOverEndpoint(m_server.fullServerName());
}

void HandOverListener::Watch() {
    if (!m_server.isListening() || m_endpoint.isEmpty() ||
        HandOverEndpoint(m_server.fullServerName()) != m_endpoint)
        Listen();
}

void HandOverListener::TakeConnections() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        if (m_open >= kMaxOpenHandOvers) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_open;
        connect(socket, &QObject::destroyed, this, [this] { --m_open; });
        socket->setReadBufferSize(kMaxHandOverMessage);
        auto received = std::make_shared<Received>();
        connect(socket, &QLocalSocket::readyRead, this,
                [this, socket, received] { Read(socket, *received); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Whatever it has sent by then, it is done: answered or not, it goes.
        QTimer::singleShot(kHandOverWaitMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0)
            Read(socket, *received);
    }
}

void HandOverListener::Read(QLocalSocket* socket, Received& received) {
    if (received.done)
        return;
    received.bytes.append(socket->readAll());
    const HandOverReading reading = ReadHandOverMessage(received.bytes);
    if (reading.status == HandOverReading::Status::Incomplete)
        return;
    received = {.bytes = {}, .done = true};
    if (reading.status == HandOverReading::Status::Refused) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->write(QByteArray(1, kHandOverTaken));
    socket->disconnectFromServer();
    // After this handler: what the window does with the path may show a box and wait.
    QTimer::singleShot(0, this, [this, path = reading.path] { m_received(path); });
}

bool SendHandOver(const QString& address, const QString& path) {
    const QByteArray message = HandOverMessage(path);
    if (address.isEmpty() || message.isEmpty())
        return false;
    const QDeadlineTimer deadline(kSendPatienceMs);
    do {
        QLocalSocket socket;
        socket.connectToServer(address);
        if (socket.waitForConnected(int(deadline.remainingTime())) &&
            socket.write(message) == message.size()) {
            socket.flush();
            // The answer, or the window closing this connection: one too many, or it lost its
            // socket; the next connection may get through.
            while (socket.bytesAvailable() == 0 &&
                   socket.waitForReadyRead(int(deadline.remainingTime()))) {
            }
            if (socket.bytesAvailable() > 0 && socket.read(1) == QByteArray(1, kHandOverTaken))
                return true;
        }
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return false;
}
