#include "control_fixture.h"
#include "files/error.h"
#include "platform/directory_list_box.h"
#include "platform/drive_combo_box.h"
#include "platform/file_list_box.h"
#include "platform/list_row_delegate.h"
#include "support/special_files.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QStyle>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
#endif

namespace {

// The folder tree made in the current folder, then the file list linked to it, side by side in
// `host` with room for a screenful of rows each.
struct LinkedLists {
    // Both controls have their final size before they are linked, so a list filled by SetFileList
    // is filled at the size the test uses.
    explicit LinkedLists(QWidget* host) : folders(host), files(host) {
        folders.setGeometry(0, 0, 300, 280);
        files.setGeometry(320, 0, 300, 280);
        folders.SetFileList(&files);
    }
    // Both controls are held by value and are also children of the host, so this struct must go
    // before the host does; a host destroyed first would try to delete them as its own children.
    TDirectoryListBox folders;
    TFileListBox files;
};

// Gives the first row with exactly this text, or -1. The scan runs from the top, so a folder of
// the chain is found before a subfolder of the same name.
int RowOfText(const QListWidget& list, const QString& text) {
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->text() == text)
            return row;
    }
    return -1;
}

} // namespace

// The folder tree, and the drive box that steers it.
class TestDirectoryListBox : public QObject, private ControlFolders {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each data row, not just once for each test function, so every row
    // starts with a new host window and folder tree.
    void init() { SetUp(); }
    // Also runs after a failed test. The controls local to the test are destroyed by then, so the
    // host has no children on the stack left to delete.
    void cleanup() { TearDown(); }

    void directoryListStartsAtCurrentFolderSilently();
    void directoryListMovesBeforeSetDirectoryReturns();
    void directoryListIgnoresTheSameText();
    void directoryListMovesForTheSameFolderWrittenAnotherWay_data();
    void directoryListMovesForTheSameFolderWrittenAnotherWay();
    void directoryListFollowsLinksAndRelativePaths();
    void directoryListRootKeepsItsSeparator();
    void directoryListShowsChainThenVisibleSubfolders();
    void directoryListRejectsWhatIsNoFolder_data();
    void directoryListRejectsWhatIsNoFolder();
    void directoryListEntersFolderItCannotRead();
    void directoryListOpensEntry_data();
    void directoryListOpensEntry();
    void directoryListAndFileListShareOneReading_data();
    void directoryListAndFileListShareOneReading();
    void directoryListListsLargeFolderOnAWorker_data();
    void directoryListListsLargeFolderOnAWorker();
    void directoryListListsSmallFolderAtOnce();

    void driveBoxFollowsFolderAndMovesToChosenVolume();
    void driveBoxListOpensInTheBoxFont();
    void driveWithoutItsFolderIsNotWaitedFor();
};

// ---- TDirectoryListBox ----------------------------------------------------------------------

void TestDirectoryListBox::directoryListStartsAtCurrentFolderSilently() {
    // Set before the tree is made, because the constructor takes its folder from here; no
    // SetDirectory call follows.
    QVERIFY(QDir::setCurrent(Path(u"Alpha"_s)));
    TDirectoryListBox folders(m_host.get());
    QCOMPARE(folders.Directory(), Native(Path(u"Alpha"_s)));
    QCOMPARE(folders.currentItem()->text(), u"Alpha"_s);

    // The link is made when the tree already stands in its folder and no move comes after it, so
    // SetFileList itself has to fill the list.
    TFileListBox files(m_host.get());
    folders.SetFileList(&files);
    QCOMPARE(files.Names().ToStringList(), QStringList({u"a.jpg"_s, u"b.jpg"_s}));
}

