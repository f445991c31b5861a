// `pixtoma --page`, run as a script runs it: the real program, without a display, beside its
// own copy of the templates, next to a running window or not.

#include "support/instance_marker.h"
#include "support/temp_folder.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QtTest>

namespace {

const QByteArray kHeader = "\xEF\xBB\xBF<html>\r\n<head>\r\n<title>Galeria</title>\r\n"
                           "<link rel=\"shortcut icon\" href=\"data:,\">\r\n<style>\r\n"
                           "display: inline-block;\r\nwidth: 300px;\r\nheight: 300px;\r\n"
                           "</style>\r\n</head>\r\n<body>\r\n";
const QByteArray kFooter = "<script> <!-- Zoom -->\r\nfunction PokazImg(id) {}\r\n"
                           "</script> <!-- Zoom -->\r\n</body>\r\n</html>\r\n";

QByteArray JpegBytes(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPEG"))
        qFatal("cannot write a JPEG picture");
    return bytes;
}

struct Run {
    int exitCode = -1;
    QByteArray out;
    QStringList errorLines;
};

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

    TempFolder m_program; // a copy of the program with templates of the test's own
    TempFolder m_runtime;
    QString m_executable;

    // No display of any kind: a program that opened a window here would fail to start.
    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.Path());
        return environment;
    }

    Run Page(const QStringList& arguments, const QString& executable = {}) const {
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.start(executable.isEmpty() ? m_executable : executable, arguments);
        Run run;
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return run;
        run.exitCode = process.exitCode();
        run.out = process.readAllStandardOutput();
        run.errorLines = QString::fromUtf8(process.readAllStandardError())
                             .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return run;
    }

    QProcess* StartWindow(const QStringList& arguments = {}) {
        auto* process = new QProcess(this);
        QProcessEnvironment environment = Environment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(m_executable, arguments);
        if (!process->waitForStarted(5000))
            qFatal("cannot start the window");
        return process;
    }

    static QStringList PictureLines(const QByteArray& page) {
        QStringList lines;
        for (const QByteArray& line : page.split('\n')) {
            if (line.startsWith("<img "))
                lines.append(QString::fromUtf8(line.trimmed()));
        }
        return lines;
    }

private Q_SLOTS:
    void initTestCase();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void writesThePageOfEveryFolder();
    void optionsSetTitleIconZoomAndTitles();
    void layoutChangesThePageButNotTheTemplate();
    void titleAndIconOfThePreviousPageStay();
    void eachFailureIsOneLineAndFailsTheRun();
    void missingTemplatesWriteNothing();
    void wrongCommandLineIsRefused_data();
    void wrongCommandLineIsRefused();
    void runningWindowNeitherStopsNorIsStopped();
    void thumbnailsFollowThePageWhenAsked();
};

