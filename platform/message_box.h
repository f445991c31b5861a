#pragma once

#include <QMessageBox>

class QPushButton;

// The program's message box, built from Windows-style flags (MB_YESNO, MB_ICON...). A question
// answers from the keyboard the way a system box does: T ("Tak") or N ("Nie"), with or without
// Alt; Enter takes the default button (yes), Escape or closing the box answers no. A box
// without a question has one OK button that Enter and Escape both press.
class PixtomaMessageBox : public QMessageBox {
public:
    PixtomaMessageBox(QWidget* owner, const QString& caption, const QString& text, unsigned flags);

    // The button pressed as a Windows answer: IDYES or IDNO for a question, IDOK otherwise.
    int Answer() const;

    QPushButton* YesButton() const { return m_yes; }
    QPushButton* NoButton() const { return m_no; }
    QPushButton* OkButton() const { return m_ok; }

private:
    QPushButton* m_yes = nullptr;
    QPushButton* m_no = nullptr;
    QPushButton* m_ok = nullptr;
};
