#include "thumbnails/shown_by_copy.h"

#include "files/paths.h"
#include "names/extensions.h"
#include "thumbnails/picture_decoder.h"

#include <QFile>

#include <algorithm>

namespace {

// AVIF is the one kind of HEIF that browsers show.
bool NamesAvifBrand(QByteArrayView head) {
    if (head.size() < 12)
        return false;
    const qsizetype boxSize = qsizetype(quint8(head[0])) << 24 | qsizetype(quint8(head[1])) << 16 |
                              qsizetype(quint8(head[2])) << 8 | qsizetype(quint8(head[3]));
    const qsizetype end = std::min(head.size(), boxSize);
    for (qsizetype at = 8; at + 4 <= end; at += 4) {
        if (at == 12)
            continue; // the minor version
        const QByteArrayView brand = head.sliced(at, 4);
        if (brand == "avif" || brand == "avis")
            return true;
    }
    return false;
}

} // namespace

QSet<QString> PicturesShownByCopy(const QString& folder, const NameList& names) {
    QSet<QString> shown;
    for (const QStringView name : names) {
        const FileKind kind = TakenKind(name, true);
        if (kind != FileKind::PagePicture && kind != FileKind::Picture)
            continue;
        QFile file(JoinPath(folder, name.toString()));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray head = file.read(64);
        const PictureKind content = PictureKindOf(head);
        if (content == PictureKind::Tiff || (content == PictureKind::Heif && !NamesAvifBrand(head)))
            shown.insert(name.toString());
    }
    return shown;
}
