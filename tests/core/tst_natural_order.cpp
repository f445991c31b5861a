/*
 * Tests the order in which names are sorted: Polish letters in their own places, numbers by value,
 * case and accents only between otherwise equal names, and a last rule that tells apart names the
 * others hold equal. The first table fixes NaturalCompare pair by pair; later tests hold
 * SortNatural to it on generated names, whatever order they come in, and on NameList as well as
 * QStringList. The sort must also not follow the locale, so one test changes Qt's and ICU's
 * process-wide defaults, which are set again afterwards.
 */
#include "names/natural_order.h"

#include <QLocale>
#include <QTest>

#include <algorithm>
#include <random>
#include <thread>

#include <unicode/uloc.h>

using namespace Qt::StringLiterals;

class TestNaturalOrder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function and data row, also a failed one, so a changed default locale
    // does not reach the next. It covers Qt's default alone; ICU's is set again inside the test
    // that changes it.
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void compare_data();
    void compare();
    void sortIsTheSameInEveryLocale_data();
    void sortIsTheSameInEveryLocale();
    void sortGivesOneOrderWhateverTheInput_data();
    void sortGivesOneOrderWhateverTheInput();
    void sortTakesTextsOfAnyLength();
    void sortOfPlainAsciiNamesAgreesWithCompare();
};

void TestNaturalOrder::compare_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // The sign of NaturalCompare(a, b): -1 when a comes first, 1 when b does, 0 for the same text.
    QTest::addColumn<int>("expected");

    // Polish letters: each one after its plain letter, before the next letter.
    QTest::newRow("Ł after L") << u"Lublin"_s << u"Łódź"_s << -1;
    QTest::newRow("Ł before M") << u"Łódź – rynek"_s << u"Mława"_s << -1;
    QTest::newRow("Ś after S, whatever follows") << u"szary"_s << u"średnie"_s << -1;
    QTest::newRow("Ż after Z") << u"zrzut ekranu"_s << u"żółw"_s << -1;
    QTest::newRow("Ź before Ż") << u"źródło"_s << u"żaba"_s << -1;
    // ą is a letter of its own after a, so the second letter decides and b against m is never
    // reached.
    QTest::newRow("Ą after A") << u"ząb"_s << u"zamek"_s << 1;
    QTest::newRow("Ó after O") << u"ów"_s << u"oz"_s << 1;
    QTest::newRow("Ę after E, before F") << u"ęf"_s << u"fa"_s << -1;
    // Case and accents matter only where the letters are the same.
    QTest::newRow("case ignored") << u"a.jpg"_s << u"B.jpg"_s << -1;
    QTest::newRow("case of a Polish letter ignored") << u"Łódź"_s << u"łódka"_s << 1;
    // é counts as e until all letters have been compared, so the third letter decides, e before f;
    // é is no letter of its own here, as ą is above.
    QTest::newRow("accent ignored before later letters") << u"été"_s << u"etf"_s << -1;
    QTest::newRow("accent decides between equal letters") << u"été"_s << u"ete"_s << 1;
    QTest::newRow("accent decides before case") << u"Ete"_s << u"été"_s << -1;
    QTest::newRow("case decides last, capitals first") << u"a"_s << u"A"_s << 1;
    // Numbers by value.
    QTest::newRow("numbers by value") << u"IMG_2.jpg"_s << u"IMG_10.jpg"_s << -1;
    QTest::newRow("numbers after a space") << u"x 9"_s << u"x 10"_s << -1;
    QTest::newRow("several numbers") << u"v1.10.2"_s << u"v1.9.30"_s << 1;
    QTest::newRow("numbers longer than 64 bits")
        << u"n99999999999999999999999"_s << u"n100000000000000000000000"_s << -1;
    QTest::newRow("long numbers equal up to the last digit")
        << u"n123456789012345678901234567890"_s << u"n123456789012345678901234567891"_s << -1;
    QTest::newRow("leading zeros do not change the value") << u"IMG_0010"_s << u"IMG_9"_s << 1;
    // U+0663 is the Arabic-Indic digit three, and 3 is less than 10.
    QTest::newRow("digits of other scripts by value too") << u"x\u0663"_s << u"x10"_s << -1;
    // Mixed.
    QTest::newRow("number decides before case") << u"img_10.jpg"_s << u"IMG_9.jpg"_s << 1;
    QTest::newRow("number decides before a Polish letter's case")
        << u"Łódź 2"_s << u"łódź 10"_s << -1;
    QTest::newRow("Polish letter decides before a number") << u"Łąka 1"_s << u"Laka 2"_s << 1;
    QTest::newRow("prefix first") << u"photo"_s << u"photo1"_s << -1;
    QTest::newRow("punctuation before digits") << u"a.jpg"_s << u"a1.jpg"_s << -1;
    QTest::newRow("digits before letters") << u"a1"_s << u"ab"_s << -1;
    // Names the rules hold equal still differ: the shorter first, then the code units.
    QTest::newRow("fewer leading zeros first") << u"007"_s << u"7"_s << 1;
    QTest::newRow("zero itself") << u"0"_s << u"00"_s << -1;
    // Both are four units long and equal number by number, 1 and 2, so the first code unit
    // decides: 1 comes after 0.
    QTest::newRow("same length, code units decide") << u"1-02"_s << u"01-2"_s << 1;
    // The decomposed form is two code units and the composed one a single unit, so the shorter
    // comes first.
    QTest::newRow("composed accent before the decomposed one") << u"e\u0301"_s << u"\u00e9"_s << 1;
    QTest::newRow("equal") << u"IMG_0001.JPG"_s << u"IMG_0001.JPG"_s << 0;
    QTest::newRow("empty") << QString() << u"a"_s << -1;
}

