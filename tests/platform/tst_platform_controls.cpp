/*
 * Drives the platform controls with simulated keys and clicks, and compares the signals, texts,
 * folders and pixels that result. Before each test init makes a new folder tree and a hidden host
 * window; the controls are locals parented to that host and are gone before cleanup deletes it.
 * The process's current folder is shared state: TDirectoryListBox starts from it and changes it on
 * each move, so cleanup puts the saved one back. Paths come in two spellings, Path() for comparing
 * with QDir and Native() for what the folder list takes and reports. Spies are attached just
 * before the step whose signals are counted.
 */
#include "files/error.h"
#include "platform/button.h"
#include "platform/directory_list_box.h"
#include "platform/drive_combo_box.h"
#include "platform/edit.h"
#include "platform/file_list_box.h"
#include "platform/image_view.h"
#include "platform/label.h"
#include "platform/list_row_delegate.h"
#include "platform/open_dialog.h"
#include "platform/system_services.h"
#include "platform/system_services_qt.h"
#include "platform/toggle_switch.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Used as a data column by the switch, folder tree and button tests. Each test handles just the
// actions its own table holds, so a new row may need a new branch there.
enum class UserAction { MouseClick, SpaceKey, EnterKey, ReturnKey, DoubleClick };

// Answers only the open-file question; the other services are never asked here.
class OpenFileServices : public SystemServices {
public:
    // Preset by the test; an empty text plays a user who cancels.
    QString answer;
    // Grows by one entry per call, so it tells the number of calls as well as their filters.
    QStringList filtersAsked;

    QString ExecutablePath() const override { return {}; }
    void MessageBeep(unsigned) override {}
    int MessageBox(QWidget*, const QString&, const QString&, unsigned) override { return IDOK; }
    void ShowError(QWidget*, const QString&) override {}
    void ShellOpen(QWidget*, const QString&) override {}
    bool CopyFile(const QString&, const QString&, bool) override { return false; }
    QString GetOpenFileName(QWidget*, const QString& filter) override {
        // Stored just as it arrives, so the test can see whether the dialog converted it first.
        filtersAsked.append(filter);
        return answer;
    }
    QSize ScreenSize() const override { return {}; }
    void ProcessMessages() override {}
    bool ClaimSingleInstance(const QString&) override { return true; }
    void ListenForHandOvers(const QString&, std::function<void(const QString&)>) override {}
    bool HandOver(const QString&, const QString&) override { return false; }
};

void Touch(const QString& path) {
    // Creates the file empty, or empties one that is already there.
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

QString Native(const QString& path) {
    // On Unix this changes nothing; on Windows it turns slashes into backslashes, the form in
    // which the folder list reports its paths.
    return QDir::toNativeSeparators(path);
}

// The widget drawn alone over a known colour, so that every pixel of another colour is ink.
QImage RenderOver(QWidget& widget, QColor background) {
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(background);
    // DrawChildren without DrawWindowBackground keeps the widget from filling its own background,
    // so what it does not paint stays in `background`.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

int LastInkColumn(const QImage& image, QColor background) {
    // Goes from the right edge inwards, so the first column with a differing pixel is the
    // rightmost one with ink.
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) != background)
                return x;
        }
    }
    // Nothing was painted; callers check for this before they compare widths.
    return -1;
}

// The folder tree made in the current folder, then the file list linked to it, side by side in
// `host` with room for a screenful of rows each.
struct LinkedLists {
    explicit LinkedLists(QWidget* host) : folders(host), files(host) {
        folders.setGeometry(0, 0, 300, 280);
        files.setGeometry(320, 0, 300, 280);
        // The tree already stands in the current folder by now, so linking has to bring that
        // folder's files into the list without a further move.
        folders.SetFileList(&files);
    }
    // Declared first and so built first: the tree begins to read the current folder before the
    // file list exists.
    TDirectoryListBox folders;
    TFileListBox files;
};

int RowOfText(const QListWidget& list, const QString& text) {
    // The first match wins. The parents stand above the subfolders, so a name that occurs in both
    // finds the parent's row.
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->text() == text)
            return row;
    }
    return -1;
}

} // namespace

// Lets the enum travel in a QVariant, which addColumn and QFETCH need. It must stand outside any
// namespace and before the first use.
Q_DECLARE_METATYPE(UserAction)

class TestPlatformControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void toggleSwitchFlipsOnUserAction_data();
    void toggleSwitchFlipsOnUserAction();
    void toggleSwitchStaysForOtherKeysAndProgrammaticSet();
    void toggleSwitchThumbIsBlueAndMovesRightWhenOn();
    void toggleSwitchNeverClipsCaptionAtSizeHint_data();
    void toggleSwitchNeverClipsCaptionAtSizeHint();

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

    void fileListShowsFilesInNaturalOrderWithoutSelection();
    void fileListClickOnMouseSelection();
    void fileListClickOnKeyMoves_data();
    void fileListClickOnKeyMoves();
    void fileListKeepsSelectionOnCtrlClick();
    void fileListDblClickOnlyOnEntries();
    void fileListRefillAndProgrammaticSelectionAreSilent();
    void fileListLongListReachesItsEndAtOnce_data();
    void fileListLongListReachesItsEndAtOnce();

    void editKeyDownBeforeKeyUpAfter();
    void editCountsEveryKey_data();
    void editCountsEveryKey();
    void editAutoRepeatGivesOneKeyUp();

    void buttonClicks_data();
    void buttonClicks();

    void labelSizesToCaptionAndLetsMouseThrough();

    void imageFitRect_data();
    void imageFitRect();
    void imageDrawsFromTopLeftOverTransparency();

    void openDialogFilterConversion_data();
    void openDialogFilterConversion();
    void openDialogExecute();

private:
    // root/ Alpha/{a.jpg, b.jpg}, beta 9/, beta 10/, .hidden/, IMG_10.jpg, img_2.jpg,
    // .secret.jpg, and on Unix "link" -> Alpha
    void MakeFolders();
    // Cleaning makes Path(u"."_s) the root folder itself, on which the table of
    // directoryListOpensEntry relies.
    QString Path(const QString& relative) const {
        return QDir::cleanPath(m_root + u'/' + relative);
    }

    // A file list of the "beta 9" test folder inside the host window.
    std::unique_ptr<TFileListBox> FileListOfTestFolder();
    // Waits until the window is really on screen; before that, clicks and painting cannot be
    // relied on. Gives false if that takes too long.
    bool ShowHost() {
        m_host->show();
        return QTest::qWaitForWindowExposed(m_host.get());
    }

    // The folder the process was in before the test; the tests themselves move it.
    QString m_savedCurrent;
    // Removes the whole test tree from the disk when it is reset.
    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_root;
    // Parent of the controls under test. It stays hidden until a test shows it.
    std::unique_ptr<QWidget> m_host;
};

void TestPlatformControls::init() {
    // Must come before any control is made, as the folder tree changes the current folder when it
    // moves.
    m_savedCurrent = QDir::currentPath();
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    // The folder list reports what the system calls the folder, so compare against that.
    m_root = QFileInfo(m_temp->path()).canonicalFilePath();
    // Builds its paths from m_root, so it can only run once that is set.
    MakeFolders();
    m_host = std::make_unique<QWidget>();
    // Has to hold the two lists of LinkedLists, which reach to x = 620 and y = 280.
    m_host->resize(772, 300);
}

void TestPlatformControls::cleanup() {
    // The host goes first, with any control still in it, while the folders those controls show
    // still exist.
    m_host.reset();
    // Must come before the temporary folder is removed: Windows does not delete a folder that is
    // some process's current one.
    QDir::setCurrent(m_savedCurrent);
    m_temp.reset();
}

