#include "thumbnails/thumbnail_job.h"

#include "files/error.h"
#include "files/paths.h"
#include "files/safe_save.h"
#include "thumbnails/atomic_file_writer.h"
#include "thumbnails/file_stamp.h"
#include "thumbnails/make_thumbnail.h"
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

// The list of made thumbnails: "EDGE NAME" a line, later lines over earlier ones. A run that
// writes opens its appends with a line "+" and closes them with "-": a list whose last "+" is
// not closed was left by a run that was killed, which may have left part files behind. Lines
// that do not name a thumbnail are ignored, so a damaged or planted list can never make us
// touch a file outside the pattern.
struct MadeList {
    QHash<QString, int> made;
    qsizetype entryLines = 0;
    qsizetype markers = 0;
    bool unfinished = false;
};

constexpr char kRunOpens[] = "+\n";
constexpr char kRunCloses[] = "-\n";

MadeList ParseMadeList(const QByteArray& bytes) {
    MadeList list;
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        if (line == "+" || line == "-") {
            ++list.markers;
            list.unfinished = line == "+";
            continue;
        }
        ++list.entryLines;
        const qsizetype space = line.indexOf(' ');
        if (space <= 0)
            continue;
        bool ok = false;
        const int edge = line.left(space).toInt(&ok);
        const QString name = QString::fromUtf8(line.mid(space + 1));
        if (ok && edge > 0 && IsThumbnailName(name))
            list.made.insert(name, edge);
    }
    return list;
}

QByteArray MadeLine(int edge, const QString& name) {
    return QByteArray::number(edge) + ' ' + name.toUtf8() + '\n';
}

} // namespace

struct ThumbnailJob::State {
    ThumbnailRequest request;
    Progress progress;
    QString thumbnailFolder;
    QString listPath;

    std::atomic<bool> cancelled{false};
    std::atomic<int> next{0};
    std::atomic<int> workersLeft{0};
    std::once_flag prepared;

    // Written by Prepare only, read by every worker after it.
    QHash<QString, int> made;

    QMutex progressMutex; // keeps the progress calls in order
    int done = 0;

    QMutex folderMutex; // the folder's creation and the list's appends
    bool folderExists = false;
    QFile list;

    mutable QMutex countsMutex;
    ThumbnailCounts counts;

    void Work();
    void Prepare();
    void RemoveLeftoverParts();
    Outcome MakeOne(const QString& picture);
    bool IsUpToDate(const QString& name, const FileStamp& picture) const;
    bool EnsureFolder();
    bool RecordMade(const QString& name);
    void Refuse();
    void ReportDone(Outcome outcome);
};

void ThumbnailJob::State::Refuse() {
    QMutexLocker lock(&countsMutex);
    counts.refused = true;
}

void ThumbnailJob::State::RemoveLeftoverParts() {
    QDirIterator entries(thumbnailFolder, QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        // A part file is only ever ours, and whole or not it is never the thumbnail.
        if (AtomicFileWriter::IsPartName(entries.fileName(), IsThumbnailName))
            QFile::remove(entries.filePath());
    }
}

void ThumbnailJob::State::Prepare() {
    const FileStamp folder = StampOf(thumbnailFolder, false);
    if (!folder.exists)
        return;
    if (folder.link || !QFileInfo(thumbnailFolder).isDir()) {
        Refuse();
        return;
    }
    folderExists = true;
    // Without a list nothing here is ours: no part file either, as a run lists a name before
    // it writes anything.
    const FileStamp listStamp = StampOf(listPath, false);
    if (!listStamp.exists)
        return;
    QFile file(listPath);
    if (!listStamp.regular || !file.open(QIODevice::ReadOnly)) {
        Refuse();
        return;
    }
    MadeList read = ParseMadeList(file.readAll());
    file.close();
    made = std::move(read.made);
    bool changed = read.entryLines != made.size() || read.markers > 64;
    if (read.unfinished) {
        RemoveLeftoverParts();
        changed = true;
    }

    // Our thumbnails of pictures that are gone go, and their lines with them.
    const QSet<QString> pictures(request.pictures.cbegin(), request.pictures.cend());
    int removed = 0;
    for (auto it = made.begin(); it != made.end();) {
        const QString picture = PictureOfThumbnail(it.key());
        bool keep = true;
        if (!pictures.contains(picture) &&
            !StampOf(JoinPath(request.folder, picture), true).exists) {
            const QString thumbnail = JoinPath(thumbnailFolder, it.key());
            if (QFile::remove(thumbnail))
                ++removed;
            keep = StampOf(thumbnail, false).exists;
        }
        changed = changed || !keep;
        it = keep ? std::next(it) : made.erase(it);
    }
    {
        QMutexLocker lock(&countsMutex);
        counts.removed = removed;
    }
    if (!changed)
        return;
    QByteArray compact;
    for (auto it = made.cbegin(); it != made.cend(); ++it)
        compact += MadeLine(it.value(), it.key());
    // Saved whole or not at all, the last buffered bytes checked too.
    try {
        SafeSave save(listPath);
        save.Write(compact);
        save.Commit();
    } catch (const PixtomaError&) {
        Refuse();
    }
}

