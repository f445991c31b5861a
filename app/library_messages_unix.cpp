#include "app/library_messages.h"

#include <QString>
#include <QtGlobal>

#include <cstdint>

#include <fcntl.h>
#include <unistd.h>

// Where a sanitizer build writes its reports; absent from other builds.
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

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
    // libpng and libtiff print to file descriptor 2 themselves, past any hook of Qt's: it is
    // pointed at /dev/null, and the program keeps a copy of what it was for its own lines.
    const int own = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    FILE* const ownErrors = own >= 0 ? ::fdopen(own, "w") : nullptr;
    if (!ownErrors || nowhere < 0 || ::dup2(nowhere, STDERR_FILENO) < 0) {
        if (ownErrors)
            std::fclose(ownErrors);
        if (nowhere >= 0)
            ::close(nowhere);
        return stderr;
    }
    ::close(nowhere);
    // Unbuffered, as stderr is: a line is out before the next thing happens.
    std::setvbuf(ownErrors, nullptr, _IONBF, 0);
    g_ownErrors = ownErrors;
    if (__sanitizer_set_report_fd)
        __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(own)));
    return ownErrors;
}
