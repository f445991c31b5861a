#pragma once

#include <QIcon>

// The application icon with every rendered size from the embedded resources,
// so Qt can pick a sharp image for title bars, task bars and dialogs alike.
QIcon PixtomaAppIcon();
