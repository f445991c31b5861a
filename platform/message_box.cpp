#include "platform/message_box.h"

#include "platform/system_services.h"

#include <QPushButton>

namespace {

QMessageBox::Icon IconFor(unsigned flags) {
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

PixtomaMessageBox::PixtomaMessageBox(QWidget* owner, const QString& caption, const QString& text,
                                     unsigned flags)
    : QMessageBox(IconFor(flags), caption, text, QMessageBox::NoButton, owner) {
    if ((flags & 0x0F) == MB_YESNO) {
        // The ampersands give the buttons their mnemonics: Alt+T / Alt+N through the shortcut,
        // and the bare letter through QMessageBox's own key handling, as on a system box.
        m_yes = addButton(QStringLiteral("&Tak"), QMessageBox::YesRole);
        m_no = addButton(QStringLiteral("&Nie"), QMessageBox::NoRole);
        setDefaultButton(m_yes);
        setEscapeButton(m_no);
    } else {
        m_ok = addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        setDefaultButton(m_ok);
        setEscapeButton(m_ok);
    }
}

int PixtomaMessageBox::Answer() const {
    if (m_ok)
        return IDOK;
    // A question closed without a button (the title bar's close) answers no, like Escape.
    return clickedButton() == m_yes ? IDYES : IDNO;
}
