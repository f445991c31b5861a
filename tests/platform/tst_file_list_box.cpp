/*
 * Runs TFileListBox against small test folders and one long made-up list, and compares its names,
 * row index and signal counts with what is expected. Each test parents a list to the host window,
 * attaches a QSignalSpy and then acts by simulated mouse or keyboard, or by calling the list
 * directly. The order matters: a spy counts only what happens after it is attached, and the mouse
 * tests show the host first so that the row rectangles they aim at are laid out. The rule behind
 * the counts is that Click answers a change of row made by the user, while SetItemIndex and
 * SetDirectory stay silent.
 */
#include "control_fixture.h"
#include "platform/file_list_box.h"
#include "platform/list_row_delegate.h"

#include <QSignalSpy>
#include <QTest>

class TestFileListBox : public QObject, private ControlFolders {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init and cleanup around each test function and again around each data row, so
    // every row starts from a new SetUp.
    void init() { SetUp(); }
    void cleanup() { TearDown(); }

    void fileListShowsFilesInNaturalOrderWithoutSelection();
    void fileListClickOnMouseSelection();
    void fileListClickOnKeyMoves_data();
    void fileListClickOnKeyMoves();
    void fileListKeepsSelectionOnCtrlClick();
    void fileListDblClickOnlyOnEntries();
    void fileListRefillAndProgrammaticSelectionAreSilent();
    void fileListLongListReachesItsEndAtOnce_data();
    void fileListLongListReachesItsEndAtOnce();

private:
    // A file list of the "beta 9" test folder inside the host window.
    std::unique_ptr<TFileListBox> FileListOfTestFolder();
};

namespace {

// Five files in natural order: a.jpg, B.jpg, img_2.jpg, IMG_10.jpg, z.jpg (+ what is left out).
QStringList MakeFileFolder(const QString& folder) {
    QDir dir(folder);
    // "sub" and ".hidden" are made but not returned, so a list that showed folders or hidden files
    // would fail the comparison with the names.
    dir.mkdir(u"sub"_s);
    for (const QString& name :
         {u"z.jpg"_s, u"IMG_10.jpg"_s, u"B.jpg"_s, u"img_2.jpg"_s, u"a.jpg"_s, u".hidden"_s})
        Touch(dir.filePath(name));
    // Case is ignored and digits count as numbers: img_2 comes before IMG_10. A plain comparison
    // of character codes would put B.jpg first.
    return {u"a.jpg"_s, u"B.jpg"_s, u"img_2.jpg"_s, u"IMG_10.jpg"_s, u"z.jpg"_s};
}

} // namespace

// The list is owned twice over, by the returned pointer and by its parent m_host. The caller's
// pointer dies at the end of the test, which takes the list out of the host before the host itself
// goes.
std::unique_ptr<TFileListBox> TestFileListBox::FileListOfTestFolder() {
    MakeFileFolder(Path(u"beta 9"_s));
    auto files = std::make_unique<TFileListBox>(m_host.get());
    // The double-click test aims at y = 190 for a spot without a row, so five rows must end above
    // that within these 200 pixels.
    files->setGeometry(0, 0, 200, 200);
    files->SetDirectory(Path(u"beta 9"_s));
    return files;
}

void TestFileListBox::fileListShowsFilesInNaturalOrderWithoutSelection() {
    const QStringList expected = MakeFileFolder(Path(u"beta 9"_s));
    TFileListBox files(m_host.get());
    // Attached before SetDirectory, so a Click raised while the list fills would be counted.
    QSignalSpy click(&files, &TFileListBox::Click);
    files.SetDirectory(Path(u"beta 9"_s));
    QCOMPARE(files.Names().ToStringList(), expected);
    QCOMPARE(files.Count(), 5);
    QCOMPARE(files.ItemIndex(), -1);
    QCOMPARE(click.count(), 0);
    // With uniform sizes the view takes one row's size for all, so checking the height of row 0 is
    // enough.
    QVERIFY(files.uniformItemSizes());
    QCOMPARE(files.visualRect(files.model()->index(0, 0)).height(), ListRowDelegate::RowHeight);
}

void TestFileListBox::fileListClickOnMouseSelection() {
    const auto list = FileListOfTestFolder();
    TFileListBox& files = *list;
    QVERIFY(ShowHost());
    QSignalSpy click(&files, &TFileListBox::Click);
    // -1 already means "no selection", so -2 shows that the slot has not run.
    int indexSeen = -2;
    // Reads the index while Click is being raised: the list must have moved to the new row before
    // it tells anyone.
    connect(&files, &TFileListBox::Click, this, [&] { indexSeen = files.ItemIndex(); });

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

void TestFileListBox::fileListClickOnKeyMoves_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("down") << 0 << int(Qt::Key_Down) << 1;
    QTest::newRow("up") << 3 << int(Qt::Key_Up) << 2;
    QTest::newRow("end") << 1 << int(Qt::Key_End) << 4;
    QTest::newRow("home") << 4 << int(Qt::Key_Home) << 0;
    // All five rows fit in the view, so one page down from row 0 reaches the last row, 4.
    QTest::newRow("page down") << 0 << int(Qt::Key_PageDown) << 4;
}