void TestPlatformControls::MakeFolders() {
    const QDir root(m_root);
    // The names test the order and the filter: "beta 9" belongs before "beta 10", and ".hidden"
    // must never show.
    for (const QString& name : {u"Alpha"_s, u"beta 9"_s, u"beta 10"_s, u".hidden"_s})
        QVERIFY(root.mkdir(name));
    // Alpha's files come after the folders, because creating a file does not create its folder.
    for (const QString& name :
         {u"IMG_10.jpg"_s, u"img_2.jpg"_s, u".secret.jpg"_s, u"Alpha/a.jpg"_s, u"Alpha/b.jpg"_s})
        Touch(Path(name));
#ifdef Q_OS_UNIX
    // A link beside its target: it must be listed as a folder and keep its own name when entered.
    QVERIFY(QFile::link(Path(u"Alpha"_s), Path(u"link"_s)));
#endif
}

// ---- TToggleSwitch --------------------------------------------------------------------------

void TestPlatformControls::toggleSwitchFlipsOnUserAction_data() {
    QTest::addColumn<UserAction>("action");
    QTest::newRow("mouse click") << UserAction::MouseClick;
    QTest::newRow("space key") << UserAction::SpaceKey;
}

void TestPlatformControls::toggleSwitchFlipsOnUserAction() {
    QFETCH(UserAction, action);
    TToggleSwitch toggle(m_host.get());
    toggle.SetStateCaptions(u"Shown"_s, u"Hidden"_s);
    // The click position below is worked out from the width, so the switch needs its size first.
    toggle.resize(toggle.sizeHint());
    QSignalSpy changed(&toggle, &TToggleSwitch::Changed);
    auto act = [&] {
        // Clicks near the top right corner and not at the centre, so the whole surface of the
        // switch has to react.
        if (action == UserAction::MouseClick)
            QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(toggle.width() - 3, 3));
        else
            QTest::keyClick(&toggle, Qt::Key_Space);
    };

    QCOMPARE(toggle.State(), tssOff);
    QCOMPARE(toggle.Caption(), u"Hidden"_s);
    // The first action must flip the switch on and the second back off. Each time State and
    // Caption move together and Changed is raised once more.
    act();
    QCOMPARE(toggle.State(), tssOn);
    QCOMPARE(toggle.Caption(), u"Shown"_s);
    QCOMPARE(changed.count(), 1);
    act();
    QCOMPARE(toggle.State(), tssOff);
    QCOMPARE(toggle.Caption(), u"Hidden"_s);
    QCOMPARE(changed.count(), 2);
}

void TestPlatformControls::toggleSwitchStaysForOtherKeysAndProgrammaticSet() {
    TToggleSwitch toggle(m_host.get());
    QSignalSpy changed(&toggle, &TToggleSwitch::Changed);
    // StrongFocus takes the focus by Tab and by click; without it the space key could not reach
    // the switch.
    QCOMPARE(toggle.focusPolicy(), Qt::StrongFocus);

    // None of these three may flip it: a letter, Return, or the right mouse button.
    QTest::keyClick(&toggle, Qt::Key_A);
    QTest::keyClick(&toggle, Qt::Key_Return);
    QTest::mouseClick(&toggle, Qt::RightButton);
    QCOMPARE(toggle.State(), tssOff);

    // A change by the program updates the caption just as a user's does but raises no Changed, so
    // the count below is still 0.
    toggle.SetState(tssOn);
    QCOMPARE(toggle.State(), tssOn);
    QCOMPARE(toggle.Caption(), toggle.CaptionOn());
    toggle.SetState(tssOff);
    QCOMPARE(toggle.Caption(), toggle.CaptionOff());
    QCOMPARE(changed.count(), 0);
}

void TestPlatformControls::toggleSwitchThumbIsBlueAndMovesRightWhenOn() {
    TToggleSwitch toggle(m_host.get());
    toggle.SetStateCaptions(u"Yes"_s, u"No"_s);
    toggle.resize(toggle.sizeHint());
    const QColor blue(0, 0, 255);
    // Gives the mean x of the pure blue pixels, which is the middle of the thumb: a thumb over
    // columns 4 to 12 gives 8.
    auto blueCentre = [&] {
        const QImage image = RenderOver(toggle, Qt::white);
        qint64 sum = 0;
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // An exact match, so blended pixels at a smoothed edge are not counted.
                if (image.pixelColor(x, y) == blue) {
                    sum += x;
                    ++count;
                }
            }
        }
        // Twenty pixels or fewer are no thumb; -1 then fails the check on both positions.
        return count > 20 ? double(sum) / count : -1.0;
    };
    const double off = blueCentre();
    toggle.SetState(tssOn);
    const double on = blueCentre();
    QVERIFY2(off >= 0 && on >= 0, "no solid blue thumb drawn");
    // Asks for a clear move of more than 8 pixels, so that rounding at the edges cannot pass for
    // one.
    QVERIFY2(on > off + 8, qPrintable(u"thumb at %1 when off, %2 when on"_s.arg(off).arg(on)));
}

void TestPlatformControls::toggleSwitchNeverClipsCaptionAtSizeHint_data() {
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("captionOn");
    QTest::addColumn<QString>("captionOff");
    // The longer caption belongs to the "on" state in one row and to "off" in another, as the size
    // hint has to leave room for whichever is wider.
    QTest::newRow("plain") << false << 9 << u"On"_s << u"Off"_s;
    QTest::newRow("bold, long on") << true << 10 << u"Miniatures WWWMMM"_s << u"No"_s;
    QTest::newRow("bold, long off") << true << 14 << u"Yes"_s << u"Not shown at all W"_s;
}

void TestPlatformControls::toggleSwitchNeverClipsCaptionAtSizeHint() {
    QFETCH(bool, bold);
    QFETCH(int, pointSize);
    QFETCH(QString, captionOn);
    QFETCH(QString, captionOff);
    TToggleSwitch toggle(m_host.get());
    QFont font = toggle.font();
    font.setBold(bold);
    font.setPointSize(pointSize);
    toggle.setFont(font);
    toggle.SetStateCaptions(captionOn, captionOff);
    // Taken once, while the switch is off, and used for both states: a hint that looked only at
    // the current caption would fail in the other one.
    const QSize hint = toggle.sizeHint();
    // An unusual colour, so that ink of the switch is not mistaken for paper.
    const QColor paper(0x12, 0x34, 0x56);

    for (const TToggleSwitchState state : {tssOff, tssOn}) {
        toggle.SetState(state);
        // The 80 spare columns show how far the caption runs when nothing cuts it.
        toggle.resize(hint.width() + 80, hint.height());
        const QImage wide = RenderOver(toggle, paper);
        const int lastInk = LastInkColumn(wide, paper);
        QVERIFY2(lastInk >= 0, "nothing drawn");
        // Columns count from 0, so with a hint of 60 the last ink may be at 59 at most.
        QVERIFY2(lastInk < hint.width(),
                 qPrintable(u"caption reaches x=%1, size hint is %2 wide"_s.arg(lastInk).arg(
                     hint.width())));
        // At exactly the hinted width the caption must be drawn in full, not cut or elided.
        toggle.resize(hint);
        const QImage exact = RenderOver(toggle, paper);
        // Compares the switch at its hinted size with the left part of the wide drawing, pixel by
        // pixel. An ellipsis, a cut letter or a shifted caption would show as a difference.
        QCOMPARE(exact, wide.copy(QRect(QPoint(0, 0), hint)));
    }
}

// ---- TDirectoryListBox ----------------------------------------------------------------------

void TestPlatformControls::directoryListStartsAtCurrentFolderSilently() {
    // Set before the tree is made, because the constructor takes its folder from here.
    QVERIFY(QDir::setCurrent(Path(u"Alpha"_s)));
    TDirectoryListBox folders(m_host.get());
    QCOMPARE(folders.Directory(), Native(Path(u"Alpha"_s)));
    QCOMPARE(folders.currentItem()->text(), u"Alpha"_s);

    TFileListBox files(m_host.get());
    // Linking alone fills the file list; no SetDirectory call is needed.
    folders.SetFileList(&files);
    QCOMPARE(files.Names().ToStringList(), QStringList({u"a.jpg"_s, u"b.jpg"_s}));
}

