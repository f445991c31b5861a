#include "app/library_messages.h"

#include <cstdint>

#include <fcntl.h>
#include <unistd.h>

// Where a sanitizer build writes its reports; absent from other builds.
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

FILE* PointStandardErrorNowhere() {
    // libpng and libtiff print to file descriptor 2 themselves, past any hook of Qt's: it is
    // pointed at /dev/null, and the program keeps a copy of what it was for its own lines.
    const int own = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    FILE* const ownErrors = own >= 0 ? ::fdopen(own, "w") : nullptr;
    if (!ownErrors || nowhere < 0 || ::dup2(nowhere, STDERR_FILENO) < 0) {
        if (ownErrors)
            std::fclose(ownErrors);
        else if (own >= 0)
            ::close(own);
        if (nowhere >= 0)
            ::close(nowhere);
        return stderr;
    }
    ::close(nowhere);
    // Unbuffered, as stderr is: a line is out before the next thing happens.
    std::setvbuf(ownErrors, nullptr, _IONBF, 0);
    if (__sanitizer_set_report_fd)
        __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(own)));
    return ownErrors;
}
