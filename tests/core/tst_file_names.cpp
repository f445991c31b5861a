/*
 * Tests how the raw bytes of file names become text and how a folder's names are kept together in
 * a NameList. The decoding test runs once for every row of its data function, where a null name
 * marks bytes that must be refused. The list test needs no files: it adds names through Append and
 * AppendLatin1, reads them back by index, by search and by iteration, and checks that a changed
 * copy stays separate.
 */
#include "names/file_names.h"
#include "names/name_list.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestFileNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A name is text only when the text is exactly its bytes again; anything else would name
    // another file, or none.
    void namesAreTextOnlyWhenTheTextIsExactlyTheirBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name"); // null: no text can name it
        QTest::newRow("plain") << QByteArray("IMG_2.jpg") << u"IMG_2.jpg"_s;
        QTest::newRow("control characters and DEL")
            << QByteArray("\x01tab\tend\x7F") << u"\x01tab\tend\x7F"_s;
        // The literal is split because a hex escape takes in every hex digit after it: \xB9
        // followed directly by d would be read as \xB9d.
        QTest::newRow("Polish letters") << QByteArray("\xC5\xB9"
                                                      "d\xC5\xBA"
                                                      "b\xC5\x82o.png")
                                        << u"Źdźbło.png"_s;
        QTest::newRow("a leading U+FEFF is kept") << QByteArray("\xEF\xBB\xBF"
                                                                "a.png")
                                                  << u"\uFEFFa.png"_s;
        QTest::newRow("nothing but U+FEFF") << QByteArray("\xEF\xBB\xBF") << u"\uFEFF"_s;
        QTest::newRow("leading and trailing blanks") << QByteArray(" b.png ") << u" b.png "_s;
        QTest::newRow("outside the basic plane")
            << QByteArray("\xF0\x9F\x98\x80.png") << u"\U0001F600.png"_s;
        QTest::newRow("a byte that is never UTF-8") << QByteArray("d\xFF.png") << QString();
        QTest::newRow("a sequence cut short") << QByteArray("e\xC5.jpg") << QString();
        QTest::newRow("a sequence cut short at the end") << QByteArray("e\xE2\x82") << QString();
        // C0 AF is a two-byte spelling of the slash, 0x2F, which UTF-8 allows in one byte only;
        // accepting it would give a text that encodes back to other bytes.
        QTest::newRow("an overlong slash") << QByteArray("a\xC0\xAF"
                                                         "b")
                                           << QString();
        // ED A0 80 spells U+D800, half of a surrogate pair, which is not a character UTF-8 may
        // encode.
        QTest::newRow("an encoded surrogate") << QByteArray("\xED\xA0\x80.png") << QString();
        QTest::newRow("Latin-1") << QByteArray("caf\xE9.png") << QString();
    }
    void namesAreTextOnlyWhenTheTextIsExactlyTheirBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        const std::optional<QString> decoded = DecodeFileName(bytes);
        // The null QString marks a refusal, so a row whose expected text is empty must not be
        // written as QString().
        QCOMPARE(decoded.has_value(), !name.isNull());
        if (decoded) {
            QCOMPARE(*decoded, name);
            QCOMPARE(decoded->toUtf8(), bytes);
        }
    }

    // The names of a folder in one block: every name reads back as it went in, whichever way
    // it was added and however often the block grew, and a copy that changes leaves the list
    // it was copied from alone.
    void nameListGivesBackWhatWasAdded() {
        const QStringList names = {u"IMG_2.jpg"_s, QString(), u"Źdźbło.png"_s, u"\uFEFFa.png"_s,
                                   u"\U0001F600.png"_s, u" b.png "_s};
        NameList list;
        for (const QString& name : names)
            list.Append(name);
        list.AppendLatin1("caf\xE9.png");
        QCOMPARE(list.size(), names.size() + 1);
        QCOMPARE(list.ToStringList(), names + QStringList{u"café.png"_s});
        QCOMPARE(list.indexOf(u"Źdźbło.png"), 2);
        // The null QString added second is found by an empty text: the search does not tell null
        // from empty.
        QCOMPARE(list.indexOf(u""), 1);
        QCOMPARE(list.indexOf(u"zdzblo.png"), -1);
        QCOMPARE(list.last(), u"café.png");
        QCOMPARE(NameList(names).ToStringList(), names);
        QVERIFY(NameList(names) == NameList(names));
        QVERIFY(NameList(names) != list);

        NameList copy = list;
        copy.Append(u"late.jpg");
        QCOMPARE(list.size(), names.size() + 1);
        QCOMPARE(copy.last(), u"late.jpg");
        QCOMPARE(copy.at(2), u"Źdźbło.png");

        // Enough names that the block moves several times as it grows.
        NameList many;
        QStringList expected;
        for (int i = 0; i < 50000; ++i) {
            expected.append(u"scan %1 ż.png"_s.arg(i));
            if (i % 2)
                many.Append(expected.last());
            else
                many.AppendLatin1(QByteArray("scan ") + QByteArray::number(i) + " \xBF.png");
        }
        // The even names went in as Latin-1, where byte BF is ¿, while `expected` still holds them
        // with ż: place 2 changes from "scan 2 ż.png" to "scan 2 ¿.png".
        for (int i = 0; i < 50000; i += 2)
            expected[i] = u"scan %1 ¿.png"_s.arg(i);
        QStringList seen;
        for (const QStringView name : many)
            seen.append(name.toString());
        QCOMPARE(seen, expected);
    }
};

QTEST_GUILESS_MAIN(TestFileNames)
#include "tst_file_names.moc"
