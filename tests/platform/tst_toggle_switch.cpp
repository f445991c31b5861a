/*
 * Exercises TToggleSwitch from outside: synthetic clicks and keys or SetState go in, and state,
 * caption, Changed signals and rendered pixels come out. Each test puts its switch on m_host, and
 * init and cleanup bracket it with ControlHost's SetUp and TearDown. The drawing tests render the
 * switch over a chosen colour through RenderOver and judge the picture by its pixels, so they
 * depend on the switch being resized before it is rendered.
 */
#include "control_fixture.h"
#include "platform/toggle_switch.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

// The widget drawn alone over a known colour, so that every pixel of another colour is ink.
QImage RenderOver(QWidget& widget, QColor background) {
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(background);
    // DrawChildren alone leaves out DrawWindowBackground; with that flag the widget's own
    // background would cover the fill, and empty areas would count as ink.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Searches columns from the right, so the first hit is the answer: ink in columns 2 to 40 gives
// 40. An image of pure background gives -1.
int LastInkColumn(const QImage& image, QColor background) {
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) != background)
                return x;
        }
    }
    return -1;
}

} // namespace

class TestToggleSwitch : public QObject, private ControlHost {
    Q_OBJECT

private Q_SLOTS:
    void init() { SetUp(); }
    void cleanup() { TearDown(); }

    void toggleSwitchFlipsOnUserAction_data();
    void toggleSwitchFlipsOnUserAction();
    void toggleSwitchStaysForOtherKeysAndProgrammaticSet();
    void toggleSwitchThumbIsBlueAndMovesRightWhenOn();
    void toggleSwitchNeverClipsCaptionAtSizeHint_data();
    void toggleSwitchNeverClipsCaptionAtSizeHint();
};

void TestToggleSwitch::toggleSwitchFlipsOnUserAction_data() {
    QTest::addColumn<UserAction>("action");
    QTest::newRow("mouse click") << UserAction::MouseClick;
    QTest::newRow("space key") << UserAction::SpaceKey;
}

void TestToggleSwitch::toggleSwitchFlipsOnUserAction() {
    QFETCH(UserAction, action);
    TToggleSwitch toggle(m_host.get());
    toggle.SetStateCaptions(u"Shown"_s, u"Hidden"_s);
    toggle.resize(toggle.sizeHint());
    QSignalSpy changed(&toggle, &TToggleSwitch::Changed);
    // The click lands 3 pixels from the top right corner, so the area beside the thumb must react
    // as well. Each call is one user action and must emit Changed once.
    auto act = [&] {
        if (action == UserAction::MouseClick)
            QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(toggle.width() - 3, 3));
        else
            QTest::keyClick(&toggle, Qt::Key_Space);
    };

    QCOMPARE(toggle.State(), tssOff);
    QCOMPARE(toggle.Caption(), u"Hidden"_s);
    act();
    QCOMPARE(toggle.State(), tssOn);
    QCOMPARE(toggle.Caption(), u"Shown"_s);
    QCOMPARE(changed.count(), 1);
    act();
    QCOMPARE(toggle.State(), tssOff);
    QCOMPARE(toggle.Caption(), u"Hidden"_s);
    QCOMPARE(changed.count(), 2);
}

// The spy lives through the whole test, so its final count of 0 covers both the ignored input and
// the two SetState calls: setting the state from code updates the caption but does not signal.
void TestToggleSwitch::toggleSwitchStaysForOtherKeysAndProgrammaticSet() {
    TToggleSwitch toggle(m_host.get());
    QSignalSpy changed(&toggle, &TToggleSwitch::Changed);
    QCOMPARE(toggle.focusPolicy(), Qt::StrongFocus);

    QTest::keyClick(&toggle, Qt::Key_A);
    QTest::keyClick(&toggle, Qt::Key_Return);
    QTest::mouseClick(&toggle, Qt::RightButton);
    QCOMPARE(toggle.State(), tssOff);

    toggle.SetState(tssOn);
    QCOMPARE(toggle.State(), tssOn);
    QCOMPARE(toggle.Caption(), toggle.CaptionOn());
    toggle.SetState(tssOff);
    QCOMPARE(toggle.Caption(), toggle.CaptionOff());
    QCOMPARE(changed.count(), 0);
}

