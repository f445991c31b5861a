#include "files/paths.h"
#include "platform/button.h"
#include "platform/directory_list_box.h"
#include "platform/drive_combo_box.h"
#include "platform/edit.h"
#include "platform/file_list_box.h"
#include "platform/image_view.h"
#include "platform/toggle_switch.h"
#include "support/file_size_limit.h"
#include "support/held_open_file.h"
#include "support/picture_bytes.h"
#include "support/special_files.h"
#include "window_fixture.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QListWidget>
#include <QSignalSpy>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Source of the "Lato" and "ikona.ico" that the tests below expect in Edit4 and Edit5 once a page
// has been read. Changing a value here means changing those expectations too.
const QByteArray kPageWithTitleAndIcon =
    FileForm({"<html>", "<head>", "<title>Lato</title>",
              "<link rel=\"shortcut icon\" href=\"ikona.ico\">", "</head>", "</html>"});

// Qt reads GIF but cannot write it, so this writes one: two colours, the LZW data sent the
// plain way with a clear code before every second pixel, which keeps every code 3 bits wide.
QByteArray GifBytes(QSize size) {
    QByteArray gif("GIF89a");
    // GIF stores 16-bit numbers with the low byte first: a width of 300, 0x012C, is written as 2C
    // 01.
    auto add16 = [&gif](int value) {
        gif += char(value & 0xFF);
        gif += char((value >> 8) & 0xFF);
    };
    add16(size.width());
    add16(size.height());
    gif += QByteArray("\x80\x00\x00", 3);             // a global table of 2 colours
    gif += QByteArray("\xC8\x28\x5A\x20\x40\xE0", 6); // the two colours
    gif += ',';
    add16(0);
    add16(0);
    add16(size.width());
    add16(size.height());
    // No local colour table and no interlacing: the image uses the global table and its rows run
    // from top to bottom.
    gif += char(0);
    gif += char(2); // the smallest code size GIF allows
    QByteArray data;
    quint32 bits = 0;
    int pending = 0;
    // Packs 3-bit codes from the lowest bit up and moves full bytes out. The first three codes are
    // 4, 1 and 0: 4 | 1 << 3 is 0x0C with 6 bits pending, the third code makes it 9, so the byte
    // 0C goes out and 1 bit stays for the next code.
    auto put = [&](quint32 code) {
        bits |= code << pending;
        pending += 3;
        while (pending >= 8) {
            data += char(bits & 0xFF);
            bits >>= 8;
            pending -= 8;
        }
    };
    const int pixels = size.width() * size.height();
    // With a smallest code size of 2, codes 0 to 3 are colours, 4 clears the table and 5 ends the
    // data. A decoder adds entry 6 at the second pixel after a clear and would move to 4-bit codes
    // as the table filled up. Clearing at pixels 0, 2, 4 and so on stops it at that one entry, so
    // put can keep its fixed width.
    for (int i = 0; i < pixels; ++i) {
        if (i % 2 == 0)
            put(4); // clear
        put(i % 3 == 0 ? 1 : 0);
    }
    put(5); // end of information
    // A 9 by 5 picture has 45 pixels and 23 clears, which with the end code makes 69 codes or 207
    // bits: 25 full bytes and 7 bits over. Those 7 bits hold the end code, so the data would be
    // cut short without this byte.
    if (pending > 0)
        data += char(bits & 0xFF);
    // Image data is sent in blocks led by a one-byte length, hence the limit of 255. The 26 bytes
    // of a 9 by 5 picture make a single block; 300 bytes would make one of 255 and one of 45.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif += char(block.size());
        gif += block;
    }
    // A block of length zero closes the image data, and the semicolon closes the file.
    gif += char(0);
    gif += ';';
    return gif;
}

// Returns false when the window is not exposed in time, so callers wrap it in QVERIFY. Tests that
// click at a row's drawn position call this first, because those positions come from the list's
// layout.
bool Show(TForm1& w) {
    w.show();
    return QTest::qWaitForWindowExposed(&w);
}

// The icon chooser and the re-read button sit in the extended view.
void ShowExtended(TForm1& w) {
    // Calls the form's double-click handler directly instead of sending a mouse event. The height
    // check catches a window that did not reach the extended view, where a later button click
    // could miss its target.
    w.FormDblClick(&w);
    QCOMPARE(w.height(), kExtendedHeight);
}

// Clicks (or double-clicks) the file list's row of `name` where it is drawn.
void ClickFile(TForm1& w, const QString& name, bool twice = false) {
    // The position in Names() is used as the model row, so both must keep the same order. A name
    // that is not listed gives -1 and fails with that name as the message. A failed check in a
    // helper leaves only the helper: the calling test is marked failed but runs on.
    const int row = int(w.FileListBox1->Names().ToStringList().indexOf(name));
    QVERIFY2(row >= 0, qPrintable(name));
    // visualRect answers in viewport coordinates, which is why the clicks below go to viewport()
    // and not to the list itself.
    const QRect rect = w.FileListBox1->visualRect(w.FileListBox1->model()->index(row, 0));
    QVERIFY(!rect.isEmpty());
    if (twice)
        QTest::mouseDClick(w.FileListBox1->viewport(), Qt::LeftButton, {}, rect.center());
    else
        QTest::mouseClick(w.FileListBox1->viewport(), Qt::LeftButton, {}, rect.center());
}

void DoubleClickFile(TForm1& w, const QString& name) {
    ClickFile(w, name, true);
}

// Test data names folders relative to the pictures folder with "%P".
QString Expand(const QString& text, const WindowFixture& fixture) {
    return QString(text)
        .replace(u"%P"_s, fixture.pictures.Path())
        .replace(u"%U"_s, fixture.pictures.Path().toUpper());
}

// A subfolder Photos of the pictures holding a page with a title and an icon.
QString MakePhotosWithPage(const WindowFixture& fixture) {
    // The folder has to come first, because Write creates the file but not the folders above it.
    // This helper returns a value, so it cannot use the QVERIFY macros and stops the whole run
    // with qFatal. Call it before Open when the tree has to list Photos.
    if (!QDir(fixture.pictures.Path()).mkdir(u"Photos"_s))
        qFatal("cannot make the Photos folder");
    fixture.pictures.Write(u"Photos/pixtoma.html"_s, kPageWithTitleAndIcon);
    return fixture.pictures.FilePath(u"Photos"_s);
}

} // namespace

class TestBrowseCommands : public QObject {
    Q_OBJECT

