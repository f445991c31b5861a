// Every control of the main window with its place, size, texts, fonts, start state and
// keyboard order. Coordinates are client-area pixels at the compact size; the controls from
// top 632 down are seen only in the extended view.

#include "app/main_window.h"

#include "app/thumbnail_run.h"

#include "assets/pictures.h"
#include "platform/bevel.h"
#include "platform/button.h"
#include "platform/directory_list_box.h"
#include "platform/drive_combo_box.h"
#include "platform/edit.h"
#include "platform/file_list_box.h"
#include "platform/image_view.h"
#include "platform/label.h"
#include "platform/open_dialog.h"
#include "platform/toggle_switch.h"

#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QScrollArea>

namespace {

// The window's face is Tahoma; where the machine has no Tahoma the system's sans-serif face
// stands in. Sizes are in pixels, as the layout was drawn for them.
QFont WindowFont(int pixelSize, bool bold = false) {
    // Asked once: each question goes through the font configuration's substitutions.
    static const QString family =
        QFontDatabase::hasFamily(QStringLiteral("Tahoma"))
            ? QStringLiteral("Tahoma")
            : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    QFont font;
    font.setFamily(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QImage PlaceholderPicture() {
    return EmbeddedPicture(u"placeholder");
}

} // namespace

QString PreviewName(const QString& fileName) {
    return fileName.isEmpty() ? QStringLiteral("Podgląd: brak obrazka")
                              : QStringLiteral("Podgląd: ") + fileName;
}

void TForm1::BuildControls() {
    BuildFrame();
    // Built top to bottom: the order of creation is the order in which overlapping controls
    // are stacked.
    BuildFolderSide();
    BuildPreview();
    BuildLayoutControls();
    BuildPageButtons();
    BuildExtendedFields();
    BuildThumbnailProgress();
    FitSwitchCaptions();
    NameControlsForScreenReaders();
    SetKeyboardOrder();
}

void TForm1::BuildFrame() {
    setWindowTitle(QStringLiteral("Pixtoma z plików JPEG ...."));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kCompactHeight);
    setFont(WindowFont(11));
    // The controls lie on a client area of the design size, which the window shows through a
    // scroll area: on a screen too small for the window (a large scale factor) the window
    // takes what the screen has and the client area scrolls; anywhere else it fills the
    // window exactly and nothing scrolls.
    m_scroller = new QScrollArea(this);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setFocusPolicy(Qt::NoFocus);
    m_scroller->setGeometry(rect());
    m_scroller->setWidget(new QWidget);
    m_client = m_scroller->widget();
    m_client->setFixedSize(kClientWidth, kCompactHeight);
    m_client->installEventFilter(this);
    setToolTip(
        QStringLiteral("Dwukrotne kliknięcie tła okna albo F11: pokazuje i ukrywa pola tytułu "
                       "i ikony strony, zoom i miniatury"));
}

// The volume box, the folder tree, the file list and the path field under them.
void TForm1::BuildFolderSide() {
    QWidget* client = m_client;
    const QFont large = WindowFont(16);

    DriveComboBox1 = new TDriveComboBox(client);
    DriveComboBox1->setGeometry(8, 8, 313, 25);
    DriveComboBox1->setFont(large);

    DirectoryListBox1 = new TDirectoryListBox(client);
    DirectoryListBox1->setGeometry(9, 39, 313, 272);
    DirectoryListBox1->setFont(large);

    FileListBox1 = new TFileListBox(client);
    FileListBox1->setGeometry(328, 39, 433, 272);
    FileListBox1->setFont(large);

    DriveComboBox1->SetDirList(DirectoryListBox1);
    DirectoryListBox1->SetFileList(FileListBox1);

    Edit1 = new TEdit(client);
    Edit1->setGeometry(8, 317, 313, 21);
}

// The picture's preview, and the small one of the box-size view.
void TForm1::BuildPreview() {
    QWidget* client = m_client;
    // Both views share one decoded picture.
    const QImage placeholder = PlaceholderPicture();
    Image1 = new TImage(client);
    Image1->setGeometry(464, 317, 300, 300);
    Image1->SetPicture(placeholder);

    Image2 = new TImage(client);
    Image2->setGeometry(344, 328, 105, 105);
    Image2->SetPicture(placeholder);
    Image2->hide();
}

// The picture boxes' size and layout, with the buttons that save and reset them.
void TForm1::BuildLayoutControls() {
    QWidget* client = m_client;
    const QFont bold = WindowFont(11, true);

    Bevel2 = new TBevel(client);
    Bevel2->setGeometry(8, 366, 312, 2);

    Edit2 = new TEdit(client);
    Edit2->setGeometry(8, 375, 49, 21);
    Edit2->SetText(QStringLiteral("300"));
    Edit2->setToolTip(QStringLiteral("Szerokość obrazka"));

    Edit3 = new TEdit(client);
    Edit3->setGeometry(63, 375, 49, 21);
    Edit3->SetText(QStringLiteral("300"));
    Edit3->setToolTip(QStringLiteral("Wysokość obrazka"));

    ToggleSwitch1 = new TToggleSwitch(client);
    ToggleSwitch1->setGeometry(8, 405, 204, 20);
    ToggleSwitch1->setFont(bold);
    ToggleSwitch1->SetStateCaptions(QStringLiteral("Pionowo pojedyńczo w dół"),
                                    QStringLiteral("Poziomo obok siebie"));
    ToggleSwitch1->SetState(tssOff);
    ToggleSwitch1->setToolTip(QStringLiteral("Obrazki w jednej linii lub obok siebie"));

    ToggleSwitch2 = new TToggleSwitch(client);
    ToggleSwitch2->setGeometry(8, 431, 164, 20);
    ToggleSwitch2->setFont(bold);
    ToggleSwitch2->SetStateCaptions(QStringLiteral("Oryginalny rozmiar"),
                                    QStringLiteral("Własny rozmiar"));
    ToggleSwitch2->SetState(tssOn);

    Button4 = new TButton(client);
    Button4->setGeometry(8, 463, 75, 25);
    Button4->SetCaption(QStringLiteral("Zapisz"));

    Button5 = new TButton(client);
    Button5->setGeometry(89, 463, 75, 25);
    Button5->SetCaption(QStringLiteral("Domyślne"));

    Bevel3 = new TBevel(client);
    Bevel3->setGeometry(8, 493, 312, 2);
}

// The picture count, the title switch and the page's buttons.
void TForm1::BuildPageButtons() {
    QWidget* client = m_client;

    Label1 = new TLabel(client);
    Label1->setGeometry(8, 526, 130, 13);
    Label1->setFont(WindowFont(11, true));
    Label1->SetCaption(QStringLiteral("Ilość plików obrazów: 0"));

    Bevel4 = new TBevel(client);
    Bevel4->setGeometry(8, 545, 312, 2);

    ToggleSwitch3 = new TToggleSwitch(client);
    ToggleSwitch3->setGeometry(8, 556, 261, 20);
    ToggleSwitch3->SetStateCaptions(QStringLiteral("Umieść Title (nazwa pliku bez rozszerzenia)"),
                                    QStringLiteral("Bez Title"));
    ToggleSwitch3->SetState(tssOn);

    Bevel1 = new TBevel(client);
    Bevel1->setGeometry(8, 585, 312, 2);

    Button1 = new TButton(client);
    Button1->setGeometry(8, 593, 100, 25);
    Button1->SetCaption(QStringLiteral("Utwórz HTML"));

    Button2 = new TButton(client);
    Button2->setGeometry(114, 593, 100, 25);
    Button2->SetCaption(QStringLiteral("Otwórz Folder"));

    Button3 = new TButton(client);
    Button3->setGeometry(220, 593, 100, 25);
    Button3->SetCaption(QStringLiteral("Otwórz HTML"));
}

// The extended view's fields: the page's title and icon, zoom and thumbnails.
void TForm1::BuildExtendedFields() {
    QWidget* client = m_client;

    Bevel5 = new TBevel(client);
    Bevel5->setGeometry(8, 632, 758, 2);

    Edit4 = new TEdit(client);
    Edit4->setGeometry(72, 640, 248, 21);

    Label2 = new TLabel(client);
    Label2->setGeometry(8, 643, 48, 13);
    Label2->SetCaption(QStringLiteral("Title Okna"));

    Button7 = new TButton(client);
    Button7->setGeometry(636, 665, 125, 25);
    Button7->SetCaption(QStringLiteral("Wczytaj poprzednie"));

    Button6 = new TButton(client);
    Button6->setGeometry(326, 666, 25, 25);
    Button6->SetCaption(QStringLiteral("I"));
    Button6->setCursor(Qt::PointingHandCursor);

    Edit5 = new TEdit(client);
    Edit5->setGeometry(72, 667, 248, 21);

    Label3 = new TLabel(client);
    Label3->setGeometry(8, 668, 55, 13);
    Label3->SetCaption(QStringLiteral("Ikona Okna"));

    ToggleSwitch5 = new TToggleSwitch(client);
    ToggleSwitch5->setGeometry(357, 669, 165, 20);
    ToggleSwitch5->SetStateCaptions(QStringLiteral("Kopiuj ikonę do folderu"),
                                    QStringLiteral("Nie kopiuj ikony"));
    ToggleSwitch5->SetState(tssOn);

    Bevel6 = new TBevel(client);
    Bevel6->setGeometry(6, 696, 758, 2);

    ToggleSwitch4 = new TToggleSwitch(client);
    ToggleSwitch4->setGeometry(72, 705, 120, 20);
    ToggleSwitch4->SetStateCaptions(QStringLiteral("Zoom Obrazu"), QStringLiteral("Bez Zoom'u"));
    ToggleSwitch4->SetState(tssOn);

    ThumbnailsSwitch = new TToggleSwitch(client);
    ThumbnailsSwitch->setGeometry(208, 705, 120, 20);
    ThumbnailsSwitch->SetStateCaptions(QStringLiteral("Miniatury"), QStringLiteral("Bez miniatur"));
    ThumbnailsSwitch->SetState(tssOn);

    KindsSwitch = new TToggleSwitch(client);
    KindsSwitch->setGeometry(344, 705, 150, 20);
    KindsSwitch->SetStateCaptions(QStringLiteral("Inne formaty i filmy"),
                                  QStringLiteral("Tylko BMP, JPG i PNG"));
    KindsSwitch->SetState(tssOff);
    KindsSwitch->setToolTip(QStringLiteral("Także WebP, GIF, AVIF, HEIC, HEIF, TIFF oraz filmy "
                                           "MP4, M4V, MOV i WebM"));

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetFilter(QStringLiteral("Pliki ikon|*.ico"));
}

void TForm1::BuildThumbnailProgress() {
    // In the row between the layout controls and the picture count, free until now, so both
    // views show how far the thumbnails are; the stop button lines up with "Otwórz HTML". What
    // a finished run says keeps clear of the preview.
    Thumbnails = new ThumbnailRun(m_client, QPoint(8, 504), Image1->x() - 16,
                                  QRect(220, 498, 100, 25), Button1);
    // The free column between the path field and the preview: several lines of it, as a
    // note names files.
    StatusText = new QLabel(m_client);
    StatusText->setGeometry(328, 344, kStatusWidth, kStatusHeight);
    StatusText->hide();
    StatusText->setTextFormat(Qt::PlainText);
    StatusText->setWordWrap(true);
    StatusText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StatusText->setAttribute(Qt::WA_TransparentForMouseEvents);
    StatusText->setAccessibleName(QStringLiteral("Stan"));
}

void TForm1::FitSwitchCaptions() {
    // The layout was drawn for Tahoma; a wider face standing in for it must not clip a
    // switch's caption, so a switch grows to the right into the free space beside it.
    for (TToggleSwitch* toggle : {ToggleSwitch1, ToggleSwitch2, ToggleSwitch3, ToggleSwitch4,
                                  ToggleSwitch5, ThumbnailsSwitch, KindsSwitch}) {
        if (toggle->sizeHint().width() > toggle->width())
            toggle->resize(toggle->sizeHint().width(), toggle->height());
    }
    // The thumbnail switch keeps clear of whatever grew to its left.
    ThumbnailsSwitch->move(qMax(ThumbnailsSwitch->x(), ToggleSwitch4->geometry().right() + 16),
                           ThumbnailsSwitch->y());
    KindsSwitch->move(qMax(KindsSwitch->x(), ThumbnailsSwitch->geometry().right() + 16),
                      KindsSwitch->y());
}

void TForm1::NameControlsForScreenReaders() {
    // What a screen reader calls each control that has no caption of its own to name it: the
    // two fields to the right of their labels take the labels' texts, the others are named
    // here. Buttons are named by their captions and switches by the options they switch, except
    // the icon chooser, whose caption is a bare letter.
    DriveComboBox1->setAccessibleName(QStringLiteral("Dysk"));
    DirectoryListBox1->setAccessibleName(QStringLiteral("Foldery"));
    FileListBox1->setAccessibleName(QStringLiteral("Pliki w folderze"));
    Edit1->setAccessibleName(QStringLiteral("Ścieżka folderu"));
    Edit2->setAccessibleName(Edit2->toolTip());
    Edit3->setAccessibleName(Edit3->toolTip());
    Label2->setBuddy(Edit4);
    Label3->setBuddy(Edit5);
    Button6->setAccessibleName(QStringLiteral("Wybierz plik ikony"));
    Image1->setAccessibleName(PreviewName(QString()));
}

void TForm1::SetKeyboardOrder() {
    // Keyboard order, from the folder tree round to "Wczytaj poprzednie"; the thumbnail switch,
    // added later, comes last so the order before it stays as users know it. The thumbnails'
    // stop button, there only while they are made, comes right after "Utwórz HTML", which
    // starts them.
    const QList<QWidget*> tabOrder = {DirectoryListBox1,
                                      FileListBox1,
                                      DriveComboBox1,
                                      Edit1,
                                      Button1,
                                      Thumbnails->StopButton(),
                                      Button2,
                                      Button3,
                                      Button4,
                                      ToggleSwitch1,
                                      Edit2,
                                      Edit3,
                                      ToggleSwitch2,
                                      Button5,
                                      ToggleSwitch3,
                                      Edit4,
                                      Edit5,
                                      ToggleSwitch4,
                                      Button6,
                                      ToggleSwitch5,
                                      Button7,
                                      ThumbnailsSwitch,
                                      KindsSwitch};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));
    DirectoryListBox1->setFocus();
}
