/*
 * Tests LineList, a list of text lines, from file bytes to lines and back. Reading must accept CR
 * LF, lone LF and lone CR, drop one byte-order mark at the start and replace text that is not
 * UTF-8; writing must give one fixed form, a byte-order mark and CR LF after every line. The
 * remaining tests cover lines shared between lists, the marker test, and errors, which must arrive
 * as PixtomaError and leave an earlier file as it was. Tests that need files make their own
 * TempFolder.
 */
#include "files/error.h"
#include "support/file_size_limit.h"
#include "support/plain_reading.h"
#include "support/temp_folder.h"
#include "templates/line_list.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QtTest>

#include <cstring>

class TestLineList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsEveryLineForm_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        const QStringList ab = {u"a"_s, u"b"_s};
        // The literals break off after the byte-order mark because a hex escape would take in the
        // a that follows, itself a hex digit.
        QTest::newRow("CR LF with byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                                  "a\r\nb\r\n")
                                                    << ab;
        QTest::newRow("CR LF without byte-order mark") << QByteArray("a\r\nb\r\n") << ab;
        QTest::newRow("lone LF") << QByteArray("a\nb\n") << ab;
        QTest::newRow("lone CR") << QByteArray("\xEF\xBB\xBF"
                                               "a\rb\r")
                                 << ab;
        QTest::newRow("last line without an end") << QByteArray("a\r\nb") << ab;
        // a ends at the lone CR, the CR LF after it ends an empty line, b ends at the first LF and
        // the second LF ends another empty line; c needs no end.
        QTest::newRow("mixed ends, empty lines kept")
            << QByteArray("a\r\r\nb\n\nc") << QStringList{u"a"_s, u""_s, u"b"_s, u""_s, u"c"_s};
        // LF followed by CR is two line ends, unlike CR followed by LF, so an empty line stands
        // between a and b.
        QTest::newRow("CR then LF then CR LF")
            << QByteArray("a\n\rb\r\n") << QStringList{u"a"_s, u""_s, u"b"_s};
        QTest::newRow("empty file") << QByteArray() << QStringList();
        QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << QStringList();
        QTest::newRow("one empty line") << QByteArray("\r\n") << QStringList{QString()};
        QTest::newRow("byte-order mark only at the start") << QByteArray("a\r\n\xEF\xBB\xBF"
                                                                         "b")
                                                           << QStringList{u"a"_s, u"\uFEFFb"_s};
        QTest::newRow("Polish letters") << QByteArray("\xEF\xBB\xBF"
                                                      "Zoom Wy\xC5\x82\xC4\x85"
                                                      "czony\r\n")
                                        << QStringList{u"Zoom Wyłączony"_s};
        // The byte C3 opens a two-byte sequence that the CR cuts short: it becomes one U+FFFD, and
        // the CR LF still ends the line.
        QTest::newRow("invalid UTF-8 becomes replacement characters")
            << QByteArray("a\xFF"
                          "b\r\nc\xC3\r\n")
            << QStringList{u"a\uFFFDb"_s, u"c\uFFFD"_s};
    }
    void readsEveryLineForm() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        TempFolder folder;
        LineList list;
        // This line must be gone after the load: LoadFromFile replaces what the list held and does
        // not append.
        list.Add(u"left over from before");
        list.LoadFromFile(folder.Write(u"t.dat"_s, bytes));
        QCOMPARE(list.ToStrings(), lines);
        QCOMPARE(list.Count(), lines.size());
    }

    // Long and mixed inputs against a plain reading of the same rules: every way of ending a
    // line, at every place relative to the blocks the reader scans, with and without text
    // that is not UTF-8.
    void readsLongMixedInputsAsThePlainRulesSay() {
        // A fixed seed draws the same inputs on every run, so a failing round can be repeated.
        QRandomGenerator random(20261215);
        const QList<QByteArray> wellFormed = {"a", "line of text ", "\xC4\x85", "\xF0\x9F\x98\x80",
                                              "\r\n"};
        const QList<QByteArray> loneEnds = {"\r", "\n"};
        const QList<QByteArray> notUtf8 = {"\xFF", "\xC4", "\x85"};
        // The choices by remainder repeat after 60 rounds, which 2, 3, 4 and 5 all divide, so 900
        // rounds go through the pattern 15 times with other random pieces.
        for (int round = 0; round < 900; ++round) {
            QList<QByteArray> pieces = wellFormed;
            if (round % 3 == 0)
                pieces += loneEnds;
            if (round % 4 == 0)
                pieces += notUtf8;
            QByteArray bytes = round % 5 == 0 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
            const int count = random.bounded(80);
            for (int i = 0; i < count; ++i)
                bytes += pieces.at(random.bounded(pieces.size()));
            // Ending in CR LF, as every file this program writes does, takes the quick path.
            if (round % 2 == 0)
                bytes += "\r\n";
            LineList list;
            list.SetFileBytes(bytes);
            const QStringList expected = PlainReading(bytes);
            QCOMPARE(list.ToStrings(), expected);
            // Written back, bytes that were not UTF-8 are replacement characters for good.
            QCOMPARE(list.ToFileBytes(), LineList::FromStrings(expected).ToFileBytes());
        }
    }

    void writesByteOrderMarkAndCrLfAfterEveryLine_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a and b") << QStringList{u"a"_s, u"b"_s}
                                 << QByteArray("\xEF\xBB\xBF"
                                               "a\r\nb\r\n");
        // Even an empty list writes the byte-order mark, and reading that back gives no lines, as
        // the row "byte-order mark alone" shows.
        QTest::newRow("no lines") << QStringList() << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("empty lines")
            << QStringList{QString(), QString()} << QByteArray("\xEF\xBB\xBF\r\n\r\n");
        QTest::newRow("Polish text as UTF-8") << QStringList{u"Plików obrazów"_s}
                                              << QByteArray("\xEF\xBB\xBF"
                                                            "Plik\xC3\xB3w obraz\xC3\xB3w\r\n");
    }
    void writesByteOrderMarkAndCrLfAfterEveryLine() {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        TempFolder folder;
        LineList::FromStrings(lines).SaveToFile(folder.FilePath(u"out.dat"_s));
        QCOMPARE(folder.Read(u"out.dat"_s), bytes);
    }

    // Lines shared from other lists, deleted or replaced must still be written in their own
    // order with nothing of the others' bytes in between.
    void sharedLinesKeepTheirOrder() {
        TempFolder folder;
        LineList header;
        header.LoadFromFile(folder.Write(u"h.dat"_s, QByteArray("h1\nh2\n")));
        LineList page;
        // Step by step: h1 h2, then mine, then h1 again; Delete(1) takes out h2, and last closes
        // the list.
        page.AddAll(header);
        page.Add(u"mine");
        page.AddFrom(header, 0);
        page.Delete(1);
        page.Add(u"last");
        QCOMPARE(page.ToStrings(), (QStringList{u"h1"_s, u"mine"_s, u"h1"_s, u"last"_s}));
        page.SaveToFile(folder.FilePath(u"p.dat"_s));
        QCOMPARE(folder.Read(u"p.dat"_s), FileForm({"h1", "mine", "h1", "last"}));
        QCOMPARE(header.ToStrings(), (QStringList{u"h1"_s, u"h2"_s}));
        // The list is added to itself: it must take the four lines it held at the start and not
        // chase its own growing end.
        page.AddAll(page);
        QCOMPARE(page.Count(), 8);
        QCOMPARE(page.At(7), u"last"_s);
    }

    // Lines added one by one and through an appender, mixed, across many growths of the
    // list's buffer: the file form holds them all, in order.
    void linesAddedEitherWayKeepTheirOrder() {
        LineList list;
        QByteArray expected;
        for (int i = 0; i < 3000; ++i) {
            // The repeat count runs from 1 to 7, so lines differ in length: 2999 % 7 is 3, and the
            // last line is 2999 four times over, 16 bytes.
            const QByteArray line = QByteArray::number(i).repeated(i % 7 + 1);
            if (i % 2 == 0) {
                list.Add(QString::fromLatin1(line));
            } else {
                // The appender lives in this block alone and is gone before the next round calls
                // Add on the same list.
                LineList::Appender appender(list);
                // AddUtf8 gets the room needed in bytes and a function that writes at `at` and
                // returns the place after its last byte.
                appender.AddUtf8(line.size(), [&](char* at) {
                    std::memcpy(at, line.constData(), size_t(line.size()));
                    return at + line.size();
                });
            }
            expected += line + "\r\n";
        }
        QCOMPARE(list.ToFileBytes(), "\xEF\xBB\xBF" + expected);
        QCOMPARE(list.At(2999),
                 QString::fromLatin1(QByteArray::number(2999).repeated(2999 % 7 + 1)));
    }

    void fileThisProgramWroteReadsBackUnchanged() {
        TempFolder folder;
        const QByteArray bytes =
            FileForm({"<html>", "", "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", "</html>"});
        LineList list;
        list.LoadFromFile(folder.Write(u"a.html"_s, bytes));
        list.SaveToFile(folder.FilePath(u"b.html"_s));
        QCOMPARE(folder.Read(u"b.html"_s), bytes);
    }

    void markerTestComparesFromTheFirstColumn_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("matches");
        QTest::newRow("exact") << u"<title>"_s << true;
        QTest::newRow("with text after") << u"<title>Lato</title>"_s << true;
        // A line shorter than the marker cannot match, and the comparison must not run past its
        // end.
        QTest::newRow("shorter than the marker") << u"<titl"_s << false;
        QTest::newRow("indented by a blank") << u" <title>"_s << false;
        QTest::newRow("indented by a tab") << u"\t<title>"_s << false;
        QTest::newRow("other case") << u"<TITLE>"_s << false;
    }
    void markerTestComparesFromTheFirstColumn() {
        QFETCH(QString, line);
        QFETCH(bool, matches);
        QCOMPARE(LineList::FromStrings({line}).LineStartsWith(0, "<title>"), matches);
    }

    void missingFileIsAnError() {
        TempFolder folder;
        LineList list;
        QVERIFY_THROWS_EXCEPTION(PixtomaError, list.LoadFromFile(folder.FilePath(u"none"_s)));
    }

    // A save that fails half-way (here: the file size limit, which binds root too) leaves
    // the file that was there whole and no half-written file beside it.
    void failedSaveKeepsThePreviousFile() {
#ifdef Q_OS_UNIX
        TempFolder folder;
        const QByteArray before = FileForm({"old"});
        folder.Write(u"page.html"_s, before);
        QStringList big;
        // Each line takes 23 bytes and CR LF, so the file form is 3 + 2000 * 25 = 50,003 bytes,
        // far beyond the limit of 4096 set below.
        for (int i = 0; i < 2000; ++i)
            big.append(u"<img src=\"picture.jpg\">"_s);
        bool threw = false;
        {
            // The extra block ends the limit's life before the checks, which read the folder
            // again.
            FileSizeLimit limit(4096);
            try {
                LineList::FromStrings(big).SaveToFile(folder.FilePath(u"page.html"_s));
            } catch (const PixtomaError& error) {
                threw = true;
                QVERIFY(error.Message().contains(u"page.html"_s));
            }
        }
        QVERIFY(threw);
        QCOMPARE(folder.Read(u"page.html"_s), before);
        // Hidden is asked for so that a temporary file left under a dot name would show up here
        // too.
        QCOMPARE(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{u"page.html"_s});
#else
        QSKIP("needs a file size limit");
#endif
    }

    void saveIntoMissingFolderIsAnError() {
        TempFolder folder;
        // Neither no nor no/such exists: saving does not make folders but throws.
        QVERIFY_THROWS_EXCEPTION(PixtomaError, LineList::FromStrings({u"a"_s}).SaveToFile(
                                                   folder.FilePath(u"no/such/page.html"_s)));
    }
};

QTEST_GUILESS_MAIN(TestLineList)
#include "tst_line_list.moc"