    QString m_startFolder;

private Q_SLOTS:
    // Has to run before the first window exists, while the working folder is still the one the
    // program was started in.
    void initTestCase() { m_startFolder = QDir::currentPath(); }
    // The folder tree makes every folder it enters the process's working folder; the
    // temporary folders go away with each test, so the next window must not start in one.
    void cleanup() { QDir::setCurrent(m_startFolder); }

    // ---- The path field ----

    void typedPathMovesTheTreeAtTheNextKey_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("nextKey");
        QTest::addColumn<QString>("folder");
        // The separator's key-down tested the path without it, which was the folder already.
        QTest::addColumn<bool>("shownAfterTyping");
        QTest::newRow("full path, then Enter")
            << u"%P/Photos"_s << int(Qt::Key_Return) << u"%P/Photos"_s << false;
        QTest::newRow("trailing separator, then an arrow")
            << u"%P/Photos/"_s << int(Qt::Key_Left) << u"%P/Photos"_s << true;
        QTest::newRow("full path, then Shift alone")
            << u"%P/Photos"_s << int(Qt::Key_Shift) << u"%P/Photos"_s << false;
        QTest::newRow("relative to the folder shown")
            << u"Photos"_s << int(Qt::Key_Return) << u"%P/Photos"_s << false;
#ifdef Q_OS_UNIX
        QTest::newRow("a link to a folder is followed")
            << u"%P/link"_s << int(Qt::Key_End) << u"%P/link"_s << false;
#else
        QTest::newRow("backslashes, as Windows writes paths")
            << u"%P\\Photos"_s << int(Qt::Key_Return) << u"%P/Photos"_s << false;
        QTest::newRow("trailing backslash, then an arrow")
            << u"%P\\Photos\\"_s << int(Qt::Key_Left) << u"%P/Photos"_s << true;
        QTest::newRow("other letter case")
            << u"%P/PHOTOS"_s << int(Qt::Key_Return) << u"%P/Photos"_s << false;
#endif
    }
    void typedPathMovesTheTreeAtTheNextKey() {
        QFETCH(QString, typed);
        QFETCH(int, nextKey);
        QFETCH(QString, folder);
        QFETCH(bool, shownAfterTyping);
        WindowFixture fixture;
        const QString photos = MakePhotosWithPage(fixture);
#ifdef Q_OS_UNIX
        QVERIFY(QFile::link(photos, fixture.pictures.FilePath(u"link"_s)));
#endif
        TForm1& w = fixture.Open();
        typed = Expand(typed, fixture);
        folder = QDir::toNativeSeparators(Expand(folder, fixture));

        // Select all and delete, then type: every key goes down in the field.
        QTest::keyClick(w.Edit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w.Edit1, Qt::Key_Backspace);
        QTest::keyClicks(w.Edit1, typed);
        QCOMPARE(w.Edit1->Text(), typed);
        // The last key was tested before it reached the field.
        QCOMPARE(w.DirectoryListBox1->Directory() == folder, shownAfterTyping);
        QCOMPARE(w.Edit4->Text(), shownAfterTyping ? u"Lato"_s : QString());

        // The text differs from the tree's, so the next key moves it, to the same folder too.
        QSignalSpy changes(w.DirectoryListBox1, &TDirectoryListBox::Change);
        QTest::keyClick(w.Edit1, Qt::Key(nextKey));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(w.DirectoryListBox1->Directory(), folder);
        QCOMPARE(w.Edit1->Text(), typed);
        QCOMPARE(w.Edit4->Text(), u"Lato"_s);
        QCOMPARE(w.Edit5->Text(), u"ikona.ico"_s);
        QCOMPARE(w.FileListBox1->Names().ToStringList(), QStringList{u"pixtoma.html"_s});
        QVERIFY(fixture.services.errors.isEmpty());
    }

    // Follows one key from press through auto-repeat to release. While it is held, the path field
    // belongs to the user: the tree may move, but the text stays. The order of the steps matters,
    // since the release in the middle is what lets the last SetDirectory write into the field.
    void heldKeyKeepsThePathFieldUntilItIsLetGo() {
        WindowFixture fixture;
        const QString photos = MakePhotosWithPage(fixture);
        TForm1& w = fixture.Open();
        QSignalSpy changes(w.DirectoryListBox1, &TDirectoryListBox::Change);
        // Pasted with the mouse: no key went down, so nothing moves yet.
        w.Edit1->SetText(photos + u'/');
        QCOMPARE(w.DirectoryListBox1->Directory(), fixture.pictures.Path());

        // keyPress sends no release, unlike keyClick, so the key counts as held until the
        // keyRelease further down.
        QTest::keyPress(w.Edit1, Qt::Key_Right);
        QCOMPARE(w.DirectoryListBox1->Directory(), photos);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(w.Edit4->Text(), u"Lato"_s);
        // The field still differs from the tree's text, so each repeat moves again and
        // reads the page again, over what the user typed.
        w.Edit4->SetText(u"Zima"_s);
        // The last argument marks the event as an auto-repeat. It is built by hand and sent
        // straight to the field, as holding the key would do, with no release between the two
        // presses.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(w.Edit1, &repeat);
        QCOMPARE(changes.size(), 2);
        QCOMPARE(w.Edit4->Text(), u"Lato"_s);
        QCOMPARE(w.Edit1->Text(), photos + u'/');

        // While the key is down, no move writes into the field...
        w.DirectoryListBox1->SetDirectory(fixture.pictures.Path());
        QCOMPARE(w.Edit1->Text(), photos + u'/');
        // ...and once it is let go, every move does.
        QTest::keyRelease(w.Edit1, Qt::Key_Right);
        w.DirectoryListBox1->SetDirectory(photos);
        QCOMPARE(w.Edit1->Text(), photos);
    }

    void keyInTheFieldShowingTheFolder_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("moves");
        QTest::newRow("exactly as the tree shows it") << u"%P"_s << false;
        QTest::newRow("with a trailing separator") << u"%P/"_s << true;
#ifdef Q_OS_WIN
        // Other texts for the same folder, as a Windows user may type them: each moves the
        // tree to the folder it shows, which then reads as the file system spells it.
        QTest::newRow("with a trailing backslash") << u"%P\\"_s << true;
        QTest::newRow("in capitals") << u"%U"_s << true;
