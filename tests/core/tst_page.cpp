#include "browse/page_settings.h"
#include "files/error.h"
#include "gallery/left_out.h"
#include "gallery/page_assembly.h"
#include "gallery/page_patch.h"
#include "gallery/page_writer.h"
#include "names/extensions.h"
#include "support/file_size_limit.h"
#include "support/page_settings_reference.h"
#include "support/temp_folder.h"
#include "templates/line_list.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Kept as UTF-8 bytes with the Polish letters escaped, so it can be joined to other page bytes and
// compared without any decoding. The text ": 0 (" must stay in it, because CountLineBytes searches
// for exactly that.
const QByteArray kCountLine0 =
    "<br><br><div class=\"cpile\"><a href=\"javascript:scroll(0,0);\" class=\"pile\">Plik\xC3\xB3w "
    "obraz\xC3\xB3w: 0 (naci\xC5\x9Bnij aby przej\xC5\x9B\xC4\x87 do g\xC3\xB3ry)</a></div><br>";

// The search text takes in the colon, the blank and the parenthesis so that the zeros in
// "scroll(0,0)" are left alone. With n = 3 the line reads "obrazów: 3 (naciśnij"; with n = 0 it
// comes out unchanged.
QByteArray CountLineBytes(int n) {
    QByteArray line = kCountLine0;
    return line.replace(": 0 (", ": " + QByteArray::number(n) + " (");
}

// Zoom off, then a title and an icon that need escaping nowhere but hold markup characters.
PatchRules EveryRule() {
    // The three rule sets end up in one flat list, zoom first, then title, then icon, so that a
    // single pass of FindPatchedLines covers them together.
    PatchRules rules = ZoomOffRules();
    for (PatchRules more : {TitleLineRules([] { return u"Lato & <b>"_s; }),
                            IconLineRules([] { return u"C:\\ikony\\strona.ico"_s; })})
        rules.insert(rules.end(), more.begin(), more.end());
    return rules;
}

// The picture line the page writes for `name` at place 3 of the file list, read back from the
// page's bytes (without its line end).
QByteArray WrittenPictureLine(const QString& name, bool withTitle) {
    // The three .txt names give no line of their own but still take places 0 to 2, so the picture
    // gets the id myImg3 and is the first generated line after the header.
    LineList page;
    AssemblePage(LineList(), {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s, name}, withTitle, LineList(),
                 page);
    // The byte order mark and the empty line under the (empty) header, then the picture.
    const QList<QByteArray> lines = page.ToFileBytes().split('\n');
    // Splitting at '\n' leaves the '\r' of each line end on the line, and it is cut off below.
    // Element 0 holds the byte order mark and the empty line, element 1 the picture. If the page
    // is not laid out that way the result is empty, so the caller's comparison fails instead of
    // reading past the list. A name that is no picture gives an empty result too, as element 1 is
    // then just "\r".
    if (lines.size() < 2 || !lines[1].endsWith('\r'))
        return QByteArray();
    return lines[1].chopped(1);
}

// The rules applied the plain way: each line that begins with a rule's marker becomes the
// rule's text, the rules tried in order on the line as the rule before left it.
QStringList PatchedByHand(QStringList lines, const PatchRules& rules) {
    for (QString& line : lines) {
        for (const PatchRule& rule : rules) {
            // The line is converted again for each rule because the rule before may have replaced
            // it, and the marker is compared as bytes. Only the start of the line is looked at,
            // and a match replaces the whole line, text after the marker included.
            if (line.toUtf8().startsWith(rule.marker))
                line = rule.replacement();
        }
    }
    return lines;
}

} // namespace

class TestPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void extensionRule_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<bool>("picture");
        QTest::newRow("jpg") << u"Las.jpg"_s << u".jpg"_s << true;
        QTest::newRow("capitals") << u"IMG_01.JPG"_s << u".JPG"_s << true;
        QTest::newRow("mixed case jpeg") << u"a.Jpeg"_s << u".Jpeg"_s << true;
        QTest::newRow("PnG") << u"a.PnG"_s << u".PnG"_s << true;
        QTest::newRow("BMP") << u"a.BMP"_s << u".BMP"_s << true;
        QTest::newRow("several dots") << u"x.y.jpeg"_s << u".jpeg"_s << true;
        QTest::newRow("only an extension") << u".png"_s << u".png"_s << true;
        QTest::newRow("no dot") << u"README"_s << QString() << false;
        QTest::newRow("gif is preview only") << u"a.gif"_s << u".gif"_s << false;
        QTest::newRow("ico is preview only") << u"a.ico"_s << u".ico"_s << false;
        QTest::newRow("last dot counts") << u"photo.jpeg.txt"_s << u".txt"_s << false;
        QTest::newRow("blank after the extension") << u"a.jpg "_s << u".jpg "_s << false;
        QTest::newRow("dotted I is not I") << u"a.J\u0130PG"_s << u".J\u0130PG"_s << false;
        // A backslash or a colon after the last dot means that the dot does not start an
        // extension, so the result is empty and not ".b\c" or ".b:c".
        QTest::newRow("backslash after the dot") << u"a.b\\c"_s << QString() << false;
        QTest::newRow("colon after the dot") << u"a.b:c"_s << QString() << false;
        QTest::newRow("jpeg without its dot") << u"xjpeg"_s << QString() << false;
        QTest::newRow("letters beside the dot") << u"a.jp.g"_s << u".g"_s << false;
    }
    void extensionRule() {
        QFETCH(QString, name);
        QFETCH(QString, ext);
        QFETCH(bool, picture);
        QCOMPARE(ItemExtension(name), ext);
        QCOMPARE(IsPageImageExt(ext), picture);
        // PageImageExtSize takes the whole name and must agree with the two calls above. It gives
        // the length of the extension with its dot, so 5 for "x.y.jpeg", and 0 for a name that is
        // not a picture, even when it has an extension, as "a.gif" does.
        QCOMPARE(PageImageExtSize(name), picture ? ext.size() : 0);
    }

    void extensionTestTakesExtensionsNotNames() {
        // The argument is compared as a whole, so a full name is refused even though it ends in
        // ".jpg". Callers have to cut the extension off with ItemExtension first.
        QVERIFY(!IsPageImageExt(u"a.jpg"));
        QVERIFY(IsPreviewOnlyExt(u".GIF"));
        QVERIFY(IsPreviewOnlyExt(u".ico"));
        QVERIFY(!IsPreviewOnlyExt(u".png"));
    }

    void imageLines_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withTitle");
        QTest::addColumn<QString>("line");
        QTest::newRow("title on")
            << u"Las.JPG"_s << true
            << u"<img onclick=\"PokazImg('myImg3')\" id=\"myImg3\" class=\"myImg\" src=\"Las.JPG\" title=\"Las\">"_s;
        QTest::newRow("title off")
            << u"Las.JPG"_s << false
            << u"<img onclick=\"PokazImg('myImg3')\" id=\"myImg3\" class=\"myImg\" src=\"Las.JPG\">"_s;
        QTest::newRow("blanks and Polish letters stay as they are")
            << u"Źdźbło na łące.jpg"_s << true
            << u"<img onclick=\"PokazImg('myImg3')\" id=\"myImg3\" class=\"myImg\" src=\"Źdźbło na łące.jpg\" title=\"Źdźbło na łące\">"_s;
        QTest::newRow("only an extension: empty title")
            << u".png"_s << true
            << u"<img onclick=\"PokazImg('myImg3')\" id=\"myImg3\" class=\"myImg\" src=\".png\" title=\"\">"_s;
        // The same name is encoded in two ways on one line: percent codes in src and character
        // references in title. "&" becomes %26 in the one and &amp; in the other, and a tab
        // becomes %09 and &#9;. The title also leaves the extension out, so it ends at "k".
        QTest::newRow("markup and address characters are encoded")
            << u"a\"b<c>d&e#f%g?h:i\\j\tk.png"_s << true
            << u"<img onclick=\"PokazImg('myImg3')\" id=\"myImg3\" class=\"myImg\" "
               "src=\"a%22b%3Cc%3Ed%26e%23f%25g%3Fh%3Ai%5Cj%09k.png\" "
               "title=\"a&quot;b&lt;c&gt;d&amp;e&#35;f&#37;g&#63;h&#58;i&#92;j&#9;k\">"_s;
        // The encoding is what keeps the line whole: a raw '\n' in the name would split the
        // picture line in two, and WrittenPictureLine, which splits at '\n', would return only a
        // part or nothing.
        QTest::newRow("a line break in a name stays on one line")
            << u"a\nb.jpg"_s << true
            << u"<img onclick=\"PokazImg('myImg3')\" id=\"myImg3\" class=\"myImg\" src=\"a%0Ab.jpg\" title=\"a&#10;b\">"_s;
    }
    void imageLines() {
        QFETCH(QString, name);
        QFETCH(bool, withTitle);
        QFETCH(QString, line);
        QCOMPARE(QString::fromUtf8(WrittenPictureLine(name, withTitle)), line);
    }

    // Names are copied in blocks of characters; a character to encode must be found wherever
    // it falls in or between the blocks, and a character made of two UTF-16 units too.
    void encodesACharacterAtAnyPosition() {
        struct Special {
            QString text;
            QByteArray address;
            QByteArray title;
        };
        // The first three must be encoded, in both forms. The last three must pass through as
        // plain UTF-8 of two, three and four bytes. U+FFFD is a real character of the name here,
        // although decoders also use it to stand for bad input, and U+1F600 is the one that takes
        // two UTF-16 units.
        const Special specials[] = {
            {u"%"_s, "%25", "&#37;"},
            {u"\x7F"_s, "%7F", "&#127;"},
            {u"\x01"_s, "%01", "&#1;"},
            {u"\u0142"_s, "\xC5\x82", "\xC5\x82"},
            {u"\uFFFD"_s, "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
            {u"\U0001F600"_s, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        };
        for (const Special& special : specials) {
            // For each length from 0 to 40 the character is put at each place from the front to
            // the end, which makes 1 + 2 + ... + 41 = 861 names per character. Length 0 is the
            // character alone before ".jpg".
            for (qsizetype length = 0; length <= 40; ++length) {
                for (qsizetype at = 0; at <= length; ++at) {
                    const QString name =
                        QString(at, u'a') + special.text + QString(length - at, u'b') + u".jpg"_s;
                    const QByteArray before(at, 'a');
                    const QByteArray after(length - at, 'b');
                    // The address and the title differ only in the form of the special character
                    // and in the extension, which the title lacks. With "%" at place 1 of length 2
                    // that gives src="a%25b.jpg" and title="a&#37;b".
                    const QByteArray expected =
                        "<img onclick=\"PokazImg('myImg3')\" id=\"myImg3\" class=\"myImg\" src=\"" +
                        before + special.address + after + ".jpg\" title=\"" + before +
                        special.title + after + "\">";
                    QCOMPARE(WrittenPictureLine(name, true), expected);
                }
            }
        }
    }

    // Whole pages, byte for byte: ids follow list positions, the count follows the pictures.
    void assemblesWholePages_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("withTitles");
        QTest::addColumn<QByteArray>("middle");
        QTest::addColumn<int>("count");
        // The pictures at places 0 and 2 are myImg0 and myImg2: the text file between them uses up
        // number 1 but not the count, which is 2.
        QTest::newRow("pictures among other files")
            << QStringList{u"a.jpg"_s, u"notes.txt"_s, u"b.PNG"_s, u"pixtoma.html"_s} << true
            << QByteArray("<img onclick=\"PokazImg('myImg0')\" id=\"myImg0\" class=\"myImg\" "
                          "src=\"a.jpg\" title=\"a\">\r\n"
                          "<img onclick=\"PokazImg('myImg2')\" id=\"myImg2\" class=\"myImg\" "
                          "src=\"b.PNG\" title=\"b\">\r\n")
            << 2;
        QTest::newRow("no titles")
            << QStringList{u"x.y.jpeg"_s} << false
            << QByteArray("<img onclick=\"PokazImg('myImg0')\" id=\"myImg0\" class=\"myImg\" "
                          "src=\"x.y.jpeg\">\r\n")
            << 1;
        QTest::newRow("no pictures")
            << QStringList{u"notes.txt"_s, u"a.gif"_s} << true << QByteArray() << 0;
        QTest::newRow("names that are not plain ASCII keep their titles apart")
            << QStringList{u"a&b.jpg"_s, u"\u017C.png"_s, u"c d.JPG"_s} << true
            << QByteArray("<img onclick=\"PokazImg('myImg0')\" id=\"myImg0\" class=\"myImg\" "
                          "src=\"a%26b.jpg\" title=\"a&amp;b\">\r\n"
                          "<img onclick=\"PokazImg('myImg1')\" id=\"myImg1\" class=\"myImg\" "
                          "src=\"\xC5\xBC.png\" title=\"\xC5\xBC\">\r\n"
                          "<img onclick=\"PokazImg('myImg2')\" id=\"myImg2\" class=\"myImg\" "
                          "src=\"c d.JPG\" title=\"c d\">\r\n")
            << 3;
    }
    void assemblesWholePages() {
        QFETCH(QStringList, entries);
        QFETCH(bool, withTitles);
        QFETCH(QByteArray, middle);
        QFETCH(int, count);
        TempFolder folder;
        LineList header;
        // The templates come with a bare '\n' here and a bare '\r' in the footer, while the
        // expected page has "\r\n" throughout. The line end that closes the footer must not add an
        // empty line to the page.
        header.LoadFromFile(folder.Write(u"h"_s, "<html>\n<body>"));
        LineList footer;
        footer.LoadFromFile(folder.Write(u"f"_s, "</body>\r</html>\r\n"));
        LineList page;
        // AssemblePage has to clear the list it is given; if it only appended, this line would
        // turn up in the saved page.
        page.Add(u"left over");
        PageItem last;
        QCOMPARE(AssemblePage(header, entries, withTitles, footer, page, &last), count);
        page.SaveToFile(folder.FilePath(u"pixtoma.html"_s));
        // An empty line stands after the header, after the pictures and after the count line. With
        // no pictures `middle` is empty, and the first two of them follow each other directly.
        const QByteArray expected = "\xEF\xBB\xBF<html>\r\n<body>\r\n\r\n" + middle + "\r\n" +
                                    CountLineBytes(count) + "\r\n\r\n</body>\r\n</html>\r\n";
        QCOMPARE(folder.Read(u"pixtoma.html"_s), expected);
        // The last item is the last entry of the list, picture or not. In the first row that is
        // pixtoma.html at place 3, although the last picture is b.PNG at place 2.
        QCOMPARE(last.id, ItemId(entries.size() - 1));
        QCOMPARE(last.name, entries.last());
    }

    void emptyTemplatesGiveTheGeneratedLinesAlone() {
        LineList page;
        QCOMPARE(AssemblePage(LineList(), {u"a.bmp"_s}, true, LineList(), page), 1);
        QCOMPARE(page.ToFileBytes(), "\xEF\xBB\xBF\r\n<img onclick=\"PokazImg('myImg0')\" "
                                     "id=\"myImg0\" class=\"myImg\" src=\"a.bmp\" "
                                     "title=\"a\">\r\n\r\n" +
                                         CountLineBytes(1) + "\r\n\r\n");
    }

    // With every kind taken, each kind gets its line in the folder's order and the clips a
    // figure of their own; without, the very same entries give the four kinds' page.
    void takesMoreKindsOnlyWhenAsked_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("copies");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("clip");
        QTest::newRow("webp as it is")
            << u"b.WebP"_s << true
            << QByteArray("<img onclick=\"PokazImg('myImg1')\" id=\"myImg1\" class=\"myImg\" "
                          "src=\"b.WebP\" title=\"b\">")
            << false;
        QTest::newRow("gif as it is") << u"b.gif"_s << false
                                      << QByteArray("<img onclick=\"PokazImg('myImg1')\" "
                                                    "id=\"myImg1\" class=\"myImg\" src=\"b.gif\" "
                                                    "title=\"b\">")
                                      << false;
        QTest::newRow("heic shows its copy")
            << u"IMG 1#.HEIC"_s << true
            << QByteArray("<img onclick=\"PokazImg('myImg1')\" id=\"myImg1\" class=\"myImg\" "
                          "src=\"miniatury/ekran/IMG 1%23.HEIC.webp\" title=\"IMG 1&#35;\" "
                          "data-original=\"IMG 1%23.HEIC\">")
            << false;
        QTest::newRow("tiff without copies names itself")
            << u"b.tif"_s << false
            << QByteArray("<img onclick=\"PokazImg('myImg1')\" id=\"myImg1\" class=\"myImg\" "
                          "src=\"b.tif\" title=\"b\">")
            << false;
        QTest::newRow("clip with its poster and copy")
            << u"Wakacje.MOV"_s << true
            << QByteArray("<video controls preload=\"none\" id=\"myImg1\" class=\"myImg\" "
                          "poster=\"miniatury/Wakacje.MOV.webp\" "
                          "src=\"miniatury/ekran/Wakacje.MOV.mp4\" title=\"Wakacje\" "
                          "data-original=\"Wakacje.MOV\"></video>")
            << true;
        QTest::newRow("clip without copies")
            << u"a&b.webm"_s << false
            << QByteArray("<video controls preload=\"metadata\" id=\"myImg1\" class=\"myImg\" "
                          "src=\"a%26b.webm\" title=\"a&amp;b\"></video>")
            << true;
    }
    void takesMoreKindsOnlyWhenAsked() {
        QFETCH(QString, name);
        QFETCH(bool, copies);
        QFETCH(QByteArray, line);
        QFETCH(bool, clip);
        const NameList entries = {u"a.jpg"_s, name, u"c.ico"_s};
        const QByteArray first = "<img onclick=\"PokazImg('myImg0')\" id=\"myImg0\" "
                                 "class=\"myImg\" src=\"a.jpg\" title=\"a\">\r\n";
        LineList page;
        int clips = -1;
        QCOMPARE(AssemblePage(LineList(), entries, true, LineList(), page, nullptr,
                              PageKinds{false, copies}, &clips),
                 1);
        QCOMPARE(clips, 0);
        QCOMPARE(page.ToFileBytes(),
                 "\xEF\xBB\xBF\r\n" + first + "\r\n" + CountLineBytes(1) + "\r\n\r\n");

        QCOMPARE(AssemblePage(LineList(), entries, true, LineList(), page, nullptr,
                              PageKinds{true, copies}, &clips),
                 clip ? 1 : 2);
        QCOMPARE(clips, clip ? 1 : 0);
        const QByteArray count =
            clip ? CountLineBytes(1).replace(": 1 (", ": 1, filmów: 1 (") : CountLineBytes(2);
        QCOMPARE(page.ToFileBytes(), "\xEF\xBB\xBF\r\n<!-- pixtoma: inne formaty i filmy -->\r\n" +
                                         first + line + "\r\n\r\n" + count + "\r\n\r\n");
        // The next run in the folder reads the choice back from the page.
        QVERIFY(FindPageSettings(page.ToFileBytes(), true).allKinds);
        AssemblePage(LineList(), entries, true, LineList(), page);
        QVERIFY(!FindPageSettings(page.ToFileBytes(), true).allKinds);
    }

    // A picture named as a kind browsers show whose content they cannot show (a HEIC saved as
    // .jpg) points at its copy, but only where every kind is taken and copies are made.
    void pointsAtTheCopyOfWhatTheContentSays_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("copies");
        QTest::addColumn<QByteArray>("line");
        const QByteArray copyLine = "<img onclick=\"PokazImg('myImg0')\" id=\"myImg0\" "
                                    "class=\"myImg\" src=\"miniatury/ekran/NAME.webp\" "
                                    "title=\"IMG 1\" data-original=\"NAME\">";
        const QByteArray plainLine = "<img onclick=\"PokazImg('myImg0')\" id=\"myImg0\" "
                                     "class=\"myImg\" src=\"NAME\" title=\"IMG 1\">";
        QTest::newRow("jpg, every kind, copies") << u"IMG 1.jpg"_s << true << true << copyLine;
        QTest::newRow("webp, every kind, copies") << u"IMG 1.webp"_s << true << true << copyLine;
        QTest::newRow("jpg, every kind, no copies") << u"IMG 1.jpg"_s << true << false << plainLine;
        QTest::newRow("jpg, four kinds, copies") << u"IMG 1.jpg"_s << false << true << plainLine;
    }
    void pointsAtTheCopyOfWhatTheContentSays() {
        QFETCH(QString, name);
        QFETCH(bool, all);
        QFETCH(bool, copies);
        QFETCH(QByteArray, line);
        const QSet<QString> shownByCopy{name};
        LineList page;
        QCOMPARE(AssemblePage(LineList(), {name, u"IMG 2.jpg"_s}, true, LineList(), page, nullptr,
                              PageKinds{all, copies, &shownByCopy}),
                 2);
        const QByteArray bytes = page.ToFileBytes();
        QVERIFY2(bytes.contains("\r\n" + QByteArray(line).replace("NAME", name.toUtf8()) + "\r\n"),
                 bytes.constData());
        // The picture beside it, not in the set, keeps its own line.
        QVERIFY(bytes.contains("src=\"IMG 2.jpg\" title=\"IMG 2\">\r\n"));
        QVERIFY(bytes.contains(CountLineBytes(2)));
    }

    void sortsOutWhatWasNotTaken() {
        const NameList entries = {u"a.jpg"_s, u"b.heic"_s,       u"c.txt"_s,
                                  u"d.mov"_s, u"pixtoma.html"_s, u"ikona.ico"_s,
                                  u"e.gif"_s, u"f.webm"_s,       u"g.tiff"_s};
        LeftOutFiles off = FilesLeftOut(entries, false, {u"ikona.ico"_s});
        QCOMPARE(off.moreKinds.count, 5);
        QCOMPARE(off.moreKinds.first, (QStringList{u"b.heic"_s, u"d.mov"_s, u"e.gif"_s}));
        QCOMPARE(off.unknown.count, 1);
        QCOMPARE(LeftOutNote(off, u"włącz X"_s),
                 u"Nie wzięto plików: 6 – innych formatów 5: b.heic, d.mov, e.gif, … (włącz X); "
                 "nieznanego rodzaju 1: c.txt"_s);
        LeftOutFiles on = FilesLeftOut(entries, true, {});
        QCOMPARE(on.moreKinds.count, 0);
        QCOMPARE(on.unknown.first, (QStringList{u"c.txt"_s, u"ikona.ico"_s}));
        on.undecodable.Add(u"b.heic"_s);
        QCOMPARE(LeftOutNote(on, u"włącz X"_s),
                 u"Nie wzięto plików: 3 – nieznanego rodzaju 2: c.txt, ikona.ico; nie do "
                 "odczytania jako obraz lub film 1: b.heic"_s);
        QCOMPARE(LeftOutNote(FilesLeftOut({u"a.png"_s}, false, {}), u"włącz X"_s), QString());
    }

    // The rules' lines found, and the page saved around them: the file holds the patched page.
    void patchRules_data() {
        QTest::addColumn<QStringList>("page");
        QTest::addColumn<QStringList>("patched");
        // Together the two replacements make one HTML comment of the block: it opens before
        // <script> and closes after </script>, so the code between them stays in the page but does
        // not run. That is why the line "code();" needs no change.
        QTest::newRow("zoom markers")
            << QStringList{u"<p>"_s, u"<script> <!-- Zoom -->"_s, u"code();"_s,
                           u"</script> <!-- Zoom -->"_s}
            << QStringList{u"<p>"_s, u"<!-- <script>  Zoom Wyłączony"_s, u"code();"_s,
                           u"</script>  Zoom Wyłączony -->"_s};
        // A rule replaces the line and not just the marker, so "extra" and "<meta>" are lost. The
        // title text goes in as it is, with "&" and "<b>" not escaped.
        QTest::newRow("text after a marker is dropped")
            << QStringList{u"<script> <!-- Zoom --> extra"_s, u"<title>Stary</title><meta>"_s}
            << QStringList{u"<!-- <script>  Zoom Wyłączony"_s, u"<title>Lato & <b></title>"_s};
        QTest::newRow("indented or other case: not a marker")
            << QStringList{u" <script> <!-- Zoom -->"_s, u"\t<title>x</title>"_s,
                           u"<SCRIPT> <!-- Zoom -->"_s, u"<TITLE>"_s}
            << QStringList{u" <script> <!-- Zoom -->"_s, u"\t<title>x</title>"_s,
                           u"<SCRIPT> <!-- Zoom -->"_s, u"<TITLE>"_s};
        QTest::newRow("every pair and every title")
            << QStringList{u"<script> <!-- Zoom -->"_s, u"</script> <!-- Zoom -->"_s, u"<title>"_s,
                           u"<script> <!-- Zoom -->"_s, u"</script> <!-- Zoom -->"_s, u"<title>b"_s}
            << QStringList{u"<!-- <script>  Zoom Wyłączony"_s, u"</script>  Zoom Wyłączony -->"_s,
                           u"<title>Lato & <b></title>"_s,     u"<!-- <script>  Zoom Wyłączony"_s,
                           u"</script>  Zoom Wyłączony -->"_s, u"<title>Lato & <b></title>"_s};
        QTest::newRow("icon in single quotes")
            << QStringList{u"<link rel=\"shortcut icon\" href='a.ico'>"_s}
            << QStringList{u"<link rel=\"shortcut icon\" href=\"C:\\ikony\\strona.ico\">"_s};
        // Lines shorter than a word, a bare "<title>" among them.
        QTest::newRow("short lines and a bare title tag")
            << QStringList{u""_s, u"<"_s, u"<title>"_s, u"<titl"_s, u"<img onclick=\"x\">"_s}
            << QStringList{u""_s, u"<"_s, u"<title>Lato & <b></title>"_s, u"<titl"_s,
                           u"<img onclick=\"x\">"_s};
    }
    void patchRules() {
        QFETCH(QStringList, page);
        QFETCH(QStringList, patched);
        const PatchRules rules = EveryRule();
        const LineList lines = LineList::FromStrings(page);
        std::vector<qsizetype> indices;
        LineList replacements;
        // The lines themselves stay as they are. The search fills `indices` with the numbers of
        // the lines to replace and `replacements` with their new text, one for one, and SaveToFile
        // puts the new lines in while it writes. Passing indices with the replacements of another
        // search would mix up the page.
        FindPatchedLines(lines, rules, indices, replacements);
        TempFolder folder;
        lines.SaveToFile(folder.FilePath(u"page"_s), indices, replacements);
        QCOMPARE(folder.Read(u"page"_s), LineList::FromStrings(patched).ToFileBytes());
        LineList read;
        read.LoadFromFile(folder.FilePath(u"page"_s));
        QCOMPARE(read.ToStrings(), patched);
        // Only the replaced lines were made anew.
        QCOMPARE(replacements.Count(), qsizetype(indices.size()));
    }

    // The page is saved once with every rule applied in memory; the bytes must be those of the
    // page saved as assembled and then read back, patched and saved once per rule set (zoom,
    // title, icon, each only when asked), which is how the file used to be patched.
    void oneSaveGivesThePatchedPage_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("footer");
        QTest::addColumn<bool>("zoom");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("icon");
        const QByteArray head =
            "<html>\r\n<title>T</title>\r\n<link rel=\"shortcut icon\" href=\"data:,\">\r\n";
        const QByteArray zoomBlock =
            "<script> <!-- Zoom -->\r\nzoom();\r\n</script> <!-- Zoom -->\r\n";
        QTest::newRow("zoom block in the header, everything patched")
            << head + zoomBlock << QByteArray("</html>") << false << u"Lato & <b>"_s << u"a.ico"_s;
        QTest::newRow("zoom block spanning header and footer")
            << head + "<script> <!-- Zoom -->\r\n"
            << QByteArray("</script> <!-- Zoom -->\r\n</html>") << false << u"Lato"_s << QString();
        QTest::newRow("zoom on: its markers stay")
            << head + zoomBlock << QByteArray("</html>") << true << QString() << u"b.png"_s;
        QTest::newRow("no marker lines at all")
            << QByteArray("<html>\r\n<body>") << QByteArray("</html>") << false << u"Lato"_s
            << u"a.ico"_s;
        QTest::newRow("markers twice, text after them")
            << head + "<title>drugi</title><meta>\r\n" + zoomBlock + zoomBlock
            << QByteArray("<link rel=\"shortcut icon\" href='x'>\r\n</html>") << false << u"Ż"_s
            << u"i.ico"_s;
        QTest::newRow("nothing asked: the page as assembled")
            << head + zoomBlock << QByteArray("</html>") << true << QString() << QString();
    }
    void oneSaveGivesThePatchedPage() {
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, footer);
        QFETCH(bool, zoom);
        QFETCH(QString, title);
        QFETCH(QString, icon);
        TempFolder folder;
        LineList headerLines;
        headerLines.LoadFromFile(folder.Write(u"h"_s, header));
        LineList footerLines;
        footerLines.LoadFromFile(folder.Write(u"f"_s, footer));
        // A few names, and names enough for many pieces written while the page is made, long
        // and full of characters to encode, so that the page's text outgrows the room made
        // for it and goes on in a new buffer.
        QStringList many;
        for (int i = 0; i < 3000; ++i)
            many << u"%1 %2.jpg"_s.arg(i).arg(QString(200, u'#'));
        LineList page;
        LineList patched;
        for (const QStringList& entries :
             {QStringList{u"a.jpg"_s, u"b.txt"_s, u"c d.png"_s}, many}) {
            // The old way: save, then read back, patch and save once per rule set.
            const QString reference = folder.FilePath(u"reference.html"_s);
            LineList assembled;
            AssemblePage(headerLines, entries, true, footerLines, assembled);
            assembled.SaveToFile(reference);
            std::vector<PatchRules> passes;
            if (!zoom)
                passes.push_back(ZoomOffRules());
            if (!title.isEmpty())
                passes.push_back(TitleLineRules([&] { return title; }));
            if (!icon.isEmpty())
                passes.push_back(IconLineRules([&] { return icon; }));
            for (const PatchRules& rules : passes) {
                LineList read;
                read.LoadFromFile(reference);
                LineList::FromStrings(PatchedByHand(read.ToStrings(), rules)).SaveToFile(reference);
            }

            // Written twice into the same list (the second time into the buffers the first
            // left).
            const QString path = folder.FilePath(u"pixtoma.html"_s);
            for (int round = 0; round < 2; ++round) {
                const PageOptions options{true, zoom, title, icon, {}};
                const PageOutcome outcome = WriteGalleryPage(path, headerLines, footerLines,
                                                             entries, options, page, patched);
                QCOMPARE(outcome.imageCount, entries.size() == 3 ? 2 : 3000);
                QCOMPARE(outcome.last.name, entries.last());
                QCOMPARE(folder.Read(u"pixtoma.html"_s), folder.Read(u"reference.html"_s));
                // `page` keeps the page as assembled.
                QCOMPARE(page.ToFileBytes(), assembled.ToFileBytes());
            }
        }
    }

    // A large page fails to save, early or only at its last byte: the page that was there
    // stays whole and nothing is left beside it.
    void failedSaveKeepsThePreviousPage_data() {
        QTest::addColumn<bool>("lastByte");
        QTest::newRow("early") << false;
        QTest::newRow("at the last byte") << true;
    }
    void failedSaveKeepsThePreviousPage() {
#ifdef Q_OS_UNIX
        QFETCH(bool, lastByte);
        TempFolder folder;
        const LineList header = LineList::FromStrings({u"<html>"_s, u"<title>T</title>"_s});
        const LineList footer = LineList::FromStrings({u"</html>"_s});
        QStringList entries;
        for (int i = 0; i < 3000; ++i)
            entries << u"zdjęcie z wakacji %1.jpg"_s.arg(i);
        const PageOptions options{true, false, u"Lato"_s, QString(), {}};
        const QString path = folder.FilePath(u"pixtoma.html"_s);
        LineList page;
        LineList patched;
        WriteGalleryPage(path, header, footer, entries, options, page, patched);
        const qint64 size = QFileInfo(path).size();
        const QByteArray before = "\xEF\xBB\xBFpoprzednia strona\r\n";
        folder.Write(u"pixtoma.html"_s, before);
        QString error;
        try {
            FileSizeLimit limit(rlim_t(lastByte ? size - 1 : 4096));
            WriteGalleryPage(path, header, footer, entries, options, page, patched);
        } catch (const PixtomaError& e) {
            error = e.Message();
        }
        QCOMPARE(error, u"Nie można zapisać pliku \"%1\": Plik jest zbyt duży"_s.arg(path));
        QCOMPARE(folder.Read(u"pixtoma.html"_s), before);
        QCOMPARE(
            QDir(folder.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{u"pixtoma.html"_s});
#else
        QSKIP("needs a file size limit");
#endif
    }

    void readsPreviousSettingsBack_data() {
        QTest::addColumn<QStringList>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("hasTitle");
        QTest::addColumn<bool>("hasIcon");
        QTest::newRow("written by the patches")
            << QStringList{u"<title>Lato</title>"_s,
                           u"<link rel=\"shortcut icon\" href=\"ikona.ico\">"_s}
            << u"Lato"_s << u"ikona.ico"_s << true << true;
        QTest::newRow("empty title element")
            << QStringList{u"<title></title>"_s} << QString() << QString() << true << false;
        QTest::newRow("title tag alone")
            << QStringList{u"<title>"_s} << QString() << QString() << true << false;
        // The end is cut by length and not searched for: "</title>" has 8 characters, so 8 are
        // taken off "Lato</title>  ", which has 14, and "Lato</" is left.
        QTest::newRow("two blanks after the closing tag")
            << QStringList{u"<title>Lato</title>  "_s} << u"Lato</"_s << QString() << true << false;
        QTest::newRow("indented and capital tags are not found")
            << QStringList{u"  <title>Lato</title>"_s, u"<TITLE>Lato</TITLE>"_s} << QString()
            << QString() << false << false;
        // The icon is cut by length as well: one character after "href=" and two at the end of the
        // line. Here the two are "/>", so the quote and the blank before them stay in the value.
        QTest::newRow("self-closing icon link")
            << QStringList{u"<link rel=\"shortcut icon\" href=\"ikona.ico\" />"_s} << QString()
            << u"ikona.ico\" "_s << false << true;
        QTest::newRow("icon in single quotes")
            << QStringList{u"<link rel=\"shortcut icon\" href='ikona.ico'>"_s} << QString()
            << u"ikona.ico"_s << false << true;
        // With no quotes to remove, the same cut takes the "i" at the front and "o>" at the end,
        // which leaves "kona.ic".
        QTest::newRow("icon without quotes")
            << QStringList{u"<link rel=\"shortcut icon\" href=ikona.ico>"_s} << QString()
            << u"kona.ic"_s << false << true;
        QTest::newRow("the last title counts")
            << QStringList{u"<title>A</title>"_s, u"<title>B</title>"_s} << u"B"_s << QString()
            << true << false;
    }
    void readsPreviousSettingsBack() {
        QFETCH(QStringList, page);
        QFETCH(QString, title);
        QFETCH(QString, icon);
        QFETCH(bool, hasTitle);
        QFETCH(bool, hasIcon);
        const PageSettings settings =
            FindPageSettings(LineList::FromStrings(page).ToFileBytes(), true);
        // Whether a setting was found is checked apart from its text, because an empty title
        // element is found with empty text, while a page without the tag has no title at all.
        // value_or alone would make the two look the same.
        QCOMPARE(settings.title.has_value(), hasTitle);
        QCOMPARE(settings.icon.has_value(), hasIcon);
        QCOMPARE(settings.title.value_or(QString()), title);
        QCOMPARE(settings.icon.value_or(QString()), icon);
    }

    // The title and the icon as the lines hold them: a text that could end the title element
    // or leave the icon's attribute, or whose address would name another file, is written so
    // that it cannot; any other is written as typed. Read back it is what was typed, and
    // written again it is written the same, however often.
    void titleAndIconLinesHoldWhatWasTyped_data() {
        QTest::addColumn<bool>("isTitle");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        const auto title = [](const char* row, const QString& typed, const QString& written) {
            QTest::newRow(row) << true << typed << written;
        };
        const auto icon = [](const char* row, const QString& typed, const QString& written) {
            QTest::newRow(row) << false << typed << written;
        };
        title("title: markup that cannot end the element stays", u"Lato & <b> </titl </b>"_s,
              u"Lato & <b> </titl </b>"_s);
        title("title: Polish letters", u"Łeba – wakacje"_s, u"Łeba – wakacje"_s);
        title("title: its end tag", u"</title><img src=y onerror=alert(1)><title>"_s,
              u"&lt;/title><img src=y onerror=alert(1)><title>"_s);
        title("title: its end tag in any letter case", u"a</TiTlE b</titleX"_s,
              u"a&lt;/TiTlE b&lt;/titleX"_s);
        title("title: typed as if escaped", u"&lt;/title"_s, u"&amp;lt;/title"_s);
        title("title: typed as if escaped twice", u"&amp;amp;lt;/title"_s,
              u"&amp;amp;amp;lt;/title"_s);
        title("title: an ampersand before the end tag", u"&</title"_s, u"&&lt;/title"_s);
        title("title: other references stay", u"&lt;/b &amp; &lt;title"_s,
              u"&lt;/b &amp; &lt;title"_s);
        icon("icon: a plain name", u"ikona.ico"_s, u"ikona.ico"_s);
        icon("icon: a path with backslashes and a drive", u"C:\\ikony\\strona.ico"_s,
             u"C:\\ikony\\strona.ico"_s);
        icon("icon: blanks and letters inside", u"../ikony/moja Łódź.ico"_s,
             u"../ikony/moja Łódź.ico"_s);
        icon("icon: the default page's empty address", u"data:,"_s, u"data:,"_s);
        icon("icon: a name that begins with U+FEFF", u"\uFEFF%.ico"_s, u"\uFEFF%25.ico"_s);
        icon("icon: a name with a hash", u"moja ikona#1.ico"_s, u"moja ikona%231.ico"_s);
        icon("icon: quote and brackets stay in the attribute",
             u"x\"><img src=y onerror=alert(1)>"_s, u"x%22%3E%3Cimg src=y onerror=alert(1)%3E"_s);
        icon("icon: percent, question mark, ampersand", u"100%?&.ico"_s, u"100%25%3F%26.ico"_s);
        icon("icon: blanks at the ends", u" a.ico "_s, u"%20a.ico%20"_s);
        icon("icon: a name that looks percent-encoded", u"a%20b.ico"_s, u"a%2520b.ico"_s);
        icon("icon: an address keeps its query", u"https://example.com/i.ico?v=1&x=\"<>"_s,
             u"https://example.com/i.ico?v=1&amp;x=&quot;&lt;&gt;"_s);
        icon("icon: an address cannot leave the attribute",
             u"javascript:\"><img src=y onerror=alert(1)>"_s,
             u"javascript:&quot;&gt;&lt;img src=y onerror=alert(1)&gt;"_s);
    }
    void titleAndIconLinesHoldWhatWasTyped() {
        QFETCH(bool, isTitle);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        const QString open = isTitle ? u"<title>"_s : u"<link rel=\"shortcut icon\" href=\""_s;
        const QString close = isTitle ? u"</title>"_s : u"\">"_s;
        QString text = typed;
        const PatchRules rules =
            isTitle ? TitleLineRules([&] { return text; }) : IconLineRules([&] { return text; });
        const LineList page = LineList::FromStrings(
            {u"<html>"_s, u"<title>Stary</title>"_s,
             u"<link rel=\"shortcut icon\" href=\"stara.ico\">"_s, u"</html>"_s});
        for (int save = 0; save < 3; ++save) {
            std::vector<qsizetype> indices;
            LineList replacements;
            FindPatchedLines(page, rules, indices, replacements);
            QCOMPARE(replacements.Count(), 1);
            const QString line = replacements.At(0);
            QCOMPARE(line, open + written + close);
            // Nothing the text brings ends the element or the attribute before its own end.
            if (isTitle)
                QVERIFY(!written.contains(u"</title"_s, Qt::CaseInsensitive));
            else
                QVERIFY(!written.contains(u'"'));
            TempFolder folder;
            const QString path = folder.FilePath(u"pixtoma.html"_s);
            page.SaveToFile(path, indices, replacements);
            const PageSettings read = ReadPageSettingsFile(path);
            QCOMPARE(isTitle ? read.title : read.icon, std::optional<QString>(typed));
            // Saved again from what was read: the same line.
            text = *(isTitle ? read.title : read.icon);
        }
    }

    // A received folder's page, written by hand or by an earlier build, holds its title and
    // icon in any form: what is read from it is written into the new page so that it stays
    // the title and the icon, and names the file the old page named.
    void oldPagesAreReadSensibly_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("rewritten");
        QTest::newRow("title that closes its element")
            << u"<title></title><img src=y onerror=alert(1)><title></title>"_s
            << u"</title><img src=y onerror=alert(1)><title>"_s
            << u"<title>&lt;/title><img src=y onerror=alert(1)><title></title>"_s;
        QTest::newRow("icon that leaves its attribute")
            << u"<link rel=\"shortcut icon\" href=\"x\"><img src=y onerror=alert(1)>\">"_s
            << u"x\"><img src=y onerror=alert(1)>"_s
            << u"<link rel=\"shortcut icon\" href=\"x%22%3E%3Cimg src=y onerror=alert(1)%3E\">"_s;
        QTest::newRow("icon percent-encoded by hand")
            << u"<link rel=\"shortcut icon\" href=\"moja%20ikona%C5%82.ico\">"_s
            << u"moja ikonał.ico"_s << u"<link rel=\"shortcut icon\" href=\"moja ikonał.ico\">"_s;
        QTest::newRow("icon with a stray percent")
            << u"<link rel=\"shortcut icon\" href=\"100%.ico%4\">"_s << u"100%.ico%4"_s
            << u"<link rel=\"shortcut icon\" href=\"100%25.ico%254\">"_s;
        QTest::newRow("address with an escaped ampersand")
            << u"<link rel=\"shortcut icon\" href=\"https://a.pl/i?x=1&amp;y=2\">"_s
            << u"https://a.pl/i?x=1&y=2"_s
            << u"<link rel=\"shortcut icon\" href=\"https://a.pl/i?x=1&amp;y=2\">"_s;
    }
    void oldPagesAreReadSensibly() {
        QFETCH(QString, line);
        QFETCH(QString, read);
        QFETCH(QString, rewritten);
        const bool isTitle = line.startsWith(u"<title>"_s);
        const PageSettings settings =
            FindPageSettings(LineList::FromStrings({line}).ToFileBytes(), true);
        const std::optional<QString> value = isTitle ? settings.title : settings.icon;
        QCOMPARE(value, std::optional<QString>(read));
        const PatchRules rules =
            isTitle ? TitleLineRules([&] { return read; }) : IconLineRules([&] { return read; });
        QCOMPARE(rules.front().replacement(), rewritten);
    }

    // The settings found in the bytes are those of the page read line by line, for pages
    // mixing every line end, byte-order marks, markers inside lines and bytes that are not
    // UTF-8.
    void settingsFoundInTheBytesAreThoseOfTheLines() {
        // The seed is fixed, so each run builds the same 3000 pages and a failure can be repeated.
        QRandomGenerator random(20261216);
        // The pieces are parts of lines, so chance builds whole, broken and repeated tags. "\r"
        // followed by "\n" also makes one line end out of two pieces. "\xFF" can never occur in
        // UTF-8, and "\xC5" lacks its second byte, since no piece begins with one that could
        // follow it.
        const QList<QByteArray> pieces = {"<title>",
                                          "</title>",
                                          "<link rel=\"shortcut icon\" href=",
                                          "\"ikona.ico\">",
                                          "Lato",
                                          "\r\n",
                                          "\r",
                                          "\n",
                                          " ",
                                          "\xEF\xBB\xBF",
                                          "\xC5\x81",
                                          "\xFF",
                                          "\xC5",
                                          "<img src=\"a\">"};
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes;
            // Gives 0 to 23 pieces, so empty pages are tried too.
            const int count = random.bounded(24);
            for (int i = 0; i < count; ++i)
                bytes += pieces.at(random.bounded(pieces.size()));
            const PageSettings expected = ReferencePageSettings(bytes);
            const PageSettings found = FindPageSettings(bytes, true);
            QCOMPARE(found.title, expected.title);
            QCOMPARE(found.icon, expected.icon);
        }
    }
};

// The tests need no window system, so the main function made here starts only a core application.
// The moc file is included below the class because Q_OBJECT is used in a .cpp file; without it the
// class's meta-object code would be missing.
QTEST_GUILESS_MAIN(TestPage)
#include "tst_page.moc"
