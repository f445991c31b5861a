// Clips in a build without FFmpeg's libraries: the page takes them, but no copy or still frame
// is made, and the page shows the clip itself.

#include "thumbnails/clip_copy.h"

bool ClipsSupported() {
    return false;
}

ClipCopyResult MakeClipCopy(const QString&, const QString&, const QString&,
                            const std::atomic<bool>&) {
    return ClipCopyResult::Undecodable;
}
