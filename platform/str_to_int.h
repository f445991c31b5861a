#pragma once

#include <QString>

// The standard text-to-integer conversion of the window code: an optional sign and decimal
// digits, nothing else (no blanks, no group separators, no hexadecimal), within 32 bits.
// Anything else throws PixtomaError with a message that quotes the text.
int StrToInt(const QString& text);
