// "Open with" while the window runs and folders or pictures dropped onto it: what a later
// start hands over, and what a drop carries, is entered as a typed path is, and nothing else
// is taken.

#include "platform/directory_list_box.h"
#include "platform/edit.h"
#include "platform/file_list_box.h"
#include "platform/image_view.h"
#include "support/picture_bytes.h"
#include "window_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

namespace {

// Drives a TForm1 through two entries, the receiver that the fixture's services hold and drag
// events sent to a widget, then reads the tree, file list, fields and preview back. The fixture
// writes its folders to disk before the window opens, and this page supplies the title and icon
// that show the folder was entered. A refusal shows as an unchanged tree. The hand-over tests also
// cover a minimized window and an open modal box, where the path has to wait.
const QByteArray kPageWithSettings =
    FileForm({"<title>Lato</title>", "<link rel=\"shortcut icon\" href=\"ikona.ico\">"});

// The window in its start folder, and beside it a folder "Łódź" with a page and pictures.
struct OpenWithFixture : WindowFixture {
    QString other;
    OpenWithFixture() {
        QDir(pictures.Path()).mkdir(u"Łódź"_s);
        other = pictures.FilePath(u"Łódź"_s);
        pictures.Write(u"Łódź/pixtoma.html"_s, kPageWithSettings);
        // The pictures differ in size, 40 by 30 here and 21 by 12 below, so the size of the
        // preview tells which file was loaded.
        pictures.Write(u"Łódź/a.jpg"_s, PictureBytes({40, 30}, "JPEG"));
        pictures.Write(u"Łódź/b.png"_s, PictureBytes({21, 12}, "PNG"));
        pictures.Write(u"Łódź/notes.txt"_s, "x");
    }
    TForm1& OpenListening() {
        TForm1& w = Open();
        // A marker: entering the folder replaces it with "Lato", while a refused path leaves it as
        // typed.
        w.Edit4->SetText(u"typed title"_s);
        return w;
    }
};

// Sends a drag over `target` and drops it there, as the desktop does; the drop's action.
Qt::DropAction DragAndDrop(QWidget* target, QMimeData* data, Qt::DropActions offered) {
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, offered, data, Qt::LeftButton, Qt::NoModifier);
    // The enter event must come first, because Qt passes a drop to the widget that accepted the
    // enter, which can be a parent of the target.
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDropEvent drop(QPointF(at), offered, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // A drop turned down here gives the same result as one refused at the enter, so callers
    // compare a single value for both.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

} // namespace

class TestOpenWith : public QObject {
    Q_OBJECT

    QString m_startFolder = QDir::currentPath();

private Q_SLOTS:
    // The tree makes each folder it enters the process's current one.
    void cleanup() { QDir::setCurrent(m_startFolder); }

