#include "gallery/left_out.h"

#include "gallery/page_assembly.h"
#include "names/extensions.h"

using namespace Qt::StringLiterals;

LeftOutFiles FilesLeftOut(const NameList& entries, bool allKinds, const QStringList& spared) {
    LeftOutFiles files;
    for (const QStringView name : entries) {
        if (TakenKind(name, allKinds) != FileKind::Other || name == QStringView(kPageFileName))
            continue;
        const QString text = name.toString();
        if (spared.contains(text))
            continue;
        const FileKind kind = KindOfExt(ItemExtensionView(name));
        (IsMoreKind(kind) ? files.moreKinds : files.unknown).Add(text);
    }
    return files;
}

QString LeftOutNote(const LeftOutFiles& files, const QString& howToTakeMore) {
    if (files.Total() == 0)
        return QString();
    QStringList parts;
    const auto part = [&parts](const NamedCount& named, const QString& why, const QString& how) {
        if (named.count == 0)
            return;
        QString text =
            why + u' ' + QString::number(named.count) + u": "_s + named.first.join(u", "_s);
        if (named.count > named.first.size())
            text += u", …"_s;
        if (!how.isEmpty())
            text += u" ("_s + how + u')';
        parts.append(text);
    };
    part(files.moreKinds, u"innych formatów"_s, howToTakeMore);
    part(files.unknown, u"nieznanego rodzaju"_s, QString());
    part(files.unreadable, u"nieczytelnych"_s, QString());
    part(files.undecodable, u"nie do odczytania jako obraz lub film"_s, QString());
    return u"Nie wzięto plików: "_s + QString::number(files.Total()) + u" – "_s +
           parts.join(u"; "_s);
}
