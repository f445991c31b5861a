#include "app/library_messages.h"

// Built without libtiff: the TIFF reader, if there is one, keeps its own messages.
void KeepTiffMessagesOffStderr() {}
