#include "files/error.h"
#include "files/paths.h"
#include "support/held_open_file.h"
#include "support/special_files.h"
#include "support/temp_folder.h"
#include "templates/image_box_lines.h"
#include "templates/line_list.h"
#include "templates/template_files.h"

#include <QtTest>

class TestTemplates : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void templatePathsLieBesideTheExecutable_data() {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("footer");
#ifdef Q_OS_WIN
        QTest::newRow("folder") << u"C:\\Program Files\\Pixtoma\\pixtoma.exe"_s
                                << u"C:\\Program Files\\Pixtoma\\pixtoma3p.dat"_s
                                << u"C:\\Program Files\\Pixtoma\\pixtoma3k.dat"_s;
        // A drive's root keeps its separator, so two stand in a row.
        QTest::newRow("root") << u"C:\\pixtoma.exe"_s << u"C:\\\\pixtoma3p.dat"_s
                              << u"C:\\\\pixtoma3k.dat"_s;
        QTest::newRow("written with slashes")
            << u"D:/Pixtoma/pixtoma.exe"_s << u"D:\\Pixtoma\\pixtoma3p.dat"_s
            << u"D:\\Pixtoma\\pixtoma3k.dat"_s;
#else
        QTest::newRow("folder") << u"/opt/pixtoma/bin/pixtoma"_s << u"/opt/pixtoma/bin/pixtoma3p.dat"_s
                                << u"/opt/pixtoma/bin/pixtoma3k.dat"_s;
        // At the root the folder keeps its separator, so two stand in a row.
        QTest::newRow("root") << u"/pixtoma"_s << u"//pixtoma3p.dat"_s << u"//pixtoma3k.dat"_s;
#endif
    }

    // The templates of a program at a drive's root are read through the path with the two
    // separators in a row, as it is.
    void templatesAtADrivesRootAreRead() {
#ifndef Q_OS_WIN
        QSKIP("a drive's root is a Windows thing: the root of a Unix system is not the tests' to "
              "write");
#else
        QString root;
        for (const QFileInfo& drive : QDir::drives()) {
            QFile probe(drive.absoluteFilePath() + u"pixtoma-probe.tmp"_s);
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                root = QDir::toNativeSeparators(drive.absoluteFilePath());
                break;
            }
        }
        if (root.isEmpty())
            QSKIP("no drive's root here may be written");
        const TemplatePaths paths = TemplatePathsFor(root + u"pixtoma.exe"_s);
        QCOMPARE(paths.header, root + u"\\pixtoma3p.dat"_s);
        // Both names are taken only while this runs, and only where nothing is yet.
        QVERIFY(!QFileInfo::exists(paths.header) && !QFileInfo::exists(paths.footer));
        QFile header(paths.header);
        QFile footer(paths.footer);
        QVERIFY(header.open(QIODevice::WriteOnly) && footer.open(QIODevice::WriteOnly));
        header.write(FileForm({"<html>"}));
        footer.write(FileForm({"</html>"}));
        header.close();
        footer.close();
        LineList headerLines;
        LineList footerLines;
        const bool loaded = LoadTemplateFiles(paths, headerLines, footerLines);
        header.remove();
        footer.remove();
        QVERIFY(loaded);
        QCOMPARE(headerLines.ToStrings(), QStringList{u"<html>"_s});
        QCOMPARE(footerLines.ToStrings(), QStringList{u"</html>"_s});
