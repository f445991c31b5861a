#pragma once

#include <QObject>
#include <QString>

class SystemServices;
class QWidget;

// The open-file dialog as the window sees it: a filter and the chosen file. The dialog
// itself is the system's, asked for through SystemServices, so tests can answer it.
// Not a widget: it shows nothing until Execute.
class TOpenDialog : public QObject {
    Q_OBJECT

public:
    explicit TOpenDialog(QObject* parent);

    // Pairs of name and patterns, all separated by '|': "Pictures|*.jpg;*.png|All|*.*".
    QString Filter() const { return m_filter; }
    void SetFilter(const QString& filter) { m_filter = filter; }
    QString FileName() const { return m_fileName; }

    // Asks the user for a file. False when they cancel; FileName then keeps its old value.
    bool Execute(SystemServices& services, QWidget* owner);

private:
    QString m_filter;
    QString m_fileName;
};
