#include "app/thumbnail_run.h"
#include "assets/app_icon.h"
#include "assets/pictures.h"
#include "files/error.h"
#include "platform/bevel.h"
#include "platform/button.h"
#include "platform/colour_contrast.h"
#include "platform/directory_list_box.h"
#include "platform/drive_combo_box.h"
#include "platform/edit.h"
#include "platform/file_list_box.h"
#include "platform/image_view.h"
#include "platform/label.h"
#include "platform/list_row_delegate.h"
#include "platform/toggle_switch.h"
#include "support/picture_bytes.h"
#include "support/special_files.h"
#include "thumbnails/thumbnail_job.h"
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QStyleOptionComboBox>
#include <QtTest>

namespace {

// A control as a failure message names it: its kind, its caption or the name a screen reader
// gives it, and its place.
QByteArray Name(QWidget* control) {
    QString text;
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control))
        text = face->text(QAccessible::Name);
    const QRect place = control->geometry();
    return control->metaObject()->className() + QByteArray(" \"") + text.toUtf8() +
           QByteArray("\" at ") + QByteArray::number(place.x()) + ',' +
           QByteArray::number(place.y()) + ' ' + QByteArray::number(place.width()) + 'x' +
           QByteArray::number(place.height());
}

// The controls on the window's client area that show something, in either view: not hidden,
// and for a label, with a caption (the thumbnails' progress line is empty until they run).
QList<QWidget*> ShownControls(TForm1& w) {
    QList<QWidget*> shown;
    for (QWidget* control :
         w.Edit1->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const auto* label = qobject_cast<TLabel*>(control);
        if (!control->isHidden() && !(label && label->Caption().isEmpty()))
            shown.append(control);
    }
    return shown;
}

bool ShowActive(TForm1& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w);
}

