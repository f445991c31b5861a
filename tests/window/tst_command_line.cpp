// `pixtoma --page`, run as a script runs it: the real program, without a display, beside its
// own copy of the templates, next to a running window or not.

#include "support/instance_marker.h"
#include "support/temp_folder.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <unistd.h>

namespace {

// The three leading bytes are a UTF-8 byte order mark and the lines end in CRLF, so tests that
// compare whole stretches of the page have to spell out both. The title, the icon address and the
// three style lines are what the option tests expect to see replaced. Changing any of them here
// means changing those tests too.
const QByteArray kHeader = "\xEF\xBB\xBF<html>\r\n<head>\r\n<title>Galeria</title>\r\n"
                           "<link rel=\"shortcut icon\" href=\"data:,\">\r\n<style>\r\n"
                           "display: inline-block;\r\nwidth: 300px;\r\nheight: 300px;\r\n"
                           "</style>\r\n</head>\r\n<body>\r\n";
// The opening script tag with its Zoom remark serves as the marker: a plain run must keep it, and
// a run with --no-zoom must leave a page without it.
const QByteArray kFooter = "<script> <!-- Zoom -->\r\nfunction PokazImg(id) {}\r\n"
                           "</script> <!-- Zoom -->\r\n</body>\r\n</html>\r\n";

// Encodes a real picture of the given size in memory, for the tests where the program has to
// decode its input. A failed save ends the whole test program through qFatal, because QVERIFY
// returns without a value and cannot be used in a function that returns bytes.
QByteArray JpegBytes(QSize size) {
    // A QImage made from a size alone has uninitialised pixels, hence the fill before saving.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPEG"))
        qFatal("cannot write a JPEG picture");
    return bytes;
}

// Noise, so that a picture is large enough for a cut to leave most of it out.
QImage Noise(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    return picture;
}

QByteArray Encoded(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, format))
        qFatal("cannot write a %s picture", format);
    return bytes;
}

// A whole PNG of 16 x 16 pixels whose colour profile chunk holds no profile, which libpng
// warns about and passes over.
QByteArray PngWithBrokenProfile() {
    const auto crc32 = [](const QByteArray& bytes) {
        quint32 crc = 0xFFFFFFFFu;
        for (const char byte : bytes) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    const auto bigEndian = [](quint32 value) {
        const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        return QByteArray(bytes, 4);
    };
    const auto chunk = [&](const QByteArray& type, const QByteArray& data) {
        return bigEndian(quint32(data.size())) + type + data + bigEndian(crc32(type + data));
    };
    QByteArray pixels;
    for (int y = 0; y < 16; ++y)
        pixels += '\0' + QByteArray(48, '\x80');
    // qCompress puts the length before the zlib stream that PNG wants.
    return "\x89PNG\r\n\x1A\n" +
           chunk("IHDR", bigEndian(16) + bigEndian(16) + QByteArray("\x08\x02\0\0\0", 5)) +
           chunk("iCCP", QByteArray("bad\0\0", 5) + qCompress(QByteArray(200, '\0')).mid(4)) +
           chunk("IDAT", qCompress(pixels).mid(4)) + chunk("IEND", {});
}

// The defaults describe a run that gave no usable result. An exit code of -1 matches none of the
// codes the tests expect (0, 1 or 2), so a crash or a time-out fails at the first comparison.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QStringList errorLines;
};

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

    TempFolder m_program; // a copy of the program with templates of the test's own
    // Handed to every child as its runtime directory. Windows and page runs therefore meet at the
    // same lock file, apart from any copy running in the user's own session.
    TempFolder m_runtime;
    QString m_executable;

    // No display of any kind: a program that opened a window here would fail to start.
    QProcessEnvironment Environment() const {
        // Starts from the inherited environment so that settings such as library paths still reach
        // the child; only the variables that choose a display are taken out.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.Path());
        return environment;
    }

    // `under`: a command, with its arguments, that runs the program.
    Run Page(const QStringList& arguments, const QString& executable = {},
             const QStringList& under = {}) const {
        QProcess process;
        process.setProcessEnvironment(Environment());
        const QString program = executable.isEmpty() ? m_executable : executable;
        if (under.isEmpty())
            process.start(program, arguments);
        else
            process.start(under.first(), under.mid(1) + QStringList{program} + arguments);
        Run run;
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return run;
        run.exitCode = process.exitCode();
        run.out = process.readAllStandardOutput();
        // Windows ends the lines with CR LF.
        run.errorLines = QString::fromUtf8(process.readAllStandardError())
                             .remove(u'\r')
                             .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return run;
    }

    // The process is a child of the test object, so if a check fails before the window is killed,
    // it is still ended when that object is destroyed.
    QProcess* StartWindow(const QStringList& arguments = {}) {
        auto* process = new QProcess(this);
        QProcessEnvironment environment = Environment();
        // Must come after Environment(), which removes this very variable. The offscreen platform
        // lets a window be built with no display.
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        process->setProcessEnvironment(environment);
        // Forwarding sends the window's output to the test's own, so it cannot be read back from
        // the returned process.
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(m_executable, arguments);
        // This proves only that the process was launched, not that its window exists. A caller
        // that needs the window has to wait for a further sign, such as the lock file.
        if (!process->waitForStarted(5000))
            qFatal("cannot start the window");
        return process;
    }

    // Picks out the picture tags in page order. Splitting at "\n" leaves a "\r" at the end of each
    // line, which trimmed() removes. A tag counts only when it begins its line, so the sizes
    // checked by the tests rely on one picture per line.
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
    void otherKindsByFlagAndRemembered();
    void progressLineOnlyOnATerminal_data();
    void progressLineOnlyOnATerminal();
    void aPictureNameNeverRemovesAUsersFile();
    void eachThumbnailFailureIsOneLine();
    void previousPageAndOptionsBringNoMarkup_data();
    void previousPageAndOptionsBringNoMarkup();
    void templateThatIsNotUtf8IsRefused();
    void unreadableFolderIsNamedSo();
    void librariesSayNothingOfBrokenPictures();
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

