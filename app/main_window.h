#pragma once

#include "files/error.h"
#include "gallery/left_out.h"
#include "templates/line_list.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class SystemServices;
class TBevel;
class TButton;
class TDirectoryListBox;
class TDriveComboBox;
class TEdit;
class TFileListBox;
class TImage;
class TLabel;
class TOpenDialog;
class TToggleSwitch;
class QLabel;
class QScrollArea;
class ThumbnailRun;
struct ThumbnailCounts;

// The window's own fields beside its controls. Lists are absent until the constructor creates
// them and are deleted with the window; only the two templates carry content from one command
// to the next, the other lists are working space that each command clears before use.
struct MainWindowState {
    std::unique_ptr<LineList> PageLines;
    std::unique_ptr<LineList> HeaderTemplate;
    std::unique_ptr<LineList> FooterTemplate;
    std::unique_ptr<LineList> WorkLines;
    std::unique_ptr<LineList> PatchedLines;
    QString ItemName;
    QString ItemExt;
    QString ItemTitle;
    QString PreviewPath;
    QString HeaderTemplatePath;
    QString FooterTemplatePath;
    QString PagePath;
    QString ItemId;
    QString PreviousTitle;
    QString PreviousIcon;
    qint32 ImageCount = 0;
    qint32 ThumbWidth = 0;
    qint32 ThumbHeight = 0;
    bool PathFieldFollowsTree = false;
};

inline constexpr int kClientWidth = 772;
inline constexpr int kCompactHeight = 626;
inline constexpr int kExtendedHeight = 732;
// The most room the status text takes, in the column between the path field and the preview.
inline constexpr int kStatusWidth = 130;
inline constexpr int kStatusHeight = 268;
inline constexpr char16_t kSingleInstanceName[] = u"PIXTOMA_3_2023";
// The window's own light blue, whatever the desktop's palette.
inline constexpr QColor kWindowColour(195, 215, 235);

// The decimal text of n: no leading zeros, no group separators, "-" for negatives.
QString IntToText(int n);

// What a screen reader calls the preview: the file name of the picture it shows, or that it
// shows none (empty name).
QString PreviewName(const QString& fileName);

// The one main window. Every command of the program is one of its event handlers; each runs
// inside a guard that shows an error's message in the standard error box and keeps the window
// usable.
class TForm1 : public QWidget, public MainWindowState {
    Q_OBJECT

public:
    // Builds the window, loads the templates and claims the single-instance marker. Throws
    // PixtomaError when a template that is present cannot be read.
    explicit TForm1(SystemServices& services, QWidget* parent = nullptr);
    ~TForm1() override;

    // Set when another instance already runs: the program then ends without showing us.
    bool TerminateRequested() const { return m_terminateRequested; }

    // Controls, under the names the rest of the code and the tests know them by.
    TDriveComboBox* DriveComboBox1 = nullptr;       // drive (root) chooser above the folder tree
    TDirectoryListBox* DirectoryListBox1 = nullptr; // folder tree; the page is made for its folder
    TFileListBox* FileListBox1 = nullptr; // files of that folder, in page order; a click previews
    TEdit* Edit1 = nullptr;               // path field: type a folder to go there
    TImage* Image1 = nullptr;             // preview of the selected picture
    TImage* Image2 = nullptr;             // hidden; holds the placeholder the preview falls back to
    TBevel* Bevel2 = nullptr;             // separator above the layout controls
    TEdit* Edit2 = nullptr;               // picture-box width in px (50-1920)
    TEdit* Edit3 = nullptr;               // picture-box height in px (50-1920)
    TToggleSwitch* ToggleSwitch1 = nullptr; // layout: one per line (on) or side by side
    TToggleSwitch* ToggleSwitch2 = nullptr; // size: natural (on) or the width and height above
    TButton* Button4 = nullptr;             // "Zapisz": writes the layout into the header template
    TButton* Button5 = nullptr; // "Domyślne": layout controls back to their start values
    TBevel* Bevel3 = nullptr;   // separator below the layout controls
    TLabel* Label1 = nullptr;   // count of pictures on the page last written
    TBevel* Bevel4 = nullptr;   // separator above the picture-title switch
    TToggleSwitch* ToggleSwitch3 = nullptr; // pictures get a title (file name) attribute
    TBevel* Bevel1 = nullptr;               // separator above the three main buttons
    TButton* Button1 = nullptr;             // "Utwórz HTML": writes pixtoma.html into the folder
    TButton* Button2 = nullptr;             // "Otwórz Folder": the folder in the file manager
    TButton* Button3 = nullptr;             // "Otwórz HTML": the page in the browser
    TBevel* Bevel5 = nullptr;               // top edge of the extended view (double-click)
    TEdit* Edit4 = nullptr;                 // page title (the page's <title>)
    TLabel* Label2 = nullptr;               // caption of the page title field
    TButton* Button7 = nullptr; // "Wczytaj poprzednie": title and icon from the folder's page
    TButton* Button6 = nullptr; // "I": chooses the page icon file
    TEdit* Edit5 = nullptr;     // page icon file name (the shortcut-icon link)
    TLabel* Label3 = nullptr;   // caption of the page icon field
    TToggleSwitch* ToggleSwitch5 = nullptr; // copy the chosen icon into the folder
    TBevel* Bevel6 = nullptr;               // separator above the zoom switch
    TToggleSwitch* ToggleSwitch4 = nullptr; // zoom script on the page on or off
    TOpenDialog* OpenDialog1 = nullptr;     // the icon file chooser behind "I"
    // Thumbnails: the switch right of the zoom switch; their progress and stop button sit
    // above the picture count, seen in both views.
    TToggleSwitch* ThumbnailsSwitch = nullptr; // make the page's thumbnails after "Utwórz HTML"
    ThumbnailRun* Thumbnails = nullptr;
    // Right of the thumbnail switch: the page takes other pictures and clips too. Off until a
    // folder's page says it was on there.
    TToggleSwitch* KindsSwitch = nullptr;
    // Between the path field and the preview, in both views: what the last page left out and
    // why, and a folder without pictures.
    QLabel* StatusText = nullptr;