bool ThumbnailJob::State::EnsureFolder() {
    // Called with folderMutex held.
    if (folderExists)
        return true;
    QDir(request.folder).mkdir(QString::fromUtf16(kThumbnailFolderName));
    const QFileInfo folder(thumbnailFolder);
    folderExists = !folder.isSymLink() && folder.isDir();
    return folderExists;
}

bool ThumbnailJob::State::RecordMade(const QString& name) {
    // The name is on the list before its file is written: whatever a kill leaves behind is
    // then known as ours.
    QMutexLocker lock(&folderMutex);
    {
        QMutexLocker countsLock(&countsMutex);
        if (counts.refused)
            return false;
    }
    if (!EnsureFolder())
        return false;
    if (!list.isOpen()) {
        if (QFileInfo(listPath).isSymLink())
            return false;
        list.setFileName(listPath);
        if (!list.open(QIODevice::WriteOnly | QIODevice::Append) || list.write(kRunOpens) != 2)
            return false;
    }
    const QByteArray line = MadeLine(request.edge, name);
    return list.write(line) == line.size() && list.flush();
}

bool ThumbnailJob::State::IsUpToDate(const QString& name, const FileStamp& picture) const {
    const FileStamp thumbnail = StampOf(JoinPath(thumbnailFolder, name), false);
    if (!thumbnail.regular || thumbnail.size == 0)
        return false;
    const auto edge = made.constFind(name);
    if (edge != made.cend() && edge.value() != request.edge)
        return false;
    return thumbnail.modified > picture.modified;
}

Outcome ThumbnailJob::State::MakeOne(const QString& picture) {
    const QString name = ThumbnailName(picture);
    if (!IsThumbnailName(name))
        return Outcome::Skipped;
    const QString source = JoinPath(request.folder, picture);
    const FileStamp stamp = StampOf(source, true);
    if (!stamp.regular)
        return Outcome::Skipped;
    if (IsUpToDate(name, stamp))
        return Outcome::UpToDate;
    const QImage image = DecodeForThumbnail(source, request.edge);
    if (image.isNull())
        return Outcome::Skipped;
    const QByteArray bytes = EncodeThumbnail(image);
    if (bytes.isEmpty() || !RecordMade(name))
        return Outcome::Failed;
    AtomicFileWriter writer(thumbnailFolder, name);
    if (!writer.IsOpen() || !writer.Write(bytes) || !writer.Commit())
        return Outcome::Failed;
    return Outcome::Written;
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
        Prepare();
        QMutexLocker lock(&progressMutex);
        if (progress)
            progress(0, int(request.pictures.size()));
    });
    bool refused;
    {
        QMutexLocker lock(&countsMutex);
        refused = counts.refused;
    }
    const int total = int(request.pictures.size());
    while (!cancelled) {
        const int index = next.fetch_add(1);
        if (index >= total)
            break;
        ReportDone(refused ? Outcome::Failed : MakeOne(request.pictures.at(index)));
    }
    if (workersLeft.fetch_sub(1) == 1) {
        QMutexLocker lock(&folderMutex);
        if (list.isOpen()) {
            list.write(kRunCloses);
            list.close();
        }
    }
}

ThumbnailJob::ThumbnailJob(ThumbnailRequest request, Progress progress)
    : m_state(std::make_unique<State>()), m_pool(std::make_unique<QThreadPool>()) {
    m_state->request = std::move(request);
    m_state->progress = std::move(progress);
    m_state->thumbnailFolder =
        JoinPath(m_state->request.folder, QString::fromUtf16(kThumbnailFolderName));
    m_state->listPath = JoinPath(m_state->thumbnailFolder, QString::fromUtf16(kThumbnailListName));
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