void TestDirectoryListBox::directoryListMovesBeforeSetDirectoryReturns() {
    TDirectoryListBox folders(m_host.get());
    TFileListBox files(m_host.get());
    folders.SetFileList(&files);
    int changes = 0;
    QString seenDirectory;
    QString seenCurrent;
    QStringList seenFiles;
    // The handler copies the state at the moment of the signal. Comparing the copies later shows
    // that the folder, the process's current folder and the file list were all up to date before
    // Change was raised.
    connect(&folders, &TDirectoryListBox::Change, this, [&] {
        ++changes;
        seenDirectory = folders.Directory();
        seenCurrent = QDir::currentPath();
        seenFiles = files.Names().ToStringList();
    });

    folders.SetDirectory(Native(Path(u"Alpha"_s)));
    // No event loop has run since the call, so a count of 1 here means the signal came from within
    // SetDirectory.
    QCOMPARE(changes, 1);
    QCOMPARE(seenDirectory, Native(Path(u"Alpha"_s)));
    QCOMPARE(seenCurrent, Path(u"Alpha"_s));
    QCOMPARE(seenFiles, QStringList({u"a.jpg"_s, u"b.jpg"_s}));

    folders.SetDirectory(Native(m_root));
    QCOMPARE(changes, 2);
    QCOMPARE(seenCurrent, m_root);
    // Natural order without regard to case: 2 comes before 10, so img_2 leads, while a plain
    // comparison would put the capital "IMG_10" first. The hidden .secret.jpg is left out.
    QCOMPARE(seenFiles, QStringList({u"img_2.jpg"_s, u"IMG_10.jpg"_s}));
}

void TestDirectoryListBox::directoryListIgnoresTheSameText() {
    TDirectoryListBox folders(m_host.get());
    folders.SetDirectory(Native(m_root));
    QSignalSpy change(&folders, &TDirectoryListBox::Change);
    // Hands the tree its own text back. Identical text is no move, so nothing is raised; the next
    // test covers the same folder under a different text.
    folders.SetDirectory(folders.Directory());
    QCOMPARE(change.count(), 0);
}

void TestDirectoryListBox::directoryListMovesForTheSameFolderWrittenAnotherWay_data() {
    QTest::addColumn<QString>("relative");
    QTest::newRow("trailing separator") << u"Alpha/"_s;
    QTest::newRow("dot inside") << u"Alpha/."_s;
    // This spelling passes through "beta 9", a folder the fixture makes, and comes back out to
    // "Alpha".
    QTest::newRow("detour") << u"beta 9/../Alpha"_s;
}

void TestDirectoryListBox::directoryListMovesForTheSameFolderWrittenAnotherWay() {
    QFETCH(QString, relative);
    TDirectoryListBox folders(m_host.get());
    folders.SetDirectory(Native(Path(u"Alpha"_s)));
    QSignalSpy change(&folders, &TDirectoryListBox::Change);
    // Joined by hand, since Path() cleans what it is given and would remove the very difference in
    // spelling under test.
    folders.SetDirectory(Native(m_root + u'/' + relative));
    // The text differs from the one held, so this counts as a move although the folder is the
    // same, and the tree then reports the cleaned path.
    QCOMPARE(change.count(), 1);
    QCOMPARE(folders.Directory(), Native(Path(u"Alpha"_s)));
}

void TestDirectoryListBox::directoryListFollowsLinksAndRelativePaths() {
    TDirectoryListBox folders(m_host.get());
    folders.SetDirectory(Native(m_root));
    QSignalSpy change(&folders, &TDirectoryListBox::Change);

    // Relative paths start from the process's current folder, which each move changes: "beta 9"
    // leads from the root of the fixture into the subfolder, and ".." from there back again.
    folders.SetDirectory(u"beta 9"_s);
    QCOMPARE(folders.Directory(), Native(Path(u"beta 9"_s)));
    QCOMPARE(QDir::currentPath(), Path(u"beta 9"_s));
    folders.SetDirectory(u".."_s);
    QCOMPARE(folders.Directory(), Native(m_root));
    QCOMPARE(change.count(), 2);
#ifdef Q_OS_UNIX
    TFileListBox files(m_host.get());
    folders.SetFileList(&files);
    folders.SetDirectory(Path(u"link"_s));
    // The tree keeps the path of the link instead of its target's, while the file list shows what
    // lies in "Alpha" behind it.
    QCOMPARE(folders.Directory(), Path(u"link"_s));
    QCOMPARE(files.Names().ToStringList(), QStringList({u"a.jpg"_s, u"b.jpg"_s}));
    // Two relative moves and the link make three; linking the file list in between raised no
    // Change.
    QCOMPARE(change.count(), 3);
#endif
}

