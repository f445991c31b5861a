#include "platform/path_spelling.h"

#include <QDir>
#include <QStringList>

#include <windows.h>

QString StoredSpelling(const QString& cleanPath) {
    QStringList names = cleanPath.split(u'/');
    if (names.size() < 2 || names[0].size() != 2 || names[0][1] != u':')
        return cleanPath; // a network share keeps the spelling it was given
    names[0] = names[0].toUpper();
    QString spelled = names[0];
    for (qsizetype i = 1; i < names.size(); ++i) {
        if (names[i].isEmpty())
            continue; // the root's own separator
        const QString probe = spelled + u'/' + names[i];
        // The long form, so that folders deeper than the old 260-character limit are found too.
        const QString longForm = QStringLiteral("\\\\?\\") + QDir::toNativeSeparators(probe);
        WIN32_FIND_DATAW found;
        const HANDLE search = ::FindFirstFileW(reinterpret_cast<LPCWSTR>(longForm.utf16()), &found);
        if (search == INVALID_HANDLE_VALUE)
            return cleanPath;
        ::FindClose(search);
        spelled += u'/' + QString::fromWCharArray(found.cFileName);
    }
    return names.size() == 2 && names[1].isEmpty() ? spelled + u'/' : spelled;
}