void TestPlatformControls::directoryListMovesBeforeSetDirectoryReturns() {
    TDirectoryListBox folders(m_host.get());
    TFileListBox files(m_host.get());
    folders.SetFileList(&files);
    int changes = 0;
    QString seenDirectory;
    QString seenCurrent;
    QStringList seenFiles;
    // Takes down the state while Change is being raised. Anyone who listens must already find the
    // new folder, the new current folder and the new files.
    connect(&folders, &TDirectoryListBox::Change, this, [&] {
        ++changes;
        seenDirectory = folders.Directory();
        seenCurrent = QDir::currentPath();
        seenFiles = files.Names().ToStringList();
    });

    // No event loop runs between this call and the checks, so the whole move has to happen inside
    // it.
    folders.SetDirectory(Native(Path(u"Alpha"_s)));
    QCOMPARE(changes, 1);
    QCOMPARE(seenDirectory, Native(Path(u"Alpha"_s)));
    QCOMPARE(seenCurrent, Path(u"Alpha"_s));
    QCOMPARE(seenFiles, QStringList({u"a.jpg"_s, u"b.jpg"_s}));

    folders.SetDirectory(Native(m_root));
    QCOMPARE(changes, 2);
    QCOMPARE(seenCurrent, m_root);
    // ".secret.jpg" is left out, and 2 sorts before 10 although the case of the two names differs.
    QCOMPARE(seenFiles, QStringList({u"img_2.jpg"_s, u"IMG_10.jpg"_s}));
}

void TestPlatformControls::directoryListIgnoresTheSameText() {
    TDirectoryListBox folders(m_host.get());
    folders.SetDirectory(Native(m_root));
    QSignalSpy change(&folders, &TDirectoryListBox::Change);
    // Passes back exactly the text the tree reports. That is the one case in which SetDirectory
    // does nothing; another spelling of the same folder counts as a move.
    folders.SetDirectory(folders.Directory());
    QCOMPARE(change.count(), 0);
}

void TestPlatformControls::directoryListMovesForTheSameFolderWrittenAnotherWay_data() {
    QTest::addColumn<QString>("relative");
    QTest::newRow("trailing separator") << u"Alpha/"_s;
    QTest::newRow("dot inside") << u"Alpha/."_s;
    QTest::newRow("detour") << u"beta 9/../Alpha"_s;
}

void TestPlatformControls::directoryListMovesForTheSameFolderWrittenAnotherWay() {
    QFETCH(QString, relative);
    TDirectoryListBox folders(m_host.get());
    folders.SetDirectory(Native(Path(u"Alpha"_s)));
    QSignalSpy change(&folders, &TDirectoryListBox::Change);
    // Joined by hand, since Path() would clean away the very spelling this test is about.
    folders.SetDirectory(Native(m_root + u'/' + relative));
    QCOMPARE(change.count(), 1);
    // Change is raised, but the folder is reported in its clean form and not as it was written.
    QCOMPARE(folders.Directory(), Native(Path(u"Alpha"_s)));
}

void TestPlatformControls::directoryListFollowsLinksAndRelativePaths() {
    TDirectoryListBox folders(m_host.get());
    folders.SetDirectory(Native(m_root));
    QSignalSpy change(&folders, &TDirectoryListBox::Change);

    // A relative path starts from the current folder, which the SetDirectory call above has set to
    // m_root.
    folders.SetDirectory(u"beta 9"_s);
    QCOMPARE(folders.Directory(), Native(Path(u"beta 9"_s)));
    QCOMPARE(QDir::currentPath(), Path(u"beta 9"_s));
    // Starts from "beta 9" by now, so it leads back to m_root; the two moves give two changes.
    folders.SetDirectory(u".."_s);
    QCOMPARE(folders.Directory(), Native(m_root));
    QCOMPARE(change.count(), 2);
#ifdef Q_OS_UNIX
    TFileListBox files(m_host.get());
    folders.SetFileList(&files);
    folders.SetDirectory(Path(u"link"_s));
    // The tree keeps the path of the link and does not replace it by that of Alpha, though the
    // files listed are Alpha's.
    QCOMPARE(folders.Directory(), Path(u"link"_s));
    QCOMPARE(files.Names().ToStringList(), QStringList({u"a.jpg"_s, u"b.jpg"_s}));
    QCOMPARE(change.count(), 3);
#endif
}

void TestPlatformControls::directoryListRootKeepsItsSeparator() {
    TDirectoryListBox folders(m_host.get());
    const QString root = Native(QDir::rootPath());
    // The root is the one folder whose path ends in a separator; cutting it off would leave an
    // empty path or a bare drive.
    QVERIFY(root.endsWith(QDir::separator()));
    folders.SetDirectory(root);
    QCOMPARE(folders.Directory(), root);
    QCOMPARE(folders.item(0)->text(), root);
    // At the root the chain is a single row, so row 0 is both the top and the current folder.
    QCOMPARE(folders.currentRow(), 0);
    QCOMPARE(QDir::currentPath(), QDir::rootPath());

    // Leaving the root and coming back through a path with a file name part.
    folders.SetDirectory(Native(m_root));
    QCOMPARE(folders.item(0)->text(), root);
    // Climbs two steps more than m_root has separators: "/tmp/x" has two, so "/.." is added four
    // times. Steps above the root stay at the root.
    folders.SetDirectory(Native(m_root + u"/.."_s.repeated(m_root.count(u'/') + 2)));
    QCOMPARE(folders.Directory(), root);
}