void TestToggleSwitch::toggleSwitchThumbIsBlueAndMovesRightWhenOn() {
    TToggleSwitch toggle(m_host.get());
    toggle.SetStateCaptions(u"Yes"_s, u"No"_s);
    toggle.resize(toggle.sizeHint());
    const QColor blue(0, 0, 255);
    // Renders the switch afresh and averages the x of pure blue pixels: columns 4 to 11, equally
    // filled, give 7.5. Blended edge pixels do not match and are left out. With 20 matches or
    // fewer it returns -1, which the checks below read as no thumb.
    auto blueCentre = [&] {
        const QImage image = RenderOver(toggle, Qt::white);
        qint64 sum = 0;
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == blue) {
                    sum += x;
                    ++count;
                }
            }
        }
        return count > 20 ? double(sum) / count : -1.0;
    };
    const double off = blueCentre();
    toggle.SetState(tssOn);
    const double on = blueCentre();
    QVERIFY2(off >= 0 && on >= 0, "no solid blue thumb drawn");
    QVERIFY2(on > off + 8, qPrintable(u"thumb at %1 when off, %2 when on"_s.arg(off).arg(on)));
}

// One row has the longer caption for on and another for off, so a size hint measured from a single
// state would fail one of them.
void TestToggleSwitch::toggleSwitchNeverClipsCaptionAtSizeHint_data() {
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("captionOn");
    QTest::addColumn<QString>("captionOff");
    QTest::newRow("plain") << false << 9 << u"On"_s << u"Off"_s;
    QTest::newRow("bold, long on") << true << 10 << u"Miniatures WWWMMM"_s << u"No"_s;
    QTest::newRow("bold, long off") << true << 14 << u"Yes"_s << u"Not shown at all W"_s;
}

void TestToggleSwitch::toggleSwitchNeverClipsCaptionAtSizeHint() {
    QFETCH(bool, bold);
    QFETCH(int, pointSize);
    QFETCH(QString, captionOn);
    QFETCH(QString, captionOff);
    TToggleSwitch toggle(m_host.get());
    QFont font = toggle.font();
    font.setBold(bold);
    font.setPointSize(pointSize);
    toggle.setFont(font);
    toggle.SetStateCaptions(captionOn, captionOff);
    // Taken once, after font and captions are set and before the loop, because the same hint has
    // to fit both states.
    const QSize hint = toggle.sizeHint();
    const QColor paper(0x12, 0x34, 0x56);

    for (const TToggleSwitchState state : {tssOff, tssOn}) {
        toggle.SetState(state);
        // The 80 spare columns let an overlong caption show itself: with a hint of 100 the widget
        // is 180 wide, and the last ink may be at column 99 at most.
        toggle.resize(hint.width() + 80, hint.height());
        const QImage wide = RenderOver(toggle, paper);
        const int lastInk = LastInkColumn(wide, paper);
        QVERIFY2(lastInk >= 0, "nothing drawn");
        QVERIFY2(lastInk < hint.width(),
                 qPrintable(u"caption reaches x=%1, size hint is %2 wide"_s.arg(lastInk).arg(
                     hint.width())));
        // At exactly the hinted width the caption must be drawn in full, not cut or elided.
        toggle.resize(hint);
        const QImage exact = RenderOver(toggle, paper);
        QCOMPARE(exact, wide.copy(QRect(QPoint(0, 0), hint)));
    }
}
QTEST_MAIN(TestToggleSwitch)
#include "tst_toggle_switch.moc"
