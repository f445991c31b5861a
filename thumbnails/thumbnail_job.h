#pragma once

#include "gallery/left_out.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QThreadPool;

// What to make: the thumbnails of `pictures` (file names in `folder`) with a long edge of at
// most `edge` pixels, and their screen-sized copies (kScreenCopyEdge). A clip among them (by
// its name's kind) gets a poster, its thumbnail from a still frame, and a copy a browser plays
// (clip_copy.h). Taken by value, so a job keeps what it was started with whatever the window
// does meanwhile.
struct ThumbnailRequest {
    QString folder;
    QStringList pictures;
    int edge = 0;
};

// A thumbnail or copy that could not be written, and why, in Polish.
struct ThumbnailFailure {
    QString picture;   // the picture's name in the folder
    bool copy = false; // its screen-sized copy, not its thumbnail
    QString reason;    // "Brak miejsca na dysku", "Nazwa jest zbyt długa", ...
};

// The text in one line whatever it holds: its control characters (and the line and paragraph
// separators) shown as \n, \r, \t or \xHH.
QString OneLineText(const QString& text);

// "NAME: nie udało się zapisać miniatury: REASON" ("kopii ekranowej" for a copy), in one line.
QString FailureText(const ThumbnailFailure& failure);

// How many failures a job keeps with their reasons: the first few say what went wrong; a
// full disk would only repeat itself a thousand times.
inline constexpr int kFailuresKept = 5;

// What a job did. Every picture is counted once in the first four, for its thumbnail and its
// copy together.
struct ThumbnailCounts {
    int written = 0;        // its thumbnail or its copy (or both) written, nothing failed
    int upToDate = 0;       // thumbnail and copy newer than the picture, of their sizes, were there
    int skipped = 0;        // the picture cannot be decoded, is gone, or its name has no thumbnail
    NamedCount unreadable;  // of the skipped: there, but it could not be read
    NamedCount undecodable; // of the skipped: read, but not decoded as a picture or clip
    int failed = 0;         // decoded, but its thumbnail or its copy could not be written
    int removed = 0;        // thumbnails and copies Pixtoma made whose picture is gone
    bool refused = false;   // "miniatury" is a link or not a folder: nothing was written there
    bool copiesRefused = false;       // "miniatury/ekran" is: thumbnails were made, copies not
    QString refusal;                  // why a folder was refused, in Polish
    QList<ThumbnailFailure> failures; // the first kFailuresKept, in the order they came
};

// Makes the thumbnails of one page in the folder's "miniatury" subfolder, and a screen-sized
// copy of each picture in "miniatury/ekran", both from one decode, on a pool of as many
// threads as the machine has cores. Before the first picture it removes, in each folder, what
// a killed run left half-written and the files it made earlier whose picture is gone. A file
// newer than its picture and made for the same edge is kept; a picture that cannot be decoded
// gets neither; each file is written whole or not at all; a folder is created only when there
// is a file to write in it. See thumbnail_files.h for how made files are known.
class ThumbnailJob {
public:
    // Called from the pool's threads, one call at a time and in order: first (0, total)
    // once the old files are dealt with, then once for each picture done, whatever became of
    // it. Not called for pictures left undone by Cancel.
    using Progress = std::function<void(int done, int total)>;
    // Called from the pool's threads as a picture or clip is begun, with its name.
    using Begun = std::function<void(const QString& name)>;

    explicit ThumbnailJob(ThumbnailRequest request, Progress progress = {}, Begun begun = {});
    // Cancels and waits.
    ~ThumbnailJob();
    ThumbnailJob(const ThumbnailJob&) = delete;
    ThumbnailJob& operator=(const ThumbnailJob&) = delete;

    // Starts the work and returns at once. A job runs once: Start or Run.
    void Start();
    // Does the work with the calling thread as one of the workers and returns when it is
    // over (or cancelled from another thread).
    void Run();
    // Asks the work to stop: no picture is begun after this, the ones being made are finished
    // (or dropped whole). Returns at once.
    void Cancel();
    // Returns when no thread works for the job any more.
    void Wait();
    bool IsRunning() const;
    int Total() const;
    // Final once Wait has returned.
    ThumbnailCounts Counts() const;

private:
    bool StartWorkers(bool callerWorks);

    struct State;
    std::unique_ptr<State> m_state;
    std::unique_ptr<QThreadPool> m_pool;
};

// Runs a job to its end (ThumbnailJob::Run): for the command line and benchmarks.
ThumbnailCounts MakeThumbnails(ThumbnailRequest request,
                               const ThumbnailJob::Progress& progress = {},
                               const ThumbnailJob::Begun& begun = {});
