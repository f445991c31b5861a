#include "gallery/page_assembly.h"

#include "gallery/html_encoding.h"
#include "names/extensions.h"
#include "templates/line_list.h"

#include <QStringList>

#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <xmmintrin.h>
#endif
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// Where "myImg", the start of the id, begins in the picture line's fixed start.
constexpr size_t kPictureIdAt = kPictureLineStart.size() - 5;

// The most bytes WriteImageLine may write.
qsizetype ImageLineRoom(std::string_view id, QStringView name, QStringView title) {
    return 80 + 2 * qsizetype(id.size()) + kMostEncodedBytes * (name.size() + title.size());
}

// The image line, written straight into the page's UTF-8: a page of 100,000 pictures makes
// this line 100,000 times.
char* WriteImageLine(char* at, std::string_view id, QStringView name, QStringView title,
                     bool withTitle) {
    // The id begins with "myImg", the end of the line's fixed start.
    at = WriteLiteral(at, kPictureLineStart.substr(0, kPictureIdAt));
    at = WriteLiteral(at, id);
    at = WriteLiteral(at, "')\" id=\"");
    at = WriteLiteral(at, id);
    at = WriteLiteral(at, "\" class=\"myImg\" src=\"");
    const char* src = at;
    at = WriteSrcValue(at, name);
    if (withTitle) {
        // A plain ASCII name (one byte for each character: nothing was encoded) is written
        // alike in both places, so a title that is the start of the name is a copy of the
        // start of its address.
        const bool plainName = at - src == name.size();
        const bool titleStartsName = title.data() == name.data() && title.size() <= name.size();
        at = WriteLiteral(at, "\" title=\"");
        if (plainName && titleStartsName)
            at = WriteLiteral(at, std::string_view(src, size_t(title.size())));
        else
            at = WriteAttributeValue(at, title);
    }
    return WriteLiteral(at, "\">");
}

// The line of a file taken only with every kind (see AssemblePage).
char* WriteMoreKindLine(char* at, std::string_view id, QStringView name, QStringView title,
                        bool withTitle, FileKind kind, bool copies) {
    if (kind == FileKind::Picture || (kind == FileKind::CopiedPicture && !copies))
        return WriteImageLine(at, id, name, title, withTitle);
    const auto titleAttribute = [&] {
        if (withTitle) {
            at = WriteLiteral(at, "\" title=\"");
            at = WriteAttributeValue(at, title);
        }
    };
    if (kind == FileKind::CopiedPicture) {
        at = WriteLiteral(at, kPictureLineStart.substr(0, kPictureIdAt));
        at = WriteLiteral(at, id);
        at = WriteLiteral(at, "')\" id=\"");
        at = WriteLiteral(at, id);
        at = WriteLiteral(at, "\" class=\"myImg\" src=\"miniatury/ekran/");
        at = WriteSrcValue(at, name);
        at = WriteLiteral(at, ".webp");
        titleAttribute();
        at = WriteLiteral(at, "\" data-original=\"");
        at = WriteSrcValue(at, name);
        return WriteLiteral(at, "\">");
    }
    at = WriteLiteral(at, copies ? "<video controls preload=\"none\" id=\""
                                 : "<video controls preload=\"metadata\" id=\"");
    at = WriteLiteral(at, id);
    at = WriteLiteral(at, "\" class=\"myImg\"");
    if (copies) {
        at = WriteLiteral(at, " poster=\"miniatury/");
        at = WriteSrcValue(at, name);
        at = WriteLiteral(at, ".webp\" src=\"miniatury/ekran/");
        at = WriteSrcValue(at, name);
        at = WriteLiteral(at, ".mp4");
    } else {
        at = WriteLiteral(at, " src=\"");
        at = WriteSrcValue(at, name);
    }
    titleAttribute();
    if (copies) {
        at = WriteLiteral(at, "\" data-original=\"");
        at = WriteSrcValue(at, name);
    }
    return WriteLiteral(at, "\"></video>");
}

void PrefetchForRead(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
    _mm_prefetch(static_cast<const char*>(address), _MM_HINT_T0);
#else
    (void)address;
#endif
}

} // namespace

QString ItemId(qsizetype position) {
    return u"myImg"_s + QString::number(position);
}

QString ItemTitle(const QString& name, const QString& ext) {
    return name.left(name.size() - ext.size());
}

QString CountFigures(int imageCount, int clipCount) {
    QString figures = QString::number(imageCount);
    if (clipCount > 0)
        figures += u", filmów: "_s + QString::number(clipCount);
    return figures;
}

