#include "app/progress_line.h"

#include <io.h>

bool StandardErrorIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}