void TestDirectoryListBox::directoryListRootKeepsItsSeparator() {
    TDirectoryListBox folders(m_host.get());
    const QString root = Native(QDir::rootPath());
    // The checks below depend on this: the root's text ends in a separator, which must stay,
    // unlike the one in "Alpha/".
    QVERIFY(root.endsWith(QDir::separator()));
    folders.SetDirectory(root);
    QCOMPARE(folders.Directory(), root);
    // The root is the whole chain here, so it is the top row and the current one at once.
    QCOMPARE(folders.item(0)->text(), root);
    QCOMPARE(folders.currentRow(), 0);
    QCOMPARE(QDir::currentPath(), QDir::rootPath());

    // Leaving the root and coming back through a path with a file name part.
    folders.SetDirectory(Native(m_root));
    QCOMPARE(folders.item(0)->text(), root);
    // Climbs two steps more than the path is deep, and a step up from the root stays there. For
    // "/tmp/x", with two slashes, four "/.." are added: two reach the root and two change nothing.
    folders.SetDirectory(Native(m_root + u"/.."_s.repeated(m_root.count(u'/') + 2)));
    QCOMPARE(folders.Directory(), root);
}

void TestDirectoryListBox::directoryListShowsChainThenVisibleSubfolders() {
    TDirectoryListBox folders(m_host.get());
    folders.SetDirectory(Native(m_root));

    QStringList chain;
    // Climbs from the fixture's folder and puts each name in front, so the list ends up root
    // first: "/tmp/x" gives "/", "tmp", "x". The root goes in with its full path, as its row shows
    // it. The loop ends only at the break.
    for (QDir up(m_root);; up.cdUp()) {
        chain.prepend(up.isRoot() ? Native(up.path()) : up.dirName());
        if (up.isRoot())
            break;
    }
    // In natural order "beta 9" precedes "beta 10", and ".hidden" does not appear.
    QStringList subfolders = {u"Alpha"_s, u"beta 9"_s, u"beta 10"_s};
#ifdef Q_OS_UNIX
    // A link to a folder is listed among the subfolders, in its place by name.
    subfolders.append(u"link"_s);
#endif
    QStringList texts;
    QList<int> levels;
    for (int row = 0; row < folders.count(); ++row) {
        texts.append(folders.item(row)->text());
        levels.append(folders.item(row)->data(ListRowDelegate::IndentRole).toInt());
    }
    QCOMPARE(texts, chain + subfolders);
    QList<int> expectedLevels;
    // The levels rise by one down the chain, and all subfolders share the next one: a chain of
    // three rows gives 0, 1, 2 and then 3 for each subfolder.
    for (int level = 0; level < chain.size(); ++level)
        expectedLevels.append(level);
    for (int i = 0; i < subfolders.size(); ++i)
        expectedLevels.append(int(chain.size()));
    QCOMPARE(levels, expectedLevels);
    // The current row is the last of the chain, which is the open folder itself.
    QCOMPARE(folders.currentRow(), int(chain.size()) - 1);
    QCOMPARE(folders.visualItemRect(folders.item(0)).height(), ListRowDelegate::RowHeight);

    // Open folders down the chain, closed ones below it, as the style draws them, and at the
    // style's sizes (asked for more room than a row has, an icon gives its largest picture).
    const auto look = [](const QIcon& icon) {
        // Icons have no useful comparison of their own, so each is drawn to an image in one fixed
        // format and the pixels are compared.
        return icon.pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage open = look(folders.style()->standardIcon(QStyle::SP_DirOpenIcon));
    const QImage closed = look(folders.style()->standardIcon(QStyle::SP_DirClosedIcon));
    // With a style that drew both icons alike, the check of the rows below would prove nothing.
    QVERIFY(open != closed);
    for (int row = 0; row < folders.count(); ++row)
        QCOMPARE(look(folders.item(row)->icon()), row < chain.size() ? open : closed);
}

void TestDirectoryListBox::directoryListRejectsWhatIsNoFolder_data() {
    QTest::addColumn<QString>("relative");
    QTest::newRow("missing") << u"no such folder"_s;
    QTest::newRow("a file") << u"IMG_10.jpg"_s;
    QTest::newRow("empty") << QString();
}

void TestDirectoryListBox::directoryListRejectsWhatIsNoFolder() {
    QFETCH(QString, relative);
    TDirectoryListBox folders(m_host.get());
    TFileListBox files(m_host.get());
    folders.SetFileList(&files);
    // The tree first goes to a folder with known contents, so that the checks at the end can tell
    // a kept state from a changed one.
    folders.SetDirectory(Native(Path(u"Alpha"_s)));
    QSignalSpy change(&folders, &TDirectoryListBox::Change);
    // The empty case bypasses Path(), which would turn an empty name into the fixture's root, a
    // folder that does exist.
    const QString text = relative.isEmpty() ? QString() : Native(Path(relative));

    QString message;
    try {
        folders.SetDirectory(text);
    } catch (const PixtomaError& error) {
        message = error.Message();
    }
    QVERIFY2(!message.isEmpty(), "no error raised");
    // An empty text is contained in any message, so this check has weight for the other two rows
    // only.
    QVERIFY2(message.contains(text), qPrintable(message));
    // In the program's language, as every message it shows.
    QCOMPARE(message, u"Folder \"%1\" nie istnieje."_s.arg(text));
    // A refused move leaves everything as it was: no signal, the same folder in the tree and in
    // the process, and the two files of "Alpha" still listed.
    QCOMPARE(change.count(), 0);
    QCOMPARE(folders.Directory(), Native(Path(u"Alpha"_s)));
    QCOMPARE(QDir::currentPath(), Path(u"Alpha"_s));
    QCOMPARE(files.Count(), 2);
}

void TestDirectoryListBox::directoryListEntersFolderItCannotRead() {
#ifdef Q_OS_UNIX
    // Permission bits do not stop root, so the folder would be read after all and the count of 0
    // below would not hold.
    if (::geteuid() == 0)
        QSKIP("root reads every folder");
    const QString locked = Path(u"beta 9"_s);
    // With a file inside, a count of 0 at the end means the folder could not be read, not that it
    // was empty.
    Touch(locked + u"/inside.jpg"_s);
    TDirectoryListBox folders(m_host.get());
    TFileListBox files(m_host.get());
    folders.SetFileList(&files);
    QSignalSpy change(&folders, &TDirectoryListBox::Change);
    {
        // The block ends the life of this guard right after the move, so it covers SetDirectory
        // and none of the checks.
        const UnreadableFolder unreadable(locked);
        QVERIFY(unreadable.Made());
        folders.SetDirectory(Native(locked));
    }
    // An unreadable folder is still entered, with its one Change, and gives an empty file list
    // instead of an error.
    QCOMPARE(change.count(), 1);
    QCOMPARE(folders.Directory(), Native(locked));
    QCOMPARE(files.Count(), 0);
#else
    QSKIP("folder permissions are tested on Unix");
#endif
}

void TestDirectoryListBox::directoryListOpensEntry_data() {
    QTest::addColumn<UserAction>("action");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expected");
    // An empty entry stands for the row of the fixture's own folder, a parent of "Alpha".
    QTest::newRow("double-click subfolder")
        << UserAction::DoubleClick << u"."_s << u"beta 10"_s << u"beta 10"_s;
    QTest::newRow("Enter on subfolder")
        << UserAction::ReturnKey << u"."_s << u"beta 9"_s << u"beta 9"_s;
    QTest::newRow("double-click parent")
        << UserAction::DoubleClick << u"Alpha"_s << QString() << u"."_s;
    QTest::newRow("keypad Enter on parent")
        << UserAction::EnterKey << u"Alpha"_s << QString() << u"."_s;
}

void TestDirectoryListBox::directoryListOpensEntry() {
    QFETCH(UserAction, action);
    QFETCH(QString, start);
    QFETCH(QString, entry);
    QFETCH(QString, expected);
    // The temporary folder gets a new name on each run, so the table cannot hold it and it is
    // filled in here.
    if (entry.isEmpty())
        entry = QFileInfo(m_root).fileName();
    TDirectoryListBox folders(m_host.get());
    folders.setGeometry(0, 0, 300, 280);
    // Path() cleans "." away, so as a start or an expected folder it stands for the fixture's
    // root.
    folders.SetDirectory(Native(Path(start)));
    // The tree was made before the host is shown and so appears along with it.
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    QSignalSpy change(&folders, &TDirectoryListBox::Change);

    const int row = RowOfText(folders, entry);
    QVERIFY2(row >= 0, qPrintable(entry));
    QListWidgetItem* item = folders.item(row);
    // A deep chain can push the entry out of the 280 pixels of height. The rectangle used for the
    // click is in viewport coordinates, so the row must be in view first.
    folders.scrollToItem(item);
    if (action == UserAction::DoubleClick) {
        // Item views take mouse input on their viewport, not on the outer widget.
        QTest::mouseDClick(folders.viewport(), Qt::LeftButton, {},
                           folders.visualItemRect(item).center());
    } else {
        // The key acts on the current row, so the entry is made current first.
        folders.setCurrentRow(row);
        QTest::keyClick(&folders, action == UserAction::EnterKey ? Qt::Key_Enter : Qt::Key_Return);
    }
    QCOMPARE(change.count(), 1);
    QCOMPARE(folders.Directory(), Native(Path(expected)));
    QCOMPARE(QDir::currentPath(), Path(expected));
}

// Both flags false means the entry is left out of both lists; no row sets both to true. A link is
// sorted by the kind of its target but hidden by its own name.
void TestDirectoryListBox::directoryListAndFileListShareOneReading_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inTree");
    QTest::addColumn<bool>("inFiles");
    QTest::newRow("a file is a file") << u"file"_s << u"entry.jpg"_s << false << true;
    QTest::newRow("a folder is a folder") << u"folder"_s << u"entry"_s << true << false;
    QTest::newRow("a hidden file is left out") << u"file"_s << u".entry.jpg"_s << false << false;
    QTest::newRow("a hidden folder is left out") << u"folder"_s << u".entry"_s << false << false;
#ifdef Q_OS_UNIX
    QTest::newRow("a link to a file is a file") << u"link to file"_s << u"entry"_s << false << true;
    QTest::newRow("a link to a folder is a folder")
        << u"link to folder"_s << u"entry"_s << true << false;
    // The target's name starts with a dot and the link's does not, so the link is shown.
    QTest::newRow("a link to a hidden folder is a folder")
        << u"link to hidden folder"_s << u"entry"_s << true << false;
    // A link that leads to nothing has no folder behind it and goes to the file list, as does the
    // one that points at itself.
    QTest::newRow("a broken link is a file") << u"broken link"_s << u"entry"_s << false << true;
    QTest::newRow("a link to itself is a file") << u"loop"_s << u"entry"_s << false << true;
    QTest::newRow("a hidden link is left out")
        << u"link to folder"_s << u".entry"_s << false << false;
    QTest::newRow("a pipe is a file") << u"pipe"_s << u"entry"_s << false << true;
    QTest::newRow("a socket is a file") << u"socket"_s << u"entry"_s << false << true;
#endif
}