void TestCommandLine::initTestCase() {
    QFile::setPermissions(m_runtime.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString built =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(PIXTOMA_EXECUTABLE));
    m_executable = m_program.FilePath(QFileInfo(built).fileName());
    QVERIFY(QFile::copy(built, m_executable));
    QVERIFY(QFile::setPermissions(m_executable,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_program.Write(u"pixtoma3p.dat"_s, kHeader);
    m_program.Write(u"pixtoma3k.dat"_s, kFooter);
}

void TestCommandLine::helpAndVersionNeedNoDisplay_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");
    QTest::newRow("--help") << u"--help"_s << u"pixtoma --page FOLDER..."_s;
    QTest::newRow("-h") << u"-h"_s << u"--no-zoom"_s;
    QTest::newRow("--version") << u"--version"_s << u"pixtoma 3.2"_s;
}

void TestCommandLine::helpAndVersionNeedNoDisplay() {
    QFETCH(QString, option);
    QFETCH(QString, expected);
    const Run run = Page({option});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(QString::fromUtf8(run.out).contains(expected), run.out.constData());
    QCOMPARE(run.errorLines, QStringList());
}

void TestCommandLine::writesThePageOfEveryFolder() {
    TempFolder first;
    TempFolder second;
    first.Write(u"IMG_10.jpg"_s, "x");
    first.Write(u"IMG_2.jpg"_s, "x");
    first.Write(u"notes.txt"_s, "x");
    second.Write(u"Łódź.png"_s, "x");

    const Run run = Page({u"--page"_s, first.Path(), second.Path()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.errorLines, QStringList());
    QCOMPARE(
        PictureLines(first.Read(u"pixtoma.html"_s)),
        (QStringList{
            uR"x(<img onclick="PokazImg('myImg0')" id="myImg0" class="myImg" src="IMG_2.jpg" title="IMG_2">)x"_s,
            uR"x(<img onclick="PokazImg('myImg1')" id="myImg1" class="myImg" src="IMG_10.jpg" title="IMG_10">)x"_s}));
    QCOMPARE(PictureLines(second.Read(u"pixtoma.html"_s)).size(), 1);
    // The page is what the templates and the pictures make: header, pictures, count,
    // footer.
    const QByteArray page = first.Read(u"pixtoma.html"_s);
    QVERIFY(page.startsWith(kHeader));
    QVERIFY(page.endsWith(kFooter));
    QVERIFY(page.contains("<title>Galeria</title>"));
    QVERIFY(page.contains("<script> <!-- Zoom -->"));
    QVERIFY(run.out.contains("ilość plików obrazów: 2"));
}

void TestCommandLine::optionsSetTitleIconZoomAndTitles() {
    TempFolder pictures;
    pictures.Write(u"a.jpg"_s, "x");
    const Run run = Page({u"--page"_s, u"--title"_s, u"Wakacje nad morzem"_s, u"--icon=ikona.ico"_s,
                          u"--no-zoom"_s, u"--no-titles"_s, pictures.Path()});
    QCOMPARE(run.exitCode, 0);
    const QByteArray page = pictures.Read(u"pixtoma.html"_s);
    QVERIFY2(page.contains("<title>Wakacje nad morzem</title>"), page.constData());
    QVERIFY(page.contains("href=\"ikona.ico\""));
    QVERIFY(!page.contains("<title>Galeria</title>"));
    QVERIFY(!page.contains("<script> <!-- Zoom -->"));
    QCOMPARE(
        PictureLines(page),
        QStringList{
            uR"x(<img onclick="PokazImg('myImg0')" id="myImg0" class="myImg" src="a.jpg">)x"_s});
}

void TestCommandLine::layoutChangesThePageButNotTheTemplate() {
    TempFolder pictures;
    pictures.Write(u"a.jpg"_s, "x");
    const Run run = Page({u"--page"_s, pictures.Path(), u"--layout"_s, u"one-per-line"_s,
                          u"--size"_s, u"640x480"_s});
    QCOMPARE(run.exitCode, 0);
    const QByteArray page = pictures.Read(u"pixtoma.html"_s);
    QVERIFY2(page.contains("\r\ndisplay: block;\r\nwidth: 640px;\r\nheight: 480px;\r\n"),
             page.constData());
    QCOMPARE(m_program.Read(u"pixtoma3p.dat"_s), kHeader);
}

void TestCommandLine::titleAndIconOfThePreviousPageStay() {
    // As in the window, where entering a folder fills the fields from its page.
    TempFolder pictures;
    pictures.Write(u"a.jpg"_s, "x");
    QCOMPARE(Page({u"--page"_s, u"--title=Lato"_s, u"--icon=l.ico"_s, pictures.Path()}).exitCode,
             0);
    pictures.Write(u"b.jpg"_s, "x");
    QCOMPARE(Page({u"--page"_s, pictures.Path()}).exitCode, 0);
    const QByteArray page = pictures.Read(u"pixtoma.html"_s);
    QVERIFY(page.contains("<title>Lato</title>"));
    QVERIFY(page.contains("href=\"l.ico\""));
    QCOMPARE(PictureLines(page).size(), 2);
}

void TestCommandLine::eachFailureIsOneLineAndFailsTheRun() {
    TempFolder root;
    const QString good = root.FilePath(u"dobry"_s);
    const QString missing = root.FilePath(u"nie ma"_s);
    const QString empty = root.FilePath(u"pusty"_s);
    const QString blocked = root.FilePath(u"zablokowany"_s);
    QDir dir(root.Path());
    QVERIFY(dir.mkdir(u"dobry"_s) && dir.mkdir(u"pusty"_s) && dir.mkdir(u"zablokowany"_s));
    root.Write(u"dobry/a.jpg"_s, "x");
    root.Write(u"zablokowany/a.jpg"_s, "x");
    // A folder where the page should go: the save fails whoever runs the test, root
    // included.
    QVERIFY(dir.mkdir(u"zablokowany/pixtoma.html"_s));

    const Run run = Page({u"--page"_s, missing, good, empty, blocked});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errorLines.size(), 3);
    QVERIFY2(run.errorLines[0].startsWith(u"pixtoma: "_s + missing + u": nie ma takiego folderu"_s),
             qPrintable(run.errorLines[0]));
    QVERIFY2(run.errorLines[1].startsWith(u"pixtoma: "_s + empty + u": w folderze nie ma"_s),
             qPrintable(run.errorLines[1]));
    QVERIFY2(run.errorLines[2].startsWith(u"pixtoma: "_s + blocked +
                                          u": strona nie została zapisana: Nie można zapisać"_s),
             qPrintable(run.errorLines[2]));
    // The others are written all the same.
    QCOMPARE(PictureLines(root.Read(u"dobry/pixtoma.html"_s)).size(), 1);
    QVERIFY(!QFile::exists(root.FilePath(u"pusty/pixtoma.html"_s)));
}

void TestCommandLine::missingTemplatesWriteNothing() {
    TempFolder bare;
    const QString executable = bare.FilePath(u"pixtoma"_s);
    QVERIFY(QFile::copy(m_executable, executable));
    QVERIFY(QFile::setPermissions(executable, QFile::ReadOwner | QFile::ExeOwner));
    bare.Write(u"pixtoma3p.dat"_s, kHeader); // the footer is missing
    TempFolder pictures;
    pictures.Write(u"a.jpg"_s, "x");

    const Run run = Page({u"--page"_s, pictures.Path()}, executable);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errorLines.size(), 1);
    QVERIFY2(run.errorLines[0].contains(u"brakuje plików pixtoma3p.dat i lub pixtoma3k.dat"_s),
             qPrintable(run.errorLines[0]));
    QVERIFY(!QFile::exists(pictures.FilePath(u"pixtoma.html"_s)));
}

