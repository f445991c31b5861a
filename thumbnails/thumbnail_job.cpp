#include "thumbnails/thumbnail_job.h"

#include "files/error.h"
#include "files/paths.h"
#include "files/safe_save.h"
#include "names/extensions.h"
#include "thumbnails/clip_copy.h"
#include "thumbnails/decode_budget.h"
#include "thumbnails/file_stamp.h"
#include "thumbnails/made_list.h"
#include "thumbnails/make_thumbnail.h"
#include "thumbnails/photo_info.h"
#include "thumbnails/picture_readers.h"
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

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

namespace {

enum class Outcome { Written, UpToDate, Skipped, Unreadable, Undecodable, Failed, Cancelled };

// Why the list of a folder could not be added to, as far as Qt tells.
QString ListError(const QString& list, const QFile& file) {
    QString why;
    switch (file.error()) {
    case QFileDevice::ResourceError:
        why = QStringLiteral("Brak miejsca na dysku");
        break;
    case QFileDevice::PermissionsError:
        why = QStringLiteral("Brak uprawnień");
        break;
    case QFileDevice::OpenError:
        why = QStringLiteral("nie można otworzyć pliku");
        break;
    default:
        why = QStringLiteral("błąd zapisu");
        break;
    }
    return QStringLiteral("nie można dopisać do listy \"%1\": %2").arg(list, why);
}

// One folder the job writes into ("miniatury" for the thumbnails, "miniatury/ekran" for the
// screen-sized copies, "miniatury/opisy" for the pictures' information) and what it knows of
// the files it made there.
struct OutputFolder {
    QString path;
    QString listPath;
    QString shown; // as messages name it: "miniatury", "miniatury/ekran"
    int edge = 0;
    OutputFolder* parent = nullptr; // made first when this one is made
    // The removed count tells of thumbnails and copies; a picture's information goes with
    // them unsaid.
    bool countsRemoved = true;

    // Written by Prepare only, read by every worker after it.
    QHash<QString, int> made;
    bool refused = false; // a link or not a folder: nothing is written there
    QString refusal;      // why, in Polish

    void Refuse(const QString& why) {
        refused = true;
        refusal = why;
    }

    // Under the job's folderMutex.
    bool exists = false;
    QFile list; // this run's appends
};

} // namespace

struct ThumbnailJob::State {
    ThumbnailRequest request;
    Progress progress;
    Begun begun;
    OutputFolder thumbnails;
    OutputFolder copies;
    OutputFolder infos;

    std::atomic<bool> cancelled{false};
    std::atomic<int> next{0};
    std::atomic<int> workersLeft{0};
    std::once_flag prepared;
    std::optional<PictureReaders> readers; // set once the folders are prepared

    QMutex progressMutex; // keeps the progress calls in order
    int done = 0;

    QMutex folderMutex; // the folders' creation and the lists' appends
    // One clip copy at a time: its encoder takes every core by itself, and several at once
    // would hold as many clips' frames in memory.
    QMutex clipMutex;

    mutable QMutex countsMutex;
    ThumbnailCounts counts;

    void Work();
    void Prepare(OutputFolder& folder);
    bool ReadList(OutputFolder& folder, MadeList& read);
    static void RemoveLeftoverParts(const OutputFolder& folder);
    bool Prune(OutputFolder& folder);
    static void Compact(OutputFolder& folder);
    Outcome MakeOne(const QString& picture);
    Outcome MakeClip(const QString& clip, const QString& source, const FileStamp& stamp,
                     QFileDevice::Permissions allowed);
    Outcome CopyClip(const QString& clip, const QString& source, const QString& name,
                     QFileDevice::Permissions allowed);
    bool IsUpToDate(const OutputFolder& folder, const QString& name, const FileStamp& picture,
                    int edge = 0) const;
    // Empty when written, why not otherwise.
    QString Write(OutputFolder& folder, const QString& name, const QImage& image,
                  QFileDevice::Permissions allowed);
    static QString EnsureFolder(OutputFolder& folder);
    QString RecordMade(OutputFolder& folder, const QString& name, int edge = 0);
    void NoteFailure(const QString& picture, bool copy, const QString& reason);
    void CloseLists();
    void ReportDone(const QString& picture, Outcome outcome);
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
        folder.Refuse(
            QStringLiteral("\"%1\" jest dowiązaniem albo nie jest folderem").arg(folder.shown));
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
        folder.Refuse(QStringLiteral("nie można odczytać listy \"%1\"")
                          .arg(folder.shown + u'/' + QFileInfo(folder.listPath).fileName()));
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
    if (folder.countsRemoved) {
        QMutexLocker lock(&countsMutex);
        counts.removed += removed;
    }
    return changed;
}

