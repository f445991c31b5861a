// "Open with": the window started on a folder or a picture, as the desktop starts it.

#include "app/start_path.h"
#include "platform/directory_list_box.h"
#include "platform/edit.h"
#include "platform/file_list_box.h"
#include "platform/image_view.h"
#include "support/picture_bytes.h"
#include "window_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QUrl>
#include <QtTest>


namespace {

// A folder's page as the program writes it, with a title and an icon to read back.
const QByteArray kPageWithSettings =
    FileForm({"<html>", "<title>Lato</title>", "<link rel=\"shortcut icon\" href=\"ikona.ico\">"});

} // namespace

class TestStartPath : public QObject {
    Q_OBJECT

    QString m_startFolder = QDir::currentPath();

private Q_SLOTS:
    // Each test may move the process into its folder, as the program does at start.
    void cleanup() { QDir::setCurrent(m_startFolder); }

    void argumentsNameTheStart_data();
    void argumentsNameTheStart();
    void windowStartsInTheFolder();
    void windowStartsOnThePictureAndShowsIt_data();
    void windowStartsOnThePictureAndShowsIt();
    void noArgumentStartsAsAlways();
};

void TestStartPath::argumentsNameTheStart_data() {
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the test folder
    QTest::addColumn<QString>("folder");        // relative to the test folder, "-" for none
    QTest::addColumn<QString>("file");

    QTest::newRow("a folder") << QStringList{u"@/Łódź"_s} << u"Łódź"_s << QString();
    QTest::newRow("a picture") << QStringList{u"@/Łódź/a.jpg"_s} << u"Łódź"_s << u"a.jpg"_s;
    QTest::newRow("a picture in capitals")
        << QStringList{u"@/Łódź/B.PNG"_s} << u"Łódź"_s << u"B.PNG"_s;
    QTest::newRow("a picture the preview alone shows")
        << QStringList{u"@/Łódź/c.gif"_s} << u"Łódź"_s << u"c.gif"_s;
    QTest::newRow("a file URL") << QStringList{u"file://@/Łódź/a.jpg"_s} << u"Łódź"_s << u"a.jpg"_s;
    QTest::newRow("not a picture") << QStringList{u"@/Łódź/notes.txt"_s} << u"-"_s << QString();
    QTest::newRow("a path that is not there") << QStringList{u"@/gone"_s} << u"-"_s << QString();
    QTest::newRow("two paths") << QStringList{u"@/Łódź"_s, u"@/Łódź/a.jpg"_s} << u"-"_s
                               << QString();
    QTest::newRow("no argument") << QStringList{} << u"-"_s << QString();
    QTest::newRow("an empty argument") << QStringList{QString()} << u"-"_s << QString();
}

void TestStartPath::argumentsNameTheStart() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    TempFolder root;
    QVERIFY(QDir(root.Path()).mkdir(u"Łódź"_s));
    for (const QString& name : {u"a.jpg"_s, u"B.PNG"_s, u"c.gif"_s, u"notes.txt"_s})
        root.Write(u"Łódź/"_s + name, "x");
    for (QString& argument : arguments) {
        // A file manager's URL names the folder in its own form on every system.
        if (argument.startsWith(u"file://"_s))
            argument = QUrl::fromLocalFile(argument.mid(7).replace(u"@"_s, root.Path())).toString();
        else
            argument.replace(u"@"_s, root.Path());
    }

    const StartPath start = StartPathFrom(arguments);
    QCOMPARE(QDir::toNativeSeparators(start.folder),
             folder == u"-" ? QString() : root.FilePath(folder));
    QCOMPARE(start.file, file);
}

