#include "templates/line_list.h"

#include "files/error.h"
#include "files/file_errors.h"
#include "files/regular_file.h"
#include "files/safe_save.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUtf8StringView>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <limits>

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr qsizetype kBomSize = 3;

// A U+FEFF that begins a line is text; only the file's own leading mark is skipped, and
// that is done before any line is decoded.
QString DecodeUtf8(const char* data, qsizetype size) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless |
                                                     QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(data, size));
}

QByteArray ReadAll(QFile& file, const QString& path) {
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        ThrowFileError(QStringLiteral("odczytać"), path, file.errorString());
    return bytes;
}

} // namespace

qint32 LineList::CheckedLength(qsizetype length) {
    if (length > std::numeric_limits<qint32>::max() - 2)
        throw PixtomaError(QStringLiteral("Wiersz tekstu jest zbyt długi."));
    return static_cast<qint32>(length);
}

LineList LineList::FromStrings(const QStringList& lines) {
    LineList list;
    for (const QString& line : lines)
        list.Add(line);
    return list;
}

QStringList LineList::ToStrings() const {
    QStringList result;
    result.reserve(Count());
    for (qsizetype i = 0; i < Count(); ++i)
        result.append(At(i));
    return result;
}

QString LineList::At(qsizetype index) const {
    const Span& span = m_lines.at(index);
    return DecodeUtf8(m_buffers.at(span.buffer).constData() + span.offset, span.length);
}

void LineList::Clear() {
    // The list's own buffer is kept, emptied, when no other list shares it: the next page is
    // written into memory that is already there instead of megabytes of fresh pages.
    QByteArray own;
    if (m_own >= 0 && m_buffers.isDetached() && m_buffers.at(m_own).isDetached()) {
        own = std::move(m_buffers[m_own]);
        own.resize(0);
    }
    m_buffers.clear();
    m_lines.resize(0);
    m_own = -1;
    if (own.capacity() > 0) {
        m_buffers.append(std::move(own));
        m_own = 0;
    }
}

QByteArray& LineList::OwnBuffer() {
    if (m_own < 0) {
        m_buffers.append(QByteArray());
        m_own = static_cast<qint32>(m_buffers.size() - 1);
    }
    return m_buffers[m_own];
}

QByteArray& LineList::GrowOwnBuffer(qsizetype bytes) {
    // Lines are kept as offsets into their buffer, so the buffer may move as it grows.
    QByteArray& own = OwnBuffer();
    own.reserve(qMax(own.size() + bytes, own.capacity() * 2));
    return own;
}

void LineList::Appender::Sync() {
    if (m_base) {
        m_list.m_buffers[m_list.m_own].resize(m_at - m_base);
        m_base = m_at = m_limit = nullptr;
    }
}

void LineList::Appender::MakeRoom(qsizetype bytes) {
    Sync();
    QByteArray& own = m_list.OwnBufferWithRoom(bytes);
    const qsizetype used = own.size();
    // Within the capacity, so nothing moves while the appender writes into it.
    own.resize(own.capacity());
    m_base = own.data();
    m_at = m_base + used;
    m_limit = m_base + own.size();
}

void LineList::ReserveText(qsizetype bytes) {
    QByteArray& own = OwnBuffer();
    own.reserve(own.size() + bytes);
}

void LineList::Replace(qsizetype index, QStringView line) {
    Add(line);
    m_lines[index] = m_lines.takeLast();
}

void LineList::Add(QStringView line) {
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const qsizetype room = encoder.requiredSpace(line.size()) + 2;
    QByteArray& own = OwnBufferWithRoom(room);
    const qsizetype start = own.size();
    own.resize(start + room);
    char* end = encoder.appendToBuffer(own.data() + start, line);
    *end++ = '\r';
    *end++ = '\n';
    own.resize(end - own.constData());
    m_lines.append(Span{start, CheckedLength(own.size() - start - 2), m_own});
}

qint32 LineList::BufferIndexFor(const QByteArray& buffer) {
    // Lists hold a handful of buffers at most (their own and those of the lists they copied
    // from), so a linear search is the quickest way to find one already shared.
    for (qsizetype i = m_buffers.size() - 1; i >= 0; --i) {
        if (i != m_own && m_buffers.at(i).constData() == buffer.constData())
            return static_cast<qint32>(i);
    }
    m_buffers.append(buffer);
    return static_cast<qint32>(m_buffers.size() - 1);
}