void ThumbnailJob::State::Compact(OutputFolder& folder) {
    // Saved whole or not at all, the last buffered bytes checked too.
    try {
        SafeSave save(folder.listPath);
        save.Write(CompactMadeList(folder.made));
        save.Commit();
    } catch (const PixtomaError& error) {
        folder.Refuse(error.Message());
    }
}

QString ThumbnailJob::State::EnsureFolder(OutputFolder& folder) {
    // Called with folderMutex held.
    if (folder.exists)
        return {};
    if (folder.parent) {
        const QString why = EnsureFolder(*folder.parent);
        if (!why.isEmpty())
            return why;
    }
    QDir().mkdir(folder.path);
    const QFileInfo info(folder.path);
    folder.exists = !info.isSymLink() && info.isDir();
    if (folder.exists)
        return {};
    if (info.exists() || info.isSymLink())
        return QStringLiteral("\"%1\" jest dowiązaniem albo nie jest folderem").arg(folder.shown);
    const QFileInfo parent(info.absolutePath());
    return QStringLiteral("nie można utworzyć folderu \"%1\"%2")
        .arg(folder.shown, parent.isWritable() ? QString() : QStringLiteral(": Brak uprawnień"));
}

QString ThumbnailJob::State::RecordMade(OutputFolder& folder, const QString& name, int edge) {
    // The name is on the list before its file is written: whatever a kill leaves behind is
    // then known as ours.
    QMutexLocker lock(&folderMutex);
    if (folder.refused)
        return folder.refusal;
    if (const QString why = EnsureFolder(folder); !why.isEmpty())
        return why;
    const QString listName = folder.shown + u'/' + QFileInfo(folder.listPath).fileName();
    if (!folder.list.isOpen()) {
        if (QFileInfo(folder.listPath).isSymLink())
            return QStringLiteral("lista \"%1\" jest dowiązaniem").arg(listName);
        folder.list.setFileName(folder.listPath);
        if (!folder.list.open(QIODevice::WriteOnly | QIODevice::Append) ||
            folder.list.write(kMadeRunOpens) != 2)
            return ListError(listName, folder.list);
    }
    const QByteArray line = MadeLine(edge > 0 ? edge : folder.edge, name);
    if (folder.list.write(line) != line.size() || !folder.list.flush())
        return ListError(listName, folder.list);
    return {};
}

void ThumbnailJob::State::CloseLists() {
    QMutexLocker lock(&folderMutex);
    for (OutputFolder* folder : {&thumbnails, &copies, &infos}) {
        if (folder->list.isOpen()) {
            folder->list.write(kMadeRunCloses);
            folder->list.close();
        }
    }
}

bool ThumbnailJob::State::IsUpToDate(const OutputFolder& folder, const QString& name,
                                     const FileStamp& picture, int edge) const {
    const FileStamp made = StampOf(JoinPath(folder.path, name), false);
    if (!made.regular || made.size == 0)
        return false;
    const auto listed = folder.made.constFind(name);
    if (listed != folder.made.cend() && listed.value() != (edge > 0 ? edge : folder.edge))
        return false;
    return made.modified > picture.modified;
}