QString CountLine(int imageCount, int clipCount) {
    return QString::fromUtf8(kCountLineStart.data(), qsizetype(kCountLineStart.size())) +
           CountFigures(imageCount, clipCount) + u" (naciśnij aby przejść do góry)</a></div><br>"_s;
}

void AppendListLines(LineList& page, const LineList& lines) {
    page.AddAll(lines);
}

int AssemblePage(const LineList& header, const NameList& entries, bool withTitles,
                 const LineList& footer, LineList& page, PageItem* last, PageKinds kinds,
                 int* clips) {
    int imageCount = 0;
    int clipCount = 0;
    page.Clear();
    AppendListLines(page, header);
    page.Add(QString());
    if (kinds.all)
        page.Add(QString::fromUtf16(kAllKindsLine));
    // About 100 bytes of markup per picture besides the name (twice with titles): room made
    // once keeps the page's buffer from being copied as it grows.
    qsizetype estimate = 0;
    for (const QStringView name : entries)
        estimate += 112 + name.size() * (withTitles ? 6 : 3);
    page.ReserveText(estimate);

    // The id "myImg" and the position, counted up in decimal as the loop goes instead of
    // converted anew for each entry.
    char digits[24] = "myImg0";
    qsizetype idSize = 6;
    const auto nextId = [&] {
        qsizetype at = idSize - 1;
        while (at >= 5 && digits[at] == '9')
            digits[at--] = '0';
        if (at >= 5) {
            ++digits[at];
        } else {
            digits[5] = '1';
            digits[idSize++] = '0';
        }
    };
    // The names lie in their block in the order the folder was read, not the order of the
    // page, so reading them one after the other waits on memory for most of a large folder's
    // names; asking for the names a few places ahead lets those waits overlap with the work on
    // this one.
    const bool byContent =
        kinds.all && kinds.copies && kinds.shownByCopy && !kinds.shownByCopy->isEmpty();
    const auto shownByCopy = [&](QStringView name) {
        return byContent && kinds.shownByCopy->contains(name.toString());
    };
    constexpr qsizetype kAhead = 12;
    const qsizetype count = entries.size();
    LineList::Appender lines(page);
    for (qsizetype i = 0; i < count; ++i, nextId()) {
        if (i + kAhead < count) {
            const QStringView ahead = entries.at(i + kAhead);
            PrefetchForRead(ahead.data());
            PrefetchForRead(ahead.data() + qMax<qsizetype>(ahead.size() - 1, 0));
        }
        const QStringView name = entries.at(i);
        const qsizetype extSize = PageImageExtSize(name);
        if (extSize == 0) {
            if (!kinds.all)
                continue;
            const QStringView ext = ItemExtensionView(name);
            FileKind kind = KindOfExt(ext);
            if (!IsMoreKind(kind))
                continue;
            if (kind == FileKind::Picture && shownByCopy(name))
                kind = FileKind::CopiedPicture;
            const std::string_view id(digits, size_t(idSize));
            const QStringView title = name.chopped(ext.size());
            // The name goes in up to three times, the title once.
            lines.AddUtf8(
                100 + ImageLineRoom(id, name, title) + 2 * kMostEncodedBytes * name.size(),
                [&](char* at) {
                    return WriteMoreKindLine(at, id, name, title, withTitles, kind, kinds.copies);
                });
            ++(kind == FileKind::Clip ? clipCount : imageCount);
            continue;
        }
        const std::string_view id(digits, size_t(idSize));
        const QStringView title = QStringView(name).chopped(extSize);
        if (shownByCopy(name)) {
            lines.AddUtf8(100 + ImageLineRoom(id, name, title) + kMostEncodedBytes * name.size(),
                          [&](char* at) {
                              return WriteMoreKindLine(at, id, name, title, withTitles,
                                                       FileKind::CopiedPicture, true);
                          });
            ++imageCount;
            continue;
        }
        lines.AddUtf8(ImageLineRoom(id, name, title),
                      [&](char* at) { return WriteImageLine(at, id, name, title, withTitles); });
        ++imageCount;
    }
    lines.Sync();
    page.Add(QString());
    page.Add(CountLine(imageCount, clipCount));
    page.Add(QString());
    AppendListLines(page, footer);
    if (last && !entries.isEmpty()) {
        last->id = ItemId(entries.size() - 1);
        last->name = entries.last().toString();
        last->ext = ItemExtension(last->name);
        last->title = ItemTitle(last->name, last->ext);
    }
    if (clips)
        *clips = clipCount;
    return imageCount;
}