#endif
    }
    void templatePathsLieBesideTheExecutable() {
        QFETCH(QString, executable);
        QFETCH(QString, header);
        QFETCH(QString, footer);
        const TemplatePaths paths = TemplatePathsFor(executable);
        QCOMPARE(paths.header, header);
        QCOMPARE(paths.footer, footer);
    }

    void bothTemplatesOrNone_data() {
        QTest::addColumn<bool>("header");
        QTest::addColumn<bool>("footer");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("both present") << true << true << true;
        QTest::newRow("header only: neither is loaded") << true << false << false;
        QTest::newRow("footer only") << false << true << false;
        QTest::newRow("none") << false << false << false;
    }
    void bothTemplatesOrNone() {
        QFETCH(bool, header);
        QFETCH(bool, footer);
        QFETCH(bool, loaded);
        TempFolder folder;
        // No file named pixtoma is made in the folder; the path only says where the templates are
        // looked for.
        const TemplatePaths paths = TemplatePathsFor(folder.FilePath(u"pixtoma"_s));
        // The two files differ in form on purpose: the header has a byte-order mark, CR LF and an
        // ended last line, the footer bare LF and an unended one. Both must give two plain lines,
        // so the mark is dropped and the header's final CR LF adds no empty third line.
        if (header)
            folder.Write(u"pixtoma3p.dat"_s, QByteArray("\xEF\xBB\xBF<html>\r\n<body>\r\n"));
        if (footer)
            folder.Write(u"pixtoma3k.dat"_s, QByteArray("</body>\n</html>"));
        LineList headerLines;
        LineList footerLines;
        QCOMPARE(LoadTemplateFiles(paths, headerLines, footerLines), loaded);
        // With one template missing both lists must stay empty, so lines of the one that is there
        // may not be left in its list.
        QCOMPARE(headerLines.ToStrings(), loaded ? QStringList({u"<html>"_s, u"<body>"_s}) : QStringList());
        QCOMPARE(footerLines.ToStrings(), loaded ? QStringList({u"</body>"_s, u"</html>"_s}) : QStringList());
    }

    // A folder under a template's name counts as a missing template, not as an unreadable one: the
    // load returns false and throws nothing, unlike the pipe and the device below.
    void folderNamedLikeATemplateIsNoTemplate() {
        TempFolder folder;
        QDir(folder.Path()).mkdir(u"pixtoma3p.dat"_s);
        folder.Write(u"pixtoma3k.dat"_s, "x");
        LineList header;
        LineList footer;
        QVERIFY(!LoadTemplateFiles(TemplatePathsFor(folder.FilePath(u"pixtoma"_s)), header, footer));
        QVERIFY(!FileExists(folder.FilePath(u"pixtoma3p.dat"_s)));
        QVERIFY(FileExists(folder.FilePath(u"pixtoma3k.dat"_s)));
    }

    // A template that is there but cannot be read is an error; so is one that is no regular
    // file, which is never opened for reading at all (a pipe would block the start for good,
    // an endless device would never end).
    void presentButUnreadableTemplateIsAnError_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("reading fails") << u"memory"_s;
        QTest::newRow("a pipe") << u"pipe"_s;
        QTest::newRow("a link to an endless device") << u"device"_s;
    }
    void presentButUnreadableTemplateIsAnError() {
#ifdef Q_OS_LINUX
        QFETCH(QString, kind);
        TempFolder folder;
        folder.Write(u"pixtoma3k.dat"_s, "x");
        const QString header = folder.FilePath(u"pixtoma3p.dat"_s);
        if (kind == u"memory") // reading this process's own memory from offset 0 fails, for root too
            QVERIFY(LinkToUnreadableFile(header));
        else if (kind == u"pipe")
            QVERIFY(MakePipe(header));
        else
            QVERIFY(LinkToEndlessDevice(header));
        LineList headerLines;
        LineList footerLines;
        try {
            LoadTemplateFiles(TemplatePathsFor(folder.FilePath(u"pixtoma"_s)), headerLines, footerLines);
            QFAIL("the template was read");
        } catch (const PixtomaError& error) {
            QVERIFY2(error.Message().contains(header), qPrintable(error.Message()));
            if (kind != u"memory")
                QVERIFY(error.Message().endsWith(u": To nie jest zwykły plik"_s));
        }
#else
        QSKIP("needs a Linux file that exists but cannot be read, a pipe or a device link; "
              "heldOpenTemplateIsAnError is the Windows case");
#endif
    }

    // A template another program holds open without sharing it is an error that names it.
    void heldOpenTemplateIsAnError() {
#ifndef Q_OS_WIN
        QSKIP("only Windows lets a program keep every other from opening a file");
#else
        TempFolder folder;
        folder.Write(u"pixtoma3k.dat"_s, "x");
        const QString header = folder.Write(u"pixtoma3p.dat"_s, "y");
        const HeldOpenFile held(header);
        QVERIFY(held.Held());
        LineList headerLines;
        LineList footerLines;
        try {
            LoadTemplateFiles(TemplatePathsFor(folder.FilePath(u"pixtoma.exe"_s)), headerLines,
                              footerLines);
            QFAIL("the template was read");
        } catch (const PixtomaError& error) {
            QVERIFY2(error.Message().startsWith(u"Nie można otworzyć pliku \"%1\""_s.arg(header)),
                     qPrintable(error.Message()));
        }
#endif
    }

    // The layout and size travel as int and are cast back to their enums in the test. Natural size
    // matters only with one box per line, where the width and height are commented out but still
    // carry the new numbers.
    void rewritesThePictureBoxLines_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("size");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("side by side, natural size ignored")
            << int(BoxLayout::SideBySide) << int(BoxSize::Natural)
            << QStringList{u"display: inline-block;"_s, u"width: 120px;"_s, u"height: 80px;"_s};
        QTest::newRow("side by side, custom size")
            << int(BoxLayout::SideBySide) << int(BoxSize::Custom)
            << QStringList{u"display: inline-block;"_s, u"width: 120px;"_s, u"height: 80px;"_s};
        QTest::newRow("one per line, natural size")
            << int(BoxLayout::OnePerLine) << int(BoxSize::Natural)
            << QStringList{u"display: block;"_s, u"//width: 120px;"_s, u"//height: 80px;"_s};
        QTest::newRow("one per line, custom size")
            << int(BoxLayout::OnePerLine) << int(BoxSize::Custom)
            << QStringList{u"display: block;"_s, u"width: 120px;"_s, u"height: 80px;"_s};
    }
    void rewritesThePictureBoxLines() {
        QFETCH(int, layout);
        QFETCH(int, size);
        QFETCH(QStringList, expected);
        // Matching needs no space after the colon and accepts a line already commented out. The
        // whole line is replaced, so the trailing "old" goes too.
        const QStringList header = {
            u".myImg {"_s, u"display:inline;"_s, u"width:300px;"_s, u"//height: 300px; old"_s, u"}"_s};
        const QStringList result =
            RewriteImageBoxLines(LineList::FromStrings(header), BoxLayout(layout), BoxSize(size), 120, 80)
                .ToStrings();
        QCOMPARE(result, (QStringList{u".myImg {"_s} + expected + QStringList{u"}"_s}));
    }

    // Eleven lines go in and eleven come out in the same order. Leading spaces or a tab, a capital
    // letter, a missing colon, or the word further along the line ("line-height:") each leave a
    // line as it was. Both height lines change, so the search does not stop at the first.
    void onlyLinesBeginningWithAPrefixChange() {
        const QStringList header = {u"  width: 10px;"_s,   u"\twidth: 10px;"_s, u"max-width: 100%;"_s,
                                    u"Width: 10px;"_s,     u"line-height: 2;"_s, u"height: 1px;"_s,
                                    u"height: 2px;"_s,     u"width"_s,          u"//width: 5px;"_s,
                                    u"display: flex; x"_s, u"<p>display:</p>"_s};
        const QStringList result = RewriteImageBoxLines(LineList::FromStrings(header), BoxLayout::OnePerLine,
                                                        BoxSize::Custom, 50, 1920)
                                       .ToStrings();
        QCOMPARE(result, (QStringList{u"  width: 10px;"_s, u"\twidth: 10px;"_s, u"max-width: 100%;"_s,
                                      u"Width: 10px;"_s, u"line-height: 2;"_s, u"height: 1920px;"_s,
                                      u"height: 1920px;"_s, u"width"_s, u"width: 50px;"_s,
                                      u"display: block;"_s, u"<p>display:</p>"_s}));
    }

    // A commented width written at natural size is found again and made plain by the next
    // save with a custom size.
    void commentedLinesComeBack() {
        // There is no display line here and none appears in the result: lines are replaced, not
        // added.
        const LineList first = RewriteImageBoxLines(LineList::FromStrings({u"width: 300px;"_s, u"height: 300px;"_s}),
                                                    BoxLayout::OnePerLine, BoxSize::Natural, 300, 300);
        QCOMPARE(first.ToStrings(), (QStringList{u"//width: 300px;"_s, u"//height: 300px;"_s}));
        // Starts from the first result, not from the original lines, as a later save would; the
        // 300 in the comments gives way to 640 and 480.
        const LineList second = RewriteImageBoxLines(first, BoxLayout::OnePerLine, BoxSize::Custom, 640, 480);
        QCOMPARE(second.ToStrings(), (QStringList{u"width: 640px;"_s, u"height: 480px;"_s}));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_GUILESS_MAIN(TestTemplates)
#include "tst_templates.moc"
