// Saving files the way Windows lets a program: the target replaced whole or not at all, a
// file another program holds open, read-only files, leftovers of a killed save, saves of one
// file at the same time, long paths. The same test program as on Unix, for Windows' calls.

#include "files/error.h"
#include "files/safe_save.h"
#include "support/temp_folder.h"
#include "templates/line_list.h"

#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <memory>

#include <windows.h>

namespace {

// The three ways the program replaces a file: a line file (the page, a template), a copy
// (the page icon), and the save primitive fed in small pieces, so that the last bytes sit in
// its buffer until the commit.
enum class How { Lines, Copy, Pieces };

const char* HowName(How how) {
    return how == How::Lines ? "line file" : how == How::Copy ? "copy" : "small pieces";
}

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

void Save(How how, const QString& path, const QByteArray& bytes, const TempFolder& scratch) {
    switch (how) {
    case How::Lines: {
        LineList list;
        list.SetFileBytes(bytes);
        list.SaveToFile(path);
        return;
    }
    case How::Copy:
        SaveCopyOfFile(scratch.Write(u"source.bin"_s, bytes), path);
        return;
    case How::Pieces: {
        SafeSave save(path);
        for (qsizetype at = 0; at < bytes.size(); at += 1000)
            save.Write(QByteArrayView(bytes).sliced(at, qMin<qsizetype>(1000, bytes.size() - at)));
        save.Commit();
        return;
    }
    }
}

QString SaveError(const std::function<void()>& save) {
    try {
        save();
    } catch (const PixtomaError& e) {
        return e.Message();
    }
    return QString();
}

// Everything in a folder, hidden entries too: a failed save leaves no temporary file behind.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

QString TemporaryOf(const QString& folder, const QString& name) {
    return QDir(folder).filePath(u"."_s + name + u".pixtoma-part"_s);
}

std::wstring Wide(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

// A handle as another program keeps one: open for reading and writing, sharing what `share`
// says (an editor that locks its file shares nothing, or reading only).
class HeldOpen {
public:
    HeldOpen(const QString& path, DWORD share)
        : m_file(::CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldOpen() {
        if (m_file != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_file);
    }
    bool IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_file;
};

bool SetReadOnly(const QString& path, bool readOnly) {
    const std::wstring wide = Wide(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           ::SetFileAttributesW(wide.c_str(), readOnly
                                                  ? attributes | FILE_ATTRIBUTE_READONLY
                                                  : attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
}

constexpr qsizetype kChildBytes = 100 * 1024;

// Child modes of this program: a save killed half-way, with part of the bytes in its
// temporary file; and a save that waits between its writes and its commit for a line on its
// input, having said "writing" when its bytes are in the file.
[[noreturn]] void SaveAndDie(const QString& path) {
    try {
        SafeSave save(path);
        save.Write(QByteArray(kChildBytes, 'k'));
        save.Write(QByteArray(kChildBytes, 'k')); // past the buffer: the bytes are in the file
        ::TerminateProcess(::GetCurrentProcess(), 9);
    } catch (const PixtomaError&) {
    }
    std::exit(3);
}

[[noreturn]] void SaveSlowly(const QString& path) {
    try {
        SafeSave save(path);
        save.Write(QByteArray(kChildBytes, 'c'));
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
    // A new file and an old one are replaced whole, small or larger than the buffer, and at a
    // path longer than the 260 characters the plain calls take.
    void saveReplacesTheFileWhole_data() {
        QTest::addColumn<How>("how");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("longPath");
        for (How how : {How::Lines, How::Copy, How::Pieces}) {
            QTest::addRow("%s: a new small file", HowName(how))
                << how << false << qsizetype(3000) << false;
            QTest::addRow("%s: over a small file", HowName(how))
                << how << true << qsizetype(3000) << false;
            QTest::addRow("%s: over a file, more than the buffer", HowName(how))
                << how << true << qsizetype(300000) << false;
            QTest::addRow("%s: a new file at a long path", HowName(how))
                << how << false << qsizetype(3000) << true;
            QTest::addRow("%s: over a file at a long path", HowName(how))
                << how << true << qsizetype(3000) << true;
        }
    }
    void saveReplacesTheFileWhole() {
        QFETCH(How, how);
        QFETCH(bool, existing);
        QFETCH(qsizetype, size);
        QFETCH(bool, longPath);
        TempFolder scratch;
        TempFolder root;
        QString folder = root.Path();
        if (longPath) {
            folder += u'/' + QString(120, u'a') + u'/' + QString(120, u'b');
            QVERIFY(QDir().mkpath(folder));
        }
        const QString path = QDir(folder).filePath(u"pixtoma.html"_s);
        QVERIFY(!longPath || path.size() > MAX_PATH);
        if (existing) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old page") == 8);
        }
        const QByteArray after = Bytes(size);
        QCOMPARE(SaveError([&] { Save(how, path, after, scratch); }), QString());
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), after);
        QCOMPARE(Entries(folder), QStringList{u"pixtoma.html"_s});
    }

    // A real disk that fills up while the save writes its last bytes: one write at the commit
    // for a file smaller than the buffer, the last of several writes for a larger one. A
    // Windows program cannot make a small disk of its own: the test runner gives one, a folder
    // on an otherwise empty file system of about a megabyte (under Wine, a small tmpfs seen
    // through a drive letter).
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
        const QString disk = qEnvironmentVariable("PIXTOMA_TEST_SMALL_DISK");
        if (disk.isEmpty())
            QSKIP("needs a small disk of its own, which the runner names in "
                  "PIXTOMA_TEST_SMALL_DISK");
        TempFolder scratch;
        QTemporaryDir small(QDir(disk).filePath(u"XXXXXX"_s));
        QVERIFY(small.isValid());
        const QString folder = small.path();
        ULARGE_INTEGER total{};
        QVERIFY(::GetDiskFreeSpaceExW(Wide(folder).c_str(), nullptr, &total, nullptr));
        // The test fills the disk: never one that holds more than this.
        if (total.QuadPart > 16 * 1024 * 1024)
            QSKIP("PIXTOMA_TEST_SMALL_DISK is no small disk");
        const auto freeBytes = [&] {
            ULARGE_INTEGER available{};
            if (!::GetDiskFreeSpaceExW(Wide(folder).c_str(), &available, nullptr, nullptr))
                return qsizetype(-1);
            return qsizetype(available.QuadPart);
        };
        const QByteArray before = Bytes(5000);
        const QString path = QDir(folder).filePath(u"pixtoma.html"_s);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write(before) == before.size());
        old.close();
        QFile filler(QDir(folder).filePath(u"filler"_s));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const qsizetype fill = freeBytes() - room;
        QVERIFY2(fill > 0, "the small disk has too little room");
        QCOMPARE(filler.write(QByteArray(fill, 'f')), fill);
        filler.close();
        // A little more than the disk holds: everything but the last few KiB fits.
        const QByteArray after = Bytes(freeBytes() + 6000);
        QCOMPARE(SaveError([&] { Save(how, path, after, scratch); }),
                 u"Nie można zapisać pliku \"%1\": Brak miejsca na dysku"_s.arg(path));
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);
        QCOMPARE(Entries(folder), (QStringList{u"filler"_s, u"pixtoma.html"_s}));
    }