// The tree and the file list are filled from one reading of the folder: each entry lands in
// the one the kind of the entry says, beside an ordinary file and folder.
void TestDirectoryListBox::directoryListAndFileListShareOneReading() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(bool, inTree);
    QFETCH(bool, inFiles);
    const QString folder = Path(u"one reading"_s);
    QVERIFY(QDir().mkpath(folder + u"/sub"_s));
    // Lies beside the folder under test, so it adds no entry of its own to the reading.
    QVERIFY(QDir().mkpath(Path(u".elsewhere"_s)));
    Touch(folder + u"/plain.jpg"_s);
    const QString entry = folder + u'/' + name;
    // Each kind in the table needs its branch here, under the same #ifdef as its row; a kind
    // without one makes no entry at all.
    if (kind == u"file"_s)
        Touch(entry);
    else if (kind == u"folder"_s)
        QVERIFY(QDir().mkdir(entry));
#ifdef Q_OS_UNIX
    else if (kind == u"link to file"_s)
        QVERIFY(QFile::link(folder + u"/plain.jpg"_s, entry));
    else if (kind == u"link to folder"_s)
        QVERIFY(QFile::link(folder + u"/sub"_s, entry));
    else if (kind == u"link to hidden folder"_s)
        QVERIFY(QFile::link(Path(u".elsewhere"_s), entry));
    else if (kind == u"broken link"_s)
        QVERIFY(QFile::link(folder + u"/gone"_s, entry));
    else if (kind == u"loop"_s)
        QVERIFY(QFile::link(entry, entry));
    else if (kind == u"pipe"_s)
        QVERIFY(MakePipe(entry));
    else if (kind == u"socket"_s)
        QVERIFY(MakeSocket(entry));
