#include "thumbnails/thumbnail_job.h"

#include "files/error.h"
#include "files/paths.h"
#include "files/safe_save.h"
#include "thumbnails/file_stamp.h"
#include "thumbnails/made_list.h"
#include "thumbnails/make_thumbnail.h"
#include "thumbnails/photo_info.h"
#include "thumbnails/thumbnail_files.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <mutex>

namespace {

enum class Outcome { Written, UpToDate, Skipped, Failed };

// One folder the job writes into ("miniatury" for the thumbnails, "miniatury/ekran" for the
// screen-sized copies) and what it knows of the files it made there.
struct OutputFolder {
    QString path;
    QString listPath;
    int edge = 0;
    OutputFolder* parent = nullptr; // made first when this one is made

    // Written by Prepare only, read by every worker after it.
    QHash<QString, int> made;
    bool refused = false; // a link or not a folder: nothing is written there

    // Under the job's folderMutex.
    bool exists = false;
    QFile list; // this run's appends
};

} // namespace

struct ThumbnailJob::State {
    ThumbnailRequest request;
    Progress progress;
    OutputFolder thumbnails;
    OutputFolder copies;

    std::atomic<bool> cancelled{false};
    std::atomic<int> next{0};
    std::atomic<int> workersLeft{0};
    std::once_flag prepared;

    QMutex progressMutex; // keeps the progress calls in order
    int done = 0;

    QMutex folderMutex; // the folders' creation and the lists' appends

    mutable QMutex countsMutex;
    ThumbnailCounts counts;

    void Work();
    void Prepare(OutputFolder& folder);
    bool ReadList(OutputFolder& folder, MadeList& read);
    static void RemoveLeftoverParts(const OutputFolder& folder);
    bool Prune(OutputFolder& folder);
    static void Compact(OutputFolder& folder);
    Outcome MakeOne(const QString& picture);
    bool IsUpToDate(const OutputFolder& folder, const QString& name,
                    const FileStamp& picture) const;
    bool Write(OutputFolder& folder, const QString& name, const QImage& image);
    static bool EnsureFolder(OutputFolder& folder);
    bool RecordMade(OutputFolder& folder, const QString& name);
    void CloseLists();
    void ReportDone(Outcome outcome);
};

void ThumbnailJob::State::RemoveLeftoverParts(const OutputFolder& folder) {
    QDirIterator entries(folder.path, QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        // A part file is only ever ours, and whole or not it is never the thumbnail. The
        // next save of its thumbnail would remove it as well, but its picture may be gone.
        if (SafeSave::IsTemporaryName(entries.fileName(), IsThumbnailName))
            SafeSave::RemoveLeftover(entries.filePath());
    }
}

// What a killed run left and what Pixtoma made for pictures that are gone are dealt with
// before the first picture: read the list, prune it (and the files) of the gone, and write it
// anew when that leaves it shorter.
void ThumbnailJob::State::Prepare(OutputFolder& folder) {
    MadeList read;
    if (!ReadList(folder, read))
        return;
    folder.made = std::move(read.made);
    bool changed = read.HasWaste();
    if (read.unfinished) {
        RemoveLeftoverParts(folder);
        changed = true;
    }
    if (Prune(folder) || changed)
        Compact(folder);
}

// False when there is no list to go on: no folder, no list in it, or a folder or list that
// is refused.
bool ThumbnailJob::State::ReadList(OutputFolder& folder, MadeList& read) {
    const FileStamp stamp = StampOf(folder.path, false);
    if (!stamp.exists)
        return false;
    if (stamp.link || !QFileInfo(folder.path).isDir()) {
        folder.refused = true;
        return false;
    }
    folder.exists = true;
    // Without a list nothing here is ours: no part file either, as a run lists a name before
    // it writes anything.
    const FileStamp listStamp = StampOf(folder.listPath, false);
    if (!listStamp.exists)
        return false;
    QFile file(folder.listPath);
    if (!listStamp.regular || !file.open(QIODevice::ReadOnly)) {
        folder.refused = true;
        return false;
    }
    read = ParseMadeList(file.readAll());
    return true;
}

