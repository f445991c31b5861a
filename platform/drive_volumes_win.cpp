/*
 * Lists the drive roots in the order Qt reports them, with native separators in the text; path
 * case is ignored.
 */
#include "platform/drive_volumes.h"

#include <QDir>
#include <QFileInfo>

const Qt::CaseSensitivity kVolumePathCase = Qt::CaseInsensitive;

// The drive letters.
std::vector<Volume> ListVolumes() {
    std::vector<Volume> volumes;
    for (const QFileInfo& drive : QDir::drives()) {
        const QString root = drive.absoluteFilePath();
        volumes.push_back({root, QDir::toNativeSeparators(root)});
    }
    return volumes;
}