// Each row pairs an option with a text that must occur somewhere in the standard output, so the
// help may grow without breaking the test.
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
    // The content is a single byte that is no picture: a page is made from file names, without
    // decoding. The names are written with 10 before 2 to put the sorting to the test.
    first.Write(u"IMG_10.jpg"_s, "x");
    first.Write(u"IMG_2.jpg"_s, "x");
    first.Write(u"notes.txt"_s, "x");
    second.Write(u"Łódź.png"_s, "x");

    const Run run = Page({u"--page"_s, first.Path(), second.Path()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.errorLines, QStringList());
    // Numbers in names sort by value: IMG_2 precedes IMG_10, though character by character "1"
    // comes before "2". The ids count from 0 in that sorted order, and notes.txt gets no line. The
    // raw strings need the delimiter x because the tag itself contains a bracket followed by a
    // quote, which would end a plain raw string.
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
    // Uses both ways of giving a value, as the next argument and after an equals sign.
    const Run run = Page({u"--page"_s, u"--title"_s, u"Wakacje nad morzem"_s, u"--icon=ikona.ico"_s,
                          u"--no-zoom"_s, u"--no-titles"_s, pictures.Path()});
    QCOMPARE(run.exitCode, 0);
    const QByteArray page = pictures.Read(u"pixtoma.html"_s);
    QVERIFY2(page.contains("<title>Wakacje nad morzem</title>"), page.constData());
    QVERIFY(page.contains("href=\"ikona.ico\""));
    QVERIFY(!page.contains("<title>Galeria</title>"));
    QVERIFY(!page.contains("<script> <!-- Zoom -->"));
    // Comparing the whole tag shows that --no-titles removes the title attribute itself, not just
    // its text.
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
    // The three lines stand where the template has inline-block, 300px and 300px. Searching for
    // them as one run of bytes also checks their order and their CRLF endings.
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
    // The second picture tells the two pages apart: two picture lines at the end prove that the
    // second run rewrote the page rather than leaving the first one in place.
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

    // The good folder stands between failing ones, so the run must carry on after a failure.
    // Errors are expected in the order of the arguments.
    const Run run = Page({u"--page"_s, missing, good, empty, blocked});
    QCOMPARE(run.exitCode, 1);
    // Has to precede the indexed checks: QCOMPARE leaves the test on a mismatch, so the entries 0
    // to 2 are read only when they exist.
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
    // A separate copy in a folder of its own is needed because the shared program has both
    // templates beside it.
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

// Each message is the beginning of the text expected after "pixtoma: ". The folder "." is the
// test's picture folder, which the test makes its current directory.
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
    // Children inherit the current directory, so "." names a folder that does hold a picture. A
    // command line accepted by mistake would leave a page there, which the last check would find.
    QVERIFY(QDir::setCurrent(pictures.Path()));
    const Run run = Page(arguments);
    // Code 2 means the command line was refused before any work; code 1, in the other tests, means
    // that the work itself failed.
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
    // The limit is twice the box: 300 x 200 allows 600 x 400, so 1200 x 800 is halved and 100 x 50
    // keeps its size. The name keeps the old extension and adds .webp. A missing or unreadable
    // file would load as a null image of size 0 x 0 and fail here.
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
    // Asking for thumbnails that the layout has no use for is not an error.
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
    // The page is written even though the thumbnails fail; only the exit code and the error line
    // tell of it.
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
    // The thumbnail itself is still made: 800 x 800 in a box of 300 x 300 comes down to 600 x 600.
    QCOMPARE(QImage(noCopies.FilePath(u"miniatury/a.jpg.webp"_s)).size(), QSize(600, 600));
    QCOMPARE(noCopies.Read(u"miniatury/ekran"_s), QByteArray("a file"));
}

