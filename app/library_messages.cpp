#include "app/library_messages.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace {

QtMessageHandler g_qtHandler = nullptr;

void DropLibraryMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg)
        return;
    if (g_qtHandler)
        g_qtHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

void KeepLibraryMessagesOffStderr() {
    // The program's own lines are written to stderr directly, never through Qt's messages.
    g_qtHandler = qInstallMessageHandler(DropLibraryMessage);
    KeepTiffMessagesOffStderr();
}