    void handedOverPathIsEnteredAndNothingElse_data() {
        QTest::addColumn<QString>("text");     // "@" stands for the folder Łódź
        QTest::addColumn<QString>("selected"); // "-": nothing entered
        QTest::newRow("a folder") << u"@"_s << QString();
        QTest::newRow("a folder with a trailing separator") << u"@/"_s << QString();
        QTest::newRow("a picture") << u"@/b.png"_s << u"b.png"_s;
        QTest::newRow("a relative path") << u"Łódź"_s << u"-"_s;
        QTest::newRow("a file URL") << u"file://@"_s << u"-"_s;
        QTest::newRow("an option") << u"--page"_s << u"-"_s;
        QTest::newRow("a path that is not there") << u"@/gone"_s << u"-"_s;
        QTest::newRow("a file that is no picture") << u"@/notes.txt"_s << u"-"_s;
        QTest::newRow("a path and a line more") << u"@\n@/a.jpg"_s << u"-"_s;
        QTest::newRow("nothing") << QString() << u"-"_s;
    }
    void handedOverPathIsEnteredAndNothingElse() {
        QFETCH(QString, text);
        QFETCH(QString, selected);
        OpenWithFixture fixture;
        TForm1& w = fixture.OpenListening();
        QVERIFY(fixture.services.handOverReceiver);
        const QString before = w.DirectoryListBox1->Directory();

        fixture.services.handOverReceiver(text.replace(u"@"_s, fixture.other));

        QVERIFY(fixture.services.errors.isEmpty());
        if (selected == u"-") {
            QCOMPARE(w.DirectoryListBox1->Directory(), before);
            QCOMPARE(w.Edit4->Text(), u"typed title"_s);
            QCOMPARE(w.FileListBox1->ItemIndex(), -1);
            return;
        }
        // As a typed path: the tree moves, the page's title and icon are read back, and the
        // path field follows the tree.
        const QString folder = QDir::toNativeSeparators(fixture.other);
        QCOMPARE(w.DirectoryListBox1->Directory(), folder);
        QCOMPARE(w.Edit1->Text(), folder);
        QCOMPARE(w.Edit4->Text(), u"Lato"_s);
        QCOMPARE(w.Edit5->Text(), u"ikona.ico"_s);
        if (selected.isEmpty()) {
            QCOMPARE(w.FileListBox1->ItemIndex(), -1);
            QCOMPARE(w.Image1->Picture(), w.Image2->Picture());
        } else {
            QCOMPARE(w.FileListBox1->Names().ToStringList().at(w.FileListBox1->ItemIndex()), selected);
            QCOMPARE(w.Image1->Picture().size(), QSize(21, 12));
            QCOMPARE(w.PreviewPath,
                     QDir::toNativeSeparators(QDir(fixture.other).filePath(selected)));
        }
        QVERIFY(fixture.services.shellOpens.isEmpty());
    }

    void handedOverPictureInTheFolderShownIsSelected() {
        OpenWithFixture fixture;
        TForm1& w = fixture.OpenListening();
        w.DirectoryListBox1->SetDirectory(fixture.other);
        // Typed again because the change of folder above has just replaced the title with the
        // page's own.
        w.Edit4->SetText(u"typed title"_s);
        fixture.services.handOverReceiver(QDir(fixture.other).filePath(u"a.jpg"_s));
        // The folder shown is not entered again: what the user typed stays.
        QCOMPARE(w.Edit4->Text(), u"typed title"_s);
        QCOMPARE(w.FileListBox1->Names().ToStringList().at(w.FileListBox1->ItemIndex()), u"a.jpg"_s);
        QCOMPARE(w.Image1->Picture().size(), QSize(40, 30));
    }

    void handedOverPathBringsTheWindowForward() {
        OpenWithFixture fixture;
        TForm1& w = fixture.OpenListening();
        w.show();
        // A second top-level window takes the activation first, so the final check cannot pass
        // merely because the window was active all along.
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &other);
        w.showMinimized();
        QTRY_VERIFY(w.isMinimized());

        fixture.services.handOverReceiver(fixture.other);

        // Checked at once, so the window must be restored within the call itself; activation may
        // come later and is waited for.
        QVERIFY(!w.isMinimized());
        QTRY_COMPARE(QApplication::activeWindow(), &w);
        QCOMPARE(w.DirectoryListBox1->Directory(), QDir::toNativeSeparators(fixture.other));
    }

    void handOverWaitsWhileABoxIsOpen() {
        OpenWithFixture fixture;
        TForm1& w = fixture.OpenListening();
        const QString before = w.DirectoryListBox1->Directory();
        QDialog box(&w);
        box.setModal(true);
        box.show();
        QCOMPARE(QApplication::activeModalWidget(), &box);

        fixture.services.handOverReceiver(fixture.other);
        // The wait runs the event loop, so a hand-over merely queued for the next pass would show
        // up as a changed folder.
        QTest::qWait(400);
        QCOMPARE(w.DirectoryListBox1->Directory(), before);

        box.close();
        // The receiver is not called a second time: the path given while the box was open must
        // have been kept and entered after it closed.
        QTRY_COMPARE(w.DirectoryListBox1->Directory(), QDir::toNativeSeparators(fixture.other));
        QCOMPARE(w.Edit4->Text(), u"Lato"_s);
    }