// The four kinds unless asked; asked once, a folder keeps every kind until told otherwise; and
// whatever is left out is named with why, the exit status untouched.
void TestCommandLine::otherKindsByFlagAndRemembered() {
    TempFolder pictures;
    pictures.Write(u"a.jpg"_s, JpegBytes({40, 30}));
    pictures.Write(u"b.GIF"_s, "a gif, as the page sees it");
    pictures.Write(u"c.mov"_s, "a clip, as the page sees it");
    pictures.Write(u"d.ico"_s, "an icon");
    pictures.Write(u"notes.txt"_s, "text");
    const QString page = pictures.FilePath(u"pixtoma.html"_s);
    const QString saved = u"Zapisano %1 (ilość plików obrazów: "_s.arg(page);
    // Windows ends the lines of a program's output with CR LF.
    const auto stdoutOf = [](const Run& run) {
        return QString::fromUtf8(run.out).replace(u"\r\n"_s, u"\n"_s);
    };

    const Run off = Page({u"--page"_s, pictures.Path()});
    QCOMPARE(off.exitCode, 0);
    QCOMPARE(off.errorLines, QStringList());
    QCOMPARE(stdoutOf(off),
             saved + u"1)\n"_s + pictures.Path() +
                 u": Nie wzięto plików: 4 – innych formatów 2: b.GIF, c.mov (dodaj --all-kinds); "
                 "nieznanego rodzaju 2: d.ico, notes.txt\n"_s);
    QCOMPARE(PictureLines(pictures.Read(u"pixtoma.html"_s)).size(), 1);

    // Taken, and then kept by the folder's page, until --no-all-kinds.
    for (const QStringList& flags : {QStringList{u"--all-kinds"_s}, QStringList()}) {
        const Run on = Page(QStringList{u"--page"_s} + flags + QStringList{pictures.Path()});
        QCOMPARE(on.exitCode, 0);
        QCOMPARE(stdoutOf(on), saved + u"2, filmów: 1)\n"_s + pictures.Path() +
                                   u": Nie wzięto plików: 2 – nieznanego rodzaju 2: d.ico, "
                                   "notes.txt\n"_s);
        const QByteArray bytes = pictures.Read(u"pixtoma.html"_s);
        QCOMPARE(PictureLines(bytes).size(), 2);
        QVERIFY(bytes.contains("<video controls preload=\"metadata\" id=\"myImg2\" class=\"myImg\" "
                               "src=\"c.mov\" title=\"c\"></video>\r\n"));
        QVERIFY(bytes.contains("Plik\xC3\xB3w obraz\xC3\xB3w: 2, film\xC3\xB3w: 1 ("));
    }
    const Run back = Page({u"--page"_s, u"--no-all-kinds"_s, pictures.Path()});
    QVERIFY(stdoutOf(back).startsWith(saved + u"1)\n"_s));
    QCOMPARE(PictureLines(pictures.Read(u"pixtoma.html"_s)).size(), 1);

    // A folder of GIF and ICO files still gets its page without pictures, and is told so.
    TempFolder none;
    none.Write(u"a.gif"_s, "gif");
    none.Write(u"b.ico"_s, "ico");
    const Run empty = Page({u"--page"_s, none.Path()});
    QCOMPARE(empty.exitCode, 0);
    QVERIFY2(stdoutOf(empty).contains(none.Path() + u": w folderze nie ma obrazów ani filmów\n"_s),
             empty.out.constData());
    QVERIFY(none.Read(u"pixtoma.html"_s).contains("Plik\xC3\xB3w obraz\xC3\xB3w: 0 ("));
}