void TestPlatformControls::directoryListShowsChainThenVisibleSubfolders() {
    TDirectoryListBox folders(m_host.get());
    folders.SetDirectory(Native(m_root));

    QStringList chain;
    // Walks up from m_root and puts each name in front. "/tmp/x" gives the rows "/", "tmp" and
    // "x".
    for (QDir up(m_root);; up.cdUp()) {
        // dirName() is empty at the root, so the root is shown by its path instead.
        chain.prepend(up.isRoot() ? Native(up.path()) : up.dirName());
        if (up.isRoot())
            break;
    }
    QStringList subfolders = {u"Alpha"_s, u"beta 9"_s, u"beta 10"_s};
#ifdef Q_OS_UNIX
    // Sorts after the other names, so it can simply be appended.
    subfolders.append(u"link"_s);
#endif
    QStringList texts;
    QList<int> levels;
    for (int row = 0; row < folders.count(); ++row) {
        texts.append(folders.item(row)->text());
        levels.append(folders.item(row)->data(ListRowDelegate::IndentRole).toInt());
    }
    QCOMPARE(texts, chain + subfolders);
    // Each chain row stands one level deeper than the one above, and the subfolders share the next
    // level: a chain of three gives 0, 1, 2 and then 3 for each subfolder.
    QList<int> expectedLevels;
    for (int level = 0; level < chain.size(); ++level)
        expectedLevels.append(level);
    for (int i = 0; i < subfolders.size(); ++i)
        expectedLevels.append(int(chain.size()));
    QCOMPARE(levels, expectedLevels);
    // The folder itself is the last row of the chain and the selected one, not the first
    // subfolder.
    QCOMPARE(folders.currentRow(), int(chain.size()) - 1);
    QCOMPARE(folders.visualItemRect(folders.item(0)).height(), ListRowDelegate::RowHeight);

    // Open folders down the chain, closed ones below it, as the style draws them, and at the
    // style's sizes (asked for more room than a row has, an icon gives its largest picture).
    const auto look = [](const QIcon& icon) {
        // Both sides are brought to one pixel format, so only the picture decides the comparison.
        return icon.pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage open = look(folders.style()->standardIcon(QStyle::SP_DirOpenIcon));
    const QImage closed = look(folders.style()->standardIcon(QStyle::SP_DirClosedIcon));
    // If the style drew both icons alike, the loop below could not tell open from closed.
    QVERIFY(open != closed);
    for (int row = 0; row < folders.count(); ++row)
        QCOMPARE(look(folders.item(row)->icon()), row < chain.size() ? open : closed);
}

void TestPlatformControls::directoryListRejectsWhatIsNoFolder_data() {
    QTest::addColumn<QString>("relative");
    QTest::newRow("missing") << u"no such folder"_s;
    QTest::newRow("a file") << u"IMG_10.jpg"_s;
    QTest::newRow("empty") << QString();
}

void TestPlatformControls::directoryListRejectsWhatIsNoFolder() {
    QFETCH(QString, relative);
    TDirectoryListBox folders(m_host.get());
    TFileListBox files(m_host.get());
    folders.SetFileList(&files);
    folders.SetDirectory(Native(Path(u"Alpha"_s)));
    QSignalSpy change(&folders, &TDirectoryListBox::Change);
    // An empty name stays an empty text. Path() would turn it into m_root, a folder that exists.
    const QString text = relative.isEmpty() ? QString() : Native(Path(relative));

    QString message;
    try {
        folders.SetDirectory(text);
    } catch (const PixtomaError& error) {
        // Stays empty if nothing is thrown, which the next check reports as a missing error.
        message = error.Message();
    }
    QVERIFY2(!message.isEmpty(), "no error raised");
    QVERIFY2(message.contains(text), qPrintable(message));
    // In the program's language, as every message it shows.
    QCOMPARE(message, u"Folder \"%1\" nie istnieje."_s.arg(text));
    // A refused folder must leave everything as it was: no signal, and the same folder, current
    // folder and files as before the call.
    QCOMPARE(change.count(), 0);
    QCOMPARE(folders.Directory(), Native(Path(u"Alpha"_s)));
    QCOMPARE(QDir::currentPath(), Path(u"Alpha"_s));
    QCOMPARE(files.Count(), 2);
}

void TestPlatformControls::directoryListEntersFolderItCannotRead() {
#ifdef Q_OS_UNIX
    // Permissions do not hold root back, so for root the folder would be readable and the test
    // would prove nothing.
    if (::geteuid() == 0)
        QSKIP("root reads every folder");
    const QString locked = Path(u"beta 9"_s);
    // Gives the folder a file, so that the count of 0 below means "could not be read" and not "was
    // empty".
    Touch(locked + u"/inside.jpg"_s);
    // Takes away reading and entering and leaves only writing.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    TDirectoryListBox folders(m_host.get());
    TFileListBox files(m_host.get());
    folders.SetFileList(&files);
    QSignalSpy change(&folders, &TDirectoryListBox::Change);
    folders.SetDirectory(Native(locked));
    // Given back before the checks, because a failed check returns at once and the temporary
    // folder could then not be removed.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The move itself succeeds and raises Change; only the list of files stays empty.
    QCOMPARE(change.count(), 1);
    QCOMPARE(folders.Directory(), Native(locked));
    QCOMPARE(files.Count(), 0);
#else
    QSKIP("folder permissions are tested on Unix");
#endif
}

void TestPlatformControls::directoryListOpensEntry_data() {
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

void TestPlatformControls::directoryListOpensEntry() {
    QFETCH(UserAction, action);
    QFETCH(QString, start);
    QFETCH(QString, entry);
    QFETCH(QString, expected);
    // The name of the temporary folder differs from run to run, so it cannot stand in the table.
    if (entry.isEmpty())
        entry = QFileInfo(m_root).fileName();
    TDirectoryListBox folders(m_host.get());
    folders.setGeometry(0, 0, 300, 280);
    folders.SetDirectory(Native(Path(start)));
    m_host->show();
    // The click needs a laid-out, visible list, so this waits for the window.
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    QSignalSpy change(&folders, &TDirectoryListBox::Change);

    // From "Alpha" the fixture's folder is a chain row above the current one; from "." the entry
    // is one of the subfolder rows below.
    const int row = RowOfText(folders, entry);
    QVERIFY2(row >= 0, qPrintable(entry));
    QListWidgetItem* item = folders.item(row);
    // The chain and the subfolders together may be taller than the view, and a click outside it
    // would miss the row.
    folders.scrollToItem(item);
    if (action == UserAction::DoubleClick) {
        QTest::mouseDClick(folders.viewport(), Qt::LeftButton, {},
                           folders.visualItemRect(item).center());
    } else {
        // Only selects the row. The spy is already attached, so the single Change below shows that
        // selecting does not open and the key does.
        folders.setCurrentRow(row);
        QTest::keyClick(&folders, action == UserAction::EnterKey ? Qt::Key_Enter : Qt::Key_Return);
    }
    QCOMPARE(change.count(), 1);
    QCOMPARE(folders.Directory(), Native(Path(expected)));
    QCOMPARE(QDir::currentPath(), Path(expected));
}

void TestPlatformControls::directoryListAndFileListShareOneReading_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inTree");
    QTest::addColumn<bool>("inFiles");
    // The last two columns say where the entry belongs. It is in the tree, in the file list or,
    // when hidden, in neither, but not in both.
    QTest::newRow("a file is a file") << u"file"_s << u"entry.jpg"_s << false << true;
    QTest::newRow("a folder is a folder") << u"folder"_s << u"entry"_s << true << false;
    QTest::newRow("a hidden file is left out") << u"file"_s << u".entry.jpg"_s << false << false;
    QTest::newRow("a hidden folder is left out") << u"folder"_s << u".entry"_s << false << false;
#ifdef Q_OS_UNIX
    QTest::newRow("a link to a file is a file") << u"link to file"_s << u"entry"_s << false << true;
    QTest::newRow("a link to a folder is a folder")
        << u"link to folder"_s << u"entry"_s << true << false;
    // The dot counts in the link's own name and not in its target's. The row for a hidden link is
    // the reverse case, with a dotted link to a visible folder.
    QTest::newRow("a link to a hidden folder is a folder")
        << u"link to hidden folder"_s << u"entry"_s << true << false;
    // Where no target can be reached there is no folder to enter, so the entry falls to the file
    // list.
    QTest::newRow("a broken link is a file") << u"broken link"_s << u"entry"_s << false << true;
    QTest::newRow("a link to itself is a file") << u"loop"_s << u"entry"_s << false << true;
    QTest::newRow("a hidden link is left out")
        << u"link to folder"_s << u".entry"_s << false << false;
    QTest::newRow("a pipe is a file") << u"pipe"_s << u"entry"_s << false << true;
#endif
}

// The tree and the file list are filled from one reading of the folder: each entry lands in
// the one the kind of the entry says, beside an ordinary file and folder.
void TestPlatformControls::directoryListAndFileListShareOneReading() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(bool, inTree);
    QFETCH(bool, inFiles);
    const QString folder = Path(u"one reading"_s);
    QVERIFY(QDir().mkpath(folder + u"/sub"_s));
    // Lies beside the folder being read, not in it, so it can be the target of a link without
    // being an entry itself.
    QVERIFY(QDir().mkpath(Path(u".elsewhere"_s)));
    Touch(folder + u"/plain.jpg"_s);
    const QString entry = folder + u'/' + name;
    // One branch per word of the "kind" column. A kind without a branch would create nothing and
    // then fail where the entry is expected.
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
        QCOMPARE(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0);
#endif
    TDirectoryListBox folders(m_host.get());
    TFileListBox files(m_host.get());
    folders.SetFileList(&files);
    // One call fills both lists; what follows only reads them.
    folders.SetDirectory(Native(folder));

    QStringList subfolders;
    // A direct subfolder is indented one level more than the current folder, so a deeper level
    // here would mean a row in the wrong place.
    const int subLevel =
        folders.item(folders.currentRow())->data(ListRowDelegate::IndentRole).toInt() + 1;
    // The rows up to the current one are the chain; those after it are the subfolders.
    for (int row = folders.currentRow() + 1; row < folders.count(); ++row) {
        QCOMPARE(folders.item(row)->data(ListRowDelegate::IndentRole).toInt(), subLevel);
        subfolders.append(folders.item(row)->text());
    }
    // Each tested name sorts before "sub" and "plain.jpg", so it is first in either list and is
    // simply taken off again where it is not expected.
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
    // mkpath makes `folder` too, if it is not there yet.
    QDir().mkpath(folder + u"/sub"_s);
    QStringList names;
    // One less than `entries`, because "sub" counts as well: 5 entries are "sub" and IMG_0.jpg to
    // IMG_3.jpg. Counting upwards is also the natural order, with 9 before 10.
    for (qsizetype i = 0; i < entries - 1; ++i)
        names.append(u"IMG_%1.jpg"_s.arg(i));
    for (auto name = names.crbegin(); name != names.crend(); ++name)
        Touch(folder + u'/' + *name);
    return names;
}

} // namespace

