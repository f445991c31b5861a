#pragma once

#include <QByteArray>
#include <QString>

// What a later start sends the running window over the local hand-over channel, and how the
// window reads it: the absolute path in UTF-8, then one NUL byte, which no path holds. With
// the end marked, the window knows the message is whole without waiting for the sender to
// close, and can answer it, so a later start knows whether the window took its path.

// The most a message may be, its NUL included: any path either system can name (32,767
// UTF-16 units, three bytes each in UTF-8 at most) fits, and a window keeps at most
// kMaxOpenHandOvers of them in memory at once.
inline constexpr qsizetype kMaxHandOverMessage = 128 * 1024;
// The window's answer to a whole message it has taken.
inline constexpr char kHandOverTaken = '\x06';
// How long a connection may take to send its whole message before the window drops it: a later
// start sends it at once, so only a connection that says nothing runs into this.
inline constexpr int kHandOverWaitMs = 3000;
// How many connections the window keeps open at once; one more is closed at once.
inline constexpr int kMaxOpenHandOvers = 32;

// The bytes a later start sends for `path`; empty when the path cannot be sent: empty, not
// absolute, holding a NUL or a lone UTF-16 surrogate (which UTF-8 cannot carry), or too long.
QByteArray HandOverMessage(const QString& path);

// What the bytes received so far on one connection are.
struct HandOverReading {
    enum class Status {
        Incomplete, // no end yet: more may come
        Complete,   // one whole message: `path` is what the sender sent
        Refused,    // never a message a sender writes, however it goes on
    };
    Status status = Status::Incomplete;
    QString path;
};

// Reads the bytes received on one connection: Complete only for exactly what HandOverMessage
// writes for a path; Incomplete while no end has come and the bound is not reached (so every
// beginning of a message is); Refused for anything else (bytes after the end, text that is not
// UTF-8, a path that is not absolute, the bound reached without an end).
HandOverReading ReadHandOverMessage(const QByteArray& received);