void TestCommandLine::wrongCommandLineIsRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no folder") << QStringList{u"--page"_s} << u"nie podano folderu"_s;
    QTest::newRow("unknown option")
        << QStringList{u"--page"_s, u"--zoom"_s, u"."_s} << u"nieznana opcja --zoom"_s;
    QTest::newRow("option without its value")
        << QStringList{u"--page"_s, u"."_s, u"--title"_s} << u"opcja --title wymaga wartości"_s;
    QTest::newRow("size out of range")
        << QStringList{u"--page"_s, u"--size=49x300"_s, u"."_s} << u"zły rozmiar \"49x300\""_s;
    QTest::newRow("line break in the title") << QStringList{u"--page"_s, u"--title=a\nb"_s, u"."_s}
                                             << u"opcja --title: znaki sterujące"_s;
    QTest::newRow("unknown layout")
        << QStringList{u"--page"_s, u"--layout=grid"_s, u"."_s} << u"nieznany układ \"grid\""_s;
    QTest::newRow("value given to a switch") << QStringList{u"--page"_s, u"--no-zoom=tak"_s, u"."_s}
                                             << u"opcja --no-zoom nie przyjmuje wartości"_s;
    QTest::newRow("one dash before a long name")
        << QStringList{u"--page"_s, u"-title"_s, u"Lato"_s, u"."_s} << u"nieznana opcja -title"_s;
    QTest::newRow("tab in the icon") << QStringList{u"--page"_s, u"--icon"_s, u"a\tb.ico"_s, u"."_s}
                                     << u"opcja --icon: znaki sterujące"_s;
    // The first fault is the one told.
    QTest::newRow("two faults") << QStringList{u"--page"_s, u"--size=0x0"_s, u"--zoom"_s, u"."_s}
                                << u"zły rozmiar \"0x0\""_s;
}

void TestCommandLine::wrongCommandLineIsRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    TempFolder pictures;
    pictures.Write(u"a.jpg"_s, "x");
    QVERIFY(QDir::setCurrent(pictures.Path()));
    const Run run = Page(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.errorLines.size(), 1);
    QVERIFY2(run.errorLines[0].startsWith(u"pixtoma: "_s + message), qPrintable(run.errorLines[0]));
    QVERIFY(!QFile::exists(pictures.FilePath(u"pixtoma.html"_s)));
}