#endif
    TDirectoryListBox folders(m_host.get());
    TFileListBox files(m_host.get());
    folders.SetFileList(&files);
    folders.SetDirectory(Native(folder));

    QStringList subfolders;
    // The open folder is the current row and its subfolders sit one level deeper: if it is at
    // level 4, each row after it must be at 5.
    const int subLevel =
        folders.item(folders.currentRow())->data(ListRowDelegate::IndentRole).toInt() + 1;
    for (int row = folders.currentRow() + 1; row < folders.count(); ++row) {
        QCOMPARE(folders.item(row)->data(ListRowDelegate::IndentRole).toInt(), subLevel);
        subfolders.append(folders.item(row)->text());
    }
    // The tested name starts with "e" or a dot and sorts before "sub" and "plain.jpg", so it
    // stands first in both lists and removing the first element leaves the ordinary one.
    QStringList expectedFolders{name, u"sub"_s};
    if (!inTree)
        expectedFolders.removeFirst();
    QStringList expectedFiles{name, u"plain.jpg"_s};
    if (!inFiles)
        expectedFiles.removeFirst();
    QCOMPARE(subfolders, expectedFolders);
    QCOMPARE(files.Names().ToStringList(), expectedFiles);
}

namespace {

// Fills `folder` with a subfolder "sub" and files enough that, with it, the folder has
// `entries` entries; gives the files' names in natural order. Created from the last, so the
// order read back is not already the order shown.
QStringList MakeFolderOf(const QString& folder, qsizetype entries) {
    QDir().mkpath(folder + u"/sub"_s);
    QStringList names;
    // One entry is taken by "sub": for 5 entries the files are IMG_0 to IMG_3. Counting upwards
    // gives natural order, with IMG_2 before IMG_10.
    for (qsizetype i = 0; i < entries - 1; ++i)
        names.append(u"IMG_%1.jpg"_s.arg(i));
    for (auto name = names.crbegin(); name != names.crend(); ++name)
        Touch(folder + u'/' + *name);
    return names;
}

} // namespace

