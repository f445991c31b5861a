#include "app/main_window.h"

#include "app/thumbnail_run.h"

#include "platform/accessible_role.h"
#include "platform/button.h"
#include "platform/colour_contrast.h"
#include "platform/directory_list_box.h"
#include "platform/edit.h"
#include "platform/file_list_box.h"
#include "platform/system_services.h"
#include "platform/toggle_switch.h"
#include "templates/template_files.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QToolTip>

QString IntToText(int n) {
    return QString::number(n);
}

TForm1::TForm1(SystemServices& services, QWidget* parent) : QWidget(parent), m_services(services) {
    // To assistive technology the main window is a frame named by its title, like any
    // application's main window, not an anonymous pane.
    SetAccessibleRole("TForm1", QAccessible::Window);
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
    FitToScreen();
    PathFieldFollowsTree = true;
    LoadTemplates();
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kWindowColour);
    // The window keeps its light blue under any desktop palette, so the texts drawn straight
    // on it (labels, switch captions) keep a dark colour that reads on it: the palette's own
    // where it does (as in the default one), black where a dark or high-contrast palette
    // would put light text there. Fields, lists and buttons paint their own backgrounds and
    // follow the palette.
    colours.setColor(QPalette::WindowText,
                     ReadableTextOn(kWindowColour, colours.color(QPalette::WindowText)));
    // The selected row of the tree and the file list: the desktop's highlight, deepened where
    // its text would not read on it (Qt's default white on mid blue is 3.7:1).
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight,
                         ReadableBackgroundFor(colours.color(group, QPalette::HighlightedText),
                                               colours.color(group, QPalette::Highlight)));
    }
    setPalette(colours);
    setAutoFillBackground(true);
    LoadTemplateFilesIfPresent();
    FormCreate(this);
}

TForm1::~TForm1() {
    // The application outlives the window: closing the window while it is destroyed moves the
    // focus, and that must not reach a window whose own part is already gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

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
    const int height = ExtendedViewShown() ? kCompactHeight : kExtendedHeight;
    m_client->setFixedSize(kClientWidth, height);
    FitToScreen();
    // The focus never stays on a control that is no longer seen: Space there would change
    // what nobody can see.
    QWidget* focused = QApplication::focusWidget();
    if (!ExtendedViewShown() && focused && InExtendedArea(focused)) {
        QWidget* back = m_lastCompactFocus ? m_lastCompactFocus.data() : DirectoryListBox1;
        back->setFocus(Qt::OtherFocusReason);
    }
}

bool TForm1::ExtendedViewShown() const {
    return m_client->height() == kExtendedHeight;
}

bool TForm1::InExtendedArea(const QWidget* control) const {
    return m_client->isAncestorOf(control) &&
           control->mapTo(m_client, QPoint(0, 0)).y() >= kCompactHeight;
}

QMargins TForm1::FrameMargins() const {
    const QRect frame = frameGeometry();
    const QRect inside = geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(),
            frame.right() - inside.right(), frame.bottom() - inside.bottom()};
}

void TForm1::FitToScreen() {
    const QSize client = m_client->size();
    const QRect available = m_services.AvailableScreenArea();
    const QMargins frame = FrameMargins();
    m_fittedFrame = frame;
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    if (client.width() <= room.width() && client.height() <= room.height()) {
        setFixedSize(client);
        CentreOnScreen(this);
        return;
    }
    // Too small a screen: the window takes the room there is, with a scroll bar for the side
    // that does not fit, and its frame stays within the screen's free area.
    // A scale factor that is not whole rounds the window's size on the screen; two pixels
    // spare keep that from costing a scroll bar the other way.
    const int bar =
        m_scroller->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroller) + 2;
    QSize size = client.boundedTo(room);
    if (size.height() < client.height())
        size.setWidth(qMin(room.width(), client.width() + bar));
    if (size.width() < client.width())
        size.setHeight(qMin(room.height(), client.height() + bar));
    setFixedSize(size);
    move(available.left() + (room.width() - size.width()) / 2,
         available.top() + (room.height() - size.height()) / 2);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    m_scroller->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void TForm1::FollowFocus(QWidget* focused) {
    if (!focused || !isAncestorOf(focused))
        return;
    if (!InExtendedArea(focused)) {
        m_lastCompactFocus = focused;
    } else if (!ExtendedViewShown()) {
        // Tab keeps its order through the controls of the extended view; reaching one of them
        // opens the view, as a double-click would, so the focus is always where it is seen.
        Guarded([this] { FormDblClick(this); });
    }
    // On a screen too small for the window, the client area scrolls to the focused control.
    // The whole control, not only a text field's cursor as the scroll area would.
    if (m_client->isAncestorOf(focused)) {
        const QRect place(focused->mapTo(m_client, QPoint(0, 0)), focused->size());
        const QPoint centre = place.center();
        m_scroller->ensureVisible(centre.x(), centre.y(), place.width() / 2 + 8,
                                  place.height() / 2 + 8);
    }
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
        Thumbnails->Abandon();
        event->accept();
    } else {
        event->ignore();
    }
}

bool TForm1::OnOwnSurface(QPoint at) const {
    // A control, a label, a separator or the preview is not the window's own surface, even
    // where it lets a click or a hover through to us.
    const QPoint inClient = m_client->mapFrom(this, at);
    for (QObject* object : m_client->children()) {
        auto* control = qobject_cast<QWidget*>(object);
        if (control && !control->isHidden() && control->geometry().contains(inClient))
            return false;
    }
    return true;
}

void TForm1::mouseDoubleClickEvent(QMouseEvent* event) {
    if (OnOwnSurface(event->position().toPoint()))
        Guarded([this] { FormDblClick(this); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // What reaches the client area, from itself or passed on by a control, is the window's
    // own: a double-click on its surface switches the view, and its tooltip (how to switch
    // it) shows there alone, not over every control without a tooltip of its own.
    if (watched == m_client && event->type() == QEvent::MouseButtonDblClick) {
        const QPoint at =
            m_client->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint());
        if (OnOwnSurface(at))
            Guarded([this] { FormDblClick(this); });
        return true;
    }
    if (watched == m_client && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (OnOwnSurface(m_client->mapTo(this, help->pos())))
            QToolTip::showText(help->globalPos(), toolTip(), m_client);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm1::event(QEvent* event) {
    // The frame's size is known only once the window is on the screen; a screen too small
    // for the window is measured again with it.
    if ((event->type() == QEvent::Show || event->type() == QEvent::Move) &&
        FrameMargins() != m_fittedFrame)
        FitToScreen();
    return QWidget::event(event);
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
    connect(Thumbnails, &ThumbnailRun::Finished, this, &TForm1::ThumbnailsFinished);

    // F11 and not a letter: it works in every control, the text fields included (where
    // Ctrl and a letter edit the text), on every keyboard layout; and F11 is the key that
    // desktop programs give to "show the window larger".
    auto* extendedViewKey = new QShortcut(QKeySequence(kExtendedViewKey), this);
    connect(extendedViewKey, &QShortcut::activated, this,
            [this] { Guarded([this] { FormDblClick(this); }); });
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { FollowFocus(now); });
}
