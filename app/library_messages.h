#pragma once

#include <cstdio>

// `pixtoma --page` promises one line on stderr per failure, in its own words. The libraries
// under it have words of their own for every damaged picture: Qt's image readers through Qt's
// messages, libpng's errors and libtiff's warnings straight to stderr. From this call on they
// all go nowhere, for the whole process, and the program's own lines go to the returned
// stream, which is what stderr was. A fatal message of Qt, which ends the process, and a
// sanitizer's report in a sanitizer build still reach it.
FILE* KeepLibraryMessagesOffStderr();

// The system's part of it: points the process's stderr at nothing and returns a stream to what
// it was, unbuffered as stderr is; stderr itself where that cannot be done.
FILE* PointStandardErrorNowhere();