void TestDirectoryListBox::directoryListListsLargeFolderOnAWorker_data() {
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<QString>("meanwhile");
    // Every action is tried both for a tree made in the large folder and for one moved there, ten
    // rows in all. An empty `meanwhile` leaves the listing to arrive undisturbed.
    for (const bool atStart : {true, false}) {
        const char* const when = atStart ? "start" : "move";
        QTest::addRow("%s, then listed", when) << atStart << QString();
        QTest::addRow("%s, listing waited for", when) << atStart << u"wait"_s;
        QTest::addRow("%s, a key on the tree meanwhile", when) << atStart << u"key"_s;
        QTest::addRow("%s, moved to a small folder meanwhile", when) << atStart << u"small"_s;
        QTest::addRow("%s, moved to another large folder meanwhile", when) << atStart << u"large"_s;
    }
}

// A folder of more entries than are listed at once, at start or on a move: the tree shows the
// chain down to it and the file list nothing, then both the folder's listing as it comes in
// from the worker, in natural order. Whatever needs it whole meanwhile waits for it, and a
// move made meanwhile is never overwritten by the older listing.
void TestDirectoryListBox::directoryListListsLargeFolderOnAWorker() {
    QFETCH(bool, atStart);
    QFETCH(QString, meanwhile);
    const QString large = Path(u"large"_s);
    // One entry over the limit is enough to bring in the worker;
    // directoryListListsSmallFolderAtOnce takes the limit itself.
    QStringList expected = MakeFolderOf(large, TDirectoryListBox::kListAtOnceLimit + 1);
    qsizetype leftOut = 0;
#ifdef Q_OS_UNIX
    // A name no text can hold; the temporary folder could not remove it either.
    const FileNamedByBytes badName(QFile::encodeName(large) + "/bad\xFF.jpg");
    QVERIFY(badName.Made());
    // This file is not among the expected names; the file list reports it through LeftOut()
    // instead.
    leftOut = 1;
#endif
    // For a start in the large folder this must come before the lists are made. Otherwise the tree
    // starts in the fixture's small root and is moved afterwards.
    QVERIFY(QDir::setCurrent(atStart ? large : m_root));
    LinkedLists lists(m_host.get());
    TDirectoryListBox& folders = lists.folders;
    TFileListBox& files = lists.files;
    QSignalSpy listed(&folders, &TDirectoryListBox::Listed);
    if (!atStart)
        folders.SetDirectory(Native(large));
    // No event loop has run yet and the listing is still out, so the chain is all the tree has:
    // its last row is the open folder, and the file list is empty.
    QVERIFY(folders.Listing());
    QCOMPARE(folders.Directory(), Native(large));
    QCOMPARE(folders.currentItem()->text(), u"large"_s);
    QCOMPARE(folders.currentRow(), folders.count() - 1);
    QCOMPARE(files.Count(), 0);

    // These two, with `expected` and `leftOut`, describe the final state; the branches that move
    // elsewhere replace them.
    QString shownFolder = large;
    QStringList subfolders{u"sub"_s};
    if (meanwhile == u"wait"_s) {
        // Returns with the listing in place, so the names are complete without an event loop.
        folders.FinishListing();
        QVERIFY(!folders.Listing());
        QCOMPARE(files.Names().ToStringList(), expected);
    } else if (meanwhile == u"key"_s) {
        // End goes to the last row. Before the listing that is "large" itself, so arriving on
        // "sub" shows that the key waited for the subfolders.
        QTest::keyClick(&folders, Qt::Key_End);
        QCOMPARE(folders.currentItem()->text(), u"sub"_s);
    } else if (meanwhile == u"small"_s) {
        shownFolder = Path(u"Alpha"_s);
        folders.SetDirectory(Native(shownFolder));
        // The small folder is listed within the call, and the listing still out for the large one
        // no longer counts.
        QVERIFY(!folders.Listing());
        expected = QStringList{u"a.jpg"_s, u"b.jpg"_s};
        subfolders.clear();
        leftOut = 0;
    } else if (meanwhile == u"large"_s) {
        shownFolder = Path(u"other"_s);
        // Four entries more than the first folder was filled with, so the two listings cannot be
        // taken for each other by their counts.
        expected = MakeFolderOf(shownFolder, TDirectoryListBox::kListAtOnceLimit + 5);
        folders.SetDirectory(Native(shownFolder));
        QVERIFY(folders.Listing());
        leftOut = 0;
    }
    QVERIFY(ShowHost());
    // Listed stands for a listing brought in from the worker. The small folder needs none, and of
    // two large ones only the second reports.
    const int listings = meanwhile == u"small"_s ? 0 : 1;
    QTRY_COMPARE(listed.count(), listings);
    QTRY_COMPARE(files.Count(), int(expected.size()));
    // Long enough for a dropped listing to have come in, were it not dropped.
    QTest::qWait(100);
    QVERIFY(!folders.Listing());
    QCOMPARE(listed.count(), listings);
    QCOMPARE(folders.Directory(), Native(shownFolder));
    QStringList texts;
    for (int row = 0; row < folders.count(); ++row)
        texts.append(folders.item(row)->text());
    // Takes the rows below the open folder's own row, which are its subfolders.
    QCOMPARE(texts.mid(RowOfText(folders, QFileInfo(shownFolder).fileName()) + 1), subfolders);
    QCOMPARE(files.Names().ToStringList(), expected);
    // Reads the last row through the model, as a view does, so the rows are checked as well as
    // Names().
    QCOMPARE(files.model()->index(int(expected.size()) - 1, 0).data().toString(), expected.last());
    QCOMPARE(files.LeftOut(), leftOut);
    // The arrival of a listing selects no file.
    QCOMPARE(files.ItemIndex(), -1);
}