void TestFileListBox::fileListClickOnKeyMoves() {
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    const auto list = FileListOfTestFolder();
    TFileListBox& files = *list;
    QSignalSpy click(&files, &TFileListBox::Click);
    // Set after the spy is attached, so the next check also proves that a selection by the program
    // raises no Click.
    files.SetItemIndex(start);
    QCOMPARE(click.count(), 0);

    QTest::keyClick(&files, Qt::Key(key));
    QCOMPARE(files.ItemIndex(), expected);
    QCOMPARE(click.count(), 1);
}

void TestFileListBox::fileListKeepsSelectionOnCtrlClick() {
    const auto list = FileListOfTestFolder();
    TFileListBox& files = *list;
    QVERIFY(ShowHost());
    files.SetItemIndex(1);
    QSignalSpy click(&files, &TFileListBox::Click);

    // In a Qt view with single selection, Ctrl with a click can deselect the selected row. Here
    // row 1 must stay selected, and as nothing changes no Click is due.
    QTest::mouseClick(files.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      files.visualRect(files.model()->index(1, 0)).center());
    QTest::keyClick(&files, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(files.ItemIndex(), 1);
    QCOMPARE(click.count(), 0);
}

void TestFileListBox::fileListDblClickOnlyOnEntries() {
    const auto list = FileListOfTestFolder();
    TFileListBox& files = *list;
    QVERIFY(ShowHost());
    QSignalSpy dblClick(&files, &TFileListBox::DblClick);
    QSignalSpy click(&files, &TFileListBox::Click);

    QTest::mouseDClick(files.viewport(), Qt::LeftButton, {},
                       files.visualRect(files.model()->index(3, 0)).center());
    QCOMPARE(dblClick.count(), 1);
    QCOMPARE(files.ItemIndex(), 3);
    // The double click holds two presses on row 3. The first moves the selection there and the
    // second finds it already there, hence one Click.
    QCOMPARE(click.count(), 1);

    QTest::mouseDClick(files.viewport(), Qt::LeftButton, {}, QPoint(20, 190));
    QCOMPARE(dblClick.count(), 1);
}

void TestFileListBox::fileListRefillAndProgrammaticSelectionAreSilent() {
    MakeFileFolder(Path(u"beta 9"_s));
    TFileListBox files(m_host.get());
    files.SetDirectory(Path(u"beta 9"_s));
    QSignalSpy click(&files, &TFileListBox::Click);

    files.SetItemIndex(3);
    QCOMPARE(files.ItemIndex(), 3);
    // An index beyond the five rows clears the selection; it is not clamped to the last row.
    files.SetItemIndex(99);
    QCOMPARE(files.ItemIndex(), -1);
    // Gives the refill below a selection to drop.
    files.SetItemIndex(2);
    files.SetDirectory(Path(u"Alpha"_s));
    QCOMPARE(files.ItemIndex(), -1);
    QCOMPARE(files.Names().ToStringList(), QStringList({u"a.jpg"_s, u"b.jpg"_s}));
    QCOMPARE(click.count(), 0);

    // After a refill the first move of the user is a change again, even to the old row.
    QTest::keyClick(&files, Qt::Key_Down);
    QCOMPARE(click.count(), 1);
}

void TestFileListBox::fileListLongListReachesItsEndAtOnce_data() {
    QTest::addColumn<int>("key");
    // Only "ctrl" changes the branch taken in the test. "z" and the empty text both send the key
    // without a modifier.
    QTest::addColumn<QString>("typed");
    QTest::newRow("End") << int(Qt::Key_End) << QString();
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << u"ctrl"_s;
    QTest::newRow("typing the first letter of the last name") << int(Qt::Key_Z) << u"z"_s;
    // Key 0 stands for no key: the test calls SetItemIndex instead.
    QTest::newRow("row selected by the program") << 0 << QString();
}

// A long list is laid out a slice at a time after its first paint; a jump to its far end
// right after that paint still lands on the last row and shows it.
void TestFileListBox::fileListLongListReachesItsEndAtOnce() {
    QFETCH(int, key);
    QFETCH(QString, typed);
    TFileListBox files(m_host.get());
    files.setGeometry(0, 0, 200, 200);
    QVERIFY(ShowHost());
    QStringList names;
    // Gives a0000.jpg to a4999.jpg. Only the last name starts with z, so one typed letter can land
    // nowhere else.
    for (int i = 0; i < 5000; ++i)
        names.append(u"a%1.jpg"_s.arg(i, 4, 10, QLatin1Char('0')));
    names.append(u"z.jpg"_s);
    files.SetFiles(names);
    files.SetItemIndex(0);
    // repaint() paints at once, without the event loop, so the jump below comes before any later
    // slice of the layout.
    files.viewport()->repaint();
    QSignalSpy click(&files, &TFileListBox::Click);

    const int last = int(names.size()) - 1;
    if (key == 0)
        files.SetItemIndex(last);
    else if (typed == u"ctrl"_s)
        QTest::keyClick(&files, Qt::Key(key), Qt::ControlModifier);
    else
        QTest::keyClick(&files, Qt::Key(key), Qt::NoModifier);
    QCOMPARE(files.ItemIndex(), last);
    const QRect row = files.visualRect(files.model()->index(last, 0));
    QVERIFY2(files.viewport()->rect().contains(row), "the last row is not in view");
    // The same jump gives one Click when a key made it and none when the program did.
    QCOMPARE(click.count(), key == 0 ? 0 : 1);
}
QTEST_MAIN(TestFileListBox)
#include "tst_file_list_box.moc"