void TestPlatformControls::directoryListListsLargeFolderOnAWorker_data() {
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<QString>("meanwhile");
    // Each case runs twice, once with the folder current when the tree is made and once reached by
    // SetDirectory.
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
void TestPlatformControls::directoryListListsLargeFolderOnAWorker() {
    QFETCH(bool, atStart);
    QFETCH(QString, meanwhile);
    const QString large = Path(u"large"_s);
    // One entry over the limit is the smallest folder that has to go to the worker. As "sub" is
    // one of the entries, there are exactly kListAtOnceLimit files.
    QStringList expected = MakeFolderOf(large, TDirectoryListBox::kListAtOnceLimit + 1);
    qsizetype leftOut = 0;
#ifdef Q_OS_UNIX
    // A name no text can hold; the temporary folder could not remove it either.
    const QByteArray badName = QFile::encodeName(large) + "/bad\xFF.jpg";
    // Uses the system call, since a QString cannot carry this name: the byte FF does not occur in
    // valid UTF-8.
    const int bad = ::open(badName.constData(), O_CREAT | O_WRONLY, 0600);
    QVERIFY(bad >= 0);
    ::close(bad);
    // Runs at the end of the test, also after a failed check, and so before cleanup removes the
    // folder.
    const auto removeBad = qScopeGuard([&badName] { ::unlink(badName.constData()); });
    // The list cannot show that file but has to count it, which LeftOut() is checked for at the
    // end.
    leftOut = 1;
#endif
    // At start the tree finds the large folder as its current one; for a move it begins at m_root.
    QVERIFY(QDir::setCurrent(atStart ? large : m_root));
    LinkedLists lists(m_host.get());
    TDirectoryListBox& folders = lists.folders;
    TFileListBox& files = lists.files;
    // Can be attached after the tree is made, as no event loop has run and a finished listing has
    // had no chance to be announced.
    QSignalSpy listed(&folders, &TDirectoryListBox::Listed);
    if (!atStart)
        folders.SetDirectory(Native(large));
    // The move is complete although the listing is not: the folder is reported and selected while
    // its contents are still to come.
    QVERIFY(folders.Listing());
    QCOMPARE(folders.Directory(), Native(large));
    QCOMPARE(folders.currentItem()->text(), u"large"_s);
    // The folder is the last row of all, since no subfolders are shown yet.
    QCOMPARE(folders.currentRow(), folders.count() - 1);
    QCOMPARE(files.Count(), 0);

    // What must be shown in the end. The branches below change it when they move to another
    // folder.
    QString shownFolder = large;
    QStringList subfolders{u"sub"_s};
    if (meanwhile == u"wait"_s) {
        // Waits for the worker and fills both lists before it returns, with no event loop needed.
        folders.FinishListing();
        QVERIFY(!folders.Listing());
        QCOMPARE(files.Names().ToStringList(), expected);
    } else if (meanwhile == u"key"_s) {
        // End asks for the last row, which is known only once the listing is complete. "sub" must
        // be reached and not the folder itself.
        QTest::keyClick(&folders, Qt::Key_End);
        QCOMPARE(folders.currentItem()->text(), u"sub"_s);
    } else if (meanwhile == u"small"_s) {
        shownFolder = Path(u"Alpha"_s);
        // A small folder is listed within the call, so the older listing is no longer waited for
        // and must not turn up later.
        folders.SetDirectory(Native(shownFolder));
        QVERIFY(!folders.Listing());
        expected = QStringList{u"a.jpg"_s, u"b.jpg"_s};
        subfolders.clear();
        // The file with the unreadable name belongs to the folder just left.
        leftOut = 0;
    } else if (meanwhile == u"large"_s) {
        shownFolder = Path(u"other"_s);
        // Four files more than in the first folder, so the count alone tells which of the two
        // listings was shown.
        expected = MakeFolderOf(shownFolder, TDirectoryListBox::kListAtOnceLimit + 5);
        folders.SetDirectory(Native(shownFolder));
        QVERIFY(folders.Listing());
        leftOut = 0;
    }
    QVERIFY(ShowHost());
    // Listed is raised only for a listing from the worker that was shown. The small folder needs
    // none, and of two large ones just the second counts.
    const int listings = meanwhile == u"small"_s ? 0 : 1;
    // Runs the event loop until the count is right, which also lets the worker's result come in.
    QTRY_COMPARE(listed.count(), listings);
    QTRY_COMPARE(files.Count(), int(expected.size()));
    // Long enough for a dropped listing to have come in, were it not dropped.
    QTest::qWait(100);
    QVERIFY(!folders.Listing());
    // Checked again after the wait: a late listing would have raised the count.
    QCOMPARE(listed.count(), listings);
    QCOMPARE(folders.Directory(), Native(shownFolder));
    QStringList texts;
    for (int row = 0; row < folders.count(); ++row)
        texts.append(folders.item(row)->text());
    // Takes the rows below the folder's own one, which are its subfolders; Alpha has none.
    QCOMPARE(texts.mid(RowOfText(folders, QFileInfo(shownFolder).fileName()) + 1), subfolders);
    QCOMPARE(files.Names().ToStringList(), expected);
    // Reads the last row through the model, so the view's own data must be complete and not only
    // Names().
    QCOMPARE(files.model()->index(int(expected.size()) - 1, 0).data().toString(), expected.last());
    QCOMPARE(files.LeftOut(), leftOut);
    // Filling the list afterwards selects nothing.
    QCOMPARE(files.ItemIndex(), -1);
}

// A folder of as many entries as are listed at once is complete as soon as the tree is made
// or moved there, with no event loop in between.
void TestPlatformControls::directoryListListsSmallFolderAtOnce() {
    const QString folder = Path(u"small"_s);
    // Exactly at the limit, counting "sub": the largest folder still read without the worker.
    const QStringList expected = MakeFolderOf(folder, TDirectoryListBox::kListAtOnceLimit);
    QVERIFY(QDir::setCurrent(folder));
    LinkedLists lists(m_host.get());
    // Covers the folder that is current when the tree is made; the two calls further down cover a
    // move.
    QVERIFY(!lists.folders.Listing());
    QCOMPARE(lists.folders.item(lists.folders.count() - 1)->text(), u"sub"_s);
    QCOMPARE(lists.files.Names().ToStringList(), expected);
    // The tree has to leave first, because SetDirectory with the folder it already shows does
    // nothing.
    lists.folders.SetDirectory(Native(m_root));
    lists.folders.SetDirectory(Native(folder));
    QVERIFY(!lists.folders.Listing());
    QCOMPARE(lists.files.Names().ToStringList(), expected);
}

// ---- TDriveComboBox -------------------------------------------------------------------------

void TestPlatformControls::driveBoxFollowsFolderAndMovesToChosenVolume() {
    TDirectoryListBox folders(m_host.get());
    folders.SetDirectory(Native(m_root));
    TDriveComboBox drives(m_host.get());
    // Links the box to the tree in both directions: it shows the volume of the tree's folder and
    // moves the tree when another one is chosen.
    drives.SetDirList(&folders);
    QVERIFY(drives.count() > 0);

    QStringList roots;
    // The item data holds the volume's root path, whatever the text of the entry says.
    for (int i = 0; i < drives.count(); ++i)
        roots.append(drives.itemData(i).toString());
#ifdef Q_OS_LINUX
    // These are mounted like volumes but hold no user's files, so the box must not offer them.
    for (const QString& pseudo : {u"/proc"_s, u"/sys"_s, u"/dev/pts"_s, u"/sys/fs/cgroup"_s})
        QVERIFY2(!roots.contains(pseudo), qPrintable(pseudo));
#endif
    // The volume is the one the folder is mounted on, which need not be the root of the file
    // system.
    QCOMPARE(drives.currentData().toString(), QStorageInfo(m_root).rootPath());

    const int rootIndex = int(roots.indexOf(QDir::rootPath()));
    QVERIFY(rootIndex >= 0);
    QSignalSpy change(&folders, &TDirectoryListBox::Change);
    // What the box raises when the user picks an entry from its list.
    Q_EMIT drives.activated(rootIndex);
    // One choice gives one move, and the box stays on the chosen entry.
    QCOMPARE(change.count(), 1);
    QCOMPARE(folders.Directory(), Native(QDir::rootPath()));
    QCOMPARE(drives.currentIndex(), rootIndex);

    folders.SetDirectory(Native(m_root));
    QCOMPARE(drives.currentData().toString(), QStorageInfo(m_root).rootPath());
    // One change for the choice and one for this move. When the box follows the tree it must not
    // send the tree off again, or there would be more.
    QCOMPARE(change.count(), 2);
}

void TestPlatformControls::driveBoxListOpensInTheBoxFont() {
    QVERIFY(ShowHost());
    TDriveComboBox drives(m_host.get());
    // Needed because the box is made after its parent was shown; such a child stays hidden until
    // it is told to show.
    drives.show();
    QFont font = drives.font();
    for (const int size : {13, 17}) { // the last font set before it opens counts
        font.setPixelSize(size);
        drives.setFont(font);
    }
    drives.showPopup();
    QVERIFY(drives.view()->isVisible());
    // The list opens in size 17, the later of the two fonts, so the box's font at the time of
    // opening counts.
    QCOMPARE(drives.view()->font().pixelSize(), 17);
    QCOMPARE(drives.view()->model()->rowCount(), drives.count());
    drives.hidePopup();

    // Once built, the list follows every new font.
    font.setPixelSize(21);
    drives.setFont(font);
    // Checked before the list opens again: the new font must reach it at once and not only at the
    // next opening.
    QCOMPARE(drives.view()->font().pixelSize(), 21);
    drives.showPopup();
    QCOMPARE(drives.view()->font().pixelSize(), 21);
    drives.hidePopup();
}

// ---- TFileListBox ---------------------------------------------------------------------------

namespace {

// Five files in natural order: a.jpg, B.jpg, img_2.jpg, IMG_10.jpg, z.jpg (+ what is left out).
QStringList MakeFileFolder(const QString& folder) {
    QDir dir(folder);
    // The subfolder, like ".hidden" below, is there to be left out; neither is among the names
    // returned.
    dir.mkdir(u"sub"_s);
    for (const QString& name :
         {u"z.jpg"_s, u"IMG_10.jpg"_s, u"B.jpg"_s, u"img_2.jpg"_s, u"a.jpg"_s, u".hidden"_s})
        Touch(dir.filePath(name));
    // Upper and lower case count alike and digits count as numbers, so img_2 stands before IMG_10.
    // The files are created in another order, so the list has to sort them.
    return {u"a.jpg"_s, u"B.jpg"_s, u"img_2.jpg"_s, u"IMG_10.jpg"_s, u"z.jpg"_s};
}

} // namespace

// Both the returned pointer and m_host own the list. The test's pointer goes first, and a deleted
// child leaves its parent, so it is deleted once.
std::unique_ptr<TFileListBox> TestPlatformControls::FileListOfTestFolder() {
    MakeFileFolder(Path(u"beta 9"_s));
    auto files = std::make_unique<TFileListBox>(m_host.get());
    // Five rows have to end above y = 190, where the double-click test looks for a spot without a
    // row.
    files->setGeometry(0, 0, 200, 200);
    files->SetDirectory(Path(u"beta 9"_s));
    return files;
}

void TestPlatformControls::fileListShowsFilesInNaturalOrderWithoutSelection() {
    const QStringList expected = MakeFileFolder(Path(u"beta 9"_s));
    TFileListBox files(m_host.get());
    // Attached before the list is filled, so that a Click from filling would be noticed.
    QSignalSpy click(&files, &TFileListBox::Click);
    files.SetDirectory(Path(u"beta 9"_s));
    QCOMPARE(files.Names().ToStringList(), expected);
    QCOMPARE(files.Count(), 5);
    QCOMPARE(files.ItemIndex(), -1);
    QCOMPARE(click.count(), 0);
    // The view then uses one row's size for all rows, so row 0 speaks for the others.
    QVERIFY(files.uniformItemSizes());
    QCOMPARE(files.visualRect(files.model()->index(0, 0)).height(), ListRowDelegate::RowHeight);
}

void TestPlatformControls::fileListClickOnMouseSelection() {
    const auto list = FileListOfTestFolder();
    TFileListBox& files = *list;
    QVERIFY(ShowHost());
    QSignalSpy click(&files, &TFileListBox::Click);
    // A value the list does not give, as -1 is its "no selection"; it shows whether the slot ran.
    int indexSeen = -2;
    // Reads the index during the signal, so Click must not come before the selection has moved.
    connect(&files, &TFileListBox::Click, this, [&] { indexSeen = files.ItemIndex(); });

    // Row rectangles are given in the viewport's coordinates, so the click has to go to the
    // viewport and not to the list with its frame.
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {},
                      files.visualRect(files.model()->index(2, 0)).center());
    QCOMPARE(click.count(), 1);
    QCOMPARE(indexSeen, 2);
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {},
                      files.visualRect(files.model()->index(4, 0)).center());
    QCOMPARE(click.count(), 2);
    QCOMPARE(indexSeen, 4);
    QCOMPARE(files.ItemIndex(), 4);
}

