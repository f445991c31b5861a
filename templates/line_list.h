#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstring>
#include <functional>
#include <vector>

// An ordered list of text lines (duplicates kept, never sorted) that is also the program's
// one reader and writer of line files: UTF-8, a byte-order mark first, CR LF after every line.
//
// Lines are held as UTF-8 in shared byte buffers, each line followed by CR LF, so that
//  - saving is a handful of large writes of bytes that are already in file form,
//  - loading a file that is already in that form keeps the bytes as read, with no copy,
//  - copying lines from one list into another (the templates into the page, the page into
//    its patched copy) shares their bytes instead of duplicating them.
// A gallery of 100,000 pictures thus costs about one page size of memory per list that
// holds its own text, not three or four.
class LineList {
public:
    LineList() = default;
    // A copy shares every buffer but owns none: what it adds goes into a buffer of its own,
    // so neither list ever copies the other's text by writing into it.
    LineList(const LineList& other) : m_buffers(other.m_buffers), m_lines(other.m_lines) {}
    LineList& operator=(const LineList& other) {
        if (this != &other) {
            m_buffers = other.m_buffers;
            m_lines = other.m_lines;
            m_own = -1;
        }
        return *this;
    }
    LineList(LineList&&) noexcept = default;
    LineList& operator=(LineList&&) noexcept = default;
    static LineList FromStrings(const QStringList& lines);
    QStringList ToStrings() const;

    qsizetype Count() const { return m_lines.size(); }
    bool IsEmpty() const { return m_lines.isEmpty(); }
    QString At(qsizetype index) const;
    // True when line `index` begins with `prefix` (UTF-8), compared exactly from its first
    // character. For text held as valid UTF-8 this is the same as comparing the lines' text.
    bool LineStartsWith(qsizetype index, QByteArrayView prefix) const {
        const Span& span = m_lines.at(index);
        return span.length >= prefix.size() &&
               std::memcmp(m_buffers.at(span.buffer).constData() + span.offset, prefix.data(),
                           size_t(prefix.size())) == 0;
    }

    void Clear();
    void Add(QStringView line);
    // Appends a line that `write(char* at)` writes as UTF-8 straight into the list's own
    // buffer, at most `maxBytes` of valid UTF-8 and no CR or LF, returning where it stopped.
    // Saves building the line as text first.
    template <typename Writer> void AddUtf8(qsizetype maxBytes, Writer&& write) {
        QByteArray& own = OwnBufferWithRoom(maxBytes + 2);
        const qsizetype start = own.size();
        own.resize(start + maxBytes + 2);
        char* end = write(own.data() + start);
        const qsizetype length = end - own.constData() - start;
        *end++ = '\r';
        *end++ = '\n';
        own.resize(end - own.constData());
        m_lines.append(Span{start, CheckedLength(length), m_own});
    }
    class Appender;
    // Appends line `index` of `other`, sharing its bytes.
    void AddFrom(const LineList& other, qsizetype index);
    // Appends every line of `other` in order, sharing their bytes.
    void AddAll(const LineList& other);
    void Delete(qsizetype index);
    // Puts `line` in place of line `index`.
    void Replace(qsizetype index, QStringView line);
    // Reserves room for about `bytes` more bytes of new text, so a long run of Add calls
    // fills one buffer that is never copied as it grows.
    void ReserveText(qsizetype bytes);

    // The list in file form: EF BB BF, then every line followed by CR LF.
    QByteArray ToFileBytes() const;
    // Reads file bytes: a leading byte-order mark is skipped, lines end at CR LF, a lone CR
    // or a lone LF, a last line without an end is a line, and bytes that are not UTF-8 become
    // replacement characters. Replaces what the list held.
    void SetFileBytes(QByteArray bytes);

