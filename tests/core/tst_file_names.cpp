#include "browse/file_names.h"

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
        QTest::newRow("an overlong slash") << QByteArray("a\xC0\xAF"
                                                         "b")
                                           << QString();
        QTest::newRow("an encoded surrogate") << QByteArray("\xED\xA0\x80.png") << QString();
        QTest::newRow("Latin-1") << QByteArray("caf\xE9.png") << QString();
    }
    void namesAreTextOnlyWhenTheTextIsExactlyTheirBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        const std::optional<QString> decoded = DecodeFileName(bytes);
        QCOMPARE(decoded.has_value(), !name.isNull());
        if (decoded) {
            QCOMPARE(*decoded, name);
            QCOMPARE(decoded->toUtf8(), bytes);
        }
    }
};

QTEST_GUILESS_MAIN(TestFileNames)
#include "tst_file_names.moc"
