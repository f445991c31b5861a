// Where the templates are found and where "Zapisz" puts the header: beside the program, in
// the user's own folder, in the installed data folder; and a header that this user cannot
// write is saved into the user's folder instead. Folders are made read-only for real, so this
// program runs as an ordinary user (ctest runs it as nobody when it runs as root).

#include "platform/button.h"
#include "platform/edit.h"
#include "platform/toggle_switch.h"
#include "templates/template_files.h"
#include "window_fixture.h"

#include <QtTest>

#include <unistd.h>

namespace {

// Exercises the template lookup in two ways: directly, through TemplateFoldersFor and
// FindTemplates, and through a TForm1 window whose Button4 writes the edited header back. The
// window tests lay out temporary folders, lock some of them with ReadOnly, open the form, set
// switches and sizes, click, and then compare the file, the path and the template in memory. The
// tests share one configuration folder: initTestCase points XDG_CONFIG_HOME at it before any
// lookup, and cleanup removes the user's folder inside it, so a header saved by one data row
// cannot be found by the next.
const QByteArray kSavedHeader = [] {
    QByteArray header = kHeader;
    // These replacements must match the text of kHeader exactly: QByteArray::replace changes
    // nothing and reports nothing when the text is absent. The results correspond to what the save
    // test sets on the form: 640 by 480 and the two switches.
    header.replace("display: inline-block;", "display: block;");
    header.replace("width: 300px;", "width: 640px;");
    header.replace("height: 300px;", "height: 480px;");
    return header;
}();

// A folder nobody but root may write into, for as long as this lives.
struct ReadOnly {
    QString path;
    // Declare a ReadOnly after the folder it locks and after the files in it are made. Locals are
    // destroyed in reverse order, so the folder is writable again before its owner goes.
    explicit ReadOnly(QString folder) : path(std::move(folder)) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }
    ~ReadOnly() {
        // Gives rights back to the owner alone, whatever the folder had before; that is enough for
        // this user to change or remove its contents.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

// Where each template is, in words: "program", "user", "data".
QString Place(const QString& path, const TemplateFolders& folders) {
    // The comparison is of absolute path texts, so links are not resolved. A path in none of the
    // three folders is returned whole, which makes a failed QCOMPARE show where the template
    // really was.
    const QString folder = QFileInfo(path).absolutePath();
    if (folder == QFileInfo(folders.program).absoluteFilePath())
        return u"program"_s;
    if (folder == QFileInfo(folders.user).absoluteFilePath())
        return u"user"_s;
    if (folder == QFileInfo(folders.data).absoluteFilePath())
        return u"data"_s;
    return path;
}

} // namespace

class TestTemplatePlaces : public QObject {
    Q_OBJECT

    TempFolder m_config; // the user's configuration folder, $XDG_CONFIG_HOME

