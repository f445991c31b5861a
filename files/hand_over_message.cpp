#include "files/hand_over_message.h"

#include <QDir>

namespace {

// A path the window can enter: absolute, and never one of Qt's own resource paths (":/..."),
// which no start hands over.
bool IsHandOverPath(const QString& path) {
    return !path.isEmpty() && QDir::isAbsolutePath(path) && !path.startsWith(u':') &&
           !path.contains(QChar(u'\0'));
}

} // namespace

QByteArray HandOverMessage(const QString& path) {
    if (!IsHandOverPath(path))
        return {};
    QByteArray message = path.toUtf8();
    // UTF-8 has no form for a lone surrogate: such a path would arrive as another one.
    if (QString::fromUtf8(message) != path || message.size() >= kMaxHandOverMessage)
        return {};
    message.append('\0');
    return message;
}

HandOverReading ReadHandOverMessage(const QByteArray& received) {
    const qsizetype end = received.indexOf('\0');
    if (end < 0) {
        if (received.size() >= kMaxHandOverMessage)
            return {HandOverReading::Status::Refused, {}};
        return {};
    }
    if (end + 1 != received.size() || received.size() > kMaxHandOverMessage)
        return {HandOverReading::Status::Refused, {}};
    const QByteArray bytes = received.first(end);
    const QString path = QString::fromUtf8(bytes);
    if (!IsHandOverPath(path) || path.toUtf8() != bytes)
        return {HandOverReading::Status::Refused, {}};
    return {HandOverReading::Status::Complete, path};
}
