#include "platform/folder_icons.h"

// The style's folders are the system's own here.
QIcon BundledFolderIcon(QStyle::StandardPixmap) {
    return QIcon();
}
