#include "platform/open_dialog.h"

#include "platform/system_services.h"

#include <QStringList>

using namespace Qt::StringLiterals;

TOpenDialog::TOpenDialog(QObject* parent) : QObject(parent) {}

bool TOpenDialog::Execute(SystemServices& services, QWidget* owner) {
    const QString chosen = services.GetOpenFileName(owner, m_filter);
    if (chosen.isEmpty())
        return false;
    m_fileName = chosen;
    return true;
}

QString QtFilterFrom(const QString& pipeFilter) {
    const QStringList parts = pipeFilter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        patterns.removeAll(QString());
        if (patterns.isEmpty())
            continue;
        const QString name = parts[i].trimmed();
        const QString joined = patterns.join(u' ');
        filters.append(name.isEmpty() ? joined : u"%1 (%2)"_s.arg(name, joined));
    }
    return filters.join(u";;"_s);
}