    // Throws PixtomaError when the file cannot be read or written. Saves are atomic: the new
    // content is written beside the file and renamed over it, so a failed save leaves the
    // previous file whole.
    void LoadFromFile(const QString& path);
    void SaveToFile(const QString& path) const;
    // The same with some lines written otherwise: line `indices[k]` (ascending, each once) is
    // written as line k of `replacements`. Saves the list as patched without copying it.
    void SaveToFile(const QString& path, const std::vector<qsizetype>& indices,
                    const LineList& replacements) const;
    // Calls visit(QByteArrayView) with the file form of lines [from, to) in a few large
    // pieces, in order (no byte-order mark), with line `indices[k]` written as line k of
    // `replacements`; the pieces point into the lists' own buffers.
    void VisitLines(qsizetype from, qsizetype to, const std::vector<qsizetype>& indices,
                    const LineList& replacements,
                    const std::function<void(QByteArrayView)>& visit) const;
    static QByteArrayView ByteOrderMark() { return QByteArrayView("\xEF\xBB\xBF", 3); }
    // The UTF-8 bytes of line `index`, without its line end.
    QByteArrayView LineBytes(qsizetype index) const {
        const Span& span = m_lines.at(index);
        return QByteArrayView(m_buffers.at(span.buffer).constData() + span.offset, span.length);
    }

private:
    struct Span {
        qsizetype offset; // of the line's first byte in its buffer
        qint32 length;    // without the CR LF that follows it in the buffer
        qint32 buffer;
    };

    static qint32 CheckedLength(qsizetype length);
    // Calls visit(QByteArrayView) for the file form's bytes in a few large pieces, in order;
    // stops and returns false as soon as a visit does.
    template <typename Visit> bool ForEachRun(Visit&& visit) const;
    // The same with line `indices[k]` given as line k of `replacements`.
    template <typename Visit>
    bool ForEachRun(Visit&& visit, const std::vector<qsizetype>& indices,
                    const LineList& replacements) const;
    // The same for lines [from, to), without the byte-order mark.
    template <typename Visit>
    bool ForEachRunIn(qsizetype from, qsizetype to, Visit&& visit,
                      const std::vector<qsizetype>& indices, const LineList& replacements) const;
    qsizetype FileSize() const;
    static bool ScanFileForm(const QByteArray& bytes, qsizetype first, QList<Span>& lines);
    qint32 BufferIndexFor(const QByteArray& buffer);
    QByteArray& OwnBuffer();
    // The own buffer, with room for `bytes` more bytes.
    QByteArray& OwnBufferWithRoom(qsizetype bytes) {
        QByteArray& own = OwnBuffer();
        return own.capacity() - own.size() >= bytes ? own : GrowOwnBuffer(bytes);
    }
    QByteArray& GrowOwnBuffer(qsizetype bytes);

    QList<QByteArray> m_buffers;
    QList<Span> m_lines;
    qint32 m_own = -1; // the buffer that Add writes into, never shared with another list
};

// Adds a long run of lines as AddUtf8 does, with less work per line: the own buffer is opened
// to its whole capacity once and the lines are written one after the other. Until Sync (or
// the end of the appender), the list holds the lines but its own buffer also holds room not
// yet written: nothing else may touch the list in the meantime.
class LineList::Appender {
public:
    explicit Appender(LineList& list) : m_list(list) {}
    ~Appender() { Sync(); }
    Appender(const Appender&) = delete;
    Appender& operator=(const Appender&) = delete;

    template <typename Writer> void AddUtf8(qsizetype maxBytes, Writer&& write) {
        if (m_limit - m_at < maxBytes + 2)
            MakeRoom(maxBytes + 2);
        char* end = write(m_at);
        const qsizetype length = end - m_at;
        *end++ = '\r';
        *end++ = '\n';
        m_list.m_lines.append(Span{m_at - m_base, CheckedLength(length), m_list.m_own});
        m_at = end;
    }
    // Puts the list in order: its own buffer ends after the last line.
    void Sync();

private:
    void MakeRoom(qsizetype bytes);

    LineList& m_list;
    char* m_base = nullptr; // the own buffer's bytes while it is open
    char* m_at = nullptr;
    char* m_limit = nullptr;
};
