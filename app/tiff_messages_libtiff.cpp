#include "app/library_messages.h"

#include <tiffio.h>

void KeepTiffMessagesOffStderr() {
    // Qt's TIFF reader leaves libtiff's own handlers in place, and they print to stderr. The
    // reader still learns of every failure through its calls' results.
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
}
