/*
 * Hands the stored filter to SystemServices and remembers the answer, taking an empty path as a
 * cancel.
 */
#include "platform/open_dialog.h"

#include "platform/system_services.h"

TOpenDialog::TOpenDialog(QObject* parent) : QObject(parent) {}

bool TOpenDialog::Execute(SystemServices& services, QWidget* owner) {
    const QString chosen = services.GetOpenFileName(owner, m_filter);
    if (chosen.isEmpty())
        return false;
    m_fileName = chosen;
    return true;
}