void TestPlatformControls::fileListClickOnKeyMoves_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("down") << 0 << int(Qt::Key_Down) << 1;
    QTest::newRow("up") << 3 << int(Qt::Key_Up) << 2;
    QTest::newRow("end") << 1 << int(Qt::Key_End) << 4;
    QTest::newRow("home") << 4 << int(Qt::Key_Home) << 0;
    // The five rows fit on one page, so page down goes from row 0 straight to row 4.
    QTest::newRow("page down") << 0 << int(Qt::Key_PageDown) << 4;
}

void TestPlatformControls::fileListClickOnKeyMoves() {
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    const auto list = FileListOfTestFolder();
    TFileListBox& files = *list;
    QSignalSpy click(&files, &TFileListBox::Click);
    // The start row is set with the spy already attached: the count of 0 below proves this silent,
    // and the 1 after the key then belongs to the key alone.
    files.SetItemIndex(start);
    QCOMPARE(click.count(), 0);

    QTest::keyClick(&files, Qt::Key(key));
    QCOMPARE(files.ItemIndex(), expected);
    QCOMPARE(click.count(), 1);
}

void TestPlatformControls::fileListKeepsSelectionOnCtrlClick() {
    const auto list = FileListOfTestFolder();
    TFileListBox& files = *list;
    QVERIFY(ShowHost());
    files.SetItemIndex(1);
    QSignalSpy click(&files, &TFileListBox::Click);

    // Ctrl with a click can deselect the row in a Qt view with single selection. This list has to
    // keep it, for the mouse and for Ctrl+Space alike.
    QTest::mouseClick(files.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      files.visualRect(files.model()->index(1, 0)).center());
    QTest::keyClick(&files, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(files.ItemIndex(), 1);
    QCOMPARE(click.count(), 0);
}

void TestPlatformControls::fileListDblClickOnlyOnEntries() {
    const auto list = FileListOfTestFolder();
    TFileListBox& files = *list;
    QVERIFY(ShowHost());
    QSignalSpy dblClick(&files, &TFileListBox::DblClick);
    QSignalSpy click(&files, &TFileListBox::Click);

    QTest::mouseDClick(files.viewport(), Qt::LeftButton, {},
                       files.visualRect(files.model()->index(3, 0)).center());
    QCOMPARE(dblClick.count(), 1);
    QCOMPARE(files.ItemIndex(), 3);
    // Only the first press of the double click changes the row, from -1 to 3, so there is one
    // Click and not two.
    QCOMPARE(click.count(), 1);

    // Below the last row, so there is no entry to open and the count of DblClick stays at 1.
    QTest::mouseDClick(files.viewport(), Qt::LeftButton, {}, QPoint(20, 190));
    QCOMPARE(dblClick.count(), 1);
}

void TestPlatformControls::fileListRefillAndProgrammaticSelectionAreSilent() {
    MakeFileFolder(Path(u"beta 9"_s));
    TFileListBox files(m_host.get());
    files.SetDirectory(Path(u"beta 9"_s));
    QSignalSpy click(&files, &TFileListBox::Click);

    files.SetItemIndex(3);
    QCOMPARE(files.ItemIndex(), 3);
    // There are five rows, so 99 is out of range: the selection is cleared rather than moved to
    // the nearest row.
    files.SetItemIndex(99);
    QCOMPARE(files.ItemIndex(), -1);
    // Row 2 would not exist among the two files of "Alpha", so the refill has to drop the
    // selection, and without a Click.
    files.SetItemIndex(2);
    files.SetDirectory(Path(u"Alpha"_s));
    QCOMPARE(files.ItemIndex(), -1);
    QCOMPARE(files.Names().ToStringList(), QStringList({u"a.jpg"_s, u"b.jpg"_s}));
    QCOMPARE(click.count(), 0);

    // After a refill the first move of the user is a change again, even to the old row.
    QTest::keyClick(&files, Qt::Key_Down);
    QCOMPARE(click.count(), 1);
}

void TestPlatformControls::fileListLongListReachesItsEndAtOnce_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::newRow("End") << int(Qt::Key_End) << QString();
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << u"ctrl"_s;
    QTest::newRow("typing the first letter of the last name") << int(Qt::Key_Z) << u"z"_s;
    // With key 0 the test selects the row by SetItemIndex instead of sending a key.
    QTest::newRow("row selected by the program") << 0 << QString();
}