#endif
    }
    void keyInTheFieldShowingTheFolder() {
        QFETCH(QString, text);
        QFETCH(bool, moves);
        WindowFixture fixture;
        fixture.pictures.Write(u"pixtoma.html"_s, kPageWithTitleAndIcon);
        TForm1& w = fixture.Open();
        text = Expand(text, fixture);
        w.Edit1->SetText(text);
        w.Edit4->SetText(u"Zima"_s);
        w.Edit5->SetText(u"zima.ico"_s);
        QSignalSpy changes(w.DirectoryListBox1, &TDirectoryListBox::Change);

        QTest::keyClick(w.Edit1, Qt::Key_End);
        QCOMPARE(changes.size(), moves ? 1 : 0);
        QCOMPARE(w.DirectoryListBox1->Directory(), fixture.pictures.Path());
        QCOMPARE(w.Edit1->Text(), text);
        QCOMPARE(w.Edit4->Text(), moves ? u"Lato"_s : u"Zima"_s);
        QCOMPARE(w.Edit5->Text(), moves ? u"ikona.ico"_s : u"zima.ico"_s);
    }

    // A drive's root typed into the path field: the tree shows it as C:\ and the drive box
    // its drive.
    void typedDriveRootIsEntered() {
#ifndef Q_OS_WIN
        QSKIP("drives are Windows' own");
#else
        WindowFixture fixture;
        TForm1& w = fixture.Open();
        const QString root = fixture.pictures.Path().left(3);
        QCOMPARE(root.at(2), u'\\');
        w.Edit1->SetText(root);
        QSignalSpy changes(w.DirectoryListBox1, &TDirectoryListBox::Change);
        QTest::keyClick(w.Edit1, Qt::Key_Return);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(w.DirectoryListBox1->Directory(), root);
        QCOMPARE(w.DriveComboBox1->currentText(), root);
        QCOMPARE(w.Edit1->Text(), root);
        QVERIFY(fixture.services.errors.isEmpty());
#endif
    }

    void pathThatIsNoFolderIsIgnored_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("missing folder") << u"%P/Nowhere"_s;
        QTest::newRow("a file") << u"%P/notes.txt"_s;
#ifdef Q_OS_UNIX
        QTest::newRow("a link to a file") << u"%P/notes-link"_s;
#else
        QTest::newRow("a name with a colon") << u"%P\\a:b"_s;
        QTest::newRow("a device name") << u"%P\\CON"_s;
        QTest::newRow("a device name with an extension") << u"%P\\nul.png"_s;