void TestCommandLine::progressLineOnlyOnATerminal_data() {
    QTest::addColumn<bool>("terminal");
    QTest::newRow("a pipe") << false;
    QTest::newRow("a terminal") << true;
}

// On a terminal one line is redrawn in place with the count, the file at hand and the time
// left; into a pipe nothing of the kind goes.
void TestCommandLine::progressLineOnlyOnATerminal() {
    QFETCH(bool, terminal);
    TempFolder pictures;
    pictures.Write(u"a.jpg"_s, JpegBytes({400, 300}));
    pictures.Write(u"b.jpg"_s, JpegBytes({400, 300}));
    const QStringList arguments = {u"--page"_s, u"--thumbnails"_s, pictures.Path()};
    QByteArray errors;
    if (!terminal) {
        const Run run = Page(arguments);
        QCOMPARE(run.exitCode, 0);
        errors = run.errorLines.join(u'\n').toUtf8();
    } else {
        // script(1) gives the program a terminal of its own for stdin, stdout and stderr.
        const QString script = QStandardPaths::findExecutable(u"script"_s);
        if (script.isEmpty())
            QSKIP("no script(1) to run the program on a terminal");
        QStringList quoted;
        for (const QString& argument : QStringList{m_executable} + arguments)
            quoted.append(u'\'' + argument + u'\'');
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.start(script, {u"-qec"_s, quoted.join(u' '), u"/dev/null"_s});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        errors = process.readAllStandardOutput();
    }
    QCOMPARE(errors.contains("\rMiniatury 2 / 2"), terminal);
    QCOMPARE(errors.contains("\x1b[K"), terminal);
    QCOMPARE(errors.contains(".jpg"), terminal);
    QCOMPARE(QImage(pictures.FilePath(u"miniatury/b.jpg.webp"_s)).size(), QSize(400, 300));
}

// A folder received with a picture named "z", newline, "600 keep.jpg.webp", newline, "q.jpg",
// beside a user's own "keep.jpg.webp" in both thumbnail folders: run after run, the user's
// files stay, and the picture's own thumbnail and copy go once the picture is gone.
void TestCommandLine::aPictureNameNeverRemovesAUsersFile() {
    if (QDir::separator() != u'/')
        QSKIP("Windows names cannot hold a newline");
    TempFolder pictures;
    const QString hostile = u"z\n600 keep.jpg.webp\nq.jpg"_s;
    pictures.Write(hostile, JpegBytes({120, 90}));
    pictures.Write(u"a.jpg"_s, JpegBytes({120, 90}));
    QVERIFY(QDir(pictures.Path()).mkpath(u"miniatury/ekran"_s));
    pictures.Write(u"miniatury/keep.jpg.webp"_s, "a user's own file");
    pictures.Write(u"miniatury/ekran/keep.jpg.webp"_s, "a user's own copy");
    const QStringList arguments{u"--page"_s, u"--thumbnails"_s, u"--size=300x300"_s,
                                pictures.Path()};
    for (const char* expected : {"Miniatury: nowe 2, aktualne 0, pominięte 0",
                                 "Miniatury: nowe 0, aktualne 2, pominięte 0"}) {
        const Run run = Page(arguments);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(expected), run.out.constData());
        QCOMPARE(pictures.Read(u"miniatury/keep.jpg.webp"_s), QByteArray("a user's own file"));
        QCOMPARE(pictures.Read(u"miniatury/ekran/keep.jpg.webp"_s),
                 QByteArray("a user's own copy"));
    }
    QCOMPARE(QImage(pictures.FilePath(u"miniatury/"_s + hostile + u".webp"_s)).size(),
             QSize(120, 90));
    QCOMPARE(QImage(pictures.FilePath(u"miniatury/ekran/"_s + hostile + u".webp"_s)).size(),
             QSize(120, 90));

    QVERIFY(QFile::remove(pictures.FilePath(hostile)));
    QCOMPARE(Page(arguments).exitCode, 0);
    const auto files = [&](const QString& folder) {
        return QDir(pictures.FilePath(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    };
    QCOMPARE(files(u"miniatury"_s),
             (QStringList{u".pixtoma-miniatury"_s, u"a.jpg.webp"_s, u"keep.jpg.webp"_s}));
    QCOMPARE(files(u"miniatury/ekran"_s),
             (QStringList{u".pixtoma-ekran"_s, u"a.jpg.webp"_s, u"keep.jpg.webp"_s}));
}

// Thumbnails and copies that cannot be written fail the run with one line saying how many,
// and one line for each of the first few saying which and why, even where the picture's name
// holds a newline.
void TestCommandLine::eachThumbnailFailureIsOneLine() {
    if (QDir::separator() != u'/')
        QSKIP("Windows names cannot hold a newline");
    TempFolder pictures;
    // 251 bytes: the picture's name fits the system's limit, its thumbnail's does not.
    const QString tooLong = u"z\n"_s + QString(245, u'd') + u".jpg"_s;
    pictures.Write(tooLong, JpegBytes({120, 90}));
    pictures.Write(u"a.jpg"_s, JpegBytes({120, 90}));
    const Run run = Page({u"--page"_s, u"--thumbnails"_s, u"--size=300x300"_s, pictures.Path()});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains("Miniatury: nowe 1, aktualne 0, pominięte 0"), run.out.constData());
    const QString shown = u"pixtoma: "_s + pictures.Path() + u": "_s;
    const QString name = u"z\\n"_s + QString(245, u'd') + u".jpg"_s;
    QCOMPARE(
        run.errorLines,
        (QStringList{shown + u"nie udało się zapisać miniatur: 1"_s,
                     shown + name + u": nie udało się zapisać miniatury: Nazwa jest zbyt długa"_s,
                     shown + name +
                         u": nie udało się zapisać kopii ekranowej: Nazwa jest zbyt długa"_s}));
    QCOMPARE(QImage(pictures.FilePath(u"miniatury/a.jpg.webp"_s)).size(), QSize(120, 90));
}