// A long list is laid out a slice at a time after its first paint; a jump to its far end
// right after that paint still lands on the last row and shows it.
void TestPlatformControls::fileListLongListReachesItsEndAtOnce() {
    QFETCH(int, key);
    QFETCH(QString, typed);
    TFileListBox files(m_host.get());
    files.setGeometry(0, 0, 200, 200);
    QVERIFY(ShowHost());
    QStringList names;
    // The names run from a0000.jpg to a4999.jpg, so the letter z fits the last name and no other.
    for (int i = 0; i < 5000; ++i)
        names.append(u"a%1.jpg"_s.arg(i, 4, 10, QLatin1Char('0')));
    names.append(u"z.jpg"_s);
    files.SetFiles(names);
    // Starts the keys from a known row far from the end. The spy comes later and does not count
    // this.
    files.SetItemIndex(0);
    // Paints right here and leaves the rest of the layout undone, as no event loop runs before the
    // jump.
    files.viewport()->repaint();
    QSignalSpy click(&files, &TFileListBox::Click);

    // 5001 names, so the last index is 5000.
    const int last = int(names.size()) - 1;
    if (key == 0)
        files.SetItemIndex(last);
    else if (typed == u"ctrl"_s)
        QTest::keyClick(&files, Qt::Key(key), Qt::ControlModifier);
    else
        QTest::keyClick(&files, Qt::Key(key), Qt::NoModifier);
    QCOMPARE(files.ItemIndex(), last);
    const QRect row = files.visualRect(files.model()->index(last, 0));
    // The whole row must be inside the view, not just its upper edge.
    QVERIFY2(files.viewport()->rect().contains(row), "the last row is not in view");
    QCOMPARE(click.count(), key == 0 ? 0 : 1);
}

// ---- TEdit ----------------------------------------------------------------------------------

void TestPlatformControls::editKeyDownBeforeKeyUpAfter() {
    TEdit edit(m_host.get());
    edit.SetText(u"ab"_s);
    QStringList seen;
    // The text is noted together with the signal, which shows on which side of the change each
    // signal comes.
    connect(&edit, &TEdit::KeyDown, this, [&] { seen.append(u"down:"_s + edit.Text()); });
    connect(&edit, &TEdit::KeyUp, this, [&] { seen.append(u"up:"_s + edit.Text()); });
    QTest::keyClick(&edit, Qt::Key_X);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    // X: down still sees "ab" and up sees "abx". Backspace: down sees "abx" and up sees "ab"
    // again.
    QCOMPARE(seen, QStringList({u"down:ab"_s, u"up:abx"_s, u"down:abx"_s, u"up:ab"_s}));
}

void TestPlatformControls::editCountsEveryKey_data() {
    QTest::addColumn<int>("key");
    // None of these keys adds a letter, and some are modifiers alone, yet each must raise one
    // KeyDown and one KeyUp.
    QTest::newRow("shift") << int(Qt::Key_Shift);
    QTest::newRow("control") << int(Qt::Key_Control);
    QTest::newRow("left") << int(Qt::Key_Left);
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("escape") << int(Qt::Key_Escape);
    QTest::newRow("F5") << int(Qt::Key_F5);
}

void TestPlatformControls::editCountsEveryKey() {
    QFETCH(int, key);
    TEdit edit(m_host.get());
    QSignalSpy down(&edit, &TEdit::KeyDown);
    QSignalSpy up(&edit, &TEdit::KeyUp);
    QTest::keyClick(&edit, Qt::Key(key));
    QCOMPARE(down.count(), 1);
    QCOMPARE(up.count(), 1);
}