QString ThumbnailJob::State::Write(OutputFolder& folder, const QString& name, const QImage& image,
                                   QFileDevice::Permissions allowed) {
    const bool copy = &folder == &copies;
    const QByteArray bytes = EncodeWebp(image, copy ? kScreenCopyQuality : kThumbnailQuality,
                                        copy ? kScreenCopyEffort : kThumbnailEffort);
    if (bytes.isEmpty())
        return QStringLiteral("nie udało się zakodować obrazu %1 x %2 jako WebP")
            .arg(image.width())
            .arg(image.height());
    if (const QString why = RecordMade(folder, name); !why.isEmpty())
        return why;
    // Not synced: a thumbnail lost to a crash of the system is made again by the next run.
    try {
        SafeSave save(JoinPath(folder.path, name),
                      {.sync = false, .releaseReplacedLater = false, .permissionsAtMost = allowed});
        save.Write(bytes);
        save.Commit();
        return {};
    } catch (const PixtomaError& error) {
        // The system's reason alone: the message's path is the thumbnail's, which the
        // picture's name already says.
        const QString message = error.Message();
        const qsizetype end = message.lastIndexOf(QStringLiteral("\": "));
        return end < 0 ? message : message.sliced(end + 3);
    }
}

void ThumbnailJob::State::NoteFailure(const QString& picture, bool copy, const QString& reason) {
    QMutexLocker lock(&countsMutex);
    if (counts.failures.size() < kFailuresKept)
        counts.failures.append({picture, copy, reason});
}

// Why a file that is there gave no picture: it could not be read, or it could but holds
// nothing to decode.
static Outcome WhyNotDecoded(const QString& source) {
    QFile file(source);
    return file.open(QIODevice::ReadOnly) ? Outcome::Undecodable : Outcome::Unreadable;
}

Outcome ThumbnailJob::State::MakeOne(const QString& picture) {
    // The thumbnail and the copy share the name: the page finds both from the picture's.
    const QString name = ThumbnailName(picture);
    if (!IsThumbnailName(name))
        return Outcome::Skipped;
    const QString source = JoinPath(request.folder, picture);
    const FileStamp stamp = StampOf(source, true);
    if (!stamp.regular)
        return stamp.exists ? Outcome::Unreadable : Outcome::Skipped;
    // Made files are never more open than their picture; one made while it was more open
    // than it is now is closed as far as it is now, kept otherwise.
    const QFileDevice::Permissions allowed = readers->AllowedFor(picture);
    if (KindOfExt(ItemExtensionView(picture)) == FileKind::Clip)
        return MakeClip(picture, source, stamp, allowed);
    const bool thumbnail = !IsUpToDate(thumbnails, name, stamp);
    const bool copy = !copies.refused && !IsUpToDate(copies, name, stamp);
    for (const auto& [folder, remade] :
         {std::pair{&thumbnails, thumbnail}, std::pair{&copies, copy}}) {
        if (!remade && !folder->refused && folder->made.contains(name))
            NarrowPermissions(JoinPath(folder->path, name), allowed);
    }
    if (!thumbnail && !copy)
        return Outcome::UpToDate;
    // One decode for both, at the larger of the two sizes.
    QList<int> edges;
    if (thumbnail)
        edges.append(thumbnails.edge);
    if (copy)
        edges.append(copies.edge);
    // Held until both are written: the copy's encoder holds more than its decode.
    const int largest = *std::max_element(edges.cbegin(), edges.cend());
    const DecodeBudgetHold budget(DecodeBytesEstimate(source, QSize(largest, largest), 1));
    const QList<QImage> images = DecodeForEdges(source, edges);
    if (images.isEmpty())
        return WhyNotDecoded(source);
    bool written = true;
    if (thumbnail) {
        const QString why = Write(thumbnails, name, images.first(), allowed);
        if (!why.isEmpty()) {
            NoteFailure(picture, false, why);
            written = false;
        }
    }
    if (copy) {
        const QString why = Write(copies, name, images.last(), allowed);
        if (!why.isEmpty()) {
            NoteFailure(picture, true, why);
            written = false;
        }
    }
    return written ? Outcome::Written : Outcome::Failed;
}

