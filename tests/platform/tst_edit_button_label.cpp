/*
 * Checks a text field, a push button and a caption, each made alone on the fixture's fresh host
 * window. The tests send keys, clicks or hand-made key events straight to the control, then
 * compare signal counts, text and size. Input is handled within the sending call, so the results
 * can be compared at once without waiting.
 */
#include "control_fixture.h"
#include "platform/button.h"
#include "platform/edit.h"
#include "platform/label.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

// The three plain controls: a text field that reports every key, a button and a caption.
class TestEditButtonLabel : public QObject, private ControlHost {
    Q_OBJECT

private Q_SLOTS:
    void init() { SetUp(); }
    void cleanup() { TearDown(); }

    void editKeyDownBeforeKeyUpAfter();
    void editCountsEveryKey_data();
    void editCountsEveryKey();
    void editAutoRepeatGivesOneKeyUp();

    void buttonClicks_data();
    void buttonClicks();

    void labelSizesToCaptionAndLetsMouseThrough();
};

// ---- TEdit ----------------------------------------------------------------------------------

void TestEditButtonLabel::editKeyDownBeforeKeyUpAfter() {
    TEdit edit(m_host.get());
    edit.SetText(u"ab"_s);
    QStringList seen;
    // The handlers record the text as it is when each signal arrives, which shows on which side of
    // the edit it falls. X turns "ab" into "abx", seen by KeyUp but not yet by KeyDown; Backspace
    // then goes from "abx" back to "ab".
    connect(&edit, &TEdit::KeyDown, this, [&] { seen.append(u"down:"_s + edit.Text()); });
    connect(&edit, &TEdit::KeyUp, this, [&] { seen.append(u"up:"_s + edit.Text()); });
    QTest::keyClick(&edit, Qt::Key_X);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(seen, QStringList({u"down:ab"_s, u"up:abx"_s, u"down:abx"_s, u"up:ab"_s}));
}

// None of these keys types a character, so a count taken from text changes would miss them.
void TestEditButtonLabel::editCountsEveryKey_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("shift") << int(Qt::Key_Shift);
    QTest::newRow("control") << int(Qt::Key_Control);
    QTest::newRow("left") << int(Qt::Key_Left);
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("escape") << int(Qt::Key_Escape);
    QTest::newRow("F5") << int(Qt::Key_F5);
}

void TestEditButtonLabel::editCountsEveryKey() {
    QFETCH(int, key);
    TEdit edit(m_host.get());
    QSignalSpy down(&edit, &TEdit::KeyDown);
    QSignalSpy up(&edit, &TEdit::KeyUp);
    QTest::keyClick(&edit, Qt::Key(key));
    QCOMPARE(down.count(), 1);
    QCOMPARE(up.count(), 1);
}

void TestEditButtonLabel::editAutoRepeatGivesOneKeyUp() {
    TEdit edit(m_host.get());
    QSignalSpy down(&edit, &TEdit::KeyDown);
    QSignalSpy up(&edit, &TEdit::KeyUp);
    // Events are built by hand because keyClick sends one press and one release and cannot mark
    // them as repeats. sendEvent returns after delivery, so an event on the stack is enough.
    auto send = [&](QEvent::Type type, bool autoRepeat) {
        QKeyEvent event(type, Qt::Key_A, Qt::NoModifier, u"a"_s, autoRepeat);
        QApplication::sendEvent(&edit, &event);
    };
    // The order the system delivers a held key in: press, then release+press pairs marked
    // as repeats, then the real release.
    send(QEvent::KeyPress, false);
    for (int i = 0; i < 3; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    // Releases marked as repeats raise no KeyUp, as the key is still held.
    QCOMPARE(up.count(), 0);
    send(QEvent::KeyRelease, false);
    // One real press and three repeats make four KeyDown signals, and each of them types an "a".
    QCOMPARE(down.count(), 4);
    QCOMPARE(up.count(), 1);
    QCOMPARE(edit.Text(), u"aaaa"_s);
}
// ---- TButton --------------------------------------------------------------------------------

void TestEditButtonLabel::buttonClicks_data() {
    QTest::addColumn<UserAction>("action");
    QTest::newRow("mouse") << UserAction::MouseClick;
    QTest::newRow("space") << UserAction::SpaceKey;
    QTest::newRow("return") << UserAction::ReturnKey;
    QTest::newRow("keypad enter") << UserAction::EnterKey;
}

void TestEditButtonLabel::buttonClicks() {
    QFETCH(UserAction, action);
    TButton button(m_host.get());
    button.SetCaption(u"&Make page"_s);
    button.setGeometry(10, 10, 120, 28);
    QSignalSpy click(&button, &TButton::Click);
    switch (action) {
    case UserAction::MouseClick:
        QTest::mouseClick(&button, Qt::LeftButton);
        break;
    case UserAction::SpaceKey:
        QTest::keyClick(&button, Qt::Key_Space);
        break;
    case UserAction::ReturnKey:
        QTest::keyClick(&button, Qt::Key_Return);
        break;
    // Serves the keypad Enter row. A new action in the table needs a case of its own, or it would
    // be tested as Enter.
    default:
        QTest::keyClick(&button, Qt::Key_Enter);
        break;
    }
    QCOMPARE(click.count(), 1);
    // The "&" that marks the shortcut letter stays in the caption that is read back.
    QCOMPARE(button.Caption(), u"&Make page"_s);
}
// ---- TLabel ---------------------------------------------------------------------------------

void TestEditButtonLabel::labelSizesToCaptionAndLetsMouseThrough() {
    TLabel label(m_host.get());
    label.move(30, 40);
    // Belongs to the font the label has now, so it serves both captions but not the bigger font
    // set later.
    const QFontMetrics metrics = label.fontMetrics();

    // Markup-looking text is shown as typed, so all of it must fit.
    const QString longCaption = u"<b>A rather long caption</b> of the gallery"_s;
    label.SetCaption(longCaption);
    QCOMPARE(label.Caption(), longCaption);
    // The width has to cover the tags too; read as markup, they would take no room.
    QVERIFY(label.width() >= metrics.horizontalAdvance(longCaption));
    QCOMPARE(label.pos(), QPoint(30, 40));
    const int longWidth = label.width();

    label.SetCaption(u"Short"_s);
    // The label also shrinks with a shorter caption, and its top left corner stays in place both
    // times.
    QVERIFY(label.width() < longWidth);
    QVERIFY(label.width() >= metrics.horizontalAdvance(u"Short"_s));
    QCOMPARE(label.pos(), QPoint(30, 40));

    QFont bigger = label.font();
    bigger.setPointSize(bigger.pointSize() * 3);
    // Only the font changes here, so the label must resize without a new SetCaption.
    label.setFont(bigger);
    QVERIFY(label.width() >= QFontMetrics(bigger).horizontalAdvance(u"Short"_s));

    QCOMPARE(label.focusPolicy(), Qt::NoFocus);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    // childAt passes over widgets that let the mouse through, so a null result means a click on
    // the label reaches the host. It also ignores hidden widgets, so the host has to be shown
    // first for the result to mean anything.
    QCOMPARE(m_host->childAt(label.geometry().center()), nullptr);
}
QTEST_MAIN(TestEditButtonLabel)
#include "tst_edit_button_label.moc"
