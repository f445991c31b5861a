#include "browse/page_settings.h"

#include "files/file_errors.h"
#include "files/regular_file.h"
#include "gallery/page_assembly.h"
#include "gallery/title_icon_text.h"
#include "names/extensions.h"
#include "templates/markers.h"

#include <QByteArrayMatcher>
#include <QFile>
#include <QStringDecoder>

namespace {

// The line without its last `tail` and then its first `head` characters.
QString CutValue(const QString& line, qsizetype head, qsizetype tail) {
    const QString shortened = line.left(qMax<qsizetype>(0, line.size() - tail));
    return shortened.size() > head ? shortened.mid(head) : QString();
}

// The text of the last line that begins with `marker`, if any. Lines begin where the text
// begins (`first`, past a byte-order mark) and after every CR or LF; a CR LF pair leaves an
// empty "line" at its LF, which no marker matches.
std::optional<QString> LastLineWith(QByteArrayView bytes, qsizetype first, bool whole,
                                    QByteArrayView marker) {
    const QByteArrayMatcher matcher(marker.data(), marker.size());
    const char* data = bytes.data();
    qsizetype found = -1;
    qsizetype foundEnd = -1;
    for (qsizetype at = matcher.indexIn(data, bytes.size(), first); at >= 0;
         at = matcher.indexIn(data, bytes.size(), at + 1)) {
        if (at != first && data[at - 1] != '\r' && data[at - 1] != '\n')
            continue;
        qsizetype end = at + marker.size();
        while (end < bytes.size() && data[end] != '\r' && data[end] != '\n')
            ++end;
        if (end == bytes.size() && !whole)
            break;
        found = at;
        foundEnd = end;
        at = end;
    }
    if (found < 0)
        return std::nullopt;
    // Decoded alone as it would be within the whole text: CR and LF end any broken sequence.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless |
                                                     QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes.sliced(found, foundEnd - found));
}

} // namespace

PageSettings FindPageSettings(QByteArrayView bytes, bool whole) {
    const qsizetype first = bytes.startsWith(QByteArrayView("\xEF\xBB\xBF", 3)) ? 3 : 0;
    PageSettings settings;
    // "<title>" and "</title>"; the icon's 31-character marker and its opening quote, then
    // the closing quote and bracket.
    if (const auto line = LastLineWith(bytes, first, whole, Marker::Title))
        settings.title = TitleFromLineText(CutValue(*line, 7, 8));
    if (const auto line = LastLineWith(bytes, first, whole, Marker::IconLink))
        settings.icon = IconFromLineText(CutValue(*line, 32, 2));
    // The line the page writes itself after the header's lines, so it stands in the head read.
    const QByteArray allKinds = QString::fromUtf16(kAllKindsLine).toUtf8();
    if (const auto line = LastLineWith(bytes, first, whole, allKinds))
        settings.allKinds = *line == QString::fromUtf16(kAllKindsLine);
    return settings;
}

PageSettings ReadPageSettingsFile(const QString& path) {
    QFile file;
    OpenRegularFile(file, path);
    // One byte more than the bound tells whether the file goes on beyond it.
    QByteArray head = file.read(kPageSettingsHeadSize + 1);
    if (file.error() != QFileDevice::NoError)
        ThrowFileError(QStringLiteral("odczytać"), path, file.errorString());
    const bool whole = head.size() <= kPageSettingsHeadSize;
    if (!whole)
        head.truncate(kPageSettingsHeadSize);
    return FindPageSettings(head, whole);
}