// Our files of pictures that are gone go, and their lines with them. True when a line went.
bool ThumbnailJob::State::Prune(OutputFolder& folder) {
    const QSet<QString> pictures(request.pictures.cbegin(), request.pictures.cend());
    int removed = 0;
    bool changed = false;
    for (auto it = folder.made.begin(); it != folder.made.end();) {
        const QString picture = PictureOfThumbnail(it.key());
        bool keep = true;
        if (!pictures.contains(picture) &&
            !StampOf(JoinPath(request.folder, picture), true).exists) {
            const QString made = JoinPath(folder.path, it.key());
            if (QFile::remove(made))
                ++removed;
            keep = StampOf(made, false).exists;
        }
        changed = changed || !keep;
        it = keep ? std::next(it) : folder.made.erase(it);
    }
    QMutexLocker lock(&countsMutex);
    counts.removed += removed;
    return changed;
}

void ThumbnailJob::State::Compact(OutputFolder& folder) {
    // Saved whole or not at all, the last buffered bytes checked too.
    try {
        SafeSave save(folder.listPath);
        save.Write(CompactMadeList(folder.made));
        save.Commit();
    } catch (const PixtomaError&) {
        folder.refused = true;
    }
}

bool ThumbnailJob::State::EnsureFolder(OutputFolder& folder) {
    // Called with folderMutex held.
    if (folder.exists)
        return true;
    if (folder.parent && !EnsureFolder(*folder.parent))
        return false;
    QDir().mkdir(folder.path);
    const QFileInfo info(folder.path);
    folder.exists = !info.isSymLink() && info.isDir();
    return folder.exists;
}

bool ThumbnailJob::State::RecordMade(OutputFolder& folder, const QString& name) {
    // The name is on the list before its file is written: whatever a kill leaves behind is
    // then known as ours.
    QMutexLocker lock(&folderMutex);
    if (folder.refused || !EnsureFolder(folder))
        return false;
    if (!folder.list.isOpen()) {
        if (QFileInfo(folder.listPath).isSymLink())
            return false;
        folder.list.setFileName(folder.listPath);
        if (!folder.list.open(QIODevice::WriteOnly | QIODevice::Append) ||
            folder.list.write(kMadeRunOpens) != 2)
            return false;
    }
    const QByteArray line = MadeLine(folder.edge, name);
    return folder.list.write(line) == line.size() && folder.list.flush();
}

void ThumbnailJob::State::CloseLists() {
    QMutexLocker lock(&folderMutex);
    for (OutputFolder* folder : {&thumbnails, &copies}) {
        if (folder->list.isOpen()) {
            folder->list.write(kMadeRunCloses);
            folder->list.close();
        }
    }
}

bool ThumbnailJob::State::IsUpToDate(const OutputFolder& folder, const QString& name,
                                     const FileStamp& picture) const {
    const FileStamp made = StampOf(JoinPath(folder.path, name), false);
    if (!made.regular || made.size == 0)
        return false;
    const auto edge = folder.made.constFind(name);
    if (edge != folder.made.cend() && edge.value() != folder.edge)
        return false;
    return made.modified > picture.modified;
}

bool ThumbnailJob::State::Write(OutputFolder& folder, const QString& name, const QImage& image) {
    const QByteArray bytes = EncodeWebp(image);
    if (bytes.isEmpty() || !RecordMade(folder, name))
        return false;
    // Not synced: a thumbnail lost to a crash of the system is made again by the next run.
    try {
        SafeSave save(JoinPath(folder.path, name), {.sync = false, .releaseReplacedLater = false});
        save.Write(bytes);
        save.Commit();
        return true;
    } catch (const PixtomaError&) {
        return false;
    }
}

Outcome ThumbnailJob::State::MakeOne(const QString& picture) {
    // The thumbnail and the copy share the name: the page finds both from the picture's.
    const QString name = ThumbnailName(picture);
    if (!IsThumbnailName(name))
        return Outcome::Skipped;
    const QString source = JoinPath(request.folder, picture);
    const FileStamp stamp = StampOf(source, true);
    if (!stamp.regular)
        return Outcome::Skipped;
    const bool thumbnail = !IsUpToDate(thumbnails, name, stamp);
    const bool copy = !copies.refused && !IsUpToDate(copies, name, stamp);
    if (!thumbnail && !copy)
        return Outcome::UpToDate;
    // One decode for both, at the larger of the two sizes.
    QList<int> edges;
    if (thumbnail)
        edges.append(thumbnails.edge);
    if (copy)
        edges.append(copies.edge);
    const QList<QImage> images = DecodeForEdges(source, edges);
    if (images.isEmpty())
        return Outcome::Skipped;
    bool written = true;
    if (thumbnail)
        written = Write(thumbnails, name, images.first());
    if (copy)
        written = Write(copies, name, images.last()) && written;
    return written ? Outcome::Written : Outcome::Failed;
}

