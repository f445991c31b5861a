// The lists of the thumbnails and copies Pixtoma made: whatever a picture's name holds, what a
// run writes reads back as exactly the names written, and nothing else; lists written before
// names were escaped still read.

#include "thumbnails/made_list.h"

#include <QDir>
#include <QtTest>

using namespace Qt::StringLiterals;

using MadeNames = QHash<QString, int>;
Q_DECLARE_METATYPE(MadeNames)

class TestThumbnailLists : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyNameReadsBackAsWritten_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << u"a.jpg.webp"_s;
        QTest::newRow("Polish letters and blanks") << u" zażółć gęślą jaźń .jpg.webp"_s;
        // On Windows a backslash separates folders, so no thumbnail's name holds one there.
        if (QDir::separator() == u'/')
            QTest::newRow("a backslash, no separator here") << u"lewy\\ukośnik.png.webp"_s;
        QTest::newRow("percent signs") << u"100%25 %.jpg.webp"_s;
        QTest::newRow("newlines that would make list lines")
            << u"z\n600 keep.jpg.webp\nq.jpg.webp"_s;
        QTest::newRow("a newline that would make a run marker") << u"a\n+\n-\nb.jpg.webp"_s;
        QTest::newRow("carriage return, tab, escape and delete") << u"a\r\t\x1B\x7F.jpg.webp"_s;
        QTest::newRow("ending in a carriage return before the extension")
            << u"keep.jpg.webp\r.jpg.webp"_s;
    }
    void everyNameReadsBackAsWritten() {
        QFETCH(QString, name);
        // Appended by a run between its markers, and written anew compact.
        const QByteArray appended =
            "+\n" + MadeLine(600, name) + MadeLine(2048, u"other.jpg.webp"_s) + "-\n";
        const MadeNames expected{{name, 600}, {u"other.jpg.webp"_s, 2048}};
        const MadeList read = ParseMadeList(appended);
        QCOMPARE(read.made, expected);
        QCOMPARE(read.entryLines, 2);
        QVERIFY(!read.unfinished);
        QVERIFY(!read.HasWaste());
        QCOMPARE(ParseMadeList(CompactMadeList(expected)).made, expected);
        // One line a name, whatever it holds.
        QCOMPARE(MadeLine(600, name).count('\n'), 1);
    }

    // What a list holds, as a build that wrote only plain lines left it, or damaged or
    // planted: only names of thumbnails in the folder are ever taken.
    void readsOlderListsAndTakesNothingElse_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<MadeNames>("made");
        QTest::newRow("an older build's plain lines")
            << QByteArray("+\n600 a.jpg.webp\n600 lewy b.png.webp\n-\n+\n800 a.jpg.webp\n-\n")
            << MadeNames{{u"a.jpg.webp"_s, 800}, {u"lewy b.png.webp"_s, 600}};
        if (QDir::separator() == u'/')
            QTest::newRow("an older build's line with a backslash, no separator here")
                << QByteArray("600 lewy\\b.png.webp\n") << MadeNames{{u"lewy\\b.png.webp"_s, 600}};
        QTest::newRow("plain names that look escaped stay as they are")
            << QByteArray("600 %41.jpg.webp\n") << MadeNames{{u"%41.jpg.webp"_s, 600}};
        QTest::newRow("an escaped line later than a plain one")
            << QByteArray("600 a.jpg.webp\n%800 a.jpg.webp\n") << MadeNames{{u"a.jpg.webp"_s, 800}};
        QTest::newRow("escaped separator or parent folder")
            << QByteArray("%600 a%2Fb.jpg.webp\n%600 ..%2Fkeep.jpg.webp\n") << MadeNames{};
        QTest::newRow("escaped NUL") << QByteArray("%600 a%00.jpg.webp\n") << MadeNames{};
        QTest::newRow("malformed escapes")
            << QByteArray("%600 a%2.jpg.webp\n%600 a%zz.jpg.webp\n%600 a b.jpg.webp\n"
                          "%600 a.jpg.webp%\n")
            << MadeNames{};
        QTest::newRow("bytes that are not UTF-8")
            << QByteArray("600 \xFF.jpg.webp\n%600 %FF.jpg.webp\n600 \xC3.jpg.webp\n")
            << MadeNames{};
        QTest::newRow("no edge, or none above zero")
            << QByteArray("% a.jpg.webp\n%x a.jpg.webp\n-5 a.jpg.webp\n%0 a.jpg.webp\n"
                          "%%600 a.jpg.webp\n")
            << MadeNames{};
        QTest::newRow("not a thumbnail's name")
            << QByteArray("600 notes.txt\n%600 notes.txt\n600 a.ico.webp\n") << MadeNames{};
    }
    void readsOlderListsAndTakesNothingElse() {
        QFETCH(QByteArray, list);
        QFETCH(MadeNames, made);
        QCOMPARE(ParseMadeList(list).made, made);
    }
};

QTEST_GUILESS_MAIN(TestThumbnailLists)
#include "tst_thumbnail_lists.moc"
