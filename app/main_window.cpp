#include "app/main_window.h"

#include "platform/button.h"
#include "platform/directory_list_box.h"
#include "platform/edit.h"
#include "platform/file_list_box.h"
#include "platform/system_services.h"
#include "platform/toggle_switch.h"
#include "templates/template_files.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMouseEvent>

QString IntToText(int n) {
    return QString::number(n);
}

TForm1::TForm1(SystemServices& services, QWidget* parent) : QWidget(parent), m_services(services) {
    BuildControls();
    BindEvents();
    AcceptDroppedPaths();
    ItemName.clear();
    ItemExt.clear();
    ItemTitle.clear();
    PreviewPath.clear();
    HeaderTemplatePath.clear();
    FooterTemplatePath.clear();
    PagePath.clear();
    ItemId.clear();
    PreviousTitle.clear();
    PreviousIcon.clear();
    CentreOnScreen(this);
    PathFieldFollowsTree = true;
    LoadTemplates();
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(195, 215, 235));
    setPalette(colours);
    setAutoFillBackground(true);
    LoadTemplateFilesIfPresent();
    FormCreate(this);
}

TForm1::~TForm1() = default;

void TForm1::LoadTemplates() {
    const TemplatePaths paths = TemplatePathsFor(m_services.ExecutablePath());
    HeaderTemplatePath = paths.header;
    FooterTemplatePath = paths.footer;
    PageLines = std::make_unique<LineList>();
    HeaderTemplate = std::make_unique<LineList>();
    FooterTemplate = std::make_unique<LineList>();
    WorkLines = std::make_unique<LineList>();
    PatchedLines = std::make_unique<LineList>();
}

void TForm1::LoadTemplateFilesIfPresent() {
    m_templatesLoaded = LoadTemplateFiles({HeaderTemplatePath, FooterTemplatePath}, *HeaderTemplate,
                                          *FooterTemplate);
}

void TForm1::FormCreate(QObject*) {
    EnsureSingleInstance(QString::fromUtf16(kSingleInstanceName));
    if (!m_terminateRequested)
        ListenForHandOvers();
    // Qt paints every widget through an off-screen buffer already, so there is no flicker
    // to switch off here.
}

void TForm1::EnsureSingleInstance(const QString& name) {
    if (!m_services.ClaimSingleInstance(name))
        m_terminateRequested = true;
}

void TForm1::CentreOnScreen(QWidget* window) {
    // The client size, not the frame's, is halved: the window sits a little right of and
    // below the exact centre, as it always has.
    const QSize screen = m_services.ScreenSize();
    const int left = screen.width() / 2 - window->width() / 2;
    const int top = screen.height() / 2 - window->height() / 2;
    window->move(left, top);
}

void TForm1::FormDblClick(QObject*) {
    const int height = this->height() == kExtendedHeight ? kCompactHeight : kExtendedHeight;
    setFixedSize(kClientWidth, height);
    CentreOnScreen(this);
}

bool TForm1::ConfirmClose() {
    const int answer = m_services.MessageBox(this, QStringLiteral("Potwierdź zamknięcie programu"),
                                             QStringLiteral("Na pewno chcesz zamknąć program ?"),
                                             MB_YESNO | MB_ICONINFORMATION);
    return answer != IDNO;
}

void TForm1::FormCloseQuery(QObject*, bool& CanClose) {
    CanClose = ConfirmClose();
}

void TForm1::InfoBeep() {
    m_services.MessageBeep(MB_ICONINFORMATION);
}

void TForm1::ShowMessageBox(const QString& caption, const QString& text, unsigned flags) {
    m_services.MessageBox(this, caption, text, flags);
}

void TForm1::ShowError(const QString& message) {
    m_services.ShowError(this, message);
}

void TForm1::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    Guarded([&] { FormCloseQuery(this, canClose); });
    if (canClose) {
        StopThumbnails();
        event->accept();
    } else {
        event->ignore();
    }
}

void TForm1::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double-click that a control, a label, a separator or the preview let through to us
    // is not a double-click on the window's own surface.
    const QPoint at = event->position().toPoint();
    for (QObject* object : children()) {
        auto* control = qobject_cast<QWidget*>(object);
        if (control && !control->isHidden() && control->geometry().contains(at))
            return;
    }
    Guarded([this] { FormDblClick(this); });
}

void TForm1::BindEvents() {
    auto bind = [this](auto* control, auto signal, void (TForm1::*handler)(QObject*)) {
        connect(control, signal, this,
                [this, control, handler] { Guarded([&] { (this->*handler)(control); }); });
    };
    bind(DirectoryListBox1, &TDirectoryListBox::Change, &TForm1::DirectoryListBox1Change);
    bind(FileListBox1, &TFileListBox::Click, &TForm1::FileListBox1Click);
    bind(FileListBox1, &TFileListBox::DblClick, &TForm1::FileListBox1DblClick);
    bind(Edit1, &TEdit::KeyDown, &TForm1::Edit1KeyDown);
    bind(Edit1, &TEdit::KeyUp, &TForm1::Edit1KeyUp);
    bind(Button1, &TButton::Click, &TForm1::Button1Click);
    bind(Button2, &TButton::Click, &TForm1::Button2Click);
    bind(Button3, &TButton::Click, &TForm1::Button3Click);
    bind(Button4, &TButton::Click, &TForm1::Button4Click);
    bind(Button5, &TButton::Click, &TForm1::Button5Click);
    bind(Button6, &TButton::Click, &TForm1::Button6Click);
    bind(Button7, &TButton::Click, &TForm1::Button7Click);
}
