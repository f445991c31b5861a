#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QLocalSocket;

// The running window's end of the hand-over channel: a local server at `address` that takes
// one message a connection (files/hand_over_message.h) and passes its path to `received`.
// It stays usable whatever other programs of the same user do to it: a connection that has
// not sent its whole message within kHandOverWaitMs is dropped, no more than
// kMaxOpenHandOvers are open at once, a message over its bound is refused, and when the
// server stops listening (no file handles left to take a connection, say) or its socket goes
// from the folder, it listens again within a second.
class HandOverListener : public QObject {
public:
    HandOverListener(const QString& address, std::function<void(const QString&)> received);

    bool Listening() const { return m_server.isListening(); }

private:
    // Listens anew at the address, in place of whatever is there: this process holds the
    // single-instance marker, so nothing else of ours listens there.
    void Listen();
    // Once a second: listens again when the server stopped or its socket is no longer the
    // one it made.
    void Watch();
    void TakeConnections();
    // What one connection has sent; done once it is answered or refused.
    struct Received {
        QByteArray bytes;
        bool done = false;
    };
    void Read(QLocalSocket* socket, Received& received);

    QString m_address;
    std::function<void(const QString&)> m_received;
    // The connections open now. Before the server, whose connections count themselves out
    // as they go, the last ones when it goes.
    int m_open = 0;
    QLocalServer m_server;
    QTimer m_watch;
    // What the socket at the address was when the server began listening there; empty while
    // it does not listen.
    QByteArray m_endpoint;
};

// A later start's end: sends `path` to the window listening at `address` and waits for its
// answer. True only when the window took the path; false when none answered within a few
// seconds (it is not there, or hangs).
bool SendHandOver(const QString& address, const QString& path);

// What the system has at a listening server's full name, to tell when it has gone or been
// replaced by another; empty when nothing is there. Each system has its own, beside
// HandOverAddress.
QByteArray HandOverEndpoint(const QString& fullServerName);