// A received folder's page whose title and icon lines carry markup, or such a title and icon
// given on the command line: the new page holds them as its title and icon only.
void TestCommandLine::previousPageAndOptionsBringNoMarkup_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("titleLine");
    QTest::addColumn<QByteArray>("iconLine");
    const QByteArray safeTitle = "<title>&lt;/title><img src=y onerror=alert(1)><title></title>";
    const QByteArray safeIcon =
        "<link rel=\"shortcut icon\" href=\"x%22%3E%3Cimg src=y onerror=alert(2)%3E\">";
    QTest::newRow("kept from the previous page") << QStringList() << safeTitle << safeIcon;
    QTest::newRow("given as options")
        << QStringList{u"--title=</TITLE><img src=y onerror=alert(1)><title>"_s, u"--icon"_s,
                       u"x\"><img src=y onerror=alert(2)>"_s}
        << QByteArray("<title>&lt;/TITLE><img src=y onerror=alert(1)><title></title>") << safeIcon;
    QTest::newRow("an icon whose name has a hash")
        << QStringList{u"--icon=moja ikona#1.ico"_s} << safeTitle
        << QByteArray("<link rel=\"shortcut icon\" href=\"moja ikona%231.ico\">");
}

void TestCommandLine::previousPageAndOptionsBringNoMarkup() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, titleLine);
    QFETCH(QByteArray, iconLine);
    TempFolder pictures;
    pictures.Write(u"a.jpg"_s, "x");
    QByteArray old = kHeader;
    old.replace("<title>Galeria</title>",
                "<title></title><img src=y onerror=alert(1)><title></title>");
    old.replace("href=\"data:,\">", "href=\"x\"><img src=y onerror=alert(2)>\">");
    pictures.Write(u"pixtoma.html"_s, old + kFooter);
    const Run run = Page(QStringList{u"--page"_s} + options + QStringList{pictures.Path()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.errorLines, QStringList());
    QByteArray header = kHeader;
    header.replace("<title>Galeria</title>", titleLine);
    header.replace("<link rel=\"shortcut icon\" href=\"data:,\">", iconLine);
    const QByteArray page = pictures.Read(u"pixtoma.html"_s);
    QVERIFY2(page.startsWith(header), page.constData());
    // Written again from itself, the page keeps both lines as they are.
    QCOMPARE(Page({u"--page"_s, pictures.Path()}).exitCode, 0);
    QCOMPARE(pictures.Read(u"pixtoma.html"_s), page);
}

