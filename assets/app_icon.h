#pragma once

#include <QIcon>

// The application icon in the sizes a window shows (title bars, task bars, dialogs), from
// the pixels compiled into the program, so Qt can pick a sharp image for each.
QIcon PixtomaAppIcon();