// A clip's poster (its thumbnail, from a still frame) and its copy, each when it is not up to
// date; the copy is listed with its own long edge, so that new box sizes make only the poster
// again.
Outcome ThumbnailJob::State::MakeClip(const QString& clip, const QString& source,
                                      const FileStamp& stamp, QFileDevice::Permissions allowed) {
    const QString poster = ThumbnailName(clip);
    const QString copyName = ClipCopyName(clip);
    const bool makePoster = !IsUpToDate(thumbnails, poster, stamp);
    const bool makeCopy =
        ClipsSupported() && !copies.refused && !IsUpToDate(copies, copyName, stamp, kClipCopyEdge);
    if (!makePoster && !makeCopy)
        return Outcome::UpToDate;
    bool written = true;
    if (makePoster) {
        // The decoder gives a clip's still frame as it gives a picture.
        const QList<QImage> images = DecodeForEdges(source, {thumbnails.edge});
        if (images.isEmpty())
            return WhyNotDecoded(source);
        if (const QString why = Write(thumbnails, poster, images.first(), allowed);
            !why.isEmpty()) {
            NoteFailure(clip, false, why);
            written = false;
        }
    }
    if (makeCopy) {
        const Outcome copied = CopyClip(clip, source, copyName, allowed);
        if (copied != Outcome::Written)
            return copied;
    }
    return written ? Outcome::Written : Outcome::Failed;
}

Outcome ThumbnailJob::State::CopyClip(const QString& clip, const QString& source,
                                      const QString& name, QFileDevice::Permissions allowed) {
    // Waiting for the clip before this one, ready to give up when the run is stopped.
    while (!clipMutex.tryLock(100)) {
        if (cancelled)
            return Outcome::Cancelled;
    }
    const std::unique_lock<QMutex> lock(clipMutex, std::adopt_lock);
    if (const QString why = RecordMade(copies, name, kClipCopyEdge); !why.isEmpty()) {
        NoteFailure(clip, true, why);
        return Outcome::Failed;
    }
    // Encoded into a part file named as every save names one, so that what a killed run
    // leaves is removed as theirs are.
    const QString part =
        JoinPath(copies.path, QLatin1Char('.') + name + QStringLiteral(".pixtoma-part"));
    const QString target = JoinPath(copies.path, name);
    switch (MakeClipCopy(source, part, target, cancelled)) {
    case ClipCopyResult::Made:
        NarrowPermissions(target, allowed);
        return Outcome::Written;
    case ClipCopyResult::Cancelled:
        return Outcome::Cancelled;
    case ClipCopyResult::Unreadable:
        return Outcome::Unreadable;
    case ClipCopyResult::Undecodable:
        return Outcome::Undecodable;
    case ClipCopyResult::Failed:
        NoteFailure(clip, true, QStringLiteral("nie udało się zakodować ani zapisać kopii filmu"));
        break;
    }
    return Outcome::Failed;
}