void ThumbnailJob::State::ReportDone(Outcome outcome) {
    {
        QMutexLocker lock(&countsMutex);
        switch (outcome) {
        case Outcome::Written:
            ++counts.written;
            break;
        case Outcome::UpToDate:
            ++counts.upToDate;
            break;
        case Outcome::Skipped:
            ++counts.skipped;
            break;
        case Outcome::Failed:
            ++counts.failed;
            break;
        }
    }
    QMutexLocker lock(&progressMutex);
    ++done;
    if (progress)
        progress(done, int(request.pictures.size()));
}

void ThumbnailJob::State::Work() {
    std::call_once(prepared, [this] {
        if (cancelled)
            return;
        Prepare(thumbnails);
        // Under a refused "miniatury" nothing is looked at, not even its "ekran".
        if (!thumbnails.refused)
            Prepare(copies);
        {
            QMutexLocker lock(&countsMutex);
            counts.refused = thumbnails.refused;
            counts.copiesRefused = !thumbnails.refused && copies.refused;
        }
        QMutexLocker lock(&progressMutex);
        if (progress)
            progress(0, int(request.pictures.size()));
    });
    const int total = int(request.pictures.size());
    while (!cancelled) {
        const int index = next.fetch_add(1);
        if (index >= total)
            break;
        ReportDone(thumbnails.refused ? Outcome::Failed : MakeOne(request.pictures.at(index)));
        if (!thumbnails.refused)
            WritePhotoInfo(request.folder, request.pictures.at(index), thumbnails.path);
    }
    if (workersLeft.fetch_sub(1) == 1)
        CloseLists();
}

ThumbnailJob::ThumbnailJob(ThumbnailRequest request, Progress progress)
    : m_state(std::make_unique<State>()), m_pool(std::make_unique<QThreadPool>()) {
    m_state->request = std::move(request);
    m_state->progress = std::move(progress);
    OutputFolder& thumbnails = m_state->thumbnails;
    thumbnails.path = JoinPath(m_state->request.folder, QString::fromUtf16(kThumbnailFolderName));
    thumbnails.listPath = JoinPath(thumbnails.path, QString::fromUtf16(kThumbnailListName));
    thumbnails.edge = m_state->request.edge;
    OutputFolder& copies = m_state->copies;
    copies.path = JoinPath(thumbnails.path, QString::fromUtf16(kScreenCopyFolderName));
    copies.listPath = JoinPath(copies.path, QString::fromUtf16(kScreenCopyListName));
    copies.edge = kScreenCopyEdge;
    copies.parent = &thumbnails;
    m_pool->setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
}

ThumbnailJob::~ThumbnailJob() {
    Cancel();
    Wait();
}

void ThumbnailJob::Start() {
    StartWorkers(false);
}

void ThumbnailJob::Run() {
    // The calling thread is one of the workers: with nothing to make, it is usually through
    // the whole list before a pool thread has even been scheduled.
    if (StartWorkers(true))
        m_state->Work();
    Wait();
}

bool ThumbnailJob::StartWorkers(bool callerWorks) {
    // One worker at least, so the old files are dealt with even for a page without pictures.
    const int workers = int(qBound(qsizetype(1), m_state->request.pictures.size(),
                                   qsizetype(m_pool->maxThreadCount())));
    m_state->workersLeft = workers;
    State* state = m_state.get();
    for (int i = callerWorks ? 1 : 0; i < workers; ++i)
        m_pool->start([state] { state->Work(); });
    return callerWorks;
}

void ThumbnailJob::Cancel() {
    m_state->cancelled = true;
}

void ThumbnailJob::Wait() {
    m_pool->waitForDone();
}

bool ThumbnailJob::IsRunning() const {
    return m_state->workersLeft > 0;
}

int ThumbnailJob::Total() const {
    return int(m_state->request.pictures.size());
}

ThumbnailCounts ThumbnailJob::Counts() const {
    QMutexLocker lock(&m_state->countsMutex);
    return m_state->counts;
}

ThumbnailCounts MakeThumbnails(ThumbnailRequest request, const ThumbnailJob::Progress& progress) {
    ThumbnailJob job(std::move(request), progress);
    job.Run();
    return job.Counts();
}