// A folder of as many entries as are listed at once is complete as soon as the tree is made
// or moved there, with no event loop in between.
void TestDirectoryListBox::directoryListListsSmallFolderAtOnce() {
    const QString folder = Path(u"small"_s);
    const QStringList expected = MakeFolderOf(folder, TDirectoryListBox::kListAtOnceLimit);
    QVERIFY(QDir::setCurrent(folder));
    LinkedLists lists(m_host.get());
    QVERIFY(!lists.folders.Listing());
    QCOMPARE(lists.folders.item(lists.folders.count() - 1)->text(), u"sub"_s);
    QCOMPARE(lists.files.Names().ToStringList(), expected);
    // Goes elsewhere first, because setting the folder it already has would be ignored as the same
    // text.
    lists.folders.SetDirectory(Native(m_root));
    lists.folders.SetDirectory(Native(folder));
    QVERIFY(!lists.folders.Listing());
    QCOMPARE(lists.files.Names().ToStringList(), expected);
}
// ---- TDriveComboBox -------------------------------------------------------------------------

void TestDirectoryListBox::driveBoxFollowsFolderAndMovesToChosenVolume() {
    TDirectoryListBox folders(m_host.get());
    folders.SetDirectory(Native(m_root));
    TDriveComboBox drives(m_host.get());
    drives.SetDirList(&folders);
    QVERIFY(drives.count() > 0);

    QStringList roots;
    for (int i = 0; i < drives.count(); ++i)
        roots.append(drives.itemData(i).toString());
#ifdef Q_OS_LINUX
    for (const QString& pseudo : {u"/proc"_s, u"/sys"_s, u"/dev/pts"_s, u"/sys/fs/cgroup"_s})
        QVERIFY2(!roots.contains(pseudo), qPrintable(pseudo));
#endif
#ifdef Q_OS_WIN
    // The drive letters, each root written as Windows writes it.
    QStringList texts;
    for (int i = 0; i < drives.count(); ++i)
        texts.append(drives.itemText(i));
    for (const QString& text : texts)
        QVERIFY2(QRegularExpression(u"^[A-Z]:\\\\$"_s).match(text).hasMatch(), qPrintable(text));
    QVERIFY2(texts.contains(u"C:\\"_s), qPrintable(texts.join(u' ')));
#endif
    QCOMPARE(drives.currentData().toString(), QStorageInfo(m_root).rootPath());

    const int rootIndex = int(roots.indexOf(QDir::rootPath()));
    QVERIFY(rootIndex >= 0);
    QSignalSpy change(&folders, &TDirectoryListBox::Change);
    // What the box raises when the user picks an entry from its list.
    Q_EMIT drives.activated(rootIndex);
    QCOMPARE(change.count(), 1);
    QCOMPARE(folders.Directory(), Native(QDir::rootPath()));
    QCOMPARE(drives.currentIndex(), rootIndex);

    folders.SetDirectory(Native(m_root));
    QCOMPARE(drives.currentData().toString(), QStorageInfo(m_root).rootPath());
    QCOMPARE(change.count(), 2);
}

