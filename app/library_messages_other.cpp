#include "app/library_messages.h"

#include <QString>
#include <QtGlobal>

namespace {

void DropLibraryMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        std::fflush(stderr);
    }
}

} // namespace

// Qt's messages are dropped; a library that writes to stderr itself still does.
FILE* KeepLibraryMessagesOffStderr() {
    qInstallMessageHandler(DropLibraryMessage);
    return stderr;
}
