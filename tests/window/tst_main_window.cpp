#include "assets/app_icon.h"
#include "assets/pictures.h"
#include "files/error.h"
#include "platform/bevel.h"
#include "platform/button.h"
#include "platform/drive_combo_box.h"
#include "platform/edit.h"
#include "platform/file_list_box.h"
#include "platform/image_view.h"
#include "platform/label.h"
#include "platform/toggle_switch.h"
#include "window_fixture.h"

#include <QApplication>
#include <QtTest>

class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void controlsStartWhereTheLayoutPutsThem() {
        WindowFixture fixture;
        TForm1& w = fixture.Open();
        const QList<std::pair<QWidget*, QRect>> places = {
            {w.DriveComboBox1, {8, 8, 313, 25}},   {w.DirectoryListBox1, {9, 39, 313, 272}},
            {w.FileListBox1, {328, 39, 433, 272}}, {w.Edit1, {8, 317, 313, 21}},
            {w.Image1, {464, 317, 300, 300}},      {w.Image2, {344, 328, 105, 105}},
            {w.Bevel2, {8, 366, 312, 2}},          {w.Edit2, {8, 375, 49, 21}},
            {w.Edit3, {63, 375, 49, 21}},          {w.ToggleSwitch1, {8, 405, 204, 20}},
            {w.ToggleSwitch2, {8, 431, 164, 20}},  {w.Button4, {8, 463, 75, 25}},
            {w.Button5, {89, 463, 75, 25}},        {w.Bevel3, {8, 493, 312, 2}},
            {w.Bevel4, {8, 545, 312, 2}},          {w.ToggleSwitch3, {8, 556, 261, 20}},
            {w.Bevel1, {8, 585, 312, 2}},          {w.Button1, {8, 593, 100, 25}},
            {w.Button2, {114, 593, 100, 25}},      {w.Button3, {220, 593, 100, 25}},
            {w.Bevel5, {8, 632, 758, 2}},          {w.Edit4, {72, 640, 248, 21}},
            {w.Button7, {636, 665, 125, 25}},      {w.Button6, {326, 666, 25, 25}},
            {w.Edit5, {72, 667, 248, 21}},         {w.ToggleSwitch5, {357, 669, 165, 20}},
            {w.Bevel6, {6, 696, 758, 2}},          {w.ToggleSwitch4, {72, 705, 120, 20}},
        };
        for (const auto& [control, rect] : places) {
            // A switch may grow to the right to show its whole caption in a wider face.
            if (qobject_cast<TToggleSwitch*>(control)) {
                QCOMPARE(control->pos(), rect.topLeft());
                QCOMPARE(control->height(), rect.height());
                QVERIFY(control->width() >= rect.width());
                QVERIFY(control->width() >= control->sizeHint().width());
            } else {
                QCOMPARE(control->geometry(), rect);
            }
        }
        // Nothing grown may reach into the control beside it.
        QVERIFY(w.ToggleSwitch3->geometry().right() < w.Image1->x());
        QVERIFY(w.ToggleSwitch1->geometry().right() < w.Image1->x());
        QVERIFY(w.ToggleSwitch5->geometry().right() < w.Button7->x());
        QVERIFY(w.ToggleSwitch4->geometry().right() < w.ToggleSwitch5->x());
        // No button caption is clipped.
        for (TButton* button : {w.Button1, w.Button2, w.Button3, w.Button4, w.Button5, w.Button6, w.Button7})
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->Caption()) + 8 <= button->width(),
                     qPrintable(button->Caption()));
        // Labels size themselves to their text from their design corner.
        QCOMPARE(w.Label1->pos(), QPoint(8, 526));
        QCOMPARE(w.Label2->pos(), QPoint(8, 643));
        QCOMPARE(w.Label3->pos(), QPoint(8, 668));
        QVERIFY(w.Image2->isHidden());
        QCOMPARE(w.Image1->Picture().size(), QSize(256, 256));
        QVERIFY(w.Image1->Picture().hasAlphaChannel());
        QCOMPARE(w.Image2->Picture(), w.Image1->Picture());
        QCOMPARE(w.Button6->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(w.palette().color(QPalette::Window), QColor(195, 215, 235));
        QCOMPARE(w.windowTitle(), u"Pixtoma z plików JPEG ...."_s);
        QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w.minimumSize(), w.maximumSize());
    }

    // Every size the window is handed is compiled into the program, from the title bar's 16 px
    // up; none is larger than a window shows, as each one costs start-up time.
    void appIconHoldsTheSizesAWindowShows() {
        const QIcon icon = PixtomaAppIcon();
        const QList<QSize> sizes = icon.availableSizes();
        for (const int side : {16, 24, 32, 48, 64})
            QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
        for (const QSize& size : sizes) {
            QCOMPARE(icon.pixmap(size).size(), size);
            QVERIFY2(size.width() <= 128, qPrintable(QString::number(size.width())));
        }
    }

    // The pixels compiled in are those of the picture files, row by row, colours and
    // transparency alike; a name not compiled in gives none.
    void embeddedPicturesAreThePictureFiles() {
        const QString assets = QStringLiteral(PIXTOMA_ASSETS_DIR);
        QStringList names = {u"placeholder"_s};
        for (const int size : {16, 24, 32, 48, 64, 96, 128})
            names.append(u"pixtoma-%1"_s.arg(size));
        for (const QString& name : names) {
            const QString file = name == u"placeholder"_s
                                     ? assets + u"/placeholder.png"_s
                                     : assets + u"/icons/"_s + name + u".png"_s;
            const QImage expected = QImage(file).convertToFormat(QImage::Format_ARGB32);
            QVERIFY2(!expected.isNull(), qPrintable(file));
            QCOMPARE(EmbeddedPicture(name), expected);
        }
        QVERIFY(EmbeddedPicture(u"pixtoma-256").isNull());

        // The shared pixels stay as they are when a copy is painted on.
        QImage copy = EmbeddedPicture(u"pixtoma-16");
        const QRgb before = copy.pixel(0, 0);
        copy.setPixel(0, 0, qRgba(1, 2, 3, 4) == before ? qRgba(5, 6, 7, 8) : qRgba(1, 2, 3, 4));
        QCOMPARE(EmbeddedPicture(u"pixtoma-16").pixel(0, 0), before);
    }

    void controlsStartWithTheirTextsAndStates() {
        WindowFixture fixture;
        TForm1& w = fixture.Open(false);
        QCOMPARE(w.Edit1->Text(), QString());
        QCOMPARE(w.Edit2->Text(), u"300"_s);
        QCOMPARE(w.Edit3->Text(), u"300"_s);
        QCOMPARE(w.Edit4->Text(), QString());
        QCOMPARE(w.Edit5->Text(), QString());
        QCOMPARE(w.Edit2->toolTip(), u"Szerokość obrazka"_s);
        QCOMPARE(w.Edit3->toolTip(), u"Wysokość obrazka"_s);
        QCOMPARE(w.ToggleSwitch1->toolTip(), u"Obrazki w jednej linii lub obok siebie"_s);
        QCOMPARE(w.Label1->Caption(), u"Ilość plików obrazów: 0"_s);
        QCOMPARE(w.Label2->Caption(), u"Title Okna"_s);
        QCOMPARE(w.Label3->Caption(), u"Ikona Okna"_s);
        const QList<std::pair<TButton*, QString>> buttons = {
            {w.Button1, u"Utwórz HTML"_s}, {w.Button2, u"Otwórz Folder"_s}, {w.Button3, u"Otwórz HTML"_s},
            {w.Button4, u"Zapisz"_s},      {w.Button5, u"Domyślne"_s},      {w.Button6, u"I"_s},
            {w.Button7, u"Wczytaj poprzednie"_s}};
        for (const auto& [button, caption] : buttons)
            QCOMPARE(button->Caption(), caption);
        struct Switch {
            TToggleSwitch* control;
            TToggleSwitchState state;
            QString on;
            QString off;
        };
        const QList<Switch> switches = {
            {w.ToggleSwitch1, tssOff, u"Pionowo pojedyńczo w dół"_s, u"Poziomo obok siebie"_s},
            {w.ToggleSwitch2, tssOn, u"Oryginalny rozmiar"_s, u"Własny rozmiar"_s},
            {w.ToggleSwitch3, tssOn, u"Umieść Title (nazwa pliku bez rozszerzenia)"_s, u"Bez Title"_s},
            {w.ToggleSwitch4, tssOn, u"Zoom Obrazu"_s, u"Bez Zoom'u"_s},
            {w.ToggleSwitch5, tssOn, u"Kopiuj ikonę do folderu"_s, u"Nie kopiuj ikony"_s}};
        for (const Switch& s : switches) {
            QCOMPARE(s.control->State(), s.state);
            QCOMPARE(s.control->CaptionOn(), s.on);
            QCOMPARE(s.control->CaptionOff(), s.off);
        }
        QCOMPARE(w.ToggleSwitch1->Caption(), u"Poziomo obok siebie"_s);
        QCOMPARE(w.ToggleSwitch2->Caption(), u"Oryginalny rozmiar"_s);
    }

    void fieldsStartAsTheWindowDefinesThem() {
        WindowFixture fixture;
        fixture.services.executablePath = fixture.program.FilePath(u"pixtoma"_s);
        TForm1& w = fixture.Open();
        QCOMPARE(w.HeaderTemplatePath, fixture.program.FilePath(u"pixtoma3p.dat"_s));
        QCOMPARE(w.FooterTemplatePath, fixture.program.FilePath(u"pixtoma3k.dat"_s));
        QVERIFY(w.PathFieldFollowsTree);
        QCOMPARE(w.ImageCount, 0);
        QCOMPARE(w.ThumbWidth, 0);
        QVERIFY(w.PageLines && w.PageLines->IsEmpty() && w.WorkLines && w.PatchedLines);
        QCOMPARE(w.HeaderTemplate->Count(), 13);
        QCOMPARE(w.FooterTemplate->At(0), u"<script> <!-- Zoom -->"_s);
        QCOMPARE(w.ItemName, QString());
        QCOMPARE(fixture.services.claimedNames, QStringList{u"PIXTOMA_3_2023"_s});
        QVERIFY(!w.TerminateRequested());
        QVERIFY(fixture.services.boxes.isEmpty());
    }

    void secondInstanceAsksToEnd() {
        WindowFixture fixture;
        fixture.services.instanceFree = false;
        QVERIFY(fixture.Open().TerminateRequested());
        QVERIFY(fixture.services.boxes.isEmpty());
        QVERIFY(fixture.services.errors.isEmpty());
    }

    void missingTemplatesAtStartAreNoError() {
        WindowFixture fixture(true, false);
        TForm1& w = fixture.Open();
        QVERIFY(w.HeaderTemplate->IsEmpty());
        QVERIFY(w.FooterTemplate->IsEmpty());
        QVERIFY(fixture.services.boxes.isEmpty() && fixture.services.errors.isEmpty());
    }

    void unreadableTemplateAtStartStopsTheWindow() {
#ifdef Q_OS_LINUX
        WindowFixture fixture(false, true);
        QVERIFY(QFile::link(u"/proc/self/mem"_s, fixture.program.FilePath(u"pixtoma3p.dat"_s)));
        QVERIFY_THROWS_EXCEPTION(PixtomaError, fixture.Open());
#else
        QSKIP("needs a file that exists but cannot be read");
#endif
    }

    void centresItsClientAreaOnTheScreen_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("compact");
        QTest::addColumn<QPoint>("extended");
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QPoint(574, 227) << QPoint(574, 174);
        QTest::newRow("1366 x 768") << QSize(1366, 768) << QPoint(297, 71) << QPoint(297, 18);
        QTest::newRow("odd width 1025") << QSize(1025, 768) << QPoint(126, 71) << QPoint(126, 18);
    }
    void centresItsClientAreaOnTheScreen() {
        QFETCH(QSize, screen);
        QFETCH(QPoint, compact);
        QFETCH(QPoint, extended);
        WindowFixture fixture;
        fixture.services.screen = screen;
        TForm1& w = fixture.Open();
        QCOMPARE(w.pos(), compact);
        QCOMPARE(w.size(), QSize(772, 626));
        // A double-click on a free spot of the window switches the view and centres again.
        QTest::mouseDClick(&w, Qt::LeftButton, {}, QPoint(700, 5));
        QCOMPARE(w.size(), QSize(772, 732));
        QCOMPARE(w.pos(), extended);
        QTest::mouseDClick(&w, Qt::LeftButton, {}, QPoint(400, 600));
        QCOMPARE(w.size(), QSize(772, 626));
        QCOMPARE(w.pos(), compact);
    }

    void onlyTheWindowsOwnSurfaceSwitchesTheView() {
        WindowFixture fixture;
        TForm1& w = fixture.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (QWidget* control : QList<QWidget*>{w.Label1, w.Bevel2, w.Image1, w.Button1, w.ToggleSwitch3, w.Edit2}) {
            QTest::mouseDClick(control, Qt::LeftButton, {}, QPoint(1, 1));
            QCOMPARE(w.height(), 626);
        }
        // Where the hidden picture lies there is nothing to hit: that is the window's.
        QTest::mouseDClick(&w, Qt::LeftButton, {}, w.Image2->geometry().center());
        QCOMPARE(w.height(), 732);
        // Any height that is not the extended one switches to the extended one.
        w.setFixedSize(772, 700);
        w.FormDblClick(&w);
        QCOMPARE(w.height(), 732);
    }

    void closeAsksFirst_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("No keeps the window") << IDNO << false;
        QTest::newRow("Yes closes") << IDYES << true;
        QTest::newRow("a box that did not show closes") << 0 << true;
    }
    void closeAsksFirst() {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        WindowFixture fixture;
        TForm1& w = fixture.Open();
        w.show();
        w.Edit4->SetText(u"Lato"_s);
        fixture.services.answers = {answer};
        QCOMPARE(w.close(), closes);
        QCOMPARE(w.isVisible(), !closes);
        QCOMPARE(fixture.services.boxes.size(), 1);
        QCOMPARE(fixture.services.boxes[0].caption, u"Potwierdź zamknięcie programu"_s);
        QCOMPARE(fixture.services.boxes[0].text, u"Na pewno chcesz zamknąć program ?"_s);
        QCOMPARE(fixture.services.boxes[0].flags, 0x44u);
        QCOMPARE(w.Edit4->Text(), u"Lato"_s);
    }

    void tabVisitsTheControlsInOrder() {
        WindowFixture fixture;
        TForm1& w = fixture.Open();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QList<QWidget*> order = {
            w.DirectoryListBox1, w.FileListBox1,  w.DriveComboBox1, w.Edit1,         w.Button1,
            w.Button2,           w.Button3,       w.Button4,        w.ToggleSwitch1, w.Edit2,
            w.Edit3,             w.ToggleSwitch2, w.Button5,        w.ToggleSwitch3, w.Edit4,
            w.Edit5,             w.ToggleSwitch4, w.Button6,        w.ToggleSwitch5, w.Button7,
            w.ToggleSwitch6,     w.DirectoryListBox1};
        w.DirectoryListBox1->setFocus();
        for (qsizetype i = 0; i < order.size(); ++i) {
            QCOMPARE(QApplication::focusWidget(), order[i]);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
    }

    void sharedOperations() {
        QCOMPARE(IntToText(0), u"0"_s);
        QCOMPARE(IntToText(1920), u"1920"_s);
        QCOMPARE(IntToText(-5), u"-5"_s);
        QCOMPARE(IntToText(100000), u"100000"_s);
        WindowFixture fixture;
        TForm1& w = fixture.Open();
        w.ShowMessageBox(u"Tytuł"_s, u"Treść"_s, MB_ICONWARNING);
        QCOMPARE(fixture.services.boxes[0].caption, u"Tytuł"_s);
        QCOMPARE(fixture.services.boxes[0].text, u"Treść"_s);
        w.InfoBeep();
        QCOMPARE(fixture.services.beeps, QList<unsigned>{MB_ICONINFORMATION});
    }

    // An error inside a handler is shown and goes no further; the window goes on.
    void errorsInHandlersAreShownAndTheWindowGoesOn() {
        WindowFixture fixture;
        TForm1& w = fixture.Open();
        w.Guarded([] { throw PixtomaError(u"Nie można zapisać pliku"_s); });
        w.Guarded([] { throw std::runtime_error("other"); });
        QCOMPARE(fixture.services.errors, (QStringList{u"Nie można zapisać pliku"_s, u"other"_s}));
        QTest::mouseDClick(&w, Qt::LeftButton, {}, QPoint(700, 5));
        QCOMPARE(w.height(), 732);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