void TestDirectoryListBox::driveBoxListOpensInTheBoxFont() {
    QVERIFY(ShowHost());
    TDriveComboBox drives(m_host.get());
    // A child made after its window is shown stays hidden until it is shown itself, and the popup
    // needs a visible box.
    drives.show();
    QFont font = drives.font();
    for (const int size : {13, 17}) { // the last font set before it opens counts
        font.setPixelSize(size);
        drives.setFont(font);
    }
    drives.showPopup();
    QVERIFY(drives.view()->isVisible());
    // The list was never open while the font was 13 pixels, then 17; it must come up with the
    // later size.
    QCOMPARE(drives.view()->font().pixelSize(), 17);
    QCOMPARE(drives.view()->model()->rowCount(), drives.count());
    drives.hidePopup();

    // Once built, the list follows every new font.
    font.setPixelSize(21);
    drives.setFont(font);
    // Checked while the list is closed and again once it is open, so the font must arrive with
    // setFont and not just on opening.
    QCOMPARE(drives.view()->font().pixelSize(), 21);
    drives.showPopup();
    QCOMPARE(drives.view()->font().pixelSize(), 21);
    drives.hidePopup();
}

// A drive letter whose folder has gone, as a network drive whose server is away or a card
// reader without its card: the box still lists it, and choosing it is answered at once,
// without a word, and the tree goes on working.
void TestDirectoryListBox::driveWithoutItsFolderIsNotWaitedFor() {
#ifndef Q_OS_WIN
    QSKIP("drive letters are Windows' own");
#else
    const DWORD used = ::GetLogicalDrives();
    wchar_t letter = L'Q';
    while (letter <= L'Y' && (used & (1u << (letter - L'A'))))
        ++letter;
    QVERIFY(letter <= L'Y');
    const std::wstring drive{letter, L':'};
    const QString target = Native(Path(u"gone"_s));
    QVERIFY(QDir().mkdir(target));
    QVERIFY(::DefineDosDeviceW(0, drive.c_str(), reinterpret_cast<LPCWSTR>(target.utf16())));
    QVERIFY(QDir().rmdir(target));

    TDirectoryListBox folders(m_host.get());
    folders.SetDirectory(Native(m_root));
    TDriveComboBox drives(m_host.get());
    drives.SetDirList(&folders);
    const int index = drives.findText(QString::fromWCharArray(drive.c_str()) + u'\\');
    QElapsedTimer timer;
    timer.start();
    if (index >= 0)
        Q_EMIT drives.activated(index);
    const qint64 waited = timer.elapsed();
    ::DefineDosDeviceW(DDD_REMOVE_DEFINITION, drive.c_str(), nullptr);
    QVERIFY2(index >= 0, "the drive is not listed");
    QVERIFY2(waited < 3000, qPrintable(u"waited %1 ms"_s.arg(waited)));
    // Where it is not ready at all the tree stays; where the system still offers the root
    // (Wine does), it shows that root empty. Either way the tree goes on working.
    QVERIFY(folders.Directory() == Native(m_root) || folders.Directory() == drives.itemText(index));
    QVERIFY(folders.count() >= 1);
    folders.SetDirectory(Native(m_root));
    QCOMPARE(drives.currentText(), Native(m_root).left(3));
#endif
}

// Supplies main() with a QApplication, which widgets need. The .moc file is included below because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestDirectoryListBox)
#include "tst_directory_list_box.moc"