    void droppedFolderOrPictureIsEntered_data() {
        QTest::addColumn<QString>("dropped"); // relative to Łódź, "" for the folder itself
        QTest::addColumn<bool>("onPathField");
        QTest::addColumn<int>("offered");
        QTest::addColumn<int>("action");
        // Actions travel through the table as plain ints and become Qt::DropActions again at the
        // call. Copy with move must give copy, all three must give link, and move alone is
        // refused, since after a move the source may delete the original.
        const int copyOrMove = int(Qt::CopyAction | Qt::MoveAction);
        const int all = int(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        QTest::newRow("folder on the window, moved never")
            << QString() << false << copyOrMove << int(Qt::CopyAction);
        QTest::newRow("picture on the window, linked when offered")
            << u"b.png"_s << false << all << int(Qt::LinkAction);
        QTest::newRow("picture on the path field")
            << u"b.png"_s << true << all << int(Qt::LinkAction);
        QTest::newRow("only a move offered: refused")
            << u"b.png"_s << false << int(Qt::MoveAction) << int(Qt::IgnoreAction);
        QTest::newRow("no picture: refused")
            << u"notes.txt"_s << false << all << int(Qt::IgnoreAction);
    }
    void droppedFolderOrPictureIsEntered() {
        QFETCH(QString, dropped);
        QFETCH(bool, onPathField);
        QFETCH(int, offered);
        QFETCH(int, action);
        OpenWithFixture fixture;
        TForm1& w = fixture.OpenListening();
        const QString before = w.DirectoryListBox1->Directory();
        QMimeData data;
        const QString path =
            dropped.isEmpty() ? fixture.other : QDir(fixture.other).filePath(dropped);
        data.setUrls({QUrl::fromLocalFile(path)});
        // The path is carried as text as well, which a plain text field would insert on a drop;
        // the path field has to act on the URL instead.
        data.setText(path);
        QWidget* target = onPathField ? static_cast<QWidget*>(w.Edit1) : &w;

        QCOMPARE(int(DragAndDrop(target, &data, Qt::DropActions(offered))), action);

        if (action == Qt::IgnoreAction) {
            QCOMPARE(w.DirectoryListBox1->Directory(), before);
            return;
        }
        QCOMPARE(w.DirectoryListBox1->Directory(), QDir::toNativeSeparators(fixture.other));
        QCOMPARE(w.Edit4->Text(), u"Lato"_s);
        // The path field shows the folder entered, not the dropped text.
        QCOMPARE(w.Edit1->Text(), QDir::toNativeSeparators(fixture.other));
        if (!dropped.isEmpty())
            QCOMPARE(w.FileListBox1->Names().ToStringList().at(w.FileListBox1->ItemIndex()), dropped);
    }

    void twoDroppedFilesAreRefusedAndTextStillDropsIntoAField() {
        OpenWithFixture fixture;
        TForm1& w = fixture.OpenListening();
        const QString before = w.DirectoryListBox1->Directory();
        QMimeData two;
        two.setUrls({QUrl::fromLocalFile(QDir(fixture.other).filePath(u"a.jpg"_s)),
                     QUrl::fromLocalFile(QDir(fixture.other).filePath(u"b.png"_s))});
        // Either file would be accepted alone, so it is their number that causes the refusal.
        QCOMPARE(DragAndDrop(&w, &two, Qt::CopyAction), Qt::IgnoreAction);
        QCOMPARE(w.DirectoryListBox1->Directory(), before);

        QMimeData text;
        text.setText(u"Zima"_s);
        // Emptied first, or the dropped word would be mixed with the title already typed there.
        w.Edit4->SetText(QString());
        QVERIFY(DragAndDrop(w.Edit4, &text, Qt::CopyAction) != Qt::IgnoreAction);
        QCOMPARE(w.Edit4->Text(), u"Zima"_s);
        // Dropped text without a URL is only text for the field and does not move the tree.
        QCOMPARE(w.DirectoryListBox1->Directory(), before);
    }
};

// Widgets and window activation need the QApplication this macro creates. The moc include after it
// must stay, as the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestOpenWith)
#include "tst_open_with.moc"