void TestNaturalOrder::compare() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    QCOMPARE(sign(NaturalCompare(a, b)), expected);
    // Swapping the arguments must turn the sign around; a sort cannot give a dependable result
    // with an order that lacks this.
    QCOMPARE(sign(NaturalCompare(b, a)), -expected);
}

void TestNaturalOrder::sortIsTheSameInEveryLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QByteArray>("icuLocale");
    QTest::newRow("C") << QLocale::c() << QByteArray("en_US_POSIX");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QByteArray("de_DE");
    QTest::newRow("Polish") << QLocale(QLocale::Polish, QLocale::Poland) << QByteArray("pl_PL");
    QTest::newRow("Swedish") << QLocale(QLocale::Swedish, QLocale::Sweden) << QByteArray("sv_SE");
}

void TestNaturalOrder::sortIsTheSameInEveryLocale() {
    QFETCH(QLocale, locale);
    QFETCH(QByteArray, icuLocale);
    // The test itself runs under LC_ALL=C.UTF-8. Qt's and ICU's default locales are changed as
    // well, and the sort runs on a fresh thread, which sets its collation up anew.
    QLocale::setDefault(locale);
    // ICU functions do nothing when handed a status that already holds an error, so it is reset
    // before each call.
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault(icuLocale.constData(), &status);
    QVERIFY(U_SUCCESS(status));
    QStringList names = {u"żółw.jpg"_s,    u"IMG_10.jpg"_s,       u"szary.png"_s, u"img_2.jpg"_s,
                         u"Lublin.jpg"_s,  u"zrzut ekranu.jpg"_s, u"IMG_1.jpg"_s, u"źródło.png"_s,
                         u"średnie.png"_s, u"Łódź – rynek.jpg"_s, u"Ala.jpg"_s,   u"ąb.jpg"_s};
    // `names` is captured by reference; the join ends the thread before the list is read below.
    std::thread([&names] { SortNatural(names); }).join();
    // ICU's default is set again before the comparison, because a failing QCOMPARE returns at once
    // and would leave the row's locale in place for later tests.
    status = U_ZERO_ERROR;
    uloc_setDefault("en_US_POSIX", &status);
    // Taking ź for a z with an accent would put źródło before zrzut, since o comes before z; here
    // ź and ż follow all of z.
    const QStringList expected = {u"Ala.jpg"_s,          u"ąb.jpg"_s,     u"IMG_1.jpg"_s,
                                  u"img_2.jpg"_s,        u"IMG_10.jpg"_s, u"Lublin.jpg"_s,
                                  u"Łódź – rynek.jpg"_s, u"szary.png"_s,  u"średnie.png"_s,
                                  u"zrzut ekranu.jpg"_s, u"źródło.png"_s, u"żółw.jpg"_s};
    QCOMPARE(names, expected);
}