void LineList::AddFrom(const LineList& other, qsizetype index) {
    const Span& span = other.m_lines.at(index);
    if (&other == this) {
        Add(At(index));
        return;
    }
    const qint32 buffer = BufferIndexFor(other.m_buffers.at(span.buffer));
    m_lines.append(Span{span.offset, span.length, buffer});
}

void LineList::AddAll(const LineList& other) {
    if (&other == this) {
        const LineList copy = other;
        AddAll(copy);
        return;
    }
    m_lines.reserve(m_lines.size() + other.Count());
    qint32 lastOther = -1;
    qint32 lastMine = -1;
    for (const Span& span : other.m_lines) {
        if (span.buffer != lastOther) {
            lastOther = span.buffer;
            lastMine = BufferIndexFor(other.m_buffers.at(span.buffer));
        }
        m_lines.append(Span{span.offset, span.length, lastMine});
    }
}

void LineList::Delete(qsizetype index) {
    m_lines.removeAt(index);
}

QByteArray LineList::ToFileBytes() const {
    QByteArray bytes;
    bytes.reserve(FileSize());
    ForEachRun([&](QByteArrayView run) {
        bytes.append(run);
        return true;
    });
    return bytes;
}

bool LineList::ScanFileForm(const QByteArray& bytes, qsizetype first, QList<Span>& lines) {
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    if (size - first < 2 || data[size - 2] != '\r' || data[size - 1] != '\n')
        return false;
    qsizetype lineStart = first;
    bool lineHasHigh = false; // the line holds bytes above ASCII: only such lines are validated
    auto endLine = [&](qsizetype lf) {
        if (lineHasHigh && !QUtf8StringView(data + lineStart, lf - 1 - lineStart).isValidUtf8())
            return false;
        lines.append(Span{lineStart, CheckedLength(lf - 1 - lineStart), 0});
        lineStart = lf + 1;
        lineHasHigh = false;
        return true;
    };
    qsizetype pos = first;
    bool previousCr = false;
#if defined(__SSE2__)
    // Sixteen bytes at a time: every LF must follow a CR and every CR precede a LF.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; size - pos >= 16; pos += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        unsigned lfs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
        const unsigned crs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
        unsigned highs = unsigned(_mm_movemask_epi8(v));
        if (lfs != (((crs << 1) | unsigned(previousCr)) & 0xFFFF))
            return false;
        previousCr = (crs >> 15) & 1;
        while (lfs) {
            const int bit = __builtin_ctz(lfs);
            if (highs & ((1u << bit) - 1))
                lineHasHigh = true;
            highs &= ~((2u << bit) - 1);
            if (!endLine(pos + bit))
                return false;
            lfs &= lfs - 1;
        }
        if (highs)
            lineHasHigh = true;
    }
#endif
    for (; pos < size; ++pos) {
        const char c = data[pos];
        if (c == '\n') {
            if (!previousCr || !endLine(pos))
                return false;
        } else if (previousCr) {
            return false;
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            lineHasHigh = true;
        }
        previousCr = c == '\r';
    }
    return true; // the last byte is the LF of a CR LF, as tested first
}

