// "Open with": the window started on a folder or a picture, as the desktop starts it.

#include "app/start_path.h"
#include "platform/directory_list_box.h"
#include "platform/file_list_box.h"
#include "platform/image_view.h"
#include "support/picture_bytes.h"
#include "window_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QUrl>
#include <QtTest>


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
    for (QString& argument : arguments)
        argument.replace(u"@"_s, root.Path());

    const StartPath start = StartPathFrom(arguments);
    QCOMPARE(start.folder, folder == u"-" ? QString() : root.FilePath(folder));
    QCOMPARE(start.file, file);
}

void TestStartPath::windowStartsInTheFolder() {
    WindowFixture fixture;
    fixture.pictures.Write(u"IMG_10.jpg"_s, PictureBytes({8, 8}, "JPEG"));
    fixture.pictures.Write(u"IMG_2.jpg"_s, PictureBytes({8, 8}, "JPEG"));

    const StartPath start = StartPathFrom({fixture.pictures.Path()});
    QVERIFY(EnterStartFolder(start));
    TForm1& w = fixture.Open(false);
    SelectStartFile(w, start);

    QCOMPARE(w.DirectoryListBox1->Directory(), QDir::toNativeSeparators(fixture.pictures.Path()));
    QCOMPARE(w.FileListBox1->Names().ToStringList(), (QStringList{u"IMG_2.jpg"_s, u"IMG_10.jpg"_s}));
    QCOMPARE(w.FileListBox1->ItemIndex(), -1);
    QCOMPARE(w.Image1->Picture(), w.Image2->Picture());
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
    QCOMPARE(w.PreviewPath, QDir(fixture.pictures.Path()).filePath(name));
    QVERIFY(fixture.services.shellOpens.isEmpty());
}

void TestStartPath::noArgumentStartsAsAlways() {
    WindowFixture fixture;
    QVERIFY(QDir::setCurrent(fixture.program.Path()));
    const StartPath start = StartPathFrom({});
    QVERIFY(!EnterStartFolder(start));
    TForm1& w = fixture.Open(false);
    SelectStartFile(w, start);
    QCOMPARE(w.DirectoryListBox1->Directory(), QDir::toNativeSeparators(fixture.program.Path()));
    QCOMPARE(w.FileListBox1->ItemIndex(), -1);
}

QTEST_MAIN(TestStartPath)
#include "tst_start_path.moc"