void TestPlatformControls::editAutoRepeatGivesOneKeyUp() {
    TEdit edit(m_host.get());
    QSignalSpy down(&edit, &TEdit::KeyDown);
    QSignalSpy up(&edit, &TEdit::KeyUp);
    auto send = [&](QEvent::Type type, bool autoRepeat) {
        // Built by hand, because QTest::keyClick offers no way to mark an event as a repeat.
        QKeyEvent event(type, Qt::Key_A, Qt::NoModifier, u"a"_s, autoRepeat);
        QApplication::sendEvent(&edit, &event);
    };
    // The order the system delivers a held key in: press, then release+press pairs marked
    // as repeats, then the real release.
    send(QEvent::KeyPress, false);
    for (int i = 0; i < 3; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    // The releases marked as repeats must not count, or a held key would look like many short
    // ones.
    QCOMPARE(up.count(), 0);
    send(QEvent::KeyRelease, false);
    // One real press and three repeats give four KeyDown and four letters, but just the one real
    // release gives a KeyUp.
    QCOMPARE(down.count(), 4);
    QCOMPARE(up.count(), 1);
    QCOMPARE(edit.Text(), u"aaaa"_s);
}

// ---- TButton --------------------------------------------------------------------------------

void TestPlatformControls::buttonClicks_data() {
    QTest::addColumn<UserAction>("action");
    QTest::newRow("mouse") << UserAction::MouseClick;
    QTest::newRow("space") << UserAction::SpaceKey;
    QTest::newRow("return") << UserAction::ReturnKey;
    QTest::newRow("keypad enter") << UserAction::EnterKey;
}

void TestPlatformControls::buttonClicks() {
    QFETCH(UserAction, action);
    TButton button(m_host.get());
    button.SetCaption(u"&Make page"_s);
    button.setGeometry(10, 10, 120, 28);
    QSignalSpy click(&button, &TButton::Click);
    switch (action) {
    case UserAction::MouseClick:
        QTest::mouseClick(&button, Qt::LeftButton);
        break;
    case UserAction::SpaceKey:
        QTest::keyClick(&button, Qt::Key_Space);
        break;
    case UserAction::ReturnKey:
        QTest::keyClick(&button, Qt::Key_Return);
        break;
    // Only the keypad Enter row of the table gets here.
    default:
        QTest::keyClick(&button, Qt::Key_Enter);
        break;
    }
    QCOMPARE(click.count(), 1);
    // Caption gives back the text as it was set, with the & that marks the mnemonic.
    QCOMPARE(button.Caption(), u"&Make page"_s);
}

// ---- TLabel ---------------------------------------------------------------------------------

void TestPlatformControls::labelSizesToCaptionAndLetsMouseThrough() {
    TLabel label(m_host.get());
    label.move(30, 40);
    // Taken from the label's first font, so it is valid only until the font changes below.
    const QFontMetrics metrics = label.fontMetrics();

    // Markup-looking text is shown as typed, so all of it must fit.
    const QString longCaption = u"<b>A rather long caption</b> of the gallery"_s;
    label.SetCaption(longCaption);
    QCOMPARE(label.Caption(), longCaption);
    // Measures the tags too, since they are shown as text. A label that read them as markup would
    // be narrower.
    QVERIFY(label.width() >= metrics.horizontalAdvance(longCaption));
    QCOMPARE(label.pos(), QPoint(30, 40));
    const int longWidth = label.width();

    label.SetCaption(u"Short"_s);
    // The label shrinks as well as grows, and its top left corner stays where it was put.
    QVERIFY(label.width() < longWidth);
    QVERIFY(label.width() >= metrics.horizontalAdvance(u"Short"_s));
    QCOMPARE(label.pos(), QPoint(30, 40));

    QFont bigger = label.font();
    bigger.setPointSize(bigger.pointSize() * 3);
    label.setFont(bigger);
    // A new font must resize the label by itself, without another SetCaption.
    QVERIFY(label.width() >= QFontMetrics(bigger).horizontalAdvance(u"Short"_s));

    QCOMPARE(label.focusPolicy(), Qt::NoFocus);
    // childAt passes over hidden widgets, so without showing the host the check below would hold
    // for any label.
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    // No child is found at the middle of the label, so the mouse reaches the host beneath it.
    QCOMPARE(m_host->childAt(label.geometry().center()), nullptr);
}

// ---- TImage ---------------------------------------------------------------------------------

void TestPlatformControls::imageFitRect_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("wide picture, square view")
        << QSize(200, 100) << QSize(100, 100) << QRect(0, 0, 100, 50);
    QTest::newRow("tall picture, square view")
        << QSize(100, 400) << QSize(100, 100) << QRect(0, 0, 25, 100);
    QTest::newRow("small picture enlarged")
        << QSize(40, 30) << QSize(400, 400) << QRect(0, 0, 400, 300);
    // Both sides shrink by the same factor, so the view is filled without a border.
    QTest::newRow("same shape") << QSize(640, 480) << QSize(320, 240) << QRect(0, 0, 320, 240);
    // 100 * 2 / 3 is 66.67; cutting it off would give 66.
    QTest::newRow("rounded to nearest") << QSize(3, 2) << QSize(100, 100) << QRect(0, 0, 100, 67);
    // The height would round to 0, so one pixel is the least a picture keeps.
    QTest::newRow("thin line keeps a pixel")
        << QSize(1000, 1) << QSize(10, 10) << QRect(0, 0, 10, 1);
    // The two sides multiply to 2,400,000,000, beyond a 32-bit int.
    QTest::newRow("huge picture") << QSize(60000, 40000) << QSize(300, 300)
                                  << QRect(0, 0, 300, 200);
    // With an empty picture or an empty view the result is the null rectangle, and nothing is
    // divided by zero.
    QTest::newRow("no picture") << QSize(0, 0) << QSize(100, 100) << QRect();
    QTest::newRow("no view") << QSize(10, 10) << QSize(0, 50) << QRect();
}

void TestPlatformControls::imageFitRect() {
    QFETCH(QSize, picture);
    QFETCH(QSize, view);
    QFETCH(QRect, expected);
    QCOMPARE(TImage::FitRect(picture, view), expected);
}

void TestPlatformControls::imageDrawsFromTopLeftOverTransparency() {
    TImage image(m_host.get());
    QVERIFY(image.Proportional());
    QVERIFY(image.Stretch());
    image.resize(100, 100);
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    image.SetPicture(picture);
    QCOMPARE(image.Picture().size(), QSize(200, 100));

    auto render = [&] {
        QImage out(image.size(), QImage::Format_ARGB32);
        // Whatever the control does not paint keeps alpha 0, which the checks below look for.
        out.fill(Qt::transparent);
        image.render(&out, QPoint(), QRegion(), QWidget::DrawChildren);
        return out;
    };
    QImage drawn = render();
    QCOMPARE(drawn.pixelColor(0, 0), QColor(Qt::red));
    // The picture covers 100x50, so (99, 49) is its last pixel and the lower half must stay clear.
    QCOMPARE(drawn.pixelColor(99, 49), QColor(Qt::red));
    QCOMPARE(drawn.pixelColor(50, 50).alpha(), 0);
    QCOMPARE(drawn.pixelColor(99, 99).alpha(), 0);

    // A new picture of the same shape lands on the same spot; the old scaled copy must go.
    QImage green(400, 200, QImage::Format_RGB32);
    green.fill(Qt::green);
    image.SetPicture(green);
    QCOMPARE(render().pixelColor(10, 10), QColor(Qt::green));

    // A new size scales again: now the height limits the picture.
    image.resize(300, 60);
    drawn = render();
    // 60 pixels of height allow a width of 120, so the last painted column is 119 and 121 is
    // clear.
    QCOMPARE(drawn.pixelColor(119, 59), QColor(Qt::green));
    QCOMPARE(drawn.pixelColor(121, 30).alpha(), 0);
}

// ---- TOpenDialog ----------------------------------------------------------------------------

void TestPlatformControls::openDialogFilterConversion_data() {
    QTest::addColumn<QString>("pipe");
    QTest::addColumn<QString>("qt");
    QTest::newRow("one pair") << u"Pliki ikon|*.ico"_s << u"Pliki ikon (*.ico)"_s;
    QTest::newRow("several pairs")
        << u"Icons|*.ico|All files|*.*"_s << u"Icons (*.ico);;All files (*.*)"_s;
    // A space after a semicolon is allowed and does not end up in the result.
    QTest::newRow("several patterns")
        << u"Pictures|*.jpg;*.jpeg; *.png"_s << u"Pictures (*.jpg *.jpeg *.png)"_s;
    // "Broken" has no pattern to go with it, so it is dropped without spoiling the pair before it.
    QTest::newRow("name without patterns left out")
        << u"Icons|*.ico|Broken"_s << u"Icons (*.ico)"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestPlatformControls::openDialogFilterConversion() {
    QFETCH(QString, pipe);
    QFETCH(QString, qt);
    QCOMPARE(QtFilterFrom(pipe), qt);
}

void TestPlatformControls::openDialogExecute() {
    TOpenDialog dialog(m_host.get());
    dialog.SetFilter(u"Pliki ikon|*.ico"_s);
    OpenFileServices services;

    services.answer = u"/pictures/site.ico"_s;
    QVERIFY(dialog.Execute(services, m_host.get()));
    QCOMPARE(dialog.FileName(), u"/pictures/site.ico"_s);

    // An empty answer means cancelled: Execute gives false, and FileName still holds the file from
    // the first call.
    services.answer.clear();
    QVERIFY(!dialog.Execute(services, m_host.get()));
    QCOMPARE(dialog.FileName(), u"/pictures/site.ico"_s);
    // Both calls pass on the filter as it was set, in pipe form; the conversion is not done by
    // Execute.
    QCOMPARE(services.filtersAsked, QStringList({u"Pliki ikon|*.ico"_s, u"Pliki ikon|*.ico"_s}));
}

// Makes the QApplication the widgets need and runs the private slots. The .moc file has to be
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPlatformControls)
#include "tst_platform_controls.moc"
