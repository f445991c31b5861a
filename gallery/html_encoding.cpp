#include "gallery/html_encoding.h"

#include <array>
#include <bit>
#include <charconv>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Characters that mean something to an address or to markup where a file name lands. All are
// ASCII, so each is one UTF-8 byte.
constexpr bool NeedsEncoding(char16_t c) {
    switch (c) {
    case u'"':
    case u'<':
    case u'>':
    case u'&':
    case u'#':
    case u'%':
    case u'?':
    case u':':
    case u'\\':
        return true;
    default:
        return c < 0x20 || c == 0x7F;
    }
}

// The same for ASCII as a table, for the loop that runs over every name of a folder.
constexpr std::array<bool, 128> kNeedsEncoding = [] {
    std::array<bool, 128> table{};
    for (char16_t c = 0; c < 128; ++c)
        table[c] = NeedsEncoding(c);
    return table;
}();

// Copies the leading characters of [from, end) that are ASCII and need no encoding, sixteen
// at a time, as bytes to `out`; returns how many it copied. Names are mostly such characters,
// and the page writes every name of the folder. Bytes past the returned count, up to the
// `end - from`th, may be overwritten too: the caller writes what comes there next.
qsizetype CopyPlainAscii(const char16_t* from, const char16_t* end, char* out) {
    const char16_t* at = from;
#if defined(__SSE2__)
    // Packed into bytes with unsigned saturation, every character from U+0080 up becomes a
    // byte of 0x80 or more, or 0 (U+8000 and up read as negative numbers), so, compared as
    // signed bytes, below the blank: one test finds control characters and non-ASCII alike.
    const __m128i blank = _mm_set1_epi8(0x20), del = _mm_set1_epi8(0x7F);
    const __m128i quote = _mm_set1_epi8('"'), less = _mm_set1_epi8('<');
    const __m128i greater = _mm_set1_epi8('>'), amp = _mm_set1_epi8('&');
    const __m128i hash = _mm_set1_epi8('#'), percent = _mm_set1_epi8('%');
    const __m128i question = _mm_set1_epi8('?'), colon = _mm_set1_epi8(':');
    const __m128i backslash = _mm_set1_epi8('\\');
    // A bit for each byte that is not a plain ASCII character.
    auto special = [&](__m128i b) {
        __m128i bad = _mm_or_si128(_mm_cmplt_epi8(b, blank), _mm_cmpeq_epi8(b, del));
        bad = _mm_or_si128(bad, _mm_or_si128(_mm_cmpeq_epi8(b, quote), _mm_cmpeq_epi8(b, less)));
        bad = _mm_or_si128(bad, _mm_or_si128(_mm_cmpeq_epi8(b, greater), _mm_cmpeq_epi8(b, amp)));
        bad = _mm_or_si128(bad, _mm_or_si128(_mm_cmpeq_epi8(b, hash), _mm_cmpeq_epi8(b, percent)));
        bad =
            _mm_or_si128(bad, _mm_or_si128(_mm_cmpeq_epi8(b, question), _mm_cmpeq_epi8(b, colon)));
        bad = _mm_or_si128(bad, _mm_cmpeq_epi8(b, backslash));
        return unsigned(_mm_movemask_epi8(bad));
    };
    auto pack = [](const char16_t* first, const char16_t* second) {
        return _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(second)));
    };
    auto store8 = [&](const char16_t* p, __m128i b) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (p - from)), b);
    };
    for (; end - at >= 16; at += 16) {
        const __m128i b = pack(at, at + 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (at - from)), b);
        if (const unsigned bad = special(b))
            return at - from + std::countr_zero(bad);
    }
    if (end - at >= 8) {
        const __m128i b = pack(at, at);
        store8(at, b);
        if (const unsigned bad = special(b) & 0xFF)
            return at - from + std::countr_zero(bad);
        at += 8;
    }
    // The last few characters: one more block of eight that overlaps what is already copied
    // (those characters are plain, so they are written again as they were).
    if (at < end && end - from >= 8) {
        const __m128i b = pack(end - 8, end - 8);
        store8(end - 8, b);
        const unsigned bad = special(b) & 0xFF;
        return bad ? (end - 8 - from) + std::countr_zero(bad) : end - from;
    }
#endif
    while (at < end && *at < 0x80 && !kNeedsEncoding[*at]) {
        out[at - from] = char(*at);
        ++at;
    }
    return at - from;
}

// Writes `text` as UTF-8 at `out`, with each character that NeedsEncoding written by
// `encode` instead; returns the end. A lone surrogate becomes U+FFFD, as in any UTF-8 text
// this program writes. Room for 9 bytes per character (a "%XX" or "&#127;" never needs
// more) must be there.
template <typename EncodeChar>
char* WriteEncoded(char* out, QStringView text, EncodeChar&& encode) {
    const char16_t* chars = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const qsizetype plain = CopyPlainAscii(chars + i, chars + size, out);
        out += plain;
        i += plain;
        if (i == size)
            break;
        char32_t c = chars[i];
        if (c < 0x80) {
            out = encode(out, char(c));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            const bool pair =
                c < 0xDC00 && i + 1 < size && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF;
            c = pair ? 0x10000 + ((c - 0xD800) << 10) + (chars[++i] - 0xDC00) : 0xFFFD;
        }
        if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
        } else {
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

char* WriteSrcValue(char* out, QStringView name) {
    // Browsers strip blanks from both ends of an address, so " b.png" would load "b.png":
    // blanks there are encoded, blanks inside the name stay as they are.
    qsizetype lead = 0;
    while (lead < name.size() && name.at(lead) == u' ')
        ++lead;
    qsizetype trail = 0;
    while (trail < name.size() - lead && name.at(name.size() - 1 - trail) == u' ')
        ++trail;
    for (qsizetype i = 0; i < lead; ++i)
        out = WriteLiteral(out, "%20");
    out = WriteEncoded(out, name.sliced(lead, name.size() - lead - trail), [](char* to, char c) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        *to++ = '%';
        *to++ = kHex[(c >> 4) & 0xF];
        *to++ = kHex[c & 0xF];
        return to;
    });
    for (qsizetype i = 0; i < trail; ++i)
        out = WriteLiteral(out, "%20");
    return out;
}

char* WriteAttributeValue(char* out, QStringView text) {
    return WriteEncoded(out, text, [](char* to, char c) {
        switch (c) {
        case '"':
            return WriteLiteral(to, "&quot;");
        case '<':
            return WriteLiteral(to, "&lt;");
        case '>':
            return WriteLiteral(to, "&gt;");
        case '&':
            return WriteLiteral(to, "&amp;");
        default:
            to = WriteLiteral(to, "&#");
            to = std::to_chars(to, to + 4, int(c)).ptr;
            *to++ = ';';
            return to;
        }
    });
}
