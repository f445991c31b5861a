// Saving and reading files whatever the disk and the folder hold: a disk that fills up, a
// file size limit, links and pipes where the file should be.

#include "browse/page_settings.h"
#include "files/error.h"
#include "files/regular_file.h"
#include "files/safe_save.h"
#include "support/file_size_limit.h"
#include "support/special_files.h"
#include "support/temp_folder.h"
#include "templates/line_list.h"

#include <QProcess>
#include <QThreadPool>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The three ways the program replaces a file: a line file (the page, a template), a copy
// (the page icon), and the save primitive fed in small pieces, so that the last bytes sit in
// its buffer until the commit.
enum class How { Lines, Copy, Pieces };

QByteArray Bytes(qsizetype size) {
    // File form (a byte-order mark and CR LF line ends), so that a line file saves it as it is.
    QByteArray bytes("\xEF\xBB\xBF");
    int line = 0;
    while (bytes.size() < size) {
        QByteArray text = "line " + QByteArray::number(line++) + ' ';
        text += QByteArray(qMax<qsizetype>(0, 98 - text.size()), 'x');
        bytes += text.left(qMax<qsizetype>(0, size - bytes.size() - 2)) + "\r\n";
    }
    return bytes;
}

// Prepares what a save needs before any limit is in force (the copy's source lies in
// `scratch`), and returns the save itself.
std::function<void()> PrepareSave(How how, const QString& path, const QByteArray& bytes,
                                  const TempFolder& scratch) {
    switch (how) {
    case How::Lines: {
        auto list = std::make_shared<LineList>();
        list->SetFileBytes(bytes);
        return [list, path] { list->SaveToFile(path); };
    }
    case How::Copy: {
        const QString source = scratch.Write(u"source.bin"_s, bytes);
        return [source, path] { SaveCopyOfFile(source, path); };
    }
    case How::Pieces:
        return [bytes, path] {
            SafeSave save(path);
            for (qsizetype at = 0; at < bytes.size(); at += 1000)
                save.Write(
                    QByteArrayView(bytes).sliced(at, qMin<qsizetype>(1000, bytes.size() - at)));
            save.Commit();
        };
    }
    return {};
}

const char* HowName(How how) {
    return how == How::Lines ? "line file" : how == How::Copy ? "copy" : "small pieces";
}

// Everything in a folder, hidden entries too: a failed save leaves no temporary file behind.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

mode_t LinkMode(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode;
}

// A small file system of its own, where the test may mount one (as root).
class SmallDisk {
public:
    SmallDisk(const QString& folder, qsizetype bytes) : m_folder(QFile::encodeName(folder)) {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                            options.constData()) == 0;
    }
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }
    qsizetype Free() const {
        struct statvfs info {};
        ::statvfs(m_folder.constData(), &info);
        return qsizetype(info.f_bavail) * qsizetype(info.f_frsize);
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// What another process's save holds of `path` while it runs: its temporary file, hidden
// beside the target and named after it.
QString TemporaryOf(const QString& folder, const QString& name) {
    return QDir(folder).filePath(u"."_s + name + u".pixtoma-part"_s);
}

constexpr qsizetype kChildBytes = 100 * 1024;

// Child modes of this program: a save killed half-way, with part of the bytes in its
// temporary file; and a save that waits between its writes and its commit for a line on its
// input, having said "writing" when its bytes are in the file.
[[noreturn]] void SaveAndDie(const QString& path) {
    try {
        SafeSave save(path);
        save.Write(QByteArray(kChildBytes, 'k'));
        std::raise(SIGKILL);
    } catch (const PixtomaError&) {
    }
    std::exit(3);
}

[[noreturn]] void SaveSlowly(const QString& path) {
    try {
        SafeSave save(path);
        save.Write(QByteArray(kChildBytes, 'c'));
        std::fputs("writing\n", stdout);
        std::fflush(stdout);
        char line[8];
        if (!std::fgets(line, sizeof line, stdin))
            std::exit(4);
        save.Commit();
        std::exit(0);
    } catch (const PixtomaError&) {
    }
    std::exit(3);
}

} // namespace

Q_DECLARE_METATYPE(How)

