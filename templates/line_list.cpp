#include "templates/line_list.h"

#include "templates/error.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUtf8StringView>

#include <cstring>
#include <limits>

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr qsizetype kBomSize = 3;

qint32 CheckedLength(qsizetype length) {
    if (length > std::numeric_limits<qint32>::max() - 2)
        throw PixtomaError(QStringLiteral("Wiersz tekstu jest zbyt długi."));
    return static_cast<qint32>(length);
}

// A U+FEFF that begins a line is text; only the file's own leading mark is skipped, and
// that is done before any line is decoded.
QString DecodeUtf8(const char* data, qsizetype size) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless |
                                                     QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(data, size));
}

} // namespace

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

bool LineList::LineStartsWith(qsizetype index, QByteArrayView prefix) const {
    const Span& span = m_lines.at(index);
    if (span.length < prefix.size())
        return false;
    const char* line = m_buffers.at(span.buffer).constData() + span.offset;
    return std::memcmp(line, prefix.data(), static_cast<size_t>(prefix.size())) == 0;
}

void LineList::Clear() {
    m_buffers.clear();
    m_lines.clear();
    m_own = -1;
}

QByteArray& LineList::OwnBuffer() {
    if (m_own < 0) {
        m_buffers.append(QByteArray());
        m_own = static_cast<qint32>(m_buffers.size() - 1);
    }
    return m_buffers[m_own];
}

void LineList::ReserveText(qsizetype bytes) {
    QByteArray& own = OwnBuffer();
    own.reserve(own.size() + bytes);
}

void LineList::Add(QStringView line) {
    QByteArray& own = OwnBuffer();
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const qsizetype start = own.size();
    const qsizetype room = encoder.requiredSpace(line.size()) + 2;
    if (own.capacity() < start + room)
        own.reserve(qMax(start + room, own.capacity() * 2));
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
    qsizetype total = kBomSize;
    for (const Span& span : m_lines)
        total += span.length + 2;
    QByteArray bytes;
    bytes.reserve(total);
    bytes.append(kBom, kBomSize);
    for (const Span& span : m_lines)
        bytes.append(m_buffers.at(span.buffer).constData() + span.offset, span.length + 2);
    return bytes;
}

void LineList::SetFileBytes(QByteArray bytes) {
    Clear();
    if (bytes.startsWith(QByteArrayView(kBom, kBomSize)))
        bytes.remove(0, kBomSize);
    if (!QUtf8StringView(bytes).isValidUtf8())
        bytes = DecodeUtf8(bytes.constData(), bytes.size()).toUtf8();

    // One pass finds the lines; when every one already ends in CR LF (a file this program
    // wrote) the bytes are kept as they are, otherwise the lines are copied into file form.
    QList<Span> lines;
    bool inFileForm = true;
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(Span{start, CheckedLength(i - start), 0});
        if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        else
            inFileForm = false;
        start = i + 1;
    }
    if (start < size) {
        lines.append(Span{start, CheckedLength(size - start), 0});
        inFileForm = false;
    }

    if (inFileForm) {
        if (!lines.isEmpty())
            m_buffers.append(bytes);
        m_lines = std::move(lines);
        return;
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

void LineList::LoadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PixtomaError(QStringLiteral("Nie można otworzyć pliku \"%1\": %2")
                               .arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw PixtomaError(QStringLiteral("Nie można odczytać pliku \"%1\": %2")
                               .arg(path, file.errorString()));
    SetFileBytes(std::move(bytes));
}

void LineList::SaveToFile(const QString& path) const {
    QSaveFile file(path);
    auto fail = [&] {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw PixtomaError(QStringLiteral("Nie można zapisać pliku \"%1\": %2").arg(path, reason));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    bool ok = file.write(kBom, kBomSize) == kBomSize;
    // Consecutive lines that lie one after the other in the same buffer go out in one write.
    qsizetype i = 0;
    while (ok && i < m_lines.size()) {
        const Span& first = m_lines.at(i);
        qsizetype end = first.offset + first.length + 2;
        qsizetype j = i + 1;
        while (j < m_lines.size() && m_lines.at(j).buffer == first.buffer &&
               m_lines.at(j).offset == end) {
            end += m_lines.at(j).length + 2;
            ++j;
        }
        const qsizetype runSize = end - first.offset;
        ok = file.write(m_buffers.at(first.buffer).constData() + first.offset, runSize) == runSize;
        i = j;
    }
    if (!ok || !file.commit())
        fail();
}