void ThumbnailJob::State::ReportDone(const QString& picture, Outcome outcome) {
    // A file left half-made by a stop is not done: the next run makes it.
    if (outcome == Outcome::Cancelled)
        return;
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
        case Outcome::Unreadable:
            ++counts.skipped;
            counts.unreadable.Add(picture);
            break;
        case Outcome::Undecodable:
            ++counts.skipped;
            counts.undecodable.Add(picture);
            break;
        case Outcome::Failed:
            ++counts.failed;
            break;
        case Outcome::Cancelled:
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
        if (!thumbnails.refused) {
            Prepare(copies);
            Prepare(infos);
        }
        readers.emplace(request.folder, QStringList{thumbnails.path, copies.path, infos.path});
        {
            QMutexLocker lock(&countsMutex);
            counts.refused = thumbnails.refused;
            counts.copiesRefused = !thumbnails.refused && copies.refused;
            counts.refusal = thumbnails.refused ? thumbnails.refusal : copies.refusal;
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
        const QString& picture = request.pictures.at(index);
        if (begun) {
            QMutexLocker lock(&progressMutex);
            begun(picture);
        }
        ReportDone(picture, thumbnails.refused ? Outcome::Failed : MakeOne(picture));
        if (!thumbnails.refused && !infos.refused) {
            // Listed as a thumbnail is, before it is written; a list that cannot be added to
            // leaves the information unwritten, as nothing unlisted is ours to remove later.
            WritePhotoInfo(request.folder, picture, thumbnails.path, [this, &picture] {
                return RecordMade(infos, picture + QString::fromUtf16(kPhotoInfoType)).isEmpty();
            });
            // What the information tells of the photo is kept from whom the photo is kept.
            NarrowPermissions(PhotoInfoPath(thumbnails.path, picture),
                              readers->AllowedFor(picture));
        }
    }
    if (workersLeft.fetch_sub(1) == 1)
        CloseLists();
}

ThumbnailJob::ThumbnailJob(ThumbnailRequest request, Progress progress, Begun begun)
    : m_state(std::make_unique<State>()), m_pool(std::make_unique<QThreadPool>()) {
    m_state->request = std::move(request);
    m_state->progress = std::move(progress);
    m_state->begun = std::move(begun);
    OutputFolder& thumbnails = m_state->thumbnails;
    thumbnails.path = JoinPath(m_state->request.folder, QString::fromUtf16(kThumbnailFolderName));
    thumbnails.listPath = JoinPath(thumbnails.path, QString::fromUtf16(kThumbnailListName));
    thumbnails.edge = m_state->request.edge;
    thumbnails.shown = QString::fromUtf16(kThumbnailFolderName);
    OutputFolder& copies = m_state->copies;
    copies.path = JoinPath(thumbnails.path, QString::fromUtf16(kScreenCopyFolderName));
    copies.listPath = JoinPath(copies.path, QString::fromUtf16(kScreenCopyListName));
    copies.edge = kScreenCopyEdge;
    copies.shown = thumbnails.shown + u'/' + QString::fromUtf16(kScreenCopyFolderName);
    copies.parent = &thumbnails;
    OutputFolder& infos = m_state->infos;
    infos.path = JoinPath(thumbnails.path, QString::fromUtf16(kPhotoInfoFolderName));
    infos.listPath = JoinPath(infos.path, QString::fromUtf16(kPhotoInfoListName));
    // The information has no size; the list keeps a number with every name all the same.
    infos.edge = 1;
    infos.shown = thumbnails.shown + u'/' + QString::fromUtf16(kPhotoInfoFolderName);
    infos.parent = &thumbnails;
    infos.countsRemoved = false;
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

QString OneLineText(const QString& text) {
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'\n')
            line += QStringLiteral("\\n");
        else if (code == u'\r')
            line += QStringLiteral("\\r");
        else if (code == u'\t')
            line += QStringLiteral("\\t");
        else if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code == 0x2028 || code == 0x2029)
            line +=
                QStringLiteral("\\x") + QString::number(code, 16).toUpper().rightJustified(2, u'0');
        else
            line += c;
    }
    return line;
}

QString FailureText(const ThumbnailFailure& failure) {
    return OneLineText(failure.picture +
                       (failure.copy ? QStringLiteral(": nie udało się zapisać kopii ekranowej: ")
                                     : QStringLiteral(": nie udało się zapisać miniatury: ")) +
                       failure.reason);
}

ThumbnailCounts MakeThumbnails(ThumbnailRequest request, const ThumbnailJob::Progress& progress,
                               const ThumbnailJob::Begun& begun) {
    ThumbnailJob job(std::move(request), progress, begun);
    job.Run();
    return job.Counts();
}