class TestSafeSave : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The file size limit fails a write at a chosen byte: before, at and after the buffers
    // (ours of 64 KiB, and the 16 KiB of the save it replaced), and at the very last byte,
    // which a small file only writes at the commit.
    void sizeLimitFailsTheSaveAndKeepsThePreviousFile_data() {
        QTest::addColumn<How>("how");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<bool>("saved");
        struct Row {
            const char* name;
            qsizetype size;
            qsizetype limit;
            bool saved;
        };
        const Row rows[] = {
            {"limit below the first write", 200000, 4096, false},
            {"limit one byte under 16 KiB", 20000, 16383, false},
            {"limit one byte over 16 KiB", 20000, 16385, false},
            {"limit one byte under 64 KiB", 200000, 65535, false},
            {"limit one byte over 64 KiB", 200000, 65537, false},
            {"last byte of a small file, written at the commit", 10000, 9999, false},
            {"last byte of a large file", 200000, 199999, false},
            {"limit exactly the small file's size: saved", 10000, 10000, true},
            {"limit exactly the large file's size: saved", 200000, 200000, true},
        };
        for (How how : {How::Lines, How::Copy, How::Pieces}) {
            for (const Row& row : rows)
                QTest::addRow("%s: %s", HowName(how), row.name)
                    << how << row.size << row.limit << row.saved;
        }
    }
    void sizeLimitFailsTheSaveAndKeepsThePreviousFile() {
        QFETCH(How, how);
        QFETCH(qsizetype, size);
        QFETCH(qsizetype, limit);
        QFETCH(bool, saved);
        TempFolder scratch;
        TempFolder folder;
        const QByteArray before = FileForm({"old page"});
        const QString path = folder.Write(u"pixtoma.html"_s, before);
        const QByteArray after = Bytes(size);
        QCOMPARE(after.size(), size);
        const auto save = PrepareSave(how, path, after, scratch);
        QString error;
        {
            FileSizeLimit guard{rlim_t(limit)};
            try {
                save();
            } catch (const PixtomaError& e) {
                error = e.Message();
            }
        }
        if (saved) {
            QCOMPARE(error, QString());
            QCOMPARE(folder.Read(u"pixtoma.html"_s), after);
        } else {
            QCOMPARE(error, u"Nie można zapisać pliku \"%1\": Plik jest zbyt duży"_s.arg(path));
            QCOMPARE(folder.Read(u"pixtoma.html"_s), before);
        }
        QCOMPARE(Entries(folder.Path()), QStringList{u"pixtoma.html"_s});
    }

    // A real disk that fills up while the save writes its last bytes: one write at the commit
    // for a file smaller than the buffer, the last of several writes for a larger one.
    void fullDiskFailsTheSaveAndKeepsThePreviousFile_data() {
        QTest::addColumn<How>("how");
        QTest::addColumn<qsizetype>("room");
        for (How how : {How::Lines, How::Copy, How::Pieces}) {
            QTest::addRow("%s: full during the one write at the commit", HowName(how))
                << how << qsizetype(32 * 1024);
            QTest::addRow("%s: full during the last of several writes", HowName(how))
                << how << qsizetype(160 * 1024);
        }
    }
    void fullDiskFailsTheSaveAndKeepsThePreviousFile() {
        QFETCH(How, how);
        QFETCH(qsizetype, room);
        TempFolder scratch;
        TempFolder folder;
        SmallDisk disk(folder.Path(), 1024 * 1024);
        if (!disk.Mounted())
            QSKIP("mounting a small file system needs root");
        const QByteArray before = Bytes(5000);
        const QString path = folder.Write(u"pixtoma.html"_s, before);
        folder.Write(u"filler"_s, QByteArray(disk.Free() - room, 'f'));
        // A little more than the disk holds: everything but the last few KiB fits.
        const QByteArray after = Bytes(disk.Free() + 6000);
        const auto save = PrepareSave(how, path, after, scratch);
        QString error;
        try {
            save();
        } catch (const PixtomaError& e) {
            error = e.Message();
        }
        QCOMPARE(error, u"Nie można zapisać pliku \"%1\": Brak miejsca na dysku"_s.arg(path));
        QCOMPARE(folder.Read(u"pixtoma.html"_s), before);
        QCOMPARE(Entries(folder.Path()), (QStringList{u"filler"_s, u"pixtoma.html"_s}));
    }

    // Whatever stands at the target's name, the save puts a regular file there and writes
    // nowhere else: not through a link to another file, not to where a dangling link points,
    // not into a device or a pipe.
    void saveReplacesWhatStandsAtTheNameAndWritesNowhereElse_data() {
        QTest::addColumn<How>("how");
        QTest::addColumn<QString>("kind");
        for (How how : {How::Lines, How::Copy}) {
            for (const char* kind : {"a link to another file", "a dangling link",
                                     "a link to a device", "a link to a folder", "a pipe"})
                QTest::addRow("%s over %s", HowName(how), kind) << how << QString::fromUtf8(kind);
        }
    }
    void saveReplacesWhatStandsAtTheNameAndWritesNowhereElse() {
        QFETCH(How, how);
        QFETCH(QString, kind);
        TempFolder scratch;
        TempFolder elsewhere;
        TempFolder folder;
        const QString path = folder.FilePath(u"pixtoma.html"_s);
        const QByteArray precious = "another user's file";
        const QString other = elsewhere.Write(u"other.html"_s, precious);
        if (kind == u"a link to another file")
            QVERIFY(QFile::link(other, path));
        else if (kind == u"a dangling link")
            QVERIFY(QFile::link(elsewhere.FilePath(u"created.html"_s), path));
        else if (kind == u"a link to a device")
            QVERIFY(LinkToNullDevice(path));
        else if (kind == u"a link to a folder")
            QVERIFY(QFile::link(elsewhere.Path(), path));
        else
            QVERIFY(MakePipe(path));
        const QByteArray after = Bytes(3000);
        PrepareSave(how, path, after, scratch)();

        QVERIFY(S_ISREG(LinkMode(path)));
        QCOMPARE(folder.Read(u"pixtoma.html"_s), after);
        QCOMPARE(Entries(elsewhere.Path()), QStringList{u"other.html"_s});
        QCOMPARE(elsewhere.Read(u"other.html"_s), precious);
        QVERIFY(S_ISCHR(LinkMode(u"/dev/null"_s)));
    }

    // The new file is seen as the one it replaces was; a new one, or one in place of a link,
    // as any new file of the user.
    void savedFileKeepsThePermissionsOfTheFileItReplaces_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("mode");
        QTest::newRow("a 0640 file stays 0640") << u"0640"_s << 0640;
        QTest::newRow("a 0604 file stays 0604") << u"0604"_s << 0604;
        QTest::newRow("a new file is 0666 less the umask") << u"none"_s << 0644;
        QTest::newRow("a link to a 0600 file becomes 0666 less the umask") << u"link"_s << 0644;
    }
    void savedFileKeepsThePermissionsOfTheFileItReplaces() {
        QFETCH(QString, before);
        QFETCH(int, mode);
        TempFolder elsewhere;
        TempFolder folder;
        const QString path = folder.FilePath(u"pixtoma3p.dat"_s);
        if (before == u"link") {
            const QString other = elsewhere.Write(u"other"_s, "x");
            QCOMPARE(::chmod(QFile::encodeName(other).constData(), 0600), 0);
            QVERIFY(QFile::link(other, path));
        } else if (before != u"none") {
            folder.Write(u"pixtoma3p.dat"_s, "x");
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(before.toInt(nullptr, 8))),
                     0);
        }
        const mode_t saved = ::umask(022);
        LineList::FromStrings({u"display: block;"_s}).SaveToFile(path);
        ::umask(saved);
        QCOMPARE(int(LinkMode(path) & 07777), mode);
    }

    // A large file that a save replaces is let go on another thread; when that is done no
    // handle of this process is left open, and the name holds the new file.
    void replacedLargeFileIsLetGoWithNothingLeftOpen() {
        TempFolder folder;
        const QString path = folder.Write(u"pixtoma.html"_s, QByteArray(3 * 1024 * 1024, 'x'));
        QThreadPool::globalInstance()->waitForDone();
        const auto openHandles = [] {
            return QDir(u"/proc/self/fd"_s)
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                .size();
        };
        const qsizetype before = openHandles();
        for (int round = 0; round < 3; ++round) {
            SafeSave save(path);
            save.Write(QByteArray(2 * 1024 * 1024, char('a' + round)));
            save.Commit();
        }
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(openHandles(), before);
        QCOMPARE(folder.Read(u"pixtoma.html"_s), QByteArray(2 * 1024 * 1024, 'c'));
        QCOMPARE(
            QDir(folder.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{u"pixtoma.html"_s});
    }

    // What a killed save left beside the file (its temporary, under the name the next save of
    // that file takes) goes with that next save, and nothing but the saved file is left. A
    // temporary takes the permissions of the file it replaces just before it replaces it, so
    // a save of a read-only file killed then leaves a read-only temporary, which goes too.
    void leftoverOfAKilledSaveGoesWithTheNextSave_data() {
        QTest::addColumn<QString>("left");
        QTest::newRow("a save killed half-way") << u"killed"_s;
        QTest::newRow("a save of a read-only file killed, its temporary read-only")
            << u"killed read-only"_s;
        QTest::newRow("a file of that name that no save holds") << u"file"_s;
        QTest::newRow("a link of that name to another file") << u"link"_s;
        QTest::newRow("a leftover under the second name, beside a save in progress") << u"second"_s;
    }
    void leftoverOfAKilledSaveGoesWithTheNextSave() {
        QFETCH(QString, left);
        TempFolder elsewhere;
        TempFolder folder;
        const QByteArray before = Bytes(3000);
        const QString path = folder.Write(u"pixtoma.html"_s, before);
        const QString temporary = TemporaryOf(folder.Path(), u"pixtoma.html"_s);
        const QByteArray precious = "another user's file";
        std::unique_ptr<SafeSave> inProgress;
        if (left.startsWith(u"killed")) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {u"--save-and-die"_s, path});
            QVERIFY(child.waitForFinished(60000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            QCOMPARE(QFileInfo(temporary).size(), kChildBytes);
            if (left == u"killed read-only") {
                QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
                QCOMPARE(::chmod(QFile::encodeName(temporary).constData(), 0444), 0);
            }
        } else if (left == u"file") {
            folder.Write(QFileInfo(temporary).fileName(), "half a page");
        } else if (left == u"link") {
            QVERIFY(QFile::link(elsewhere.Write(u"other.html"_s, precious), temporary));
        } else {
            inProgress = std::make_unique<SafeSave>(path);
            folder.Write(u".pixtoma.html.1.pixtoma-part"_s, "half a page");
        }
        QCOMPARE(folder.Read(u"pixtoma.html"_s), before);

        const QByteArray after = Bytes(5000);
        LineList list;
        list.SetFileBytes(after);
        list.SaveToFile(path);
        QCOMPARE(folder.Read(u"pixtoma.html"_s), after);
        if (left == u"killed read-only")
            QCOMPARE(int(LinkMode(path) & 07777), 0444);
        if (inProgress) {
            QCOMPARE(Entries(folder.Path()),
                     (QStringList{QFileInfo(temporary).fileName(), u"pixtoma.html"_s}));
            inProgress.reset();
        }
        QCOMPARE(Entries(folder.Path()), QStringList{u"pixtoma.html"_s});
        QCOMPARE(Entries(elsewhere.Path()),
                 left == u"link" ? QStringList{u"other.html"_s} : QStringList());
        if (left == u"link")
            QCOMPARE(elsewhere.Read(u"other.html"_s), precious);
    }

    // A save of the same file in progress, in another process or in this one, keeps its
    // temporary file: this save takes another, and each commits whole what it wrote. So does
    // one whose temporary is read-only, as a save's is between taking the replaced file's
    // permissions and its rename.
    void saveInProgressIsLeftAlone_data() {
        QTest::addColumn<bool>("otherProcess");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("in another process") << true << false;
        QTest::newRow("in this process") << false << false;
        QTest::newRow("in another process, its temporary read-only") << true << true;
        QTest::newRow("in this process, its temporary read-only") << false << true;
    }
    void saveInProgressIsLeftAlone() {
        QFETCH(bool, otherProcess);
        QFETCH(bool, readOnly);
        TempFolder folder;
        const QString path = folder.Write(u"pixtoma.html"_s, "old page");
        const QString temporary = TemporaryOf(folder.Path(), u"pixtoma.html"_s);
        const QByteArray theirs(kChildBytes, 'c');
        QProcess child;
        std::unique_ptr<SafeSave> inProgress;
        if (otherProcess) {
            child.start(QCoreApplication::applicationFilePath(), {u"--save-slowly"_s, path});
            QVERIFY(child.waitForReadyRead(60000));
            QCOMPARE(child.readLine(), QByteArray("writing\n"));
        } else {
            inProgress = std::make_unique<SafeSave>(path);
            inProgress->Write(theirs);
        }
        QCOMPARE(QFileInfo(temporary).size(), kChildBytes);
        if (readOnly)
            QCOMPARE(::chmod(QFile::encodeName(temporary).constData(), 0444), 0);

        const QByteArray ours = Bytes(5000);
        {
            SafeSave save(path);
            save.Write(ours);
            save.Commit();
        }
        QCOMPARE(folder.Read(u"pixtoma.html"_s), ours);
        QCOMPARE(QFileInfo(temporary).size(), kChildBytes);

        if (otherProcess) {
            child.write("\n");
            QVERIFY(child.waitForFinished(60000));
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
        } else {
            inProgress->Commit();
        }
        QCOMPARE(folder.Read(u"pixtoma.html"_s), theirs);
        QCOMPARE(Entries(folder.Path()), QStringList{u"pixtoma.html"_s});
    }

    // A leftover that another save is removing right now is left to it: were both to find the
    // name still on it and remove it, the later removal could take a new save's file put there
    // in between. This test plays the other save, holding the leftover as a save removing it
    // does.
    void leftoverAnotherSaveIsRemovingIsLeftToIt() {
        TempFolder folder;
        const QString path = folder.Write(u"pixtoma.html"_s, "old page");
        const QString leftover =
            QFileInfo(TemporaryOf(folder.Path(), u"pixtoma.html"_s)).fileName();
        folder.Write(leftover, "half a page");
        const int held =
            ::open(QFile::encodeName(folder.FilePath(leftover)).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0);
        struct flock shared {};
        shared.l_type = F_RDLCK;
        shared.l_whence = SEEK_SET;
        QCOMPARE(::fcntl(held, F_OFD_SETLK, &shared), 0);
        QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);

        const QByteArray ours = Bytes(5000);
        {
            SafeSave save(path);
            save.Write(ours);
            save.Commit();
        }
        ::close(held);
        QCOMPARE(folder.Read(u"pixtoma.html"_s), ours);
        QCOMPARE(folder.Read(leftover), QByteArray("half a page"));
        QCOMPARE(Entries(folder.Path()), (QStringList{leftover, u"pixtoma.html"_s}));
    }

    void failedSaveSaysWhyInPolish() {
        TempFolder folder;
        QVERIFY(QDir(folder.Path()).mkdir(u"pixtoma.html"_s));
        const QString path = folder.FilePath(u"no such folder/pixtoma.html"_s);
        try {
            LineList::FromStrings({u"a"_s}).SaveToFile(path);
            QFAIL("saved into a folder that is not there");
        } catch (const PixtomaError& e) {
            QCOMPARE(
                e.Message(),
                u"Nie można zapisać pliku \"%1\": Nie ma takiego pliku ani folderu"_s.arg(path));
        }
        try {
            LineList::FromStrings({u"a"_s}).SaveToFile(folder.FilePath(u"pixtoma.html"_s));
            QFAIL("saved over a folder");
        } catch (const PixtomaError& e) {
            QVERIFY2(e.Message().endsWith(u": To jest folder"_s), qPrintable(e.Message()));
        }
        QCOMPARE(Entries(folder.Path()), QStringList{u"pixtoma.html"_s});
    }

    // Only regular files are opened for reading; nothing else may block or never end. A link
    // to a regular file is read as the file.
    void readsOnlyRegularFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("readable");
        QTest::newRow("a pipe no one writes to") << u"pipe"_s << false;
        QTest::newRow("a folder") << u"folder"_s << false;
        QTest::newRow("a link to an endless device") << u"zero"_s << false;
        QTest::newRow("a dangling link") << u"dangling"_s << false;
        QTest::newRow("a link to a regular file") << u"link"_s << true;
    }
    void readsOnlyRegularFiles() {
        QFETCH(QString, kind);
        QFETCH(bool, readable);
        TempFolder folder;
        const QString path = folder.FilePath(u"pixtoma.html"_s);
        const QByteArray page = FileForm({"<title>Lato</title>"});
        if (kind == u"pipe")
            QVERIFY(MakePipe(path));
        else if (kind == u"folder")
            QVERIFY(QDir(folder.Path()).mkdir(u"pixtoma.html"_s));
        else if (kind == u"zero")
            QVERIFY(LinkToEndlessDevice(path));
        else if (kind == u"dangling")
            QVERIFY(QFile::link(folder.FilePath(u"none"_s), path));
        else
            QVERIFY(QFile::link(folder.Write(u"real.html"_s, page), path));

        QFile file;
        QCOMPARE(TryOpenRegularFile(file, path), readable);
        LineList lines;
        QString linesError;
        QString settingsError;
        std::optional<QString> title;
        try {
            lines.LoadFromFile(path);
        } catch (const PixtomaError& e) {
            linesError = e.Message();
        }
        try {
            title = ReadPageSettingsFile(path).title;
        } catch (const PixtomaError& e) {
            settingsError = e.Message();
        }
        if (readable) {
            QCOMPARE(lines.ToStrings(), QStringList{u"<title>Lato</title>"_s});
            QCOMPARE(title, std::optional<QString>(u"Lato"_s));
            return;
        }
        const QString reason = kind == u"dangling" ? u"Nie ma takiego pliku ani folderu"_s
                                                   : u"To nie jest zwykły plik"_s;
        const QString expected = u"Nie można otworzyć pliku \"%1\": %2"_s.arg(path, reason);
        QCOMPARE(linesError, expected);
        QCOMPARE(settingsError, expected);
    }

    // The title and icon are read from the head of the page only: a line wholly inside it
    // counts, a line cut by its end or beyond it does not, and a file of any size costs no
    // more than the head.
    void pageSettingsComeFromTheHeadOfThePage_data() {
        QTest::addColumn<qsizetype>("titleAt");
        QTest::addColumn<qsizetype>("fileSize");
        QTest::addColumn<QString>("title");
        const qsizetype head = kPageSettingsHeadSize;
        QTest::newRow("title near the start of a 20 GB sparse file")
            << qsizetype(100) << (qsizetype(20) << 30) << u"Lato"_s;
        QTest::newRow("title line ending right at the bound") << head - 21 << 2 * head << u"Lato"_s;
        QTest::newRow("title line cut by the bound") << head - 10 << 2 * head << QString();
        QTest::newRow("title beyond the bound") << head + 10 << 2 * head << QString();
        QTest::newRow("title line ending the file at the bound") << head - 19 << head << u"Lato"_s;
    }
    void pageSettingsComeFromTheHeadOfThePage() {
        QFETCH(qsizetype, titleAt);
        QFETCH(qsizetype, fileSize);
        QFETCH(QString, title);
        TempFolder folder;
        const QString path = folder.FilePath(u"pixtoma.html"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // "<title>Lato</title>" is 19 bytes, 21 with its CR LF.
        QByteArray line = "\n<title>Lato</title>";
        if (titleAt + 21 <= fileSize)
            line += "\r\n";
        QVERIFY(file.seek(titleAt - 1));
        QCOMPARE(file.write(line), line.size());
        QVERIFY(file.resize(fileSize));
        file.close();
        const PageSettings settings = ReadPageSettingsFile(path);
        QCOMPARE(settings.title.value_or(QString()), title);
        QCOMPARE(settings.title.has_value(), !title.isNull());
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--save-and-die") == 0)
        SaveAndDie(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--save-slowly") == 0)
        SaveSlowly(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestSafeSave test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_safe_save.moc"