void TestStartPath::windowStartsInTheFolder() {
    WindowFixture fixture;
    fixture.pictures.Write(u"IMG_10.jpg"_s, PictureBytes({8, 8}, "JPEG"));
    fixture.pictures.Write(u"IMG_2.jpg"_s, PictureBytes({8, 8}, "JPEG"));
    fixture.pictures.Write(u"pixtoma.html"_s, kPageWithSettings);

    const StartPath start = StartPathFrom({fixture.pictures.Path()});
    QVERIFY(EnterStartFolder(start));
    TForm1& w = fixture.Open(false);
    SelectStartFile(w, start);

    const QString folder = QDir::toNativeSeparators(fixture.pictures.Path());
    QCOMPARE(w.DirectoryListBox1->Directory(), folder);
    QCOMPARE(w.FileListBox1->Names().ToStringList(),
             (QStringList{u"IMG_2.jpg"_s, u"IMG_10.jpg"_s, u"pixtoma.html"_s}));
    QCOMPARE(w.FileListBox1->ItemIndex(), -1);
    QCOMPARE(w.Image1->Picture(), w.Image2->Picture());
    // Entered as the tree enters a folder: the page's title and icon are read back, so the
    // next page keeps them, and the path field shows where the window is.
    QCOMPARE(w.Edit4->Text(), u"Lato"_s);
    QCOMPARE(w.Edit5->Text(), u"ikona.ico"_s);
    QCOMPARE(w.PreviousTitle, u"Lato"_s);
    QCOMPARE(w.Edit1->Text(), folder);
}

void TestStartPath::windowStartsOnThePictureAndShowsIt_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("index");
    QTest::newRow("jpg") << u"b.jpg"_s << PictureBytes({40, 30}, "JPEG") << 1;
    QTest::newRow("png, last of the list") << u"Łąka.png"_s << PictureBytes({21, 12}, "PNG") << 3;
    QTest::newRow("ico, shown but not on the page")
        << u"a.ico"_s << PictureBytes({16, 16}, "ICO") << 0;
}

void TestStartPath::windowStartsOnThePictureAndShowsIt() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, index);
    WindowFixture fixture;
    for (const QString& other : {u"a.ico"_s, u"b.jpg"_s, u"c.txt"_s, u"Łąka.png"_s})
        fixture.pictures.Write(other, "not this one");
    const QString path = fixture.pictures.Write(name, bytes);
    fixture.pictures.Write(u"pixtoma.html"_s, kPageWithSettings);

    const StartPath start = StartPathFrom({path});
    QVERIFY(EnterStartFolder(start));
    TForm1& w = fixture.Open(false);
    SelectStartFile(w, start);

    QCOMPARE(w.DirectoryListBox1->Directory(), QDir::toNativeSeparators(fixture.pictures.Path()));
    QCOMPARE(w.FileListBox1->ItemIndex(), index);
    QCOMPARE(w.FileListBox1->Names().ToStringList().at(index), name);
    const QImage expected = QImage::fromData(bytes);
    QCOMPARE(w.Image1->Picture().size(), expected.size());
    QCOMPARE(w.Image1->Picture().pixelColor(0, 0).green(), expected.pixelColor(0, 0).green());
    QCOMPARE(w.PreviewPath, fixture.pictures.FilePath(name));
    QVERIFY(fixture.services.shellOpens.isEmpty());
    QCOMPARE(w.Edit4->Text(), u"Lato"_s);
    QCOMPARE(w.Edit5->Text(), u"ikona.ico"_s);
}

void TestStartPath::noArgumentStartsAsAlways() {
    WindowFixture fixture;
    fixture.program.Write(u"pixtoma.html"_s, kPageWithSettings);
    QVERIFY(QDir::setCurrent(fixture.program.Path()));
    const StartPath start = StartPathFrom({});
    QVERIFY(!EnterStartFolder(start));
    TForm1& w = fixture.Open(false);
    SelectStartFile(w, start);
    QCOMPARE(w.DirectoryListBox1->Directory(), QDir::toNativeSeparators(fixture.program.Path()));
    QCOMPARE(w.FileListBox1->ItemIndex(), -1);
    // The start without a folder is as it always was: the start folder's page is read only
    // at the first change of folder, and the path field is empty.
    QCOMPARE(w.Edit4->Text(), QString());
    QCOMPARE(w.Edit5->Text(), QString());
    QCOMPARE(w.Edit1->Text(), QString());
}

QTEST_MAIN(TestStartPath)
#include "tst_start_path.moc"
