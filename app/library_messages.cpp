#include "app/library_messages.h"

#include <QString>
#include <QtGlobal>

namespace {

FILE* g_ownErrors = stderr;

void DropLibraryMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(g_ownErrors, "%s\n", qPrintable(text));
        std::fflush(g_ownErrors);
    }
}

} // namespace

FILE* KeepLibraryMessagesOffStderr() {
    qInstallMessageHandler(DropLibraryMessage);
    g_ownErrors = PointStandardErrorNowhere();
    return g_ownErrors;
}