    // A page another program holds open, sharing less than deletion, cannot be replaced: the
    // save says so in Polish, the old page stays as it was and no temporary file is left.
    // Once the other program lets go, the same save goes through.
    void fileHeldOpenByAnotherProgramKeepsTheOldPage_data() {
        QTest::addColumn<How>("how");
        QTest::addColumn<int>("share");
        for (How how : {How::Lines, How::Copy, How::Pieces}) {
            QTest::addRow("%s: shared with no one", HowName(how)) << how << 0;
            QTest::addRow("%s: shared for reading", HowName(how)) << how << int(FILE_SHARE_READ);
            QTest::addRow("%s: shared for reading and writing", HowName(how))
                << how << int(FILE_SHARE_READ | FILE_SHARE_WRITE);
        }
    }
    void fileHeldOpenByAnotherProgramKeepsTheOldPage() {
        QFETCH(How, how);
        QFETCH(int, share);
        TempFolder scratch;
        TempFolder folder;
        const QByteArray before = FileForm({"old page"});
        const QString path = folder.Write(u"pixtoma.html"_s, before);
        const QByteArray after = Bytes(200000);
        {
            HeldOpen other(path, DWORD(share));
            QVERIFY(other.IsOpen());
            QCOMPARE(
                SaveError([&] { Save(how, path, after, scratch); }),
                u"Nie można zapisać pliku \"%1\": Plik jest otwarty w innym programie"_s.arg(path));
            QCOMPARE(Entries(folder.Path()), QStringList{u"pixtoma.html"_s});
        }
        QCOMPARE(folder.Read(u"pixtoma.html"_s), before);
        QCOMPARE(SaveError([&] { Save(how, path, after, scratch); }), QString());
        QCOMPARE(folder.Read(u"pixtoma.html"_s), after);
    }

    // A file marked read-only is not replaced (Windows' own rule, which Explorer keeps too).
    void readOnlyFileIsKeptAndSaysWhy() {
        TempFolder folder;
        const QByteArray before = FileForm({"old page"});
        const QString path = folder.Write(u"pixtoma.html"_s, before);
        QVERIFY(SetReadOnly(path, true));
        const QString error =
            SaveError([&] { LineList::FromStrings({u"new"_s}).SaveToFile(path); });
        QVERIFY(SetReadOnly(path, false));
        QCOMPARE(error, u"Nie można zapisać pliku \"%1\": Plik jest tylko do odczytu"_s.arg(path));
        QCOMPARE(folder.Read(u"pixtoma.html"_s), before);
        QCOMPARE(Entries(folder.Path()), QStringList{u"pixtoma.html"_s});
    }