void TestNaturalOrder::sortGivesOneOrderWhateverTheInput_data() {
    // Every name of a row begins with its text, as in a folder a camera or scanner filled.
    QTest::addColumn<QString>("beginning");
    QTest::addColumn<int>("rounds"); // two names a round
    QTest::newRow("names of many kinds") << QString() << 2000;
    QTest::newRow("all with one long beginning") << u"scan_2024-05-17_"_s << 2000;
    // The shared text ends inside a number: adding 5 and 05 gives IMG_15 and IMG_105, which differ
    // in value although the added numbers are equal.
    QTest::newRow("all beginning with a number's first digit") << u"IMG_1"_s << 2000;
    // The stem U+0301 right after this e turns it into é, so the last letter of the shared text
    // changes with what follows.
    QTest::newRow("all beginning with a letter an accent may follow") << u"x_e"_s << 2000;
    QTest::newRow("all beginning with a Polish letter") << u"Łódź "_s << 2000;
    QTest::newRow("a large folder") << QString() << 15000;
}

void TestNaturalOrder::sortGivesOneOrderWhateverTheInput() {
    // Names that look alike to the eye (case, leading zeros, numbers of any size): the sort
    // must agree with NaturalCompare and must not depend on the order they came in.
    QFETCH(QString, beginning);
    QFETCH(int, rounds);
    QStringList names;
    std::mt19937 random(20240601);
    const QString stems[] = {QString(),
                             u"\u0301"_s,
                             u"img"_s,
                             u"IMG"_s,
                             u"Img"_s,
                             u"img "_s,
                             u"\u00e9t\u00e9"_s,
                             u"łąka"_s,
                             u"Łąka"_s,
                             u"laka"_s,
                             u"e\u0301t\u00e9"_s,
                             u"scan_2024-05-17_archiwum_rodzinne_"_s,
                             u"Scan_2024-05-17_archiwum_"_s};
    for (int i = 0; i < rounds; ++i) {
        const QString& stem = stems[random() % std::size(stems)];
        // Numbers stay below rounds / 50, which is 40 for 2000 rounds, so names differing in case
        // or leading zeros alone come up often. Fewer than 50 rounds would make the divisor zero.
        const QString number = QString::number(random() % (rounds / 50));
        const QString zeros(int(random() % 3), u'0');
        names.append(beginning + stem + zeros + number + (random() % 2 ? u".jpg"_s : u".JPG"_s));
        names.append(beginning + zeros + number + stem);
    }
    names.append(beginning + u"img99999999999999999999999999.jpg"_s);
    // The shared text by itself, a prefix of the other names and in two rows the empty text.
    names.append(beginning);
    // Two equal names compare as 0, which the strict check below would report as out of order.
    names.removeDuplicates();

    QStringList first = names;
    SortNatural(first);
    for (qsizetype i = 1; i < first.size(); ++i) {
        if (NaturalCompare(first[i - 1], first[i]) >= 0)
            QFAIL(qPrintable(u"out of order: \"%1\" before \"%2\""_s.arg(first[i - 1], first[i])));
    }
    for (int round = 0; round < 5; ++round) {
        std::shuffle(names.begin(), names.end(), random);
        QStringList again = names;
        SortNatural(again);
        QCOMPARE(again, first);
    }
    // A folder's names as the file list holds them sort the same, and sorting a copy leaves
    // the list it shares its names with as it was.
    const NameList unsorted(names);
    NameList block = unsorted;
    SortNatural(block);
    QCOMPARE(block.ToStringList(), first);
    QCOMPARE(unsorted.ToStringList(), names);
}

