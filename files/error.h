#pragma once

#include <QString>

#include <stdexcept>

// The one error type of the program. Whatever goes wrong inside an event handler (a file
// that cannot be read or written, a number that cannot be read) is thrown as this, carrying
// a message a user can read; the guard around every handler shows it and the window goes on.
class PixtomaError : public std::runtime_error {
public:
    explicit PixtomaError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    QString Message() const { return m_message; }

private:
    QString m_message;
};
