#pragma once

#include <QString>

// Why a file operation failed, in the user's language, from the system's error number
// (errno). Numbers without a text of their own are named by their number, never as an
// "unknown error".
QString SystemErrorText(int error);

// The reason given for a path that is there but is not a regular file (a folder, a pipe, a
// device, a socket): the program reads and replaces only regular files.
QString NotRegularFileText();

// Throws PixtomaError "Nie można <verb> pliku "<path>": <reason>", the form every file error
// of the program takes. `verb` is "otworzyć", "odczytać" or "zapisać".
[[noreturn]] void ThrowFileError(const QString& verb, const QString& path, const QString& reason);