void TestCommandLine::runningWindowNeitherStopsNorIsStopped() {
    TempFolder pictures;
    pictures.Write(u"a.jpg"_s, "x");
    QProcess* window = StartWindow();
    // The window holds the single-instance lock once it is built; a loaded machine may take
    // a while to get there.
    QTRY_VERIFY_WITH_TIMEOUT(InstanceMarkerHeld(m_runtime.Path()) ||
                                 window->state() != QProcess::Running,
                             30000);
    QCOMPARE(window->state(), QProcess::Running);

    const Run run = Page({u"--page"_s, pictures.Path()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(PictureLines(pictures.Read(u"pixtoma.html"_s)).size(), 1);
    QCOMPARE(window->state(), QProcess::Running);

    // The window still holds the one-instance rule: a second one, opened on a folder, ends.
    QProcess* second = StartWindow({pictures.Path()});
    QVERIFY2(second->waitForFinished(30000), "a second window did not end by itself");
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(window->state(), QProcess::Running);
    window->kill();
    window->waitForFinished(5000);
}

void TestCommandLine::thumbnailsFollowThePageWhenAsked() {
    TempFolder pictures;
    pictures.Write(u"duży.jpg"_s, JpegBytes({1200, 800}));
    pictures.Write(u"mały.jpg"_s, JpegBytes({100, 50}));
    pictures.Write(u"uszkodzony.jpg"_s, "not a picture");

    // Without the option, no thumbnails.
    QCOMPARE(Page({u"--page"_s, pictures.Path()}).exitCode, 0);
    QVERIFY(!QFileInfo::exists(pictures.FilePath(u"miniatury"_s)));

    // Boxes of 300 x 200 (this run only): thumbnails of 600 pixels at most, never enlarged; the
    // picture that cannot be decoded is passed over without failing the run.
    const Run run = Page({u"--page"_s, u"--thumbnails"_s, u"--size=300x200"_s, pictures.Path()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.errorLines, QStringList());
    QVERIFY2(run.out.contains("Miniatury: nowe 2, aktualne 0, pominięte 1"), run.out.constData());
    QCOMPARE(QImage(pictures.FilePath(u"miniatury/duży.jpg.webp"_s)).size(), QSize(600, 400));
    QCOMPARE(QImage(pictures.FilePath(u"miniatury/mały.jpg.webp"_s)).size(), QSize(100, 50));
    QVERIFY(!QFileInfo::exists(pictures.FilePath(u"miniatury/uszkodzony.jpg.webp"_s)));
    // Their screen-sized copies beside them, never enlarged either.
    QCOMPARE(QImage(pictures.FilePath(u"miniatury/ekran/duży.jpg.webp"_s)).size(),
             QSize(1200, 800));
    QCOMPARE(QImage(pictures.FilePath(u"miniatury/ekran/mały.jpg.webp"_s)).size(), QSize(100, 50));
    QVERIFY(!QFileInfo::exists(pictures.FilePath(u"miniatury/ekran/uszkodzony.jpg.webp"_s)));

    // One per line at natural size: the page shows the pictures themselves, so none are made.
    TempFolder natural;
    natural.Write(u"a.jpg"_s, JpegBytes({800, 800}));
    const Run plain = Page({u"--page"_s, u"--thumbnails"_s, u"--layout=one-per-line"_s,
                            u"--size=natural"_s, natural.Path()});
    QCOMPARE(plain.exitCode, 0);
    QVERIFY(!QFileInfo::exists(natural.FilePath(u"miniatury"_s)));

    // A "miniatury" that is no folder is never written through, and the run says so.
    TempFolder blocked;
    blocked.Write(u"a.jpg"_s, JpegBytes({800, 800}));
    blocked.Write(u"miniatury"_s, "a file");
    const Run refused = Page({u"--page"_s, u"--thumbnails"_s, u"--size=300x300"_s, blocked.Path()});
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.errorLines.size(), 1);
    QVERIFY2(refused.errorLines[0].contains(u"miniatury nie zostały zapisane"_s),
             qPrintable(refused.errorLines[0]));
    QCOMPARE(PictureLines(blocked.Read(u"pixtoma.html"_s)).size(), 1);

    // An "ekran" that is no folder stops the copies only; the run says so too.
    TempFolder noCopies;
    noCopies.Write(u"a.jpg"_s, JpegBytes({800, 800}));
    QVERIFY(QDir(noCopies.Path()).mkdir(u"miniatury"_s));
    noCopies.Write(u"miniatury/ekran"_s, "a file");
    const Run copiesRefused =
        Page({u"--page"_s, u"--thumbnails"_s, u"--size=300x300"_s, noCopies.Path()});
    QCOMPARE(copiesRefused.exitCode, 1);
    QCOMPARE(copiesRefused.errorLines.size(), 1);
    QVERIFY2(copiesRefused.errorLines[0].contains(u"kopie ekranowe nie zostały zapisane"_s),
             qPrintable(copiesRefused.errorLines[0]));
    QCOMPARE(QImage(noCopies.FilePath(u"miniatury/a.jpg.webp"_s)).size(), QSize(600, 600));
    QCOMPARE(noCopies.Read(u"miniatury/ekran"_s), QByteArray("a file"));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
