/*
 * Clicks the window's save and defaults buttons and checks what reaches the header template on
 * disk and in memory. Each test opens a window of its own through WindowFixture, sets the size
 * fields and switches, clicks, then reads back the file and the beeps, boxes and errors the
 * fixture's services recorded. Expected headers are derived from kHeader, so the tests rest on its
 * exact wording.
 */
#include "platform/edit.h"
#include "platform/toggle_switch.h"
#include "platform/button.h"
#include "window_fixture.h"

#include <QtTest>

namespace {

// Swaps three declarations in a copy of kHeader. QByteArray::replace does nothing when the text is
// not found, so if the wording of kHeader changes, the result silently keeps the old lines.
QByteArray HeaderWith(const QByteArray& display, const QByteArray& width, const QByteArray& height) {
    QByteArray header = kHeader;
    header.replace("display: inline-block;", display);
    header.replace("width: 300px;", width);
    header.replace("height: 300px;", height);
    return header;
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table for its
// namesake, which then runs once per row.
class TestLayoutCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void savesTheLayoutIntoTheHeaderTemplate_data() {
        QTest::addColumn<bool>("onePerLine");
        QTest::addColumn<bool>("natural");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QByteArray>("header");
        // 50 and 1920 are the two ends of the accepted range. Natural size is on here, yet the
        // sizes stay active: it comments them out just when pictures stand one per line.
        QTest::newRow("side by side, bounds accepted") << false << true << u"50"_s << u"1920"_s
            << HeaderWith("display: inline-block;", "width: 50px;", "height: 1920px;");
        QTest::newRow("one per line, natural size") << true << true << u"640"_s << u"480"_s
            << HeaderWith("display: block;", "//width: 640px;", "//height: 480px;");
        // Differs from the row above in the natural switch alone, so the leading slashes there
        // come from that switch.
        QTest::newRow("one per line, own size") << true << false << u"640"_s << u"480"_s
            << HeaderWith("display: block;", "width: 640px;", "height: 480px;");
        // Both fields come out as 120px: the save writes the number it read, not the typed text.
        QTest::newRow("a sign is read") << false << false << u"+120"_s << u"0120"_s
            << HeaderWith("display: inline-block;", "width: 120px;", "height: 120px;");
    }
    void savesTheLayoutIntoTheHeaderTemplate() {
        QFETCH(bool, onePerLine);
        QFETCH(bool, natural);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QByteArray, header);
        WindowFixture fixture;
        TForm1& w = fixture.Open();
        w.ToggleSwitch1->SetState(onePerLine ? tssOn : tssOff);
        w.ToggleSwitch2->SetState(natural ? tssOn : tssOff);
        w.Edit2->SetText(width);
        w.Edit3->SetText(height);
        QTest::mouseClick(w.Button4, Qt::LeftButton);
        QCOMPARE(fixture.program.Read(u"pixtoma3p.dat"_s), header);
        QCOMPARE(w.HeaderTemplate->ToFileBytes(), header);
        QCOMPARE(fixture.services.beeps, QList<unsigned>{MB_ICONINFORMATION});
        QCOMPARE(fixture.services.pumps, 1);
        QVERIFY(fixture.services.boxes.isEmpty() && fixture.services.errors.isEmpty());
    }