    // The window's own handlers.
    void FormCreate(QObject* sender);
    void FormCloseQuery(QObject* sender, bool& CanClose);
    void FormDblClick(QObject* sender);
    // The extended view, from the keyboard as from a double-click on the window's surface.
    static constexpr Qt::Key kExtendedViewKey = Qt::Key_F11;
    bool ExtendedViewShown() const;

    // Page: "Utwórz HTML".
    void Button1Click(QObject* sender);

    // Layout of the picture boxes: "Zapisz" and "Domyślne".
    void Button4Click(QObject* sender);
    void Button5Click(QObject* sender);

    // Folder, preview, opening and icon.
    void DirectoryListBox1Change(QObject* sender);
    void Edit1KeyDown(QObject* sender);
    void Edit1KeyUp(QObject* sender);
    void FileListBox1Click(QObject* sender);
    void FileListBox1DblClick(QObject* sender);
    void Button2Click(QObject* sender);
    void Button3Click(QObject* sender);
    void Button6Click(QObject* sender);
    void Button7Click(QObject* sender);
    void LoadPreviousSettings();
    void ReadPageSettings(const QString& pagePath);
    void ShowOrOpenSelectedFile(bool OpenInShell);

    // "Open with" while the window runs, a folder or picture dropped onto it, and the start
    // on one: the folder is entered as a typed path enters it (the tree moves, the page's
    // title and icon are read back, the path field follows) and the picture, when one is
    // named, is selected and previewed as a click on it does.
    void OpenFolderOrPicture(const QString& folder, const QString& file);
    // A text a later start handed over: used only as the absolute path of a folder or of a
    // picture; the window then comes to the front and enters it.
    void OpenHandedOverPath(const QString& text);
    // Selects the named entry of the file list and previews it, as a click does. False when
    // the list does not hold it.
    bool SelectFile(const QString& name);

    // Thumbnails of the page just written, when the switch asks for them and the boxes have
    // a size; they are made in the background while the window goes on.
    void StartThumbnails();
    // The status text from the files the last page left out (m_leftOut).
    void ShowLeftOut();
    // The status text shown, as tall as its lines, or hidden when there is none.
    void SetStatusText(const QString& text);
    void ThumbnailsFinished(const ThumbnailCounts& counts);

    void EnsureSingleInstance(const QString& name);
    bool ConfirmClose();
    void CentreOnScreen(QWidget* window);
    void InfoBeep();
    void ShowMessageBox(const QString& caption, const QString& text, unsigned flags);

    // Runs a handler the way the event loop would: an error it raises is shown in the standard
    // error box and goes no further.
    template <typename Handler> void Guarded(Handler&& handler);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Whether `at` (window coordinates) is on the window's own surface, not on a control.
    bool OnOwnSurface(QPoint at) const;
    // Controls below the compact view's edge are seen only in the extended view.
    bool InExtendedArea(const QWidget* control) const;
    void FollowFocus(QWidget* focused);
    // Sizes the window to its client area and centres it on the screen when the screen has
    // room for it; otherwise the window takes the room there is and the client area scrolls.
    void FitToScreen();
    QMargins FrameMargins() const;

    // The controls, region by region (control_inventory.cpp).
    void BuildControls();
    void BuildFrame();
    void BuildFolderSide();
    void BuildPreview();
    void BuildLayoutControls();
    void BuildPageButtons();
    void BuildExtendedFields();
    void BuildThumbnailProgress();
    void FitSwitchCaptions();
    void NameControlsForScreenReaders();
    void SetKeyboardOrder();
    void BindEvents();
    void ListenForHandOvers();
    void AcceptDroppedPaths();
    void ComeToFront();
    void LoadTemplates();
    void LoadTemplateFilesIfPresent();
    void ShowError(const QString& message);

    SystemServices& m_services;
    bool m_terminateRequested = false;
    bool m_templatesLoaded = false; // both template files were there and read at start
    // The last control of the compact view that had the focus: where the focus goes back to
    // when the extended view closes under it.
    QPointer<QWidget> m_lastCompactFocus;
    QScrollArea* m_scroller = nullptr;
    QWidget* m_client = nullptr; // the client area of the design size that holds the controls
    QMargins m_fittedFrame;      // the window frame's size FitToScreen last counted with
    LeftOutFiles m_leftOut;      // what the last page left out, its thumbnails' failures too
    bool m_nothingTaken = false; // the last page holds no picture and no clip
};

template <typename Handler> void TForm1::Guarded(Handler&& handler) {
    try {
        handler();
    } catch (const PixtomaError& error) {
        ShowError(error.Message());
    } catch (const std::exception& error) {
        ShowError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowError(QString());
    }
}