#endif
        QTest::newRow("empty") << QString();
    }
    void pathThatIsNoFolderIsIgnored() {
        QFETCH(QString, text);
        WindowFixture fixture;
        const QString notes = fixture.pictures.Write(u"notes.txt"_s, "notatki");
#ifdef Q_OS_UNIX
        QVERIFY(QFile::link(notes, fixture.pictures.FilePath(u"notes-link"_s)));
#endif
        TForm1& w = fixture.Open();
        text = Expand(text, fixture);
        w.Edit1->SetText(text);
        w.Edit4->SetText(u"Zima"_s);
        QSignalSpy changes(w.DirectoryListBox1, &TDirectoryListBox::Change);

        QTest::keyClick(w.Edit1, Qt::Key_Return);
        QCOMPARE(changes.size(), 0);
        QCOMPARE(w.DirectoryListBox1->Directory(), fixture.pictures.Path());
        QCOMPARE(w.Edit1->Text(), text);
        QCOMPARE(w.Edit4->Text(), u"Zima"_s);
        QVERIFY(fixture.services.errors.isEmpty());
        QVERIFY(fixture.services.boxes.isEmpty());
        QVERIFY(fixture.services.beeps.isEmpty());
    }

    void treeMoveWritesItsFolderIntoThePathField_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("set from code") << u"code"_s;
        QTest::newRow("double-click on the folder") << u"double-click"_s;
        QTest::newRow("Enter on the folder") << u"enter"_s;
    }
    // The three ways of moving must end alike: the new folder replaces what was typed in the path
    // field, and its page replaces the title and icon. No key is held in Edit1 here, so the field
    // is free to be written.
    void treeMoveWritesItsFolderIntoThePathField() {
        QFETCH(QString, how);
        WindowFixture fixture;
        const QString photos = MakePhotosWithPage(fixture);
        TForm1& w = fixture.Open();
        QVERIFY(Show(w));
        QCOMPARE(w.Edit1->Text(), fixture.pictures.Path());
        w.Edit1->SetText(u"typed by hand"_s);
        w.Edit4->SetText(u"Zima"_s);
        w.Edit5->SetText(u"zima.ico"_s);

        TDirectoryListBox* tree = w.DirectoryListBox1;
        // The row is found by its exact text, so the tree must list the subfolder under its bare
        // name. Requiring a single match also guards the rows[0] used below.
        const QList<QListWidgetItem*> rows = tree->findItems(u"Photos"_s, Qt::MatchExactly);
        QCOMPARE(rows.size(), 1);
        if (how == u"code") {
            tree->SetDirectory(photos);
        } else if (how == u"double-click") {
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {},
                               tree->visualItemRect(rows[0]).center());
        } else {
            tree->setCurrentItem(rows[0]);
            QTest::keyClick(tree, Qt::Key_Return);
        }
        QCOMPARE(tree->Directory(), photos);
        QCOMPARE(w.Edit1->Text(), photos);
        QCOMPARE(w.Edit4->Text(), u"Lato"_s);
        QCOMPARE(w.Edit5->Text(), u"ikona.ico"_s);
    }

    // With Open(false) the window starts in the process's working folder, so that is set first.
    // The tree shows the folder, yet path, title and icon stay empty although a page lies there.
    // Reading it with Button7 fills title and icon only: the path field still waits for a move of
    // the tree.
    void startShowsNoPathAndReadsNoPage() {
        WindowFixture fixture;
        fixture.pictures.Write(u"pixtoma.html"_s, kPageWithTitleAndIcon);
        QVERIFY(QDir::setCurrent(fixture.pictures.Path()));
        TForm1& w = fixture.Open(false);
        QCOMPARE(w.DirectoryListBox1->Directory(), fixture.pictures.Path());
        QCOMPARE(w.Edit1->Text(), QString());
        QCOMPARE(w.Edit4->Text(), QString());
        QCOMPARE(w.Edit5->Text(), QString());
        // The page is there all the same: the button reads it.
        ShowExtended(w);
        QTest::mouseClick(w.Button7, Qt::LeftButton);
        QCOMPARE(w.Edit4->Text(), u"Lato"_s);
        QCOMPARE(w.Edit5->Text(), u"ikona.ico"_s);
        QCOMPARE(w.Edit1->Text(), QString());
    }

    // ---- Previous page settings ----

    void enteringAFolderReadsItsPage_data() {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("icon");
        QTest::newRow("a page this program wrote")
            << kPageWithTitleAndIcon << u"Lato"_s << u"ikona.ico"_s;
        // The Ł is split from the letters after it because e, b and a are hexadecimal digits:
        // written in one piece, "\x81eba" would be read as a single escape. The title must also be
        // found right behind the mark that FileForm puts in front of the first line.
        QTest::newRow("title on the first line, after the byte-order mark")
            << FileForm({"<title>Wakacje nad morzem \xE2\x80\x93 \xC5\x81"
                         "eba</title>"})
            << u"Wakacje nad morzem – Łeba"_s << QString();
        // A later title line replaces an earlier one, so "Lato" wins over "Wiosna".
        QTest::newRow("the last of two title lines")
            << FileForm({"<title>Wiosna</title>", "<p>", "<title>Lato</title>"}) << u"Lato"_s
            << QString();
        QTest::newRow("a page with neither line")
            << FileForm({"<html>", "</html>"}) << QString() << QString();
        QTest::newRow("no page") << QByteArray() << QString() << QString();
    }
    // Both fields are overwritten on entry, also with nothing: a page that has a title but no icon
    // line empties the icon field, and a folder without a page empties both. The stale values
    // planted before SetDirectory make that visible.
    void enteringAFolderReadsItsPage() {
        QFETCH(QByteArray, page);
        QFETCH(QString, title);
        QFETCH(QString, icon);
        WindowFixture fixture;
        // A null array means that no page is written at all, while an empty but non-null one would
        // write an empty page. The "no page" row depends on that difference.
        if (!page.isNull())
            fixture.pictures.Write(u"pixtoma.html"_s, page);
        TForm1& w = fixture.Open(false);
        w.Edit4->SetText(u"Zima"_s);
        w.Edit5->SetText(u"zima.ico"_s);

        w.DirectoryListBox1->SetDirectory(fixture.pictures.Path());
        QCOMPARE(w.Edit4->Text(), title);
        QCOMPARE(w.Edit5->Text(), icon);
        QCOMPARE(w.Edit1->Text(), fixture.pictures.Path());
        QVERIFY(fixture.services.errors.isEmpty());
        QVERIFY(fixture.services.beeps.isEmpty());
    }

    void rereadButtonReadsThePageAsItIsNowAndBeeps_data() {
        QTest::addColumn<bool>("pageBefore");
        QTest::addColumn<bool>("pageNow");
        QTest::newRow("page written since entering") << false << true;
        QTest::newRow("page deleted since entering") << true << false;
        QTest::newRow("no page at all") << false << false;
    }
    // The page changes between entering the folder and pressing the button, so values remembered
    // from the entry would be found out: "page deleted since entering" must give empty fields, not
    // "Lato". The button beeps once in each row, also when there was no page to read.
    void rereadButtonReadsThePageAsItIsNowAndBeeps() {
        QFETCH(bool, pageBefore);
        QFETCH(bool, pageNow);
        WindowFixture fixture;
        if (pageBefore)
            fixture.pictures.Write(u"pixtoma.html"_s, kPageWithTitleAndIcon);
        TForm1& w = fixture.Open();
        ShowExtended(w);
        if (pageNow)
            fixture.pictures.Write(u"pixtoma.html"_s, kPageWithTitleAndIcon);
        else
            QFile::remove(fixture.pictures.FilePath(u"pixtoma.html"_s));
        w.Edit4->SetText(u"Zima"_s);
        w.Edit5->SetText(u"zima.ico"_s);

        QTest::mouseClick(w.Button7, Qt::LeftButton);
        QCOMPARE(w.Edit4->Text(), pageNow ? u"Lato"_s : QString());
        QCOMPARE(w.Edit5->Text(), pageNow ? u"ikona.ico"_s : QString());
        QCOMPARE(fixture.services.beeps, QList<unsigned>{MB_ICONINFORMATION});
        QVERIFY(fixture.services.errors.isEmpty());
    }

    void unreadablePageIsReportedAndLeavesTheFieldsEmpty() {
#ifndef Q_OS_UNIX
        QSKIP("a file that opens but cannot be read is a Linux device file; "
              "heldOpenPageIsReportedAndLeavesTheFieldsEmpty is the Windows case");
#else
        WindowFixture fixture;
        QVERIFY(QDir(fixture.pictures.Path()).mkdir(u"Photos"_s));
        const QString photos = fixture.pictures.FilePath(u"Photos"_s);
        // It opens, but reading from its start fails, whoever the reader is.
        QVERIFY(LinkToUnreadableFile(photos + u"/pixtoma.html"_s));
        TForm1& w = fixture.Open();
        w.Edit4->SetText(u"Zima"_s);
        w.Edit5->SetText(u"zima.ico"_s);

        w.DirectoryListBox1->SetDirectory(photos);
        QCOMPARE(w.DirectoryListBox1->Directory(), photos);
        QCOMPARE(fixture.services.errors.size(), 1);
        QVERIFY2(fixture.services.errors[0].contains(u"pixtoma.html"_s),
                 qPrintable(fixture.services.errors[0]));
        QCOMPARE(w.Edit4->Text(), QString());
        QCOMPARE(w.Edit5->Text(), QString());
        // The error ended the change handler before the path field was updated.
        QCOMPARE(w.Edit1->Text(), fixture.pictures.Path());

        ShowExtended(w);
        w.Edit4->SetText(u"Zima"_s);
        w.Edit5->SetText(u"zima.ico"_s);
        QTest::mouseClick(w.Button7, Qt::LeftButton);
        QCOMPARE(fixture.services.errors.size(), 2);
        QCOMPARE(w.Edit4->Text(), QString());
        QCOMPARE(w.Edit5->Text(), QString());
        QVERIFY(fixture.services.beeps.isEmpty());
#endif
    }

    // Another program holds the page open without sharing it: reading it fails and is
    // reported, and the fields stay empty, as for any page that cannot be read.
    void heldOpenPageIsReportedAndLeavesTheFieldsEmpty() {
#ifndef Q_OS_WIN
        QSKIP("only Windows lets a program keep every other from opening a file");
#else
        WindowFixture fixture;
        const QString photos = MakePhotosWithPage(fixture);
        TForm1& w = fixture.Open();
        w.Edit4->SetText(u"Zima"_s);
        const HeldOpenFile held(JoinPath(photos, u"pixtoma.html"_s));
        QVERIFY(held.Held());

        w.DirectoryListBox1->SetDirectory(photos);
        QCOMPARE(w.DirectoryListBox1->Directory(), photos);
        QCOMPARE(fixture.services.errors.size(), 1);
        QVERIFY2(fixture.services.errors[0].contains(JoinPath(photos, u"pixtoma.html"_s)),
                 qPrintable(fixture.services.errors[0]));
        QCOMPARE(w.Edit4->Text(), QString());
        QCOMPARE(w.Edit5->Text(), QString());
#endif
    }

    // ---- Preview and opening ----

    void selectingAPictureShowsIt_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::newRow("jpg") << u"a.jpg"_s << PictureBytes({40, 30}, "JPEG") << QSize(40, 30);
        QTest::newRow("jpeg") << u"a.jpeg"_s << PictureBytes({17, 9}, "JPEG") << QSize(17, 9);
        QTest::newRow("PNG in capitals")
            << u"B.PNG"_s << PictureBytes({20, 50}, "PNG") << QSize(20, 50);
        QTest::newRow("bmp") << u"c.bmp"_s << PictureBytes({13, 7}, "BMP") << QSize(13, 7);
        QTest::newRow("gif") << u"d.gif"_s << GifBytes({9, 5}) << QSize(9, 5);
        QTest::newRow("ico") << u"e.ico"_s << PictureBytes({32, 16}, "ICO") << QSize(32, 16);
        // Shown by what it holds, whatever its name says.
        QTest::newRow("PNG named .jpg")
            << u"f.jpg"_s << PictureBytes({21, 11}, "PNG") << QSize(21, 11);
    }
    void selectingAPictureShowsIt() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        WindowFixture fixture;
        const QString path = fixture.pictures.Write(name, bytes);
        QCOMPARE(QImage(path).size(), size);
        TForm1& w = fixture.Open();
        QVERIFY(Show(w));

        ClickFile(w, name);
        QCOMPARE(w.PreviewPath, fixture.pictures.FilePath(name));
        QCOMPARE(w.Image1->Picture().size(), size);
        QCOMPARE(w.Image1->Picture().pixelColor(0, 0).red(), QImage(path).pixelColor(0, 0).red());
        QVERIFY(fixture.services.shellOpens.isEmpty());
    }

    // A large photo is shown from a copy that fits the preview, in its own proportions.
    void largePictureIsPreviewedAtTheSizeItIsShown() {
        WindowFixture fixture;
        fixture.pictures.Write(u"big.jpg"_s, PictureBytes({3000, 1500}, "JPEG"));
        TForm1& w = fixture.Open();
        QVERIFY(Show(w));
        ClickFile(w, u"big.jpg"_s);
        const QSize shown = w.Image1->Picture().size();
        // At a device pixel ratio of 1 the copy may be 300 to 600 pixels wide, so the 3000-pixel
        // original fails here. The proportions have to stay exactly 2 to 1, for example 600 by
        // 300.
        QVERIFY2(shown.width() <= 2 * 300 * w.devicePixelRatioF(),
                 qPrintable(QString::number(shown.width())));
        QVERIFY(shown.width() >= 300);
        QCOMPARE(shown.width(), 2 * shown.height());
    }

    void selectingAnythingElse_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("placeholder");
        const QByteArray png = PictureBytes({30, 10}, "PNG");
        const QByteArray jpeg = PictureBytes({30, 10}, "JPEG");
        QTest::newRow("text file") << u"notes.txt"_s << QByteArray("notatki") << true;
        QTest::newRow("picture named without a dot") << u"README"_s << png << true;
        QTest::newRow("picture whose last extension is .txt")
            << u"photo.jpeg.txt"_s << jpeg << true;
