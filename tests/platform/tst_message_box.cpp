// The real message box, answered from the keyboard the way a user answers a system box. The
// box is shown without a modal loop so that no test ever waits on it.

#include "platform/message_box.h"
#include "platform/system_services.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestMessageBox : public QObject {
    Q_OBJECT

    // The key goes where a user's key goes: to the widget that has the focus.
    static void Press(PixtomaMessageBox& box, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : &box, key, modifiers);
    }

private Q_SLOTS:
    void questionAnswersFromTheKeyboard_data();
    void questionAnswersFromTheKeyboard();
    void otherLettersLeaveTheQuestionOpen();
    void questionButtonsCarryTheirMnemonics();
    void modalQuestionReturnsTheKeysAnswer();
    void boxWithoutQuestionClosesWithEnterAndEscape_data();
    void boxWithoutQuestionClosesWithEnterAndEscape();
};

void TestMessageBox::questionAnswersFromTheKeyboard_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("expected");

    QTest::newRow("T answers yes") << int(Qt::Key_T) << int(Qt::NoModifier) << IDYES;
    QTest::newRow("N answers no") << int(Qt::Key_N) << int(Qt::NoModifier) << IDNO;
    QTest::newRow("Alt+T answers yes") << int(Qt::Key_T) << int(Qt::AltModifier) << IDYES;
    QTest::newRow("Alt+N answers no") << int(Qt::Key_N) << int(Qt::AltModifier) << IDNO;
    QTest::newRow("Enter takes the default, yes")
        << int(Qt::Key_Return) << int(Qt::NoModifier) << IDYES;
    QTest::newRow("keypad Enter takes the default, yes")
        << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << IDYES;
    QTest::newRow("Escape answers no") << int(Qt::Key_Escape) << int(Qt::NoModifier) << IDNO;
}

void TestMessageBox::questionAnswersFromTheKeyboard() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, expected);

    QWidget owner;
    owner.show();
    PixtomaMessageBox box(&owner, u"Potwierdź zamknięcie programu"_s,
                          u"Na pewno chcesz zamknąć program ?"_s, MB_YESNO | MB_ICONINFORMATION);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    Press(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // A mnemonic presses its button the animated way, which lets a moment pass.
    QTRY_VERIFY(box.isHidden());
    QCOMPARE(box.Answer(), expected);
}

void TestMessageBox::otherLettersLeaveTheQuestionOpen() {
    PixtomaMessageBox box(nullptr, u"Plik ikony już istnieje !"_s, u"Czy chcesz zamienić ?"_s,
                          MB_YESNO | MB_ICONWARNING);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    Press(box, Qt::Key_Y, Qt::NoModifier);
    Press(box, Qt::Key_O, Qt::AltModifier);
    QTest::qWait(300); // longer than the animated click a mnemonic would start
    QVERIFY(box.isVisible());
    QCOMPARE(box.clickedButton(), nullptr);
    Press(box, Qt::Key_N, Qt::NoModifier);
    QTRY_VERIFY(box.isHidden());
    QCOMPARE(box.Answer(), IDNO);
}

void TestMessageBox::questionButtonsCarryTheirMnemonics() {
    PixtomaMessageBox box(nullptr, u"c"_s, u"t"_s, MB_YESNO);
    QCOMPARE(box.YesButton()->text(), u"&Tak"_s);
    QCOMPARE(box.NoButton()->text(), u"&Nie"_s);
    QCOMPARE(box.YesButton()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_T));
    QCOMPARE(box.NoButton()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_N));
    QCOMPARE(box.defaultButton(), box.YesButton());
    QCOMPARE(box.buttons().size(), 2);
}

void TestMessageBox::modalQuestionReturnsTheKeysAnswer() {
    // The way the program asks: exec() with its own loop. The key is queued before the loop
    // starts and reaches the box once it is up.
    PixtomaMessageBox box(nullptr, u"Potwierdź zamknięcie programu"_s,
                          u"Na pewno chcesz zamknąć program ?"_s, MB_YESNO | MB_ICONINFORMATION);
    QTimer::singleShot(0, &box, [&box] {
        if (QTest::qWaitForWindowActive(&box))
            Press(box, Qt::Key_N, Qt::NoModifier);
        else
            box.done(-1); // never leave the loop running
    });
    box.exec();
    QCOMPARE(box.clickedButton(), box.NoButton());
    QCOMPARE(box.Answer(), IDNO);
}

void TestMessageBox::boxWithoutQuestionClosesWithEnterAndEscape_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void TestMessageBox::boxWithoutQuestionClosesWithEnterAndEscape() {
    QFETCH(int, key);
    PixtomaMessageBox box(nullptr, u"Błąd plików z danymi"_s, u"Brakuje plików"_s, MB_ICONERROR);
    QCOMPARE(box.buttons().size(), 1);
    QCOMPARE(box.OkButton()->text(), u"OK"_s);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    Press(box, Qt::Key(key), Qt::NoModifier);
    QTRY_VERIFY(box.isHidden());
    QCOMPARE(box.clickedButton(), box.OkButton());
    QCOMPARE(box.Answer(), IDOK);
}

QTEST_MAIN(TestMessageBox)
#include "tst_message_box.moc"