void TestNaturalOrder::sortTakesTextsOfAnyLength() {
    // Texts far longer than any file name, whose sort keys outgrow what the quick path keeps.
    const QString longText(70000, u'k');
    // The deciding parts stand at both ends: the first letter, and a number after 70,000 equal
    // letters. 2 goes before 10 by value, and A before a decides last.
    QStringList names = {u"b"_s + longText, u"a"_s + longText + u"2"_s, u"c"_s,
                         u"a"_s + longText + u"10"_s, u"A"_s + longText + u"2"_s};
    SortNatural(names);
    const QStringList expected = {u"A"_s + longText + u"2"_s, u"a"_s + longText + u"2"_s,
                                  u"a"_s + longText + u"10"_s, u"b"_s + longText, u"c"_s};
    QCOMPARE(names, expected);
}

void TestNaturalOrder::sortOfPlainAsciiNamesAgreesWithCompare() {
    // Names of plain ASCII, as most folders of pictures hold: every printable character,
    // either case, spaces and punctuation among digits, numbers with leading zeros, zero
    // itself, and numbers up to and beyond the longest the rules weigh as one.
    std::mt19937 random(20261216);
    // 0x20 to 0x7E, the 95 printable characters from blank to tilde.
    const auto printable = [&random] { return QChar(char16_t(0x20 + random() % 95)); };
    const auto number = [&random](qsizetype digits) {
        QString text;
        for (qsizetype i = 0; i < digits; ++i)
            text += QChar(char16_t(u'0' + random() % 10));
        return text;
    };
    const auto makeNames = [&](int count, qsizetype longestNumber) {
        QStringList names;
        for (int i = 0; i < count; ++i) {
            QString name;
            const int parts = 1 + int(random() % 4);
            for (int part = 0; part < parts; ++part) {
                switch (random() % 4) {
                case 0:
                    name += printable();
                    break;
                case 1:
                    name += number(1 + qsizetype(random() % 3));
                    break;
                case 2:
                    // Up to two zeros and perhaps one more digit: nothing at all, 0, 00, 7 or 007,
                    // for example.
                    name += QString(int(random() % 3), u'0') + number(qsizetype(random() % 2));
                    break;
                default:
                    name +=
                        QChar(char16_t(random() % 2 ? u'a' + random() % 3 : u'A' + random() % 3));
                }
            }
            // About one name in fifty gets a long number. It joins digits already at the end of
            // the name, so the whole run can exceed `longestNumber`.
            if (random() % 50 == 0)
                name += number(1 + qsizetype(random() % qMax<qsizetype>(1, longestNumber)));
            names.append(name);
        }
        names.removeDuplicates();
        return names;
    };
    const struct {
        const char* what;
        int count;
        qsizetype longestNumber;
    } rows[] = {
        {"a small folder", 3000, 20},
        {"a large folder", 30000, 20},
        {"numbers as long as the rules weigh as one", 3000, 254},
        {"numbers longer than that", 3000, 300},
    };
    for (const auto& row : rows) {
        QStringList names = makeNames(row.count, row.longestNumber);
        SortNatural(names);
        for (qsizetype i = 1; i < names.size(); ++i) {
            if (NaturalCompare(names[i - 1], names[i]) >= 0)
                QFAIL(qPrintable(u"%1: out of order: \"%2\" before \"%3\""_s.arg(
                    QString::fromLatin1(row.what), names[i - 1], names[i])));
        }
        QStringList again = names;
        std::shuffle(again.begin(), again.end(), random);
        // Taken before `again` is sorted, so both kinds of list start from the same shuffled
        // names.
        NameList block(again);
        SortNatural(again);
        QCOMPARE(again, names);
        SortNatural(block);
        QCOMPARE(block.ToStringList(), names);
    }
}

QTEST_GUILESS_MAIN(TestNaturalOrder)
#include "tst_natural_order.moc"
