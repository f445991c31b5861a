#include "app/library_messages.h"

#include <fcntl.h>
#include <io.h>

FILE* PointStandardErrorNowhere() {
    // Qt's own libpng prints its errors to the C runtime's stderr, past any hook of Qt's: that
    // is pointed at NUL, and the program keeps a copy of what it was for its own lines.
    const int errors = _fileno(stderr);
    if (errors < 0)
        return stderr;
    const int own = _dup(errors);
    const int nowhere = _open("NUL", _O_WRONLY);
    FILE* const ownErrors = own >= 0 ? _fdopen(own, "w") : nullptr;
    if (!ownErrors || nowhere < 0 || _dup2(nowhere, errors) < 0) {
        if (ownErrors)
            std::fclose(ownErrors);
        else if (own >= 0)
            _close(own);
        if (nowhere >= 0)
            _close(nowhere);
        return stderr;
    }
    _close(nowhere);
    // Unbuffered, as stderr is: a line is out before the next thing happens.
    std::setvbuf(ownErrors, nullptr, _IONBF, 0);
    return ownErrors;
}