void TestCommandLine::templateThatIsNotUtf8IsRefused() {
    TempFolder program;
    const QString executable = program.FilePath(u"pixtoma"_s);
    QVERIFY(QFile::copy(m_executable, executable));
    QVERIFY(QFile::setPermissions(executable, QFile::ReadOwner | QFile::ExeOwner));
    // The header as an editor saves "Unicode" text: UTF-16 with its mark.
    const QString text = QString::fromUtf8(kHeader);
    QByteArray utf16("\xFF\xFE");
    for (const QChar c : QStringView(text).sliced(1)) {
        utf16 += char(c.unicode() & 0xFF);
        utf16 += char(c.unicode() >> 8);
    }
    const QString header = program.Write(u"pixtoma3p.dat"_s, utf16);
    program.Write(u"pixtoma3k.dat"_s, kFooter);
    TempFolder pictures;
    pictures.Write(u"a.jpg"_s, "x");
    const QByteArray old = "\xEF\xBB\xBFstara strona\r\n";
    pictures.Write(u"pixtoma.html"_s, old);

    const Run run = Page({u"--page"_s, pictures.Path()}, executable);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(
        run.errorLines,
        QStringList{u"pixtoma: Nie można odczytać pliku \"%1\": To nie jest tekst UTF-8 "
                    "(plik zapisano w UTF-16 LE); zapisz szablon w kodowaniu UTF-8"_s.arg(header)});
    QCOMPARE(pictures.Read(u"pixtoma.html"_s), old);
}

// A folder the user may not read is said to be one, not one without files.
void TestCommandLine::unreadableFolderIsNamedSo() {
#ifndef Q_OS_UNIX
    QSKIP("a folder's read permission is a Unix mode here; Windows keeps it in access lists");
#else
    // Root reads every folder; without its power to pass by permissions it reads as anyone.
    QStringList under;
    if (::geteuid() == 0)
        under = {u"setpriv"_s, u"--bounding-set=-dac_override,-dac_read_search"_s};
    if (!under.isEmpty() &&
        QProcess::execute(under.first(), under.mid(1) + QStringList{u"true"_s}) != 0)
        QSKIP("run as root, and setpriv cannot drop the power to read any folder here");
    TempFolder root;
    QVERIFY(QDir(root.Path()).mkdir(u"zamknięty"_s));
    const QString closed = root.FilePath(u"zamknięty"_s);
    root.Write(u"zamknięty/a.jpg"_s, "x");
    QVERIFY(QFile::setPermissions(closed, QFile::WriteOwner | QFile::ExeOwner));
    const Run run = Page({u"--page"_s, closed}, {}, under);
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errorLines, QStringList{u"pixtoma: %1: nie można odczytać folderu: Brak uprawnień "
                                         "– strona nie została zapisana"_s.arg(closed)});
    QVERIFY(!QFile::exists(root.FilePath(u"zamknięty/pixtoma.html"_s)));
#endif
}

// Damaged pictures of every kind the readers warn about: whatever Qt, libpng, libjpeg and
// libtiff make of them, stderr holds the program's own lines only.
void TestCommandLine::librariesSayNothingOfBrokenPictures() {
    const QImage noise = Noise({640, 480});
    const QByteArray png = Encoded(noise, "PNG");
    const QByteArray jpeg = Encoded(noise, "JPEG");
    // A build whose Qt has no TIFF plugin (the Windows one) takes no TIFF either.
    const bool tiffs = QImageWriter::supportedImageFormats().contains("tiff");
    const QByteArray tiff = tiffs ? Encoded(noise, "TIFF") : QByteArray(200000, 'x');
    QVERIFY(png.size() > 100000 && jpeg.size() > 50000 && tiff.size() > 100000);
    TempFolder pictures;
    pictures.Write(u"obcięty.png"_s, png.left(png.size() / 2));
    pictures.Write(u"obcięty.jpg"_s, jpeg.left(jpeg.size() / 2));
    // Pictures are read by what they hold, whatever their names say.
    pictures.Write(u"obcięty tiff.png"_s, tiff.left(tiff.size() / 2));
    pictures.Write(u"zły profil.png"_s, PngWithBrokenProfile());
    pictures.Write(u"pusty.jpg"_s, "");
    pictures.Write(u"cały.jpg"_s, jpeg);
    const Run run = Page({u"--page"_s, u"--thumbnails"_s, u"--size=300x300"_s, pictures.Path()});
    // Whether pictures that cannot be decoded fail the run is not this test's matter; that the
    // run ends by itself, and says only its own lines, is.
    QVERIFY(run.exitCode == 0 || run.exitCode == 1);
    for (const QString& line : run.errorLines)
        QVERIFY2(line.startsWith(u"pixtoma: "_s), qPrintable(line));
    QVERIFY(QFileInfo::exists(pictures.FilePath(u"miniatury/cały.jpg.webp"_s)));
}

// The guiless main creates only a QCoreApplication, so the test program needs no display either;
// QImage works without one.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