void LineList::SetFileBytes(QByteArray bytes) {
    m_buffers.clear();
    m_lines.clear();
    m_own = -1;
    // The mark stays in the buffer, before the first line: moving megabytes to drop three
    // bytes would cost more than the lines' offsets do.
    qsizetype first = bytes.startsWith(QByteArrayView(kBom, kBomSize)) ? kBomSize : 0;
    QList<Span> lines;

    // A file this program wrote (valid UTF-8, CR LF after every line and no other CR) is kept
    // as read, found in one pass.
    if (ScanFileForm(bytes, first, lines)) {
        m_buffers.append(bytes);
        m_lines = std::move(lines);
        return;
    }
    lines.clear();

    if (!QUtf8StringView(bytes).sliced(first).isValidUtf8()) {
        bytes = DecodeUtf8(bytes.constData() + first, bytes.size() - first).toUtf8();
        first = 0;
    }
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();

    // Any other form: lines end at CR LF, a lone CR or a lone LF, and a last line needs no end.
    qsizetype start = first;
    qsizetype lfAt = -1; // the next LF at or after `start`, or `size` when there is none
    while (start < size) {
        const char* from = data + start;
        if (lfAt < start) {
            const auto* lf =
                static_cast<const char*>(std::memchr(from, '\n', size_t(size - start)));
            lfAt = lf ? lf - data : size;
        }
        const auto* cr = static_cast<const char*>(std::memchr(from, '\r', size_t(lfAt - start)));
        qsizetype end = lfAt; // where the line's text ends
        if (cr)
            end = cr - data;
        lines.append(Span{start, CheckedLength(end - start), 0});
        // After a CR that a LF follows, and after a LF, the next line begins past the LF.
        start = (cr && end + 1 == lfAt) ? lfAt + 1 : end + 1;
    }

    QByteArray normal;
    normal.reserve(size + lines.size() + 2);
    for (Span& span : lines) {
        const qsizetype offset = normal.size();
        normal.append(data + span.offset, span.length);
        normal.append("\r\n", 2);
        span.offset = offset;
    }
    m_buffers.append(normal);
    m_lines = std::move(lines);
}

template <typename Visit> bool LineList::ForEachRun(Visit&& visit) const {
    static const std::vector<qsizetype> none;
    return ForEachRun(std::forward<Visit>(visit), none, *this);
}

template <typename Visit>
bool LineList::ForEachRun(Visit&& visit, const std::vector<qsizetype>& indices,
                          const LineList& replacements) const {
    return visit(QByteArrayView(kBom, kBomSize)) &&
           ForEachRunIn(0, m_lines.size(), visit, indices, replacements);
}

template <typename Visit>
bool LineList::ForEachRunIn(qsizetype from, qsizetype to, Visit&& visit,
                            const std::vector<qsizetype>& indices,
                            const LineList& replacements) const {
    // Consecutive lines that lie one after the other in the same buffer form one run; a
    // replaced line ends the run before it and is a run of its own.
    qsizetype i = from;
    size_t k = size_t(std::lower_bound(indices.begin(), indices.end(), from) - indices.begin());
    while (i < to) {
        if (k < indices.size() && indices[k] == i) {
            const Span& line = replacements.m_lines.at(qsizetype(k));
            if (!visit(
                    QByteArrayView(replacements.m_buffers.at(line.buffer).constData() + line.offset,
                                   line.length + 2)))
                return false;
            ++k;
            ++i;
            continue;
        }
        const qsizetype stop = k < indices.size() ? qMin(indices[k], to) : to;
        const Span& first = m_lines.at(i);
        qsizetype end = first.offset + first.length + 2;
        qsizetype j = i + 1;
        while (j < stop && m_lines.at(j).buffer == first.buffer && m_lines.at(j).offset == end) {
            end += m_lines.at(j).length + 2;
            ++j;
        }
        if (!visit(QByteArrayView(m_buffers.at(first.buffer).constData() + first.offset,
                                  end - first.offset)))
            return false;
        i = j;
    }
    return true;
}

void LineList::VisitLines(qsizetype from, qsizetype to, const std::vector<qsizetype>& indices,
                          const LineList& replacements,
                          const std::function<void(QByteArrayView)>& visit) const {
    ForEachRunIn(
        from, to,
        [&visit](QByteArrayView run) {
            visit(run);
            return true;
        },
        indices, replacements);
}

qsizetype LineList::FileSize() const {
    qsizetype total = kBomSize;
    for (const Span& span : m_lines)
        total += span.length + 2;
    return total;
}

void LineList::LoadFromFile(const QString& path) {
    QFile file;
    OpenRegularFile(file, path);
    SetFileBytes(ReadAll(file, path));
}

void LineList::SaveToFile(const QString& path) const {
    static const std::vector<qsizetype> none;
    SaveToFile(path, none, *this);
}

void LineList::SaveToFile(const QString& path, const std::vector<qsizetype>& indices,
                          const LineList& replacements) const {
    SafeSave file(path);
    ForEachRun(
        [&](QByteArrayView run) {
            file.Write(run);
            return true;
        },
        indices, replacements);
    file.Commit();
}
