/*
 * Finds the target's name inside a temporary file's name, and copies a file through SafeSave in 64
 * KiB chunks.
 */
#include "files/safe_save.h"

#include "files/file_errors.h"
#include "files/regular_file.h"

#include <QFile>

namespace {
constexpr QStringView kTemporarySuffix = u".pixtoma-part";
} // namespace

SafeSave::SafeSave(const QString& path) : SafeSave(path, Options()) {}

QStringView SafeSave::TemporaryTarget(QStringView name) {
    // Without the size test, ".pixtoma-part" alone would pass and ask sliced for -1 characters.
    if (!name.startsWith(u'.') || !name.endsWith(kTemporarySuffix) ||
        name.size() <= kTemporarySuffix.size() + 1)
        return {};
    return name.sliced(1, name.size() - 1 - kTemporarySuffix.size());
}

QStringView SafeSave::WithoutNumber(QStringView name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // "a.jpg.2" gives "a.jpg"; ".5" and "a." give empty.
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    for (QChar c : name.sliced(dot + 1)) {
        if (c < u'0' || c > u'9')
            return {};
    }
    return name.first(dot);
}

void SaveCopyOfFile(const QString& source, const QString& target) {
    QFile in;
    // Opened first, so an unreadable source throws before any temporary file exists.
    OpenRegularFile(in, source);
    SafeSave out(target);
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(chunk.data(), chunk.size());
        // The throw destroys out uncommitted, so the target stays as it was.
        if (got < 0)
            ThrowFileError(QStringLiteral("odczytać"), source, in.errorString());
        if (got == 0)
            break;
        out.Write(QByteArrayView(chunk.constData(), got));
    }
    out.Commit();
}
