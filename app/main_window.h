#pragma once

#include "templates/error.h"
#include "templates/line_list.h"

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
inline constexpr char16_t kSingleInstanceName[] = u"PIXTOMA_3_2023";

// The decimal text of n: no leading zeros, no group separators, "-" for negatives.
QString IntToText(int n);

// The one main window. Every command of the program is one of its event handlers; each runs
// inside a guard that shows an error's message in the standard error box and keeps the window
// usable.
class TForm1 : public QWidget, public MainWindowState {
public:
    // Builds the window, loads the templates and claims the single-instance marker. Throws
    // PixtomaError when a template that is present cannot be read.
    explicit TForm1(SystemServices& services, QWidget* parent = nullptr);
    ~TForm1() override;

    // Set when another instance already runs: the program then ends without showing us.
    bool TerminateRequested() const { return m_terminateRequested; }

    // Controls, under the names the rest of the code and the tests know them by.
    TDriveComboBox* DriveComboBox1 = nullptr;
    TDirectoryListBox* DirectoryListBox1 = nullptr;
    TFileListBox* FileListBox1 = nullptr;
    TEdit* Edit1 = nullptr;
    TImage* Image1 = nullptr;
    TImage* Image2 = nullptr;
    TBevel* Bevel2 = nullptr;
    TEdit* Edit2 = nullptr;
    TEdit* Edit3 = nullptr;
    TToggleSwitch* ToggleSwitch1 = nullptr;
    TToggleSwitch* ToggleSwitch2 = nullptr;
    TButton* Button4 = nullptr;
    TButton* Button5 = nullptr;
    TBevel* Bevel3 = nullptr;
    TLabel* Label1 = nullptr;
    TBevel* Bevel4 = nullptr;
    TToggleSwitch* ToggleSwitch3 = nullptr;
    TBevel* Bevel1 = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TButton* Button3 = nullptr;
    TBevel* Bevel5 = nullptr;
    TEdit* Edit4 = nullptr;
    TLabel* Label2 = nullptr;
    TButton* Button7 = nullptr;
    TButton* Button6 = nullptr;
    TEdit* Edit5 = nullptr;
    TLabel* Label3 = nullptr;
    TToggleSwitch* ToggleSwitch5 = nullptr;
    TBevel* Bevel6 = nullptr;
    TToggleSwitch* ToggleSwitch4 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;

    // The window's own handlers.
    void FormCreate(QObject* sender);
    void FormCloseQuery(QObject* sender, bool& CanClose);
    void FormDblClick(QObject* sender);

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

    void EnsureSingleInstance(const QString& name);
    bool ConfirmClose();
    void CentreOnScreen(QWidget* window);
    void InfoBeep();
    void ShowMessageBox(const QString& caption, const QString& text, unsigned flags);

    // Runs a handler the way the event loop would: an error it raises is shown in the standard
    // error box and goes no further.
    template <typename Handler> void Guarded(Handler&& handler);

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void BuildControls();
    void BindEvents();
    void LoadTemplates();
    void LoadTemplateFilesIfPresent();
    void ShowError(const QString& message);

    SystemServices& m_services;
    bool m_terminateRequested = false;
    bool m_templatesLoaded = false;        // both template files were there and read at start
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