    // thumbWidth is what the window's ThumbWidth holds after the refused save. The width is stored
    // before its range is checked and before the height is read, so a refused 49 still leaves 49;
    // an unreadable width leaves 0.
    void badSizesLeaveTheTemplateAlone_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<bool>("warning"); // the range warning; otherwise the number error
        QTest::addColumn<int>("thumbWidth");
        QTest::newRow("49") << u"49"_s << u"300"_s << true << 49;
        QTest::newRow("1921 high") << u"300"_s << u"1921"_s << true << 300;
        QTest::newRow("zero") << u"0"_s << u"300"_s << true << 0;
        QTest::newRow("negative") << u"-300"_s << u"300"_s << true << -300;
        // The sign is accepted, so this is the number 5 and gets the range warning, while the
        // blank in " 5" below makes it a number error.
        QTest::newRow("+5") << u"+5"_s << u"300"_s << true << 5;
        QTest::newRow("letters") << u"abc"_s << u"300"_s << false << 0;
        QTest::newRow("empty") << QString() << u"300"_s << false << 0;
        QTest::newRow("leading blank") << u" 5"_s << u"300"_s << false << 0;
        // Above 2147483647, so it fails as a number before any range check.
        QTest::newRow("beyond 32 bits") << u"99999999999"_s << u"300"_s << false << 0;
        // The height ends in the letter O, not a zero; 70 is already stored when reading it fails.
        QTest::newRow("width read, height not") << u"70"_s << u"7O"_s << false << 70;
    }
    void badSizesLeaveTheTemplateAlone() {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(bool, warning);
        QFETCH(int, thumbWidth);
        WindowFixture fixture;
        TForm1& w = fixture.Open();
        w.Edit2->SetText(width);
        w.Edit3->SetText(height);
        QTest::mouseClick(w.Button4, Qt::LeftButton);
        QCOMPARE(fixture.program.Read(u"pixtoma3p.dat"_s), kHeader);
        QVERIFY(fixture.services.beeps.isEmpty());
        QCOMPARE(w.ThumbWidth, thumbWidth);
        if (warning) {
            QCOMPARE(fixture.services.boxes.size(), 1);
            QCOMPARE(fixture.services.boxes[0].caption, u"Błąd rozmiaru miniatur"_s);
            QCOMPARE(fixture.services.boxes[0].text, u"Rozmiar miniatur musi zawierać się w przedziale 50 - 1920 PX !"_s);
            // 0x30 is MB_ICONWARNING with a lone OK button.
            QCOMPARE(fixture.services.boxes[0].flags, 0x30u);
            QVERIFY(fixture.services.errors.isEmpty());
        } else {
            QVERIFY(fixture.services.boxes.isEmpty());
            QCOMPARE(fixture.services.errors.size(), 1);
            // The error must quote the field that failed. A nonzero thumbWidth means the width was
            // read, so with 70 the text must hold the height "7O"; with 0 it must hold the width.
            QVERIFY(fixture.services.errors[0].contains(w.ThumbWidth == thumbWidth && thumbWidth ? height : width));
        }
    }

    void noHeaderFileNothingHappens() {
        WindowFixture fixture;
        TForm1& w = fixture.Open();
        // Removed after opening, when the template is already in memory, so it is the absent file
        // that stops the save.
        QFile::remove(w.HeaderTemplatePath);
        QTest::mouseClick(w.Button4, Qt::LeftButton);
        QVERIFY(!QFile::exists(w.HeaderTemplatePath));
        QVERIFY(fixture.services.beeps.isEmpty() && fixture.services.boxes.isEmpty());
    }

    // Templates not loaded at start (the footer was missing): the header file on disk is the
    // user's and is never replaced by the empty list in memory.
    void headerFileIsNeverEmptiedWhenTemplatesWereNotLoaded() {
        // The header file is written and the footer is not; the header list stays empty too, as
        // the check below shows.
        WindowFixture fixture(true, false);
        TForm1& w = fixture.Open();
        QTest::mouseClick(w.Button4, Qt::LeftButton);
        QCOMPARE(fixture.program.Read(u"pixtoma3p.dat"_s), kHeader);
        QVERIFY(w.HeaderTemplate->IsEmpty());
        QVERIFY(fixture.services.errors.isEmpty());
    }

    // Save works from the template in memory: edits made to the file since are replaced,
    // and the next page is built from the rewritten template.
    void saveRewritesFromMemoryAndTheNextPageUsesIt() {
        WindowFixture fixture;
        fixture.pictures.Write(u"a.jpg"_s, "x");
        TForm1& w = fixture.Open();
        fixture.program.Write(u"pixtoma3p.dat"_s, "edited elsewhere\n");
        // The defaults, 300 by 300 and side by side, are what kHeader holds, so the save that
        // follows must give back exactly kHeader.
        QTest::mouseClick(w.Button5, Qt::LeftButton);
        QTest::mouseClick(w.Button4, Qt::LeftButton);
        QCOMPARE(fixture.program.Read(u"pixtoma3p.dat"_s), kHeader);
        // Natural size is still on from the defaults, so one per line now comments out the width.
        // This second save must also find the lines the first one wrote.
        w.ToggleSwitch1->SetState(tssOn);
        QTest::mouseClick(w.Button4, Qt::LeftButton);
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QVERIFY(fixture.pictures.Read(u"pixtoma.html"_s).contains("\r\ndisplay: block;\r\n//width: 300px;\r\n"));
    }

    void defaultsResetTheFourControlsOnly() {
        WindowFixture fixture;
        TForm1& w = fixture.Open();
        // Neither 10 nor abc would pass a save, so the reset cannot depend on valid fields.
        w.Edit2->SetText(u"10"_s);
        w.Edit3->SetText(u"abc"_s);
        w.ToggleSwitch1->SetState(tssOn);
        w.ToggleSwitch2->SetState(tssOff);
        // This switch starts on; finding it still off after the click shows the reset left it
        // alone.
        w.ToggleSwitch3->SetState(tssOff);
        QTest::mouseClick(w.Button5, Qt::LeftButton);
        QCOMPARE(w.Edit2->Text(), u"300"_s);
        QCOMPARE(w.Edit3->Text(), u"300"_s);
        QCOMPARE(w.ToggleSwitch1->State(), tssOff);
        QCOMPARE(w.ToggleSwitch2->State(), tssOn);
        QCOMPARE(w.ToggleSwitch3->State(), tssOff);
        QCOMPARE(fixture.services.beeps, QList<unsigned>{MB_ICONINFORMATION});
        QCOMPARE(fixture.program.Read(u"pixtoma3p.dat"_s), kHeader);
    }
};

QTEST_MAIN(TestLayoutCommand)
#include "tst_layout_command.moc"
