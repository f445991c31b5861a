/*
 * Paints an on/off switch with a caption and reports its state to assistive technology. A click,
 * the Space key and an accessible action all end in Toggle, which flips the state, repaints,
 * announces the change and emits Changed. SetState does the same without the signal, so setting
 * the state from code does not look like a user's action. The size hint and the painting work from
 * the same constants and text measure, and have to stay in step for the caption and its focus
 * frame to fit.
 */
#include "platform/toggle_switch.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMargin = 1;
constexpr int kTrackWidth = 36;
constexpr int kTrackHeight = 18;
// Leaves a thumb of 18 - 2 * 3 = 12 pixels.
constexpr int kThumbInset = 3;
constexpr int kGap = 4;
// Room around the caption for the dotted focus frame.
constexpr int kFocusPad = 2;

const QColor kThumbColor(0x00, 0x00, 0xFF);

int TextWidth(const QFontMetrics& metrics, const QString& text) {
    // Bold and italic faces can reach past the advance; the bounding box covers that, and
    // one pixel more keeps antialiased edges inside the widget.
    return qMax(metrics.horizontalAdvance(text), metrics.boundingRect(text).width()) + 1;
}

} // namespace

// What a screen reader is told of a switch. Its own caption flips with the state ("Bez
// Title"), so the name is the option itself, the on-caption, and the state is the check mark.
class ToggleSwitchAccessible : public QAccessibleWidget {
public:
    explicit ToggleSwitchAccessible(TToggleSwitch* toggle)
        : QAccessibleWidget(toggle, QAccessible::CheckBox) {}

    QString text(QAccessible::Text t) const override {
        // A name set explicitly on the widget wins over the caption.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return Switch()->CaptionOn();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        // Starts from the widget's own state, so flags such as focused and disabled are kept.
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = Switch()->State() == tssOn;
        return s;
    }

    QStringList actionNames() const override {
        // Offers both names for the same act; doAction treats them alike.
        return QStringList{toggleAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == toggleAction() || action == pressAction())
            Switch()->Toggle();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    // The cast holds because the factory below makes this interface only for a TToggleSwitch.
    TToggleSwitch* Switch() const { return static_cast<TToggleSwitch*>(widget()); }
};

namespace {

QAccessibleInterface* ToggleSwitchAccessibleFactory(const QString& className, QObject* object) {
    // The interface made here belongs to Qt's accessibility cache, which deletes it with the
    // switch.
    if (className == QLatin1String("TToggleSwitch") && object && object->isWidgetType())
        return new ToggleSwitchAccessible(static_cast<TToggleSwitch*>(object));
    // Null tells Qt that this factory does not handle the class, and it goes on looking.
    return nullptr;
}

} // namespace

TToggleSwitch::TToggleSwitch(QWidget* parent)
    : QWidget(parent), m_captionOn(u"On"_s), m_captionOff(u"Off"_s) {
    // A static local is initialised once, so the first switch installs the factory and later ones
    // do not add it again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(ToggleSwitchAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TToggleSwitch::SetState(TToggleSwitchState state) {
    if (state == m_state)
        return;
    m_state = state;
    update();
    AnnounceState();
}

void TToggleSwitch::SetStateCaptions(const QString& captionOn, const QString& captionOff) {
    m_captionOn = captionOn;
    m_captionOff = captionOff;
    // New captions can change the width, so the layout has to ask for the size hint again.
    updateGeometry();
    update();
}

QSize TToggleSwitch::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    // Wide enough for either caption, so flipping never needs a new layout.
    const int text = qMax(TextWidth(metrics, m_captionOn), TextWidth(metrics, m_captionOff));
    // With a 40-pixel text: 1 + 36 + 4 + 2 + 40 + 2 + 1 = 86.
    const int width = kMargin + kTrackWidth + kGap + kFocusPad + text + kFocusPad + kMargin;
    // The taller of track and framed caption decides: a 16-pixel font gives max(18, 20) + 2 = 22.
    const int height = qMax(kTrackHeight, metrics.height() + 2 * kFocusPad) + 2 * kMargin;
    return {width, height};
}

QSize TToggleSwitch::minimumSizeHint() const {
    return sizeHint();
}

QRect TToggleSwitch::TrackRect() const {
    return {kMargin, (height() - kTrackHeight) / 2, kTrackWidth, kTrackHeight};
}

// Measures the current caption only, so the focus frame hugs the shorter text too, although
// sizeHint reserves room for the longer one.
QRect TToggleSwitch::CaptionRect() const {
    const QFontMetrics metrics = fontMetrics();
    const int left = kMargin + kTrackWidth + kGap;
    const int textHeight = metrics.height();
    return {left, (height() - textHeight) / 2 - kFocusPad,
            kFocusPad + TextWidth(metrics, Caption()) + kFocusPad, textHeight + 2 * kFocusPad};
}

void TToggleSwitch::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const bool on = m_state == tssOn;
    const QPalette& colors = palette();

    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the outline to pixel centres, so the one-pixel pen stays sharp and inside the track.
    const QRectF track = QRectF(TrackRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    painter.setPen(QPen(colors.color(QPalette::Dark), 1));
    painter.setBrush(on ? QColor(0xC8, 0xD4, 0xFF) : colors.color(QPalette::Base));
    painter.drawRoundedRect(track, radius, radius);

    const int diameter = kTrackHeight - 2 * kThumbInset;
    const QRect trackRect = TrackRect();
    // QRect::right() is the last pixel inside, hence the + 1. With the track at 1 to 36, the thumb
    // starts at 22 when on and at 4 when off, 3 pixels from either end.
    const int thumbLeft =
        on ? trackRect.right() + 1 - kThumbInset - diameter : trackRect.left() + kThumbInset;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() ? kThumbColor : colors.color(QPalette::Mid));
    painter.drawEllipse(QRect(thumbLeft, trackRect.top() + kThumbInset, diameter, diameter));

    // Straight dotted lines would blur with antialiasing, so it is on for the round shapes only.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRect caption = CaptionRect();
    painter.setPen(colors.color(QPalette::WindowText));
    painter.drawText(caption.adjusted(kFocusPad, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Caption());

    if (hasFocus()) {
        painter.setPen(QPen(colors.color(QPalette::WindowText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel beyond the rectangle's width and height; the - 1 keeps
        // the frame within the caption area.
        painter.drawRect(caption.adjusted(0, 0, -1, -1));
    }
}

void TToggleSwitch::mouseReleaseEvent(QMouseEvent* event) {
    // Dragging off the switch before letting go leaves the state as it was.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Toggle();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TToggleSwitch::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        // Holding Space down should not make the switch flicker.
        if (!event->isAutoRepeat())
            Toggle();
        // Repeats are accepted as well, so a held Space does not travel on to the parent.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TToggleSwitch::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // The captions are measured in the current font, so a new font makes the old size hint
        // wrong.
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

void TToggleSwitch::Toggle() {
    m_state = m_state == tssOn ? tssOff : tssOn;
    update();
    AnnounceState();
    // Comes last, so that a slot reading State() sees the new value.
    Q_EMIT Changed();
}

void TToggleSwitch::AnnounceState() {
    QAccessible::State changed;
    // Marks which flag changed, not its new value, so it is true for switching off too. The reader
    // gets the value from state(), which is why m_state has to be set before this call.
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}
