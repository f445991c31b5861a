#pragma once

#include <QString>

#include <atomic>

// The long edge of a clip's screen-sized copy: sharp on most screens, a few megabytes a minute.
inline constexpr int kClipCopyEdge = 1280;

enum class ClipCopyResult {
    Made,
    Cancelled,   // the cancel flag was set: nothing is left of the copy
    Unreadable,  // the clip cannot be opened
    Undecodable, // it holds no video that can be decoded
    Failed,      // the copy could not be encoded or written
};

// True when this build makes clip copies (it was built with FFmpeg's libraries); without them
// MakeClipCopy does nothing but say so. A clip's still frame comes from DecodePicture.
bool ClipsSupported();

// Writes a copy of the clip at `source` that every browser plays to `target`: MP4 with
// H.264 video (yuv420p, long edge at most kClipCopyEdge, the clip's rate and turn) and AAC
// sound, its index first (+faststart) so that playing starts before the whole file is in.
// The copy is written into `part` and renamed to `target` only once whole: a cancelled,
// failed or killed copy never stands at `target`. The copy is readable by no more users than
// the clip. Only files of the clip kinds are read (never through a network protocol or a list
// naming other files), and `cancelled` is looked at between frames.
ClipCopyResult MakeClipCopy(const QString& source, const QString& part, const QString& target,
                            const std::atomic<bool>& cancelled);