    QString UserFolder() const { return m_config.FilePath(u"pixtoma"_s); }

private Q_SLOTS:
    void initTestCase() {
        // Root ignores the missing write permission, so the read-only rows would test nothing. A
        // failure here makes QtTest skip the test functions.
        if (::geteuid() == 0)
            QFAIL("root writes into read-only folders: run this as an ordinary user "
                  "(tests/support/run_unprivileged.sh)");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.Path()));
    }
    // QtTest calls this after each data row too. By then the row's ReadOnly objects are gone, so a
    // locked configuration folder is writable again.
    void cleanup() { QDir(UserFolder()).removeRecursively(); }

    void foldersOfAnInstalledProgram() {
        const TemplateFolders folders = TemplateFoldersFor(u"/usr/bin/pixtoma"_s);
        QCOMPARE(folders.program, u"/usr/bin"_s);
        QCOMPARE(folders.user, UserFolder());
        // The data folder is derived from the program's own: bin gives way to share/pixtoma beside
        // it.
        QCOMPARE(folders.data, u"/usr/share/pixtoma"_s);
    }

    void eachTemplateFromTheFirstFolderHoldingIt_data() {
        // Which templates each folder holds: h the header, f the footer.
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("programReadOnly");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("footer");
        QTest::newRow("beside the program first")
            << u"hf"_s << u"hf"_s << u"hf"_s << false << u"program"_s << u"program"_s;
        QTest::newRow("the user's own before the installed ones")
            << QString() << u"hf"_s << u"hf"_s << false << u"user"_s << u"user"_s;
        QTest::newRow("installed only")
            << QString() << QString() << u"hf"_s << false << u"data"_s << u"data"_s;
        QTest::newRow("a header of one's own, the installed footer")
            << QString() << u"h"_s << u"hf"_s << false << u"user"_s << u"data"_s;
        // The choice is made per file. The user's folder holds "h", so the header moves there, but
        // it has no footer, so the footer still comes from the read-only program folder, ahead of
        // the data folder.
        QTest::newRow("read-only beside the program gives way to the user's own")
            << u"hf"_s << u"h"_s << u"hf"_s << true << u"user"_s << u"program"_s;
        // Read-only does not rule the program folder out: without a header of the user's it still
        // comes before the data folder.
        QTest::newRow("read-only beside the program and nothing of the user's")
            << u"hf"_s << QString() << u"hf"_s << true << u"program"_s << u"program"_s;
        // Even with no file to find, the paths returned are complete and name the program folder.
        QTest::newRow("none anywhere: missing beside the program")
            << QString() << QString() << QString() << false << u"program"_s << u"program"_s;
    }
    void eachTemplateFromTheFirstFolderHoldingIt() {
        QFETCH(QString, program);
        QFETCH(QString, user);
        QFETCH(QString, data);
        QFETCH(bool, programReadOnly);
        QFETCH(QString, header);
        QFETCH(QString, footer);
        TempFolder root;
        const TemplateFolders folders{root.FilePath(u"bin"_s), root.FilePath(u"config"_s),
                                      root.FilePath(u"share"_s)};
        const QList<std::pair<QString, QString>> holdings = {
            {folders.program, program}, {folders.user, user}, {folders.data, data}};
        for (const auto& [folder, holds] : holdings) {
            QVERIFY(QDir().mkpath(folder));
            // Opening for writing creates an empty file, which the temporary QFile closes at once;
            // the lookup is tested on presence, not content.
            if (holds.contains(u'h'))
                QVERIFY(QFile(folder + u"/pixtoma3p.dat"_s).open(QIODevice::WriteOnly));
            if (holds.contains(u'f'))
                QVERIFY(QFile(folder + u"/pixtoma3k.dat"_s).open(QIODevice::WriteOnly));
        }
        // Locked after the files are made, since creating them in a read-only folder would fail.
        std::optional<ReadOnly> readOnly;
        if (programReadOnly)
            readOnly.emplace(folders.program);

        const TemplatePaths found = FindTemplates(folders);
        QCOMPARE(Place(found.header, folders), header);
        QCOMPARE(Place(found.footer, folders), footer);
        // Place looks at the folder alone, so the file names are checked separately; otherwise a
        // swapped header and footer could pass.
        QCOMPARE(QFileInfo(found.header).fileName(), u"pixtoma3p.dat"_s);
        QCOMPARE(QFileInfo(found.footer).fileName(), u"pixtoma3k.dat"_s);
    }

    void saveGoesWhereTheHeaderWasReadOrIntoTheUsersFolder_data() {
        QTest::addColumn<QString>("readFrom"); // "program", "data" or "user"
        QTest::addColumn<bool>("readOnly");    // the folder it was read from
        QTest::addColumn<QString>("savedTo");
        QTest::newRow("beside the program") << u"program"_s << false << u"program"_s;
        QTest::newRow("beside the program, read-only") << u"program"_s << true << u"user"_s;
        QTest::newRow("installed for every user") << u"data"_s << true << u"user"_s;
        QTest::newRow("the user's own") << u"user"_s << false << u"user"_s;
    }
    void saveGoesWhereTheHeaderWasReadOrIntoTheUsersFolder() {
        QFETCH(QString, readFrom);
        QFETCH(bool, readOnly);
        QFETCH(QString, savedTo);
        // The program as installed: <root>/usr/bin/pixtoma, its data in <root>/usr/share/pixtoma.
        WindowFixture fixture(false, false);
        const QString bin = fixture.program.FilePath(u"usr/bin"_s);
        const QString data = fixture.program.FilePath(u"usr/share/pixtoma"_s);
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(data) && QDir().mkpath(UserFolder()));
        // Set before Open, so that the form looks for its templates in this tree and not beside
        // the test program.
        fixture.services.executablePath = bin + u"/pixtoma"_s;
        const QString from = readFrom == u"program" ? bin
                             : readFrom == u"data"  ? data
                                                    : UserFolder();
        const QString to = savedTo == u"program" ? bin : UserFolder();
        // Write is given a path relative to the program folder, so for the user's folder, which
        // lies outside it, the path climbs out through "..".
        fixture.program.Write(
            QDir(fixture.program.Path()).relativeFilePath(from + u"/pixtoma3p.dat"_s), kHeader);
        // The footer is in the data folder in all rows, so its path must stay the same wherever
        // the header is saved.
        fixture.program.Write(u"usr/share/pixtoma/pixtoma3k.dat"_s, kFooter);
        std::optional<ReadOnly> locked;
        if (readOnly)
            locked.emplace(from);

        TForm1& w = fixture.Open();
        QCOMPARE(w.HeaderTemplatePath, from + u"/pixtoma3p.dat"_s);
        w.ToggleSwitch1->SetState(tssOn);
        w.ToggleSwitch2->SetState(tssOff);
        w.Edit2->SetText(u"640"_s);
        w.Edit3->SetText(u"480"_s);
        QTest::mouseClick(w.Button4, Qt::LeftButton);

        // Checked first, so that a failed save prints its messages and not just a difference
        // further down.
        QVERIFY2(fixture.services.errors.isEmpty(),
                 qPrintable(fixture.services.errors.join(u'\n')));
        QCOMPARE(fixture.services.beeps, QList<unsigned>{MB_ICONINFORMATION});
        const QString saved = to + u"/pixtoma3p.dat"_s;
        QFile savedFile(saved);
        QVERIFY(savedFile.open(QIODevice::ReadOnly));
        QCOMPARE(savedFile.readAll(), kSavedHeader);
        // The form now refers to the file it wrote, not to the one it read.
        QCOMPARE(w.HeaderTemplatePath, saved);
        QCOMPARE(w.HeaderTemplate->ToFileBytes(), kSavedHeader);
        if (from != to) {
            // The header that could not be written is as it was.
            QFile original(from + u"/pixtoma3p.dat"_s);
            QVERIFY(original.open(QIODevice::ReadOnly));
            QCOMPARE(original.readAll(), kHeader);
        } else {
            // A save in place must not leave a second header in the user's folder, unless that is
            // the folder it was read from.
            QVERIFY(!QFile::exists(UserFolder() + u"/pixtoma3p.dat"_s) || to == UserFolder());
        }

        // The next start reads the saved header, and the page is made from it.
        fixture.form.reset();
        // The form behind w is destroyed, so w must not be used from here on. In the read-only
        // rows the lock still holds, so the user's header has to win over the one first read.
        TForm1& next = fixture.Open();
        QCOMPARE(next.HeaderTemplatePath, saved);
        QCOMPARE(next.HeaderTemplate->ToFileBytes(), kSavedHeader);
        QCOMPARE(next.FooterTemplatePath, data + u"/pixtoma3k.dat"_s);
    }

    void headerThatCanBeSavedNowhereStaysAsItWas() {
        WindowFixture fixture;
        // Both places a save could go are locked. The user's folder does not exist at this point,
        // because cleanup removed it after the previous test.
        const ReadOnly program(fixture.program.Path());
        // The user's folder cannot be made: the configuration folder is read-only too.
        const ReadOnly config(m_config.Path());
        TForm1& w = fixture.Open();
        const QString readFrom = w.HeaderTemplatePath;
        w.Edit2->SetText(u"640"_s);
        w.Edit3->SetText(u"480"_s);
        w.ToggleSwitch1->SetState(tssOn);
        w.ToggleSwitch2->SetState(tssOff);
        QTest::mouseClick(w.Button4, Qt::LeftButton);

        // Failure is one error and no information beep, the reverse of a successful save.
        QCOMPARE(fixture.services.errors.size(), 1);
        QVERIFY(fixture.services.beeps.isEmpty());
        QCOMPARE(fixture.program.Read(u"pixtoma3p.dat"_s), kHeader);
        QVERIFY(!QFileInfo::exists(UserFolder()));
        QCOMPARE(w.HeaderTemplatePath, readFrom);
        // The new sizes are in the edits, yet the template in memory must still match the file on
        // disk after the failed save.
        QCOMPARE(w.HeaderTemplate->ToFileBytes(), kHeader);
    }
};

// The class is declared in this source file, so its moc output has to be included below it.
QTEST_MAIN(TestTemplatePlaces)
#include "tst_template_places.moc"