#ifdef Q_OS_UNIX
        // Windows drops a trailing dot from the names it makes.
        QTest::newRow("picture named only a dot") << u"photo."_s << png << true;
#endif
        QTest::newRow("damaged picture keeps the last one")
            << u"x.jpg"_s << QByteArray("not a picture") << false;
        QTest::newRow("empty picture keeps the last one") << u"y.png"_s << QByteArray("") << false;
        // (A PNG named .jpg is shown by its content: see selectingAPictureShowsIt.)
    }
    void selectingAnythingElse() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, placeholder);
        WindowFixture fixture;
        fixture.pictures.Write(u"a.png"_s, PictureBytes({20, 50}, "PNG"));
        fixture.pictures.Write(name, bytes);
        TForm1& w = fixture.Open();
        QVERIFY(Show(w));
        ClickFile(w, u"a.png"_s);
        QCOMPARE(w.Image1->Picture().size(), QSize(20, 50));

        ClickFile(w, name);
        QCOMPARE(w.PreviewPath, fixture.pictures.FilePath(name));
        if (placeholder)
            QCOMPARE(w.Image1->Picture(), w.Image2->Picture());
        else
            QCOMPARE(w.Image1->Picture().size(), QSize(20, 50));
        QVERIFY(fixture.services.errors.isEmpty());
        QVERIFY(fixture.services.boxes.isEmpty());
    }

    // Moving the selection by key must act like a click. The text file in third place switches to
    // the placeholder, and going back up must load 2.jpg again, because its picture is no longer
    // on show.
    void arrowKeysPreviewEachPictureInTurn() {
        WindowFixture fixture;
        fixture.pictures.Write(u"1.png"_s, PictureBytes({10, 20}, "PNG"));
        fixture.pictures.Write(u"2.jpg"_s, PictureBytes({30, 40}, "JPEG"));
        fixture.pictures.Write(u"3.txt"_s, "notatki");
        TForm1& w = fixture.Open();
        QVERIFY(Show(w));
        ClickFile(w, u"1.png"_s);
        QCOMPARE(w.Image1->Picture().size(), QSize(10, 20));
        QTest::keyClick(w.FileListBox1, Qt::Key_Down);
        QCOMPARE(w.Image1->Picture().size(), QSize(30, 40));
        QTest::keyClick(w.FileListBox1, Qt::Key_Down);
        QCOMPARE(w.Image1->Picture(), w.Image2->Picture());
        QTest::keyClick(w.FileListBox1, Qt::Key_Up);
        QCOMPARE(w.Image1->Picture().size(), QSize(30, 40));
    }

    void doubleClickOpensPicturesOnly_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("selectedBefore");
        QTest::addColumn<bool>("opens");
        const QByteArray jpeg = PictureBytes({30, 40}, "JPEG");
        QTest::newRow("picture") << u"a.jpg"_s << jpeg << true << true;
        QTest::newRow("gif") << u"d.gif"_s << GifBytes({9, 5}) << true << true;
        QTest::newRow("icon in capitals")
            << u"E.ICO"_s << PictureBytes({16, 16}, "ICO") << true << true;
        QTest::newRow("damaged picture: the name decides")
            << u"x.jpg"_s << QByteArray("not a picture") << true << true;
        QTest::newRow("text file") << u"notes.txt"_s << QByteArray("notatki") << true << false;
        QTest::newRow("picture not selected before") << u"a.jpg"_s << jpeg << false << true;
        QTest::newRow("text file not selected before")
            << u"notes.txt"_s << QByteArray("notatki") << false << false;
    }
    // What opens is decided by the name, so a damaged .jpg is still handed to the system while a
    // text file is not. The preview is checked as well, to tell apart the work of the click and of
    // the double-click.
    void doubleClickOpensPicturesOnly() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, selectedBefore);
        QFETCH(bool, opens);
        WindowFixture fixture;
        const QString path = fixture.pictures.Write(name, bytes);
        fixture.pictures.Write(u"zz.png"_s, PictureBytes({7, 7}, "PNG"));
        TForm1& w = fixture.Open();
        QVERIFY(Show(w));
        // Puts the selection and a 7 by 7 picture on another file, so that a later change of the
        // preview must come from the file under test.
        ClickFile(w, u"zz.png"_s);
        QCOMPARE(w.Image1->Picture().size(), QSize(7, 7));
        // Selecting from code does not load the preview, so it still shows 7 by 7 when the
        // double-click comes.
        if (selectedBefore)
            w.FileListBox1->SetItemIndex(int(w.FileListBox1->Names().ToStringList().indexOf(name)));

        DoubleClickFile(w, name);
        QCOMPARE(w.PreviewPath, path);
        QCOMPARE(fixture.services.shellOpens, opens ? QStringList{path} : QStringList{});
        // A file that does not open leaves the placeholder on show, also when it was selected
        // beforehand and no click had replaced the picture. The last branch expects 30 by 40 and
        // so fits only the a.jpg row; a new unselected picture row would need that size too.
        if (!opens) {
            QCOMPARE(w.Image1->Picture(), w.Image2->Picture());
        } else if (selectedBefore) {
            // The double-click alone opens; it does not load the preview.
            QCOMPARE(w.Image1->Picture().size(), QSize(7, 7));
        } else {
            // The first click of the pair selected the picture and showed it.
            QCOMPARE(w.Image1->Picture().size(), QSize(30, 40));
        }
    }

    void fileGoneSinceListingResetsThePreviewAndOpensNothing() {
        WindowFixture fixture;
        fixture.pictures.Write(u"a.png"_s, PictureBytes({20, 50}, "PNG"));
        const QString gone = fixture.pictures.Write(u"b.jpg"_s, PictureBytes({30, 40}, "JPEG"));
        TForm1& w = fixture.Open();
        QVERIFY(Show(w));
        ClickFile(w, u"a.png"_s);
        // Removed only after Open, so the list still has a row for it and the click below can find
        // it.
        QVERIFY(QFile::remove(gone));

        ClickFile(w, u"b.jpg"_s);
        QCOMPARE(w.PreviewPath, gone);
        QCOMPARE(w.Image1->Picture(), w.Image2->Picture());
        // The click has already brought the placeholder, so a green picture is put in its place.
        // Only then does the last check prove that the double-click resets the preview by itself.
        QImage shown(7, 7, QImage::Format_RGB32);
        shown.fill(Qt::green);
        w.Image1->SetPicture(shown);
        DoubleClickFile(w, u"b.jpg"_s);
        QVERIFY(fixture.services.shellOpens.isEmpty());
        QCOMPARE(w.Image1->Picture(), w.Image2->Picture());
    }

    void eventWithoutSelectionDoesNothing_data() {
        QTest::addColumn<bool>("withFiles");
        QTest::newRow("empty list") << false;
        QTest::newRow("entries but none selected") << true;
    }
    // The handlers must cope with an item index of -1 by leaving things alone. The green picture
    // and the path "before" are values that no file in the folder could produce, so either handler
    // touching the preview would be noticed.
    void eventWithoutSelectionDoesNothing() {
        QFETCH(bool, withFiles);
        WindowFixture fixture;
        if (withFiles)
            fixture.pictures.Write(u"a.png"_s, PictureBytes({20, 50}, "PNG"));
        TForm1& w = fixture.Open();
        QCOMPARE(w.FileListBox1->Count(), withFiles ? 1 : 0);
        QCOMPARE(w.FileListBox1->ItemIndex(), -1);
        QImage shown(7, 7, QImage::Format_RGB32);
        shown.fill(Qt::green);
        w.Image1->SetPicture(shown);
        w.PreviewPath = u"before"_s;

        // No real event can come from an empty list: the handlers are called as the list would.
        w.Guarded([&] { w.FileListBox1Click(w.FileListBox1); });
        w.Guarded([&] { w.FileListBox1DblClick(w.FileListBox1); });
        QCOMPARE(w.PreviewPath, u"before"_s);
        QCOMPARE(w.Image1->Picture(), shown);
        QVERIFY(fixture.services.shellOpens.isEmpty());
        QVERIFY(fixture.services.errors.isEmpty());
    }

    void folderButtonOpensTheFolderWhileItExists_data() {
        QTest::addColumn<bool>("removed");
        QTest::newRow("folder there") << false;
        QTest::newRow("folder removed since") << true;
    }
    void folderButtonOpensTheFolderWhileItExists() {
        QFETCH(bool, removed);
        WindowFixture fixture;
        QVERIFY(QDir(fixture.pictures.Path()).mkdir(u"Photos"_s));
        const QString photos = fixture.pictures.FilePath(u"Photos"_s);
        TForm1& w = fixture.Open();
        w.DirectoryListBox1->SetDirectory(photos);
        if (removed) {
            // Windows removes no folder that is a process's working folder, as the tree makes
            // the one it shows: the other program that removes it is in another one.
            QDir::setCurrent(fixture.program.Path());
            QVERIFY(QDir(fixture.pictures.Path()).rmdir(u"Photos"_s));
        }

        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(fixture.services.shellOpens, removed ? QStringList{} : QStringList{photos});
        QVERIFY(fixture.services.errors.isEmpty());
        QVERIFY(fixture.services.beeps.isEmpty());
    }

    void pageButtonOpensOnlyAnExistingPage_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("opens");
        QTest::newRow("page there") << u"file"_s << true;
        QTest::newRow("no page") << u"none"_s << false;
        QTest::newRow("a folder named like the page") << u"folder"_s << false;
    }
    void pageButtonOpensOnlyAnExistingPage() {
        QFETCH(QString, page);
        QFETCH(bool, opens);
        WindowFixture fixture;
        if (page == u"file")
            fixture.pictures.Write(u"pixtoma.html"_s, kPageWithTitleAndIcon);
        else if (page == u"folder")
            QVERIFY(QDir(fixture.pictures.Path()).mkdir(u"pixtoma.html"_s));
        TForm1& w = fixture.Open();

        QTest::mouseClick(w.Button3, Qt::LeftButton);
        const QString path = fixture.pictures.FilePath(u"pixtoma.html"_s);
        QCOMPARE(fixture.services.shellOpens, opens ? QStringList{path} : QStringList{});
        QVERIFY(fixture.services.errors.isEmpty());
    }

    // Pipes and devices are never opened for reading: a pipe named like a picture leaves the
    // preview as it was, a page that is a pipe or a link to an endless device is reported,
    // and the window answers all along.
    void pipesAndDevicesNeverBlockTheWindow_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a pipe named x.png clicked") << u"picture pipe"_s;
        QTest::newRow("a page that is a pipe") << u"page pipe"_s;
        QTest::newRow("a page that links to an endless device") << u"page device"_s;
    }
    void pipesAndDevicesNeverBlockTheWindow() {
#ifndef Q_OS_UNIX
        QSKIP("Windows has no named pipes or device links in a folder");
#else
        QFETCH(QString, kind);
        WindowFixture fixture;
        fixture.pictures.Write(u"a.png"_s, PictureBytes({20, 50}, "PNG"));
        const QString page = fixture.pictures.FilePath(u"pixtoma.html"_s);
        if (kind == u"picture pipe")
            QVERIFY(MakePipe(fixture.pictures.FilePath(u"x.png"_s)));
        else if (kind == u"page pipe")
            QVERIFY(MakePipe(page));
        else
            QVERIFY(LinkToEndlessDevice(page));
        TForm1& w = fixture.Open();
        QVERIFY(Show(w));
        if (kind == u"picture pipe") {
            ClickFile(w, u"a.png"_s);
            ClickFile(w, u"x.png"_s);
            QCOMPARE(w.PreviewPath, fixture.pictures.FilePath(u"x.png"_s));
            QCOMPARE(w.Image1->Picture().size(), QSize(20, 50));
            QCOMPARE(fixture.services.errors, QStringList());
        } else {
            QCOMPARE(fixture.services.errors,
                     QStringList{
                         u"Nie można otworzyć pliku \"%1\": To nie jest zwykły plik"_s.arg(page)});
            QCOMPARE(w.Edit4->Text(), QString());
        }
        // The window still does its work.
        ClickFile(w, u"a.png"_s);
        QCOMPARE(w.Image1->Picture().size(), QSize(20, 50));
#endif
    }

    // Folders are named in the tree as exactly their bytes say: one starting with U+FEFF can
    // be entered, one whose name is not UTF-8 is left out rather than shown broken.
    void folderTreeShowsOnlyFoldersItCanEnter() {
#ifndef Q_OS_UNIX
        QSKIP("Windows names are text, never bytes, and Wine drops a leading U+FEFF from the "
              "names of the folders it lists");
#else
        WindowFixture fixture;
        QDir pictures(fixture.pictures.Path());
        QVERIFY(pictures.mkdir(u"\uFEFFLato"_s));
        QVERIFY(pictures.mkdir(u"Zima"_s));
#ifdef Q_OS_UNIX
        const QByteArray broken = QFile::encodeName(fixture.pictures.Path()) + "/Wiosna\xFF";
        QCOMPARE(::mkdir(broken.constData(), 0755), 0);
#endif
        fixture.pictures.Write(u"\uFEFFLato/a.png"_s, "x");
        TForm1& w = fixture.Open();
        QStringList shown;
        for (int row = 0; row < w.DirectoryListBox1->count(); ++row)
            shown.append(w.DirectoryListBox1->item(row)->text());
        QVERIFY2(shown.contains(u"\uFEFFLato"_s), qPrintable(shown.join(u'|')));
        QVERIFY(shown.contains(u"Zima"_s));
        QCOMPARE(shown.filter(u"Wiosna"_s), QStringList());
        w.DirectoryListBox1->SetDirectory(fixture.pictures.FilePath(u"\uFEFFLato"_s));
        QCOMPARE(w.FileListBox1->Names().ToStringList(), QStringList{u"a.png"_s});
#ifdef Q_OS_UNIX
        // Removed by its bytes: the temporary folder cannot name it to remove it.
        QCOMPARE(::rmdir(broken.constData()), 0);
#endif
#endif
    }

    // The icon copy replaces what stands at the icon's name, never writing through a link,
    // and a copy that does not fit is reported and leaves the old icon whole.
    void iconCopyNeverWritesThroughALinkNorLosesTheOldIcon_data() {
        QTest::addColumn<bool>("link");
        QTest::newRow("the icon's name is a link to another file") << true;
        QTest::newRow("the copy does not fit under the file size limit") << false;
    }
    void iconCopyNeverWritesThroughALinkNorLosesTheOldIcon() {
#ifndef Q_OS_UNIX
        QSKIP("needs links and a file size limit, which Windows does not have; "
              "heldOpenIconIsReportedAndKeptWhole is the Windows case");
#else
        QFETCH(bool, link);
        WindowFixture fixture;
        TempFolder icons;
        TempFolder elsewhere;
        const QByteArray icon = PictureBytes({64, 64}, "ICO");
        const QString chosen = icons.Write(u"strona.ico"_s, icon);
        const QString target = fixture.pictures.FilePath(u"strona.ico"_s);
        const QByteArray precious = "someone else's file";
        if (link)
            QVERIFY(QFile::link(elsewhere.Write(u"other"_s, precious), target));
        else
            fixture.pictures.Write(u"strona.ico"_s, "stara ikona");
        TForm1& w = fixture.Open();
        ShowExtended(w);
        fixture.services.copyForReal = true;
        fixture.services.openFileNames = {chosen};
        fixture.services.answers = {IDYES};
        {
            FileSizeLimit limit(link ? RLIM_INFINITY : rlim_t(icon.size() - 1));
            QTest::mouseClick(w.Button6, Qt::LeftButton);
        }
        if (link) {
            QCOMPARE(fixture.services.errors, QStringList());
            QVERIFY(!QFileInfo(target).isSymLink());
            QCOMPARE(fixture.pictures.Read(u"strona.ico"_s), icon);
            QCOMPARE(elsewhere.Read(u"other"_s), precious);
        } else {
            QCOMPARE(
                fixture.services.errors,
                QStringList{u"Nie można zapisać pliku \"%1\": Plik jest zbyt duży"_s.arg(target)});
            QCOMPARE(fixture.pictures.Read(u"strona.ico"_s), QByteArray("stara ikona"));
        }
#endif
    }

    // The icon in the folder is held open by another program without sharing: the copy is
    // reported and the icon that was there stays whole.
    void heldOpenIconIsReportedAndKeptWhole() {
#ifndef Q_OS_WIN
        QSKIP("only Windows lets a program keep every other from opening a file");
#else
        WindowFixture fixture;
        TempFolder icons;
        const QString chosen = icons.Write(u"strona.ico"_s, PictureBytes({64, 64}, "ICO"));
        const QString target = fixture.pictures.Write(u"strona.ico"_s, "stara ikona");
        TForm1& w = fixture.Open();
        ShowExtended(w);
        fixture.services.copyForReal = true;
        fixture.services.openFileNames = {chosen};
        fixture.services.answers = {IDYES};
        {
            const HeldOpenFile held(target);
            QVERIFY(held.Held());
            QTest::mouseClick(w.Button6, Qt::LeftButton);
        }
        QCOMPARE(w.Edit5->Text(), u"strona.ico"_s);
        QCOMPARE(fixture.services.errors.size(), 1);
        QVERIFY2(fixture.services.errors[0].contains(target),
                 qPrintable(fixture.services.errors[0]));
        QCOMPARE(fixture.pictures.Read(u"strona.ico"_s), QByteArray("stara ikona"));
#endif
    }

    // Letter case tells no names apart on Windows: STRONA.ICO chosen where strona.ico lies is
    // the icon that is there, so the question comes first, and No keeps it.
    void iconNamedInOtherLettersIsTheOneThere() {
#ifndef Q_OS_WIN
        QSKIP("letter case tells names apart here");
#else
        WindowFixture fixture;
        TempFolder icons;
        const QString chosen = icons.Write(u"STRONA.ICO"_s, "nowa ikona");
        fixture.pictures.Write(u"strona.ico"_s, "stara ikona");
        TForm1& w = fixture.Open();
        ShowExtended(w);
        fixture.services.copyForReal = true;
        fixture.services.openFileNames = {chosen};
        fixture.services.answers = {IDNO};
        QTest::mouseClick(w.Button6, Qt::LeftButton);
        QCOMPARE(w.Edit5->Text(), u"STRONA.ICO"_s);
        QCOMPARE(fixture.services.boxes.size(), 1);
        QCOMPARE(fixture.pictures.Read(u"strona.ico"_s), QByteArray("stara ikona"));
#endif
    }

    // ---- The icon chooser ----

    void iconChooser_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("source"); // "elsewhere" or "here", the current folder
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("copySwitchOn");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("copies");
        const QString ico = u"strona.ico"_s;
        QTest::newRow("cancelled")
            << ico << true << u"elsewhere"_s << false << true << QList<int>{} << false << false;
        QTest::newRow("new icon copied without a question")
            << ico << false << u"elsewhere"_s << false << true << QList<int>{} << false << true;
        QTest::newRow("existing icon replaced on Yes")
            << ico << false << u"elsewhere"_s << true << true << QList<int>{IDYES} << true << true;
        QTest::newRow("existing icon kept on No")
            << ico << false << u"elsewhere"_s << true << true << QList<int>{IDNO} << true << false;
        QTest::newRow("switch off, no icon in the folder")
            << ico << false << u"elsewhere"_s << false << false << QList<int>{} << false << false;
        QTest::newRow("switch off, icon in the folder")
            << ico << false << u"elsewhere"_s << true << false << QList<int>{} << false << false;
        QTest::newRow("icon from the current folder itself, Yes")
            << ico << false << u"here"_s << true << true << QList<int>{IDYES} << true << true;
        QTest::newRow("a name not ending in .ico is taken as it is")
            << u"logo.png"_s << false << u"elsewhere"_s << false << true << QList<int>{} << false
            << true;
    }
    void iconChooser() {
        QFETCH(QString, name);
        QFETCH(bool, cancel);
        QFETCH(QString, source);
        QFETCH(bool, targetExists);
        QFETCH(bool, copySwitchOn);
        QFETCH(QList<int>, answers);
        QFETCH(bool, asks);
        QFETCH(bool, copies);
        WindowFixture fixture;
        TempFolder icons;
        const QString chosen = source == u"here" ? fixture.pictures.Write(name, "nowa ikona")
                                                 : icons.Write(name, "nowa ikona");
        if (targetExists && source != u"here")
            fixture.pictures.Write(name, "stara ikona");
        TForm1& w = fixture.Open();
        QVERIFY(Show(w));
        ShowExtended(w);
        if (!copySwitchOn) {
            QTest::mouseClick(w.ToggleSwitch5, Qt::LeftButton);
            QCOMPARE(w.ToggleSwitch5->State(), tssOff);
        }
        w.Edit5->SetText(u"z_poprzedniej.ico"_s);
        fixture.services.openFileNames = {cancel ? QString() : chosen};
        fixture.services.answers = answers;

        QTest::mouseClick(w.Button6, Qt::LeftButton);
        QCOMPARE(w.Edit5->Text(), cancel ? u"z_poprzedniej.ico"_s : name);
        if (asks) {
            QCOMPARE(fixture.services.boxes.size(), 1);
            const FakeServices::Box& box = fixture.services.boxes[0];
            QCOMPARE(box.caption, u"Plik ikony już istnieje !"_s);
            QCOMPARE(box.text,
                     u"Wybrany plik ikony już istnieje ! Czy chcesz zamienić istniejący plik ?"_s);
            QCOMPARE(box.flags, 0x34u);
        } else {
            QCOMPARE(fixture.services.boxes.size(), 0);
        }
        if (copies) {
            QCOMPARE(fixture.services.copies.size(), 1);
            const FakeServices::Copy& copy = fixture.services.copies[0];
            QCOMPARE(copy.source, chosen);
            QCOMPARE(copy.target,
                     QDir::toNativeSeparators(w.DirectoryListBox1->Directory() + u'/' + name));
            QCOMPARE(copy.failIfExists, false);
        } else {
            QCOMPARE(fixture.services.copies.size(), 0);
        }
        QVERIFY(fixture.services.errors.isEmpty());
    }
};

QTEST_MAIN(TestBrowseCommands)
#include "tst_browse_commands.moc"