    // What a killed save left beside the file (its temporary, under the name the next save of
    // that file takes) goes with that next save, and nothing but the saved file is left.
    void leftoverOfAKilledSaveGoesWithTheNextSave_data() {
        QTest::addColumn<QString>("left");
        QTest::newRow("a save killed half-way") << u"killed"_s;
        QTest::newRow("a file of that name that no save holds") << u"file"_s;
        QTest::newRow("a read-only file of that name") << u"read-only"_s;
        QTest::newRow("a leftover under the second name, beside a save in progress") << u"second"_s;
    }
    void leftoverOfAKilledSaveGoesWithTheNextSave() {
        QFETCH(QString, left);
        TempFolder folder;
        const QByteArray before = Bytes(3000);
        const QString path = folder.Write(u"pixtoma.html"_s, before);
        const QString temporary = TemporaryOf(folder.Path(), u"pixtoma.html"_s);
        std::unique_ptr<SafeSave> inProgress;
        if (left == u"killed") {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {u"--save-and-die"_s, path});
            QVERIFY(child.waitForFinished(60000));
            QCOMPARE(child.exitCode(), 9);
            QCOMPARE(QFileInfo(temporary).size(), 2 * kChildBytes);
        } else if (left == u"second") {
            inProgress = std::make_unique<SafeSave>(path);
            folder.Write(u".pixtoma.html.1.pixtoma-part"_s, "half a page");
        } else {
            folder.Write(QFileInfo(temporary).fileName(), "half a page");
            if (left == u"read-only")
                QVERIFY(SetReadOnly(temporary, true));
        }
        QCOMPARE(folder.Read(u"pixtoma.html"_s), before);

        const QByteArray after = Bytes(5000);
        LineList list;
        list.SetFileBytes(after);
        QCOMPARE(SaveError([&] { list.SaveToFile(path); }), QString());
        QCOMPARE(folder.Read(u"pixtoma.html"_s), after);
        if (inProgress) {
            QCOMPARE(Entries(folder.Path()),
                     (QStringList{QFileInfo(temporary).fileName(), u"pixtoma.html"_s}));
            inProgress.reset();
        }
        QCOMPARE(Entries(folder.Path()), QStringList{u"pixtoma.html"_s});
    }

    // A save of the same file in progress, in another process or in this one, keeps its
    // temporary file: this save takes another, and each commits whole what it wrote.
    void saveInProgressIsLeftAlone_data() {
        QTest::addColumn<bool>("otherProcess");
        QTest::newRow("in another process") << true;
        QTest::newRow("in this process") << false;
    }
    void saveInProgressIsLeftAlone() {
        QFETCH(bool, otherProcess);
        TempFolder folder;
        const QString path = folder.Write(u"pixtoma.html"_s, "old page");
        const QString temporary = TemporaryOf(folder.Path(), u"pixtoma.html"_s);
        const QByteArray theirs(2 * kChildBytes, 'c');
        QProcess child;
        std::unique_ptr<SafeSave> inProgress;
        if (otherProcess) {
            child.start(QCoreApplication::applicationFilePath(), {u"--save-slowly"_s, path});
            QVERIFY(child.waitForReadyRead(60000));
            QCOMPARE(child.readLine().trimmed(), QByteArray("writing"));
        } else {
            inProgress = std::make_unique<SafeSave>(path);
            inProgress->Write(theirs);
        }
        const QByteArray ours = Bytes(5000);
        QCOMPARE(SaveError([&] {
                     SafeSave save(path);
                     save.Write(ours);
                     save.Commit();
                 }),
                 QString());
        QCOMPARE(folder.Read(u"pixtoma.html"_s), ours);
        QVERIFY(QFileInfo::exists(temporary));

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

    void failedSaveSaysWhyInPolish() {
        TempFolder folder;
        QVERIFY(QDir(folder.Path()).mkdir(u"pixtoma.html"_s));
        const QString missing = folder.FilePath(u"no such folder/pixtoma.html"_s);
        QCOMPARE(
            SaveError([&] { LineList::FromStrings({u"a"_s}).SaveToFile(missing); }),
            u"Nie można zapisać pliku \"%1\": Nie ma takiego pliku ani folderu"_s.arg(missing));
        const QString overFolder = folder.FilePath(u"pixtoma.html"_s);
        QCOMPARE(SaveError([&] { LineList::FromStrings({u"a"_s}).SaveToFile(overFolder); }),
                 u"Nie można zapisać pliku \"%1\": To jest folder"_s.arg(overFolder));
        QCOMPARE(Entries(folder.Path()), QStringList{u"pixtoma.html"_s});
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
#include "tst_safe_save_win.moc"
