#include "files/error.h"
#include "files/paths.h"
#include "platform/button.h"
#include "platform/directory_list_box.h"
#include "platform/edit.h"
#include "platform/file_list_box.h"
#include "platform/label.h"
#include "platform/toggle_switch.h"
#include "support/file_size_limit.h"
#include "support/held_open_file.h"
#include "support/special_files.h"
#include "window_fixture.h"

#include <QtTest>

#include <list>

namespace {

const QByteArray kGateText =
    "Brakuje plik\xC3\xB3w pixtoma3p.dat i lub pixtoma3k.dat. Plik HTML nie zostanie zapisany. "
    "Uzupe\xC5\x82nij pliki !";

QByteArray Page(const QByteArray& header, const QByteArray& images, int count, const QByteArray& footer) {
    return header + "\r\n" + images + "\r\n<br><br><div class=\"cpile\"><a href=\"javascript:scroll(0,0);\" "
           "class=\"pile\">Plik\xC3\xB3w obraz\xC3\xB3w: " + QByteArray::number(count) +
           " (naci\xC5\x9Bnij aby przej\xC5\x9B\xC4\x87 do g\xC3\xB3ry)</a></div><br>\r\n\r\n" + footer;
}

QByteArray Img(int id, const QByteArray& src, const QByteArray& title) {
    const QByteArray n = QByteArray::number(id);
    return "<img onclick=\"PokazImg('myImg" + n + "')\" id=\"myImg" + n + "\" class=\"myImg\" src=\"" + src +
           "\" title=\"" + title + "\">\r\n";
}

void Press(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestPageCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesThePageOfTheCurrentFolder() {
        WindowFixture fixture;
        for (const char* name : {"b.PNG", "a.jpg", "notes.txt", "Źdźbło 2.jpeg", "Źdźbło 10.jpeg"})
            fixture.pictures.Write(QString::fromUtf8(name), "x");
        TForm1& w = fixture.Open();
        Press(w.Button1);
        const QByteArray images = Img(0, "a.jpg", "a") + Img(1, "b.PNG", "b") +
                                  Img(3, "\xC5\xB9" "d\xC5\xBA" "b\xC5\x82o 2.jpeg", "\xC5\xB9" "d\xC5\xBA" "b\xC5\x82o 2") +
                                  Img(4, "\xC5\xB9" "d\xC5\xBA" "b\xC5\x82o 10.jpeg", "\xC5\xB9" "d\xC5\xBA" "b\xC5\x82o 10");
        QCOMPARE(fixture.pictures.Read(u"pixtoma.html"_s), Page(kHeader, images, 4, kFooter.mid(0)));
        QCOMPARE(w.Label1->Caption(), u"Ilość plików obrazów: 4"_s);
        QCOMPARE(w.ImageCount, 4);
        QCOMPARE(w.PagePath, fixture.pictures.FilePath(u"pixtoma.html"_s));
        QCOMPARE(w.ItemName, u"Źdźbło 10.jpeg"_s);
        QCOMPARE(w.ItemId, u"myImg4"_s);
        QCOMPARE(fixture.services.beeps, QList<unsigned>{MB_ICONINFORMATION});
        QVERIFY(fixture.services.boxes.isEmpty());
        QVERIFY(fixture.services.errors.isEmpty());
        // No patch was asked for, so nothing pumped the queue.
        QCOMPARE(fixture.services.pumps, 0);
    }

    void patchesZoomTitleAndIconInThatOrder() {
        WindowFixture fixture;
        fixture.pictures.Write(u"a.jpg"_s, "x");
        TForm1& w = fixture.Open();
        w.ToggleSwitch3->SetState(tssOff);
        w.ToggleSwitch4->SetState(tssOff);
        w.Edit4->SetText(u"Wakacje & <lato>"_s);
        w.Edit5->SetText(u"ikona.ico"_s);
        Press(w.Button1);
        QByteArray header = kHeader;
        header.replace("<title>Galeria</title>", "<title>Wakacje & <lato></title>");
        header.replace("href=\"data:,\"", "href=\"ikona.ico\"");
        QByteArray footer = kFooter;
        footer.replace("<script> <!-- Zoom -->", "<!-- <script>  Zoom Wy\xC5\x82\xC4\x85" "czony");
        footer.replace("</script> <!-- Zoom -->", "</script>  Zoom Wy\xC5\x82\xC4\x85" "czony -->");
        const QByteArray images = "<img onclick=\"PokazImg('myImg0')\" id=\"myImg0\" class=\"myImg\" src=\"a.jpg\">\r\n";
        QCOMPARE(fixture.pictures.Read(u"pixtoma.html"_s), Page(header, images, 1, footer));
        // Patched in memory and saved once: the queue never runs in the middle of the command.
        QCOMPARE(fixture.services.pumps, 0);
        // The page as assembled, before any patch.
        QCOMPARE(w.PageLines->ToFileBytes(), Page(kHeader, images, 1, kFooter));
    }

    void missingTemplateStopsWithTheErrorBox_data() {
        QTest::addColumn<bool>("header");
        QTest::addColumn<bool>("footer");
        QTest::newRow("header missing") << false << true;
        QTest::newRow("footer missing") << true << false;
    }
    void missingTemplateStopsWithTheErrorBox() {
        QFETCH(bool, header);
        QFETCH(bool, footer);
        WindowFixture fixture;
        fixture.pictures.Write(u"a.jpg"_s, "x");
        TForm1& w = fixture.Open();
        QFile::remove(header ? w.FooterTemplatePath : w.HeaderTemplatePath);
        Q_UNUSED(footer);
        Press(w.Button1);
        QCOMPARE(fixture.services.boxes.size(), 1);
        QCOMPARE(fixture.services.boxes[0].caption, u"Błąd plików z danymi"_s);
        QCOMPARE(fixture.services.boxes[0].text, QString::fromUtf8(kGateText));
        QCOMPARE(fixture.services.boxes[0].flags, 0x10u);
        QVERIFY(!QFile::exists(fixture.pictures.FilePath(u"pixtoma.html"_s)));
        QVERIFY(fixture.services.beeps.isEmpty());
        QCOMPARE(w.PagePath, QString());
    }

    void emptyFolderDoesNothing() {
        WindowFixture fixture;
        TForm1& w = fixture.Open();
        Press(w.Button1);
        QVERIFY(!QFile::exists(fixture.pictures.FilePath(u"pixtoma.html"_s)));
        QVERIFY(fixture.services.boxes.isEmpty() && fixture.services.beeps.isEmpty());
        QCOMPARE(w.Label1->Caption(), u"Ilość plików obrazów: 0"_s);
    }

    // Templates that appear after start pass the gate; the page is built from the (empty)
    // lists in memory.
    void templatesAddedAfterStartAreNotRead() {
        WindowFixture fixture(false, false);
        fixture.pictures.Write(u"a.bmp"_s, "x");
        TForm1& w = fixture.Open();
        fixture.program.Write(u"pixtoma3p.dat"_s, kHeader);
        fixture.program.Write(u"pixtoma3k.dat"_s, kFooter);
        Press(w.Button1);
        QCOMPARE(fixture.pictures.Read(u"pixtoma.html"_s), "\xEF\xBB\xBF" + Page(QByteArray(), Img(0, "a.bmp", "a"), 1, QByteArray()));
    }

    // A disk that cannot take the whole page, or the whole header on "Zapisz": the error box
    // says why, and the file that was there is whole, both when an early write fails and when
    // only the very last byte does not fit.
    void saveThatDoesNotFitKeepsTheFileThatWasThere_data() {
        QTest::addColumn<bool>("page");
        QTest::addColumn<bool>("lastByte");
        QTest::newRow("page, early write fails") << true << false;
        QTest::newRow("page, last byte fails") << true << true;
        QTest::newRow("header template, early write fails") << false << false;
        QTest::newRow("header template, last byte fails") << false << true;
    }
    void saveThatDoesNotFitKeepsTheFileThatWasThere() {
#ifndef Q_OS_UNIX
        QSKIP("needs a file size limit, which Windows does not have");
#else
        QFETCH(bool, page);
        QFETCH(bool, lastByte);
        WindowFixture fixture;
        // Both files well over the buffers of a save.
        QByteArray header = kHeader;
        for (int i = 0; i < 400; ++i)
            header += "<!-- " + QByteArray(90, 'x') + " -->\r\n";
        fixture.program.Write(u"pixtoma3p.dat"_s, header);
        for (int i = 0; i < 300; ++i)
            fixture.pictures.Write(u"zdjęcie z wakacji nad morzem %1.jpg"_s.arg(i), "x");
        TForm1& w = fixture.Open();
        const QString path = page ? fixture.pictures.FilePath(u"pixtoma.html"_s) : w.HeaderTemplatePath;
        QWidget* button = page ? static_cast<QWidget*>(w.Button1) : w.Button4;
        // The size of the file this save writes, from a save that fits.
        Press(button);
        QCOMPARE(fixture.services.errors, QStringList());
        QFile written(path);
        const qsizetype size = written.size();
        QVERIFY(size > 32 * 1024);
        const QByteArray before = FileForm({"<title>poprzednia</title>"});
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write(before);
        old.close();
        fixture.services.beeps.clear();
        w.Label1->SetCaption(u"Ilość plików obrazów: 0"_s);
        {
            FileSizeLimit limit(rlim_t(lastByte ? size - 1 : 4096));
            Press(button);
        }
        QCOMPARE(fixture.services.errors,
                 QStringList{u"Nie można zapisać pliku \"%1\": Plik jest zbyt duży"_s.arg(path)});
        QFile again(path);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), before);
        QCOMPARE(w.Label1->Caption(), u"Ilość plików obrazów: 0"_s);
        QVERIFY(fixture.services.beeps.isEmpty());
#endif
    }

    // A page name that is a link (planted by someone else, pointing at their file, or at
    // nothing) is replaced by the page itself; nothing is written where the link points.
    void pageNamedByALinkIsReplacedNotWrittenThrough() {
#ifndef Q_OS_UNIX
        QSKIP("a link on Windows is a shortcut file, which no file call goes through");
#else
        WindowFixture fixture;
        TempFolder elsewhere;
        const QByteArray precious = "someone else's file";
        const QString other = elsewhere.Write(u"other.html"_s, precious);
        fixture.pictures.Write(u"a.jpg"_s, "x");
        QVERIFY(QFile::link(other, fixture.pictures.FilePath(u"pixtoma.html"_s)));
        TForm1& w = fixture.Open();
        w.Edit4->SetText(u"Lato"_s);
        Press(w.Button1);
        QCOMPARE(fixture.services.errors, QStringList());
        QCOMPARE(elsewhere.Read(u"other.html"_s), precious);
        QVERIFY(!QFileInfo(fixture.pictures.FilePath(u"pixtoma.html"_s)).isSymLink());
        QVERIFY(fixture.pictures.Read(u"pixtoma.html"_s).contains("\r\n<title>Lato</title>\r\n"));
#endif
    }

    // Every picture of the page loads exactly its file: a leading blank is kept in the
    // address, a leading U+FEFF survives, and names that are not UTF-8, which no text can
    // name, are left out of the list and the page and counted under the button.
    void oddNamesLoadTheirOwnFileOrAreLeftOutAndCounted() {
#ifndef Q_OS_UNIX
        QSKIP("Windows names are UTF-16 text: no name is bytes that are not text");
#else
        WindowFixture fixture;
        fixture.pictures.Write(u"a.jpg"_s, "x");
        fixture.pictures.Write(u" b.png"_s, "x");
        fixture.pictures.Write(u"\uFEFFc.png"_s, "x");
        const QByteArray folder = QFile::encodeName(fixture.pictures.Path()) + '/';
        // Made by their bytes: the names as text would not be these bytes.
        std::list<FileNamedByBytes> oddNames;
        for (const char* name : {"d\xFF.png", "e\xC5.jpg", "\xFE notes.txt"})
            QVERIFY(oddNames.emplace_back(folder + name).Made());
        TForm1& w = fixture.Open();
        QCOMPARE(w.FileListBox1->Names().ToStringList(), (QStringList{u" b.png"_s, u"a.jpg"_s, u"\uFEFFc.png"_s}));
        QCOMPARE(w.FileListBox1->LeftOut(), 3);
        Press(w.Button1);
        const QByteArray images = Img(0, "%20b.png", " b") + Img(1, "a.jpg", "a") +
                                  Img(2, "\xEF\xBB\xBF" "c.png", "\xEF\xBB\xBF" "c");
        QCOMPARE(fixture.pictures.Read(u"pixtoma.html"_s), Page(kHeader, images, 3, kFooter));
        QCOMPARE(w.Label1->Caption(), u"Ilość plików obrazów: 3 (pominięto 3: błędne nazwy)"_s);
        // Still there under their bytes, for nothing may have renamed or removed them.
        for (FileNamedByBytes& name : oddNames)
            QVERIFY(name.Remove());
#endif
    }

    // A page Windows lets no program replace: read-only, or held open by another program
    // without sharing. The save is reported, the page stays as it was, nothing is left beside
    // it and there is no beep.
    void pageWindowsWillNotReplaceIsReportedAndKept_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only") << true;
        QTest::newRow("held open by another program") << false;
    }
    void pageWindowsWillNotReplaceIsReportedAndKept() {
#ifndef Q_OS_WIN
        QSKIP("only Windows keeps a read-only or open file from being replaced");
#else
        QFETCH(bool, readOnly);
        WindowFixture fixture;
        fixture.pictures.Write(u"a.jpg"_s, "x");
        const QByteArray before = FileForm({"<title>poprzednia</title>"});
        const QString page = fixture.pictures.Write(u"pixtoma.html"_s, before);
        TForm1& w = fixture.Open();
        w.Edit4->SetText(u"Lato"_s);
        {
            std::unique_ptr<HeldOpenFile> held;
            if (readOnly) {
                QVERIFY(QFile::setPermissions(page, QFileDevice::ReadOwner));
            } else {
                held = std::make_unique<HeldOpenFile>(page);
                QVERIFY(held->Held());
            }
            Press(w.Button1);
        }
        QFile::setPermissions(page, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(fixture.services.errors.size(), 1);
        QVERIFY2(fixture.services.errors[0].contains(page), qPrintable(fixture.services.errors[0]));
        QCOMPARE(fixture.pictures.Read(u"pixtoma.html"_s), before);
        QCOMPARE(
            QDir(fixture.pictures.Path()).entryList({u"*pixtoma*"_s}, QDir::Files | QDir::Hidden),
            QStringList{u"pixtoma.html"_s});
        QCOMPARE(w.Label1->Caption(), u"Ilość plików obrazów: 0"_s);
        QVERIFY(fixture.services.beeps.isEmpty());
#endif
    }

    // A folder deeper than the old limit of 260 characters to a Windows path: entered, listed,
    // and its page written like any other.
    void folderBeyondTheOldPathLimit() {
        WindowFixture fixture;
        QString deep = fixture.pictures.Path();
        while (deep.size() <= 300)
            deep = QDir::toNativeSeparators(deep + u"/zdjęcia z wakacji nad morzem w Łebie"_s);
        QVERIFY(QDir().mkpath(deep));
        QFile picture(deep + u"/a.jpg"_s);
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.close();
        TForm1& w = fixture.Open(false);
        w.DirectoryListBox1->SetDirectory(deep);
        QCOMPARE(w.DirectoryListBox1->Directory(), deep);
        QCOMPARE(w.FileListBox1->Names().ToStringList(), QStringList{u"a.jpg"_s});
        Press(w.Button1);
        QCOMPARE(fixture.services.errors, QStringList());
        QCOMPARE(w.PagePath, JoinPath(deep, u"pixtoma.html"_s));
        QCOMPARE(w.Label1->Caption(), u"Ilość plików obrazów: 1"_s);
        QFile page(w.PagePath);
        QVERIFY(page.open(QIODevice::ReadOnly));
        QCOMPARE(page.readAll(), Page(kHeader, Img(0, "a.jpg", "a"), 1, kFooter));
    }

    // A page that cannot be written: the error box, no page and nothing half-written, no new
    // count, no beep; the window goes on working.
    void unwritablePageIsReportedAndNothingIsLeftBehind() {
        WindowFixture fixture;
        fixture.pictures.Write(u"a.jpg"_s, "x");
        TForm1& w = fixture.Open();
        QVERIFY(QDir(fixture.pictures.Path()).mkdir(u"pixtoma.html"_s));
        Press(w.Button1);
        QCOMPARE(fixture.services.errors.size(), 1);
        QVERIFY(fixture.services.errors[0].contains(u"pixtoma.html"_s));
        QVERIFY(QFileInfo(fixture.pictures.FilePath(u"pixtoma.html"_s)).isDir());
        QCOMPARE(QDir(fixture.pictures.Path()).entryList(QDir::Files), QStringList{u"a.jpg"_s});
        QCOMPARE(w.Label1->Caption(), u"Ilość plików obrazów: 0"_s);
        QVERIFY(fixture.services.beeps.isEmpty());
        QVERIFY(QDir(fixture.pictures.Path()).rmdir(u"pixtoma.html"_s));
        Press(w.Button1);
        QCOMPARE(w.Label1->Caption(), u"Ilość plików obrazów: 1"_s);
    }

    // The one save of a patched page fails: the page that was there stays whole, nothing is
    // left beside it, and the command reports it like any failed save.
    void failedSaveOfAPatchedPageKeepsThePreviousPage() {
#ifdef Q_OS_UNIX
        WindowFixture fixture;
        for (int i = 0; i < 3000; ++i)
            fixture.pictures.Write(u"zdjęcie %1.jpg"_s.arg(i), "x");
        const QByteArray before = "\xEF\xBB\xBFpoprzednia strona\r\n";
        fixture.pictures.Write(u"pixtoma.html"_s, before);
        TForm1& w = fixture.Open();
        w.ToggleSwitch4->SetState(tssOff);
        w.Edit4->SetText(u"Lato"_s);
        {
            FileSizeLimit limit(64 * 1024);
            Press(w.Button1);
        }
        QCOMPARE(fixture.services.errors.size(), 1);
        QCOMPARE(fixture.pictures.Read(u"pixtoma.html"_s), before);
        QCOMPARE(QDir(fixture.pictures.Path()).entryList({u"pixtoma*"_s}, QDir::AllEntries | QDir::Hidden),
                 QStringList{u"pixtoma.html"_s});
        QVERIFY(fixture.services.beeps.isEmpty());
#else
        QSKIP("needs a file size limit");
#endif
    }

    // A second "Utwórz HTML", for another folder, pressed while the first is still in its
    // handler writes the second folder's page only, and the first page holds the first
    // folder's pictures and title. The handler hands control to the system only at its beep,
    // after the one save (it never runs the event loop), so that is where the second click
    // lands here: no click can come any earlier.
    void secondClickDuringTheFirstWritesOnlyItsOwnPage() {
        WindowFixture fixture;
        QVERIFY(QDir(fixture.pictures.Path()).mkdir(u"Druga"_s));
        fixture.pictures.Write(u"a.jpg"_s, "x");
        fixture.pictures.Write(u"Druga/b.jpg"_s, "x");
        TForm1& w = fixture.Open();
        w.Edit4->SetText(u"Pierwsza"_s);
        const QString second = fixture.pictures.FilePath(u"Druga"_s);
        int beeps = 0;
        fixture.services.onBeep = [&] {
            if (++beeps != 1)
                return;
            w.DirectoryListBox1->SetDirectory(second);
            w.Edit4->SetText(u"Druga"_s);
            Press(w.Button1);
        };
        Press(w.Button1);
        QCOMPARE(beeps, 2);
        QCOMPARE(fixture.services.pumps, 0);
        QCOMPARE(fixture.services.errors, QStringList());
        auto titled = [](const QByteArray& title) {
            return QByteArray(kHeader).replace("<title>Galeria</title>", "<title>" + title + "</title>");
        };
        QCOMPARE(fixture.pictures.Read(u"pixtoma.html"_s),
                 Page(titled("Pierwsza"), Img(0, "a.jpg", "a"), 1, kFooter));
        QCOMPARE(fixture.pictures.Read(u"Druga/pixtoma.html"_s),
                 Page(titled("Druga"), Img(0, "b.jpg", "b"), 1, kFooter));
        QCOMPARE(w.PagePath, QDir::toNativeSeparators(second + u"/pixtoma.html"_s));
    }

    // A received folder's page whose title line and icon line carry markup: entering the folder
    // fills the fields with what the page says, and the page the button writes holds it as
    // the title and the icon only, which read back fill the fields the same.
    void previousPageBringsNoMarkupIntoTheNewPage() {
        WindowFixture fixture;
        fixture.pictures.Write(u"a.jpg"_s, "x");
        QByteArray old = kHeader;
        old.replace("<title>Galeria</title>",
                    "<title></title><img src=y onerror=alert(1)><title></title>");
        old.replace("<link rel=\"shortcut icon\" href=\"data:,\">",
                    "<link rel=\"shortcut icon\" href=\"x\"><img src=y onerror=alert(2)>\">");
        fixture.pictures.Write(u"pixtoma.html"_s, Page(old, Img(0, "a.jpg", "a"), 1, kFooter));
        TForm1& w = fixture.Open();
        const QString title = u"</title><img src=y onerror=alert(1)><title>"_s;
        const QString icon = u"x\"><img src=y onerror=alert(2)>"_s;
        QCOMPARE(w.Edit4->Text(), title);
        QCOMPARE(w.Edit5->Text(), icon);
        Press(w.Button1);
        QByteArray safe = kHeader;
        safe.replace("<title>Galeria</title>",
                     "<title>&lt;/title><img src=y onerror=alert(1)><title></title>");
        safe.replace("href=\"data:,\"", "href=\"x%22%3E%3Cimg src=y onerror=alert(2)%3E\"");
        QCOMPARE(fixture.pictures.Read(u"pixtoma.html"_s),
                 Page(safe, Img(0, "a.jpg", "a"), 1, kFooter));
        Press(w.Button7);
        QCOMPARE(w.Edit4->Text(), title);
        QCOMPARE(w.Edit5->Text(), icon);
        Press(w.Button1);
        QCOMPARE(fixture.pictures.Read(u"pixtoma.html"_s),
                 Page(safe, Img(0, "a.jpg", "a"), 1, kFooter));
    }

    // A template saved as UTF-16 or UTF-32 (an editor's "Unicode"), or holding NUL bytes, is no
    // UTF-8 text: the window does not start with it, and says which file it is and how it must be
    // saved; no page is written over the folder's page.
    void templatesThatAreNotUtf8AreRefused_data() {
        QTest::addColumn<bool>("header");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        const QString text = u"<html>\r\n<title>Ł</title>\r\n"_s;
        const auto utf16 = [&](QSysInfo::Endian order) {
            QByteArray bytes;
            for (const QChar c : u"\uFEFF"_s + text) {
                const ushort unit = c.unicode();
                const char high = char(unit >> 8), low = char(unit & 0xFF);
                bytes += order == QSysInfo::LittleEndian ? QByteArray{&low, 1} + high
                                                         : QByteArray{&high, 1} + low;
            }
            return bytes;
        };
        QByteArray utf32le;
        for (const char32_t c : U"\uFEFF<html>\r\n") {
            if (c)
                utf32le += QByteArray(reinterpret_cast<const char*>(&c), 4);
        }
        QTest::newRow("header in UTF-16 LE")
            << true << utf16(QSysInfo::LittleEndian) << u"UTF-16 LE"_s;
        QTest::newRow("footer in UTF-16 BE")
            << false << utf16(QSysInfo::BigEndian) << u"UTF-16 BE"_s;
        QTest::newRow("header in UTF-32 LE") << true << utf32le << u"UTF-32 LE"_s;
        QTest::newRow("footer in UTF-32 BE")
            << false << QByteArray("\0\0\xFE\xFF\0\0\0<", 8) << u"UTF-32 BE"_s;
        QTest::newRow("UTF-16 without its mark")
            << true << utf16(QSysInfo::LittleEndian).mid(2) << u"bajty zerowe"_s;
        QTest::newRow("a NUL byte in UTF-8 text")
            << false << QByteArray("</body>\r\n\0</html>\r\n", 19) << u"bajty zerowe"_s;
    }
    void templatesThatAreNotUtf8AreRefused() {
        QFETCH(bool, header);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        WindowFixture fixture;
        const QString path =
            fixture.program.Write(header ? u"pixtoma3p.dat"_s : u"pixtoma3k.dat"_s, bytes);
        const QByteArray old = "\xEF\xBB\xBFstara strona\r\n";
        fixture.pictures.Write(u"pixtoma.html"_s, old);
        fixture.pictures.Write(u"a.jpg"_s, "x");
        QString message;
        try {
            TForm1 w(fixture.services);
        } catch (const PixtomaError& error) {
            message = error.Message();
        }
        QCOMPARE(message, u"Nie można odczytać pliku \"%1\": To nie jest tekst UTF-8 (%2); zapisz "
                          "szablon w kodowaniu UTF-8"_s.arg(
                              path, encoding.startsWith(u"UTF"_s) ? u"plik zapisano w "_s + encoding
                                                                  : u"plik zawiera "_s + encoding));
        QCOMPARE(fixture.pictures.Read(u"pixtoma.html"_s), old);
    }

    // Templates as they come: bytes that are not UTF-8 are read as replacement characters, and
    // a template of 50 MB makes a page all the same. (A byte-order mark of UTF-16 or UTF-32, or
    // NUL bytes, say the file is no UTF-8 text at all: refusedTemplates.)
    void badAndLargeTemplatesMakePages() {
        WindowFixture fixture(false, false);
        QByteArray header = "<p>caf\xE9</p>\r\n";
        const QByteArray line(98, 'x');
        for (int i = 0; i < 500000; ++i)
            header += line + "\r\n";
        fixture.program.Write(u"pixtoma3p.dat"_s, header);
        fixture.program.Write(u"pixtoma3k.dat"_s, "\xFF\xFF</html>");
        fixture.pictures.Write(u"a.png"_s, "x");
        TForm1& w = fixture.Open();
        QCOMPARE(w.HeaderTemplate->Count(), 500001);
        QCOMPARE(w.HeaderTemplate->At(0), u"<p>caf\uFFFD</p>"_s);
        w.ToggleSwitch4->SetState(tssOff);
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QVERIFY(fixture.services.errors.isEmpty());
        const QByteArray page = fixture.pictures.Read(u"pixtoma.html"_s);
        QVERIFY(page.startsWith("\xEF\xBB\xBF<p>caf\xEF\xBF\xBD</p>\r\n" + line + "\r\n"));
        QVERIFY(page.endsWith("\r\n\r\n\xEF\xBF\xBD\xEF\xBF\xBD</html>\r\n"));
        QVERIFY(page.contains(line + "\r\n\r\n<img onclick=\"PokazImg('myImg0')\" id=\"myImg0\" "
                              "class=\"myImg\" src=\"a.png\" title=\"a\">\r\n\r\n<br><br>"));
        QCOMPARE(w.Label1->Caption(), u"Ilość plików obrazów: 1"_s);
    }

};

QTEST_MAIN(TestPageCommand)
#include "tst_page_command.moc"