// The run under QT_SCALE_FACTOR really draws at that scale.
bool RunsAtTheScaleAskedFor(const QWidget& w) {
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    return factor.isEmpty() ? w.devicePixelRatio() == 1.0
                            : qFuzzyCompare(w.devicePixelRatio(), factor.toDouble());
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What the window looks like before anyone touches it: its own face, title and frame,
    // and the placeholder picture in the preview.
    void windowStartsWithItsOwnFace() {
        WindowFixture fixture;
        TForm1& w = fixture.Open();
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

    // Every control a user is shown lies whole inside the window, in one view only: the
    // compact view shows all of it or none of it, the extended view all of every control.
    // No two controls shown together overlap, the thumbnails' stop button included, so no
    // control hides part of another, whatever font stands in for the window's face.
    void controlsLieWholeInTheirViewAndClearOfEachOther() {
#ifdef Q_OS_WIN
        if (!QFontDatabase::hasFamily(u"Tahoma"_s))
            QSKIP("Qt's offscreen platform on Windows finds no Tahoma under Wine, so "
                  "the texts are measured in a stand-in much wider than the window's face");
#endif
        WindowFixture fixture;
        TForm1& w = fixture.Open();
        QVERIFY(ShowActive(w));
        QVERIFY(RunsAtTheScaleAskedFor(w));
        QWidget* client = w.Edit1->parentWidget();
        // Shown while thumbnails are made; its place must be free then too.
        w.Thumbnails->StopButton()->show();
        const QList<QWidget*> shown = ShownControls(w);
        QVERIFY(shown.contains(w.Thumbnails->StopButton()));
        QVERIFY(!shown.contains(w.Image2));

        QCOMPARE(w.size(), client->size());
        QList<QWidget*> inCompactView;
        for (QWidget* control : shown) {
            const QRect place = control->geometry();
            QVERIFY2(!place.isEmpty(), Name(control).constData());
            QVERIFY2(client->rect().contains(place) || !client->rect().intersects(place),
                     Name(control).constData());
            if (client->rect().contains(place))
                inCompactView.append(control);
        }
        // The compact view holds the browser, the layout controls and the page buttons.
        const QList<QWidget*> compact = {w.DirectoryListBox1, w.FileListBox1, w.Image1,
                                         w.ToggleSwitch3,     w.Button1,      w.Button3};
        for (QWidget* control : compact)
            QVERIFY2(inCompactView.contains(control), Name(control).constData());
        const QList<QWidget*> extendedOnly = {w.Edit4, w.Edit5, w.ToggleSwitch4,
                                              w.ThumbnailsSwitch};
        for (QWidget* control : extendedOnly)
            QVERIFY2(!inCompactView.contains(control), Name(control).constData());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
        QVERIFY(w.ExtendedViewShown());
        QCOMPARE(w.size(), client->size());
        for (QWidget* control : shown)
            QVERIFY2(client->rect().contains(control->geometry()), Name(control).constData());

        for (qsizetype i = 0; i < shown.size(); ++i) {
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                         (Name(shown[i]) + " overlaps " + Name(shown[j])).constData());
            }
        }
    }

    // A field's caption stands to its left on the same line, close enough to be read as its
    // name, with nothing between the two.
    void labelsStandBesideTheirFields() {
#ifdef Q_OS_WIN
        if (!QFontDatabase::hasFamily(u"Tahoma"_s))
            QSKIP("Qt's offscreen platform on Windows finds no Tahoma under Wine, so "
                  "the texts are measured in a stand-in much wider than the window's face");
#endif
        WindowFixture fixture;
        TForm1& w = fixture.Open();
        QVERIFY(ShowActive(w));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
        const QList<QWidget*> shown = ShownControls(w);
        const QList<std::pair<TLabel*, TEdit*>> captions = {{w.Label2, w.Edit4},
                                                            {w.Label3, w.Edit5}};
        for (const auto& [label, field] : captions) {
            QCOMPARE(label->buddy(), field);
            const QRect caption = label->geometry();
            const QRect box = field->geometry();
            QVERIFY2(caption.right() < box.left(), qPrintable(label->Caption()));
            QVERIFY2(box.left() - caption.right() <= 24, qPrintable(label->Caption()));
            QVERIFY2(box.top() <= caption.center().y() && caption.center().y() <= box.bottom(),
                     qPrintable(label->Caption()));
            const QRect between(QPoint(caption.right() + 1, caption.top()),
                                QPoint(box.left() - 1, caption.bottom()));
            for (QWidget* control : shown)
                QVERIFY2(control == label || control == field ||
                             !control->geometry().intersects(between),
                         Name(control).constData());
        }
    }

    // No text is cut: captions of buttons, labels and switches fit their controls in width and
    // height, a picture-box size field shows its largest value whole, and a row of the lists
    // is as tall as their text.
    void textsAreShownWhole() {
#ifdef Q_OS_WIN
        if (!QFontDatabase::hasFamily(u"Tahoma"_s))
            QSKIP("Qt's offscreen platform on Windows finds no Tahoma under Wine, so "
                  "the texts are measured in a stand-in much wider than the window's face");
#endif
        WindowFixture fixture;
        TForm1& w = fixture.Open();
        QVERIFY(ShowActive(w));
        QVERIFY(RunsAtTheScaleAskedFor(w));
        w.Thumbnails->StopButton()->show();
        for (QWidget* control : ShownControls(w)) {
            const QFontMetrics metrics = control->fontMetrics();
            if (auto* button = qobject_cast<TButton*>(control)) {
                QVERIFY2(metrics.horizontalAdvance(button->Caption()) + 8 <= button->width(),
                         qPrintable(button->Caption()));
                QVERIFY2(metrics.height() <= button->height(), qPrintable(button->Caption()));
            } else if (auto* label = qobject_cast<TLabel*>(control)) {
                QVERIFY2(metrics.horizontalAdvance(label->Caption()) <= label->width(),
                         qPrintable(label->Caption()));
                QVERIFY2(metrics.height() <= label->height(), qPrintable(label->Caption()));
            } else if (auto* toggle = qobject_cast<TToggleSwitch*>(control)) {
                // Its size hint holds the longer of its two captions whole.
                QVERIFY2(toggle->sizeHint().width() <= toggle->width(),
                         qPrintable(toggle->Caption()));
                QVERIFY2(toggle->sizeHint().height() <= toggle->height(),
                         qPrintable(toggle->Caption()));
            } else if (auto* field = qobject_cast<TEdit*>(control)) {
                // Qt's own least height for a line of this font in this style.
                QVERIFY2(field->minimumSizeHint().height() <= field->height(),
                         Name(control).constData());
            } else if (qobject_cast<QAbstractItemView*>(control)) {
                // Rows are of one fixed height, whatever their text.
                QVERIFY2(metrics.height() <= ListRowDelegate::RowHeight, Name(control).constData());
            } else if (auto* drives = qobject_cast<TDriveComboBox*>(control)) {
                // The field the style shows the chosen entry in holds a line of its font.
                QStyleOptionComboBox option;
                option.initFrom(drives);
                option.frame = true;
                option.subControls = QStyle::SC_All;
                const QRect shownEntry = drives->style()->subControlRect(
                    QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, drives);
                QVERIFY2(metrics.height() <= shownEntry.height(), Name(control).constData());
            } else if (auto* text = qobject_cast<QLabel*>(control); text && text->wordWrap()) {
                // The status text: its lines, wrapped to its width, stand whole in it.
                QVERIFY2(text->heightForWidth(text->width()) <= text->height(),
                         qPrintable(text->text()));
            } else {
                // Separators and pictures hold no text.
                QVERIFY2(qobject_cast<TBevel*>(control) || qobject_cast<TImage*>(control),
                         Name(control).constData());
            }
        }
        // The largest size a picture box takes, in the narrow size fields.
        for (TEdit* size : {w.Edit2, w.Edit3}) {
            size->SetText(u"1920"_s);
            size->setCursorPosition(0);
            const QImage start = size->grab().toImage();
            size->end(false);
            // Were the text cut, moving to its end would scroll it.
            QCOMPARE(size->grab().toImage().copy(0, 0, size->width() / 2, size->height()),
                     start.copy(0, 0, size->width() / 2, size->height()));
        }
    }

    // Long file names of every reason files are left out stand whole in the narrow status
    // column: each shortened to its width, fewer of them named where all would not fit its
    // height, and every reason still said with its count.
    void statusTextOfLongNamesStaysInItsColumn() {
        WindowFixture fixture;
        for (int i = 1; i <= 4; ++i) {
            fixture.pictures.Write(u"IMG_20270101_12345%1_HDR_panorama.heic"_s.arg(i), "x");
            fixture.pictures.Write(u"Dokument_bardzo_długiej_nazwy_numer_%1.docx"_s.arg(i), "x");
        }
        TForm1& w = fixture.Open();
        QVERIFY(ShowActive(w));
        // No thumbnails: their end would set the status text again.
        w.ThumbnailsSwitch->SetState(tssOff);
        w.Button1->click();
        ThumbnailCounts counts;
        for (int i = 1; i <= 4; ++i) {
            counts.unreadable.Add(u"nieczytelne_zdjęcie_z_wakacji_nad_morzem_%1.jpg"_s.arg(i));
            counts.undecodable.Add(u"zepsute_zdjęcie_z_wakacji_nad_morzem_%1.jpg"_s.arg(i));
        }
        w.ThumbnailsFinished(counts);
        const QLabel* status = w.StatusText;
        QVERIFY(status->isVisible());
        const QString text = status->text();
        for (const QString& said : {u"Nie wzięto plików: 16 – innych formatów 4: IMG_"_s,
                                    u"; nieznanego rodzaju 4: Dok"_s, u"; nieczytelnych 4: niecz"_s,
                                    u"; nie do odczytania jako obraz lub film 4: zep"_s})
            QVERIFY2(text.contains(said), qPrintable(text));
        QVERIFY2(status->heightForWidth(status->width()) <= status->height(), qPrintable(text));
        QVERIFY(status->geometry().bottom() < w.Edit1->parentWidget()->height());
        for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
            QVERIFY2(status->fontMetrics().horizontalAdvance(word) <= status->width(),
                     qPrintable(word));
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
        const QString assets = QDir(QCoreApplication::applicationDirPath())
                                   .filePath(QStringLiteral(PIXTOMA_ASSETS_DIR));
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
            {w.Button1, u"Utwórz HTML"_s},       {w.Button2, u"Otwórz Folder"_s},
            {w.Button3, u"Otwórz HTML"_s},       {w.Button4, u"Zapisz"_s},
            {w.Button5, u"Domyślne"_s},          {w.Button6, u"I"_s},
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
            {w.ToggleSwitch3, tssOn, u"Umieść Title (nazwa pliku bez rozszerzenia)"_s,
             u"Bez Title"_s},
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
        QVERIFY(LinkToUnreadableFile(fixture.program.FilePath(u"pixtoma3p.dat"_s)));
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
        for (QWidget* control :
             QList<QWidget*>{w.Label1, w.Bevel2, w.Image1, w.Button1, w.ToggleSwitch3, w.Edit2}) {
            QTest::mouseDClick(control, Qt::LeftButton, {}, QPoint(1, 1));
            QCOMPARE(w.height(), 626);
        }
        // Where the hidden picture lies there is nothing to hit: that is the window's.
        QTest::mouseDClick(&w, Qt::LeftButton, {}, w.Image2->geometry().center());
        QCOMPARE(w.height(), 732);
        // Any client height that is not the extended one switches to the extended one.
        w.Edit1->parentWidget()->setFixedSize(772, 700);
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
        const QList<QWidget*> order = {w.DirectoryListBox1,
                                       w.FileListBox1,
                                       w.DriveComboBox1,
                                       w.Edit1,
                                       w.Button1,
                                       w.Button2,
                                       w.Button3,
                                       w.Button4,
                                       w.ToggleSwitch1,
                                       w.Edit2,
                                       w.Edit3,
                                       w.ToggleSwitch2,
                                       w.Button5,
                                       w.ToggleSwitch3,
                                       w.Edit4,
                                       w.Edit5,
                                       w.ToggleSwitch4,
                                       w.Button6,
                                       w.ToggleSwitch5,
                                       w.Button7,
                                       w.ThumbnailsSwitch,
                                       w.KindsSwitch,
                                       w.DirectoryListBox1};
        w.DirectoryListBox1->setFocus();
        for (qsizetype i = 0; i < order.size(); ++i) {
            QCOMPARE(QApplication::focusWidget(), order[i]);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // The walk passes every control a user can work from the keyboard.
        for (QWidget* control : ShownControls(w)) {
            if (control->focusPolicy() & Qt::TabFocus)
                QVERIFY2(order.contains(control), Name(control).constData());
        }
    }

    // Every control that takes the focus is known to a screen reader by the role of its kind,
    // a Polish name that says what it is for, and its state; a control added without a name,
    // or of a kind given no role here, fails.
    void everyFocusableControlHasRoleNameAndState() {
        WindowFixture fixture;
        TForm1& w = fixture.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QHash<QWidget*, QString> names = {
            {w.DriveComboBox1, u"Dysk"_s},
            {w.DirectoryListBox1, u"Foldery"_s},
            {w.FileListBox1, u"Pliki w folderze"_s},
            {w.Edit1, u"Ścieżka folderu"_s},
            {w.Edit2, u"Szerokość obrazka"_s},
            {w.Edit3, u"Wysokość obrazka"_s},
            {w.Edit4, u"Title Okna"_s},
            {w.Edit5, u"Ikona Okna"_s},
            {w.Button6, u"Wybierz plik ikony"_s},
            {w.ToggleSwitch1, u"Pionowo pojedyńczo w dół"_s},
            {w.ToggleSwitch2, u"Oryginalny rozmiar"_s},
            {w.ToggleSwitch3, u"Umieść Title (nazwa pliku bez rozszerzenia)"_s},
            {w.ToggleSwitch4, u"Zoom Obrazu"_s},
            {w.ToggleSwitch5, u"Kopiuj ikonę do folderu"_s},
            {w.ThumbnailsSwitch, u"Miniatury"_s},
            {w.KindsSwitch, u"Inne formaty i filmy"_s},
        };
        int focusable = 0;
        for (QWidget* control :
             w.Edit1->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!(control->focusPolicy() & Qt::TabFocus))
                continue;
            ++focusable;
            const QByteArray what = control->metaObject()->className();
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
            QVERIFY2(face && face->isValid(), what.constData());
            QAccessible::Role role = QAccessible::NoRole;
            if (qobject_cast<TToggleSwitch*>(control))
                role = QAccessible::CheckBox;
            else if (qobject_cast<TButton*>(control))
                role = QAccessible::Button;
            else if (qobject_cast<TEdit*>(control))
                role = QAccessible::EditableText;
            else if (qobject_cast<TDirectoryListBox*>(control) ||
                     qobject_cast<TFileListBox*>(control))
                role = QAccessible::List;
            else if (qobject_cast<TDriveComboBox*>(control))
                role = QAccessible::ComboBox;
            QVERIFY2(role != QAccessible::NoRole, what.constData());
            QCOMPARE(face->role(), role);
            const QString name = face->text(QAccessible::Name);
#ifdef Q_OS_UNIX
            // On Linux, Qt names a drop-down list by its current entry, as its bridge expects.
            if (control == w.DriveComboBox1) {
                QCOMPARE(name, w.DriveComboBox1->currentText());
                QVERIFY(!name.isEmpty());
                continue;
            }
#endif
            if (control == w.Thumbnails->StopButton())
                QCOMPARE(name, u"Zatrzymaj miniatury"_s);
            else if (auto* button = qobject_cast<TButton*>(control); button && button != w.Button6)
                QCOMPARE(name, button->Caption());
            else
                QCOMPARE(name, names.value(control, u"(no name expected for "_s +
                                                        QString::fromLatin1(what) + u")"_s));
            QVERIFY(face->state().focusable);
            // The thumbnails' stop button is there only while they are made.
            QCOMPARE(bool(face->state().invisible), control->isHidden());
            if (auto* toggle = qobject_cast<TToggleSwitch*>(control)) {
                QVERIFY(face->state().checkable);
                QCOMPARE(bool(face->state().checked), toggle->State() == tssOn);
                QVERIFY(face->actionInterface()->actionNames().contains(
                    QAccessibleActionInterface::toggleAction()));
            }
        }
        QCOMPARE(focusable, 23);

        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&w);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), u"Pixtoma z plików JPEG ...."_s);
        QAccessibleInterface* preview = QAccessible::queryAccessibleInterface(w.Image1);
        QCOMPARE(preview->role(), QAccessible::Graphic);
        QCOMPARE(preview->text(QAccessible::Name), u"Podgląd: brak obrazka"_s);
    }

    // Space on a switch, a toggle from assistive technology and a switch set by a command all
    // show in the check mark a screen reader reads.
    void switchesShowTheirStateToScreenReaders() {
        WindowFixture fixture;
        TForm1& w = fixture.Open();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w.ToggleSwitch3);

        w.ToggleSwitch3->setFocus();
        QTest::keyClick(w.ToggleSwitch3, Qt::Key_Space);
        QCOMPARE(w.ToggleSwitch3->State(), tssOff);
        QVERIFY(!face->state().checked);
        QCOMPARE(face->text(QAccessible::Name), u"Umieść Title (nazwa pliku bez rozszerzenia)"_s);

        face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(w.ToggleSwitch3->State(), tssOn);
        QVERIFY(face->state().checked);

        // "Domyślne" sets the layout switch off and the size switch on.
        w.ToggleSwitch1->SetState(tssOn);
        w.ToggleSwitch2->SetState(tssOff);
        w.Button5->click();
        QVERIFY(!QAccessible::queryAccessibleInterface(w.ToggleSwitch1)->state().checked);
        QVERIFY(QAccessible::queryAccessibleInterface(w.ToggleSwitch2)->state().checked);
    }

    // The preview is named after the picture it shows, and says so when it shows none.
    void previewIsNamedAfterItsPicture() {
        WindowFixture fixture;
        fixture.pictures.Write(u"Zachód słońca.png"_s, PictureBytes({20, 10}, "PNG"));
        fixture.pictures.Write(u"notatki.txt"_s, "tekst");
        TForm1& w = fixture.Open();
        QAccessibleInterface* preview = QAccessible::queryAccessibleInterface(w.Image1);
        const QList<std::pair<QString, QString>> steps = {
            {u"Zachód słońca.png"_s, u"Podgląd: Zachód słońca.png"_s},
            {u"notatki.txt"_s, u"Podgląd: brak obrazka"_s},
        };
        for (const auto& [file, name] : steps) {
            w.FileListBox1->SetItemIndex(int(w.FileListBox1->Names().ToStringList().indexOf(file)));
            w.FileListBox1Click(w.FileListBox1);
            QCOMPARE(preview->text(QAccessible::Name), name);
        }
    }

    // Tab keeps its order through the extended view's controls; the first of them it reaches
    // opens the extended view, so the focus is never on a control nobody sees. F11 opens and
    // closes the view from any control, a text field included; closed under the focus, the
    // view hands the focus back to the control of the compact view that had it last.
    void keyboardReachesTheExtendedView() {
        WindowFixture fixture;
        TForm1& w = fixture.Open();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(w.toolTip().contains(u"F11"_s));

        w.Button5->setFocus();
        QTest::keyClick(w.Button5, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.ToggleSwitch3);
        QCOMPARE(w.height(), 626);
        QTest::keyClick(w.ToggleSwitch3, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.Edit4);
        QCOMPARE(w.height(), 732);
        QCOMPARE(w.pos(), QPoint(574, 174));
        QTest::keyClick(w.Edit4, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.Edit5);
        QCOMPARE(w.height(), 732);

        QTest::keyClick(w.Edit5, Qt::Key_F11);
        QCOMPARE(w.height(), 626);
        QCOMPARE(w.pos(), QPoint(574, 227));
        QCOMPARE(QApplication::focusWidget(), w.ToggleSwitch3);
        QCOMPARE(w.Edit5->Text(), QString());

        // Shift+Tab backwards from the folder tree lands on the last control of the extended
        // view, the switch of the other kinds, and opens the view too.
        w.DirectoryListBox1->setFocus();
        QTest::keyClick(w.DirectoryListBox1, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), w.KindsSwitch);
        QCOMPARE(w.height(), 732);
        QCOMPARE(w.KindsSwitch->State(), tssOff);

        w.Edit1->setFocus();
        const QString path = w.Edit1->Text();
        QTest::keyClick(w.Edit1, Qt::Key_F11);
        QCOMPARE(w.height(), 626);
        QCOMPARE(QApplication::focusWidget(), w.Edit1);
        QTest::keyClick(w.Edit1, Qt::Key_F11);
        QCOMPARE(w.height(), 732);
        QCOMPARE(w.Edit1->Text(), path);
    }

    // Every text drawn straight on the window's fixed light blue (labels, switch captions)
    // reads at 4.5:1 or better under the default palette, a dark one and a high-contrast one,
    // and keeps the palette's own colour in the default one. Fields, lists and buttons paint
    // their own background with their text from the desktop's palette, as every other
    // program does: they take both from it unchanged.
    void everyTextReadsUnderEveryPalette_data() {
        QTest::addColumn<QPalette>("desktop");
        QTest::newRow("default") << QApplication::palette();
        QPalette dark;
        const QList<std::pair<QPalette::ColorRole, QColor>> darkColours = {
            {QPalette::Window, QColor(53, 53, 53)},
            {QPalette::WindowText, Qt::white},
            {QPalette::Base, QColor(35, 35, 35)},
            {QPalette::AlternateBase, QColor(53, 53, 53)},
            {QPalette::Text, QColor(230, 230, 230)},
            {QPalette::Button, QColor(53, 53, 53)},
            {QPalette::ButtonText, Qt::white},
            {QPalette::Highlight, QColor(28, 79, 140)},
            {QPalette::HighlightedText, Qt::white},
            {QPalette::ToolTipBase, QColor(25, 25, 25)},
            {QPalette::ToolTipText, Qt::white},
            {QPalette::PlaceholderText, QColor(160, 160, 160)},
            {QPalette::Light, QColor(90, 90, 90)},
            {QPalette::Dark, QColor(20, 20, 20)},
            {QPalette::Mid, QColor(40, 40, 40)}};
        for (const auto& [role, colour] : darkColours)
            dark.setColor(role, colour);
        QTest::newRow("dark") << dark;
        QPalette contrast;
        const QList<std::pair<QPalette::ColorRole, QColor>> contrastColours = {
            {QPalette::Window, Qt::black},
            {QPalette::WindowText, Qt::white},
            {QPalette::Base, Qt::black},
            {QPalette::AlternateBase, Qt::black},
            {QPalette::Text, Qt::white},
            {QPalette::Button, Qt::black},
            {QPalette::ButtonText, Qt::yellow},
            {QPalette::Highlight, Qt::cyan},
            {QPalette::HighlightedText, Qt::black},
            {QPalette::ToolTipBase, Qt::black},
            {QPalette::ToolTipText, Qt::yellow},
            {QPalette::PlaceholderText, Qt::green},
            {QPalette::Light, Qt::white},
            {QPalette::Dark, Qt::white},
            {QPalette::Mid, Qt::white}};
        for (const auto& [role, colour] : contrastColours)
            contrast.setColor(role, colour);
        QTest::newRow("high contrast") << contrast;
    }
    void everyTextReadsUnderEveryPalette() {
        QFETCH(QPalette, desktop);
        const QPalette before = QApplication::palette();
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        QApplication::setPalette(desktop);
        WindowFixture fixture;
        TForm1& w = fixture.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QColor window = w.palette().color(QPalette::Window);
        QCOMPARE(window, QColor(195, 215, 235));
        if (QTest::currentDataTag() == QByteArrayLiteral("default"))
            QCOMPARE(w.palette().color(QPalette::WindowText), before.color(QPalette::WindowText));

        auto readable = [](const QWidget* control, QPalette::ColorRole text, const QColor& behind) {
            const double ratio = ContrastRatio(control->palette().color(text), behind);
            if (ratio >= kReadableContrast)
                return true;
            qWarning("%s: %.2f:1", control->metaObject()->className(), ratio);
            return false;
        };
        int checked = 0;
        for (QWidget* control :
             w.Edit1->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QPalette& own = control->palette();
            auto fromDesktop = [&](QPalette::ColorRole text, QPalette::ColorRole behind) {
                return own.color(text) == desktop.color(text) &&
                       own.color(behind) == desktop.color(behind);
            };
            if (qobject_cast<TLabel*>(control) || qobject_cast<TToggleSwitch*>(control)) {
                QVERIFY(readable(control, QPalette::WindowText, window));
            } else if (qobject_cast<TEdit*>(control)) {
                QVERIFY(fromDesktop(QPalette::Text, QPalette::Base));
            } else if (qobject_cast<TButton*>(control) || qobject_cast<TDriveComboBox*>(control)) {
                QVERIFY(fromDesktop(QPalette::ButtonText, QPalette::Button));
            } else if (qobject_cast<TDirectoryListBox*>(control) ||
                       qobject_cast<TFileListBox*>(control)) {
                QVERIFY(fromDesktop(QPalette::Text, QPalette::Base));
                // The selected row keeps the desktop's text, on a highlight deep enough for it.
                QCOMPARE(own.color(QPalette::HighlightedText),
                         desktop.color(QPalette::HighlightedText));
                QVERIFY(ContrastRatio(own.color(QPalette::HighlightedText),
                                      own.color(QPalette::Highlight)) >= kReadableContrast);
                QVERIFY(ContrastRatio(own.color(QPalette::Inactive, QPalette::HighlightedText),
                                      own.color(QPalette::Inactive, QPalette::Highlight)) >=
                        kReadableContrast);
                if (ContrastRatio(desktop.color(QPalette::HighlightedText),
                                  desktop.color(QPalette::Highlight)) >= kReadableContrast)
                    QCOMPARE(own.color(QPalette::Highlight), desktop.color(QPalette::Highlight));
            } else if (auto* text = qobject_cast<QLabel*>(control); text && text->wordWrap()) {
                // The status text is on the window's colour, as the labels are.
                QVERIFY(readable(control, QPalette::WindowText, window));
            } else {
                // Separators and pictures hold no text.
                QVERIFY2(qobject_cast<TBevel*>(control) || qobject_cast<TImage*>(control),
                         control->metaObject()->className());
                continue;
            }
            ++checked;
        }
        QCOMPARE(checked, 28);
        QCOMPARE(w.palette().color(QPalette::ToolTipText), desktop.color(QPalette::ToolTipText));
        QCOMPARE(w.palette().color(QPalette::ToolTipBase), desktop.color(QPalette::ToolTipBase));
    }

    // On a screen too small for the window (a large scale factor makes the screen small in the
    // window's pixels) the window takes the free area, frame included, and its client area
    // scrolls: every control can be reached, and one that takes the focus is scrolled into
    // sight. Where the window fits, it is as it always was (see the tests above).
    void aSmallScreenScrollsTheWindow_data() {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1366 x 768 at 1.5") << QSize(910, 512);
        QTest::newRow("1366 x 768 at 2") << QSize(683, 384);
        QTest::newRow("1024 x 600 at 2") << QSize(512, 300);
        QTest::newRow("1920 x 1080 at 1.5, extended") << QSize(1280, 720);
    }
    void aSmallScreenScrollsTheWindow() {
#ifdef Q_OS_WIN
        if (!QFontDatabase::hasFamily(u"Tahoma"_s))
            QSKIP("Qt's offscreen platform on Windows finds no Tahoma under Wine, so "
                  "the texts are measured in a stand-in much wider than the window's face");
#endif
        QFETCH(QSize, screen);
        WindowFixture fixture;
        fixture.services.screen = screen;
        TForm1& w = fixture.Open();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QWidget* client = w.Edit1->parentWidget();
        const QWidget* viewport = client->parentWidget();
        for (const bool extended : {false, true}) {
            if (extended)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
            QCOMPARE(w.ExtendedViewShown(), extended);
            QCOMPARE(client->size(), QSize(772, extended ? 732 : 626));
            QVERIFY(QRect(QPoint(0, 0), screen).contains(w.frameGeometry()));
            const bool fits =
                client->width() <= screen.width() && client->height() <= screen.height();
            QCOMPARE(w.size() == client->size(), fits);
            QVERIFY(w.rect().contains(QRect(viewport->mapTo(&w, QPoint(0, 0)), viewport->size())));
        }
        // Each control, once focused, lies wholly inside what the window shows.
        for (QWidget* control : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!(control->focusPolicy() & Qt::TabFocus) || control->isHidden())
                continue;
            control->setFocus();
            QCOMPARE(QApplication::focusWidget(), control);
            const QRect shown(control->mapTo(viewport, QPoint(0, 0)), control->size());
            QVERIFY2(viewport->rect().contains(shown), control->metaObject()->className());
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
