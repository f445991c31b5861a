#include "gallery/title_icon_text.h"

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>
#include <iterator>

#include <vector>

namespace {

char16_t AsciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// "/title" at `at`, its letters in any case. Browsers compare tag names in ASCII only.
bool SlashTitleAt(QStringView text, qsizetype at) {
    static constexpr char16_t kName[] = u"/title";
    if (text.size() - at < 6)
        return false;
    for (qsizetype k = 0; k < 6; ++k) {
        if (AsciiLower(text[at + k].unicode()) != kName[k])
            return false;
    }
    return true;
}

bool LiteralAt(QStringView text, qsizetype at, QStringView literal) {
    return text.size() - at >= literal.size() && text.sliced(at, literal.size()) == literal;
}

// For every position of `text` (and its end): whether what begins there is "lt;/title" after
// any number of "amp;", that is what an "&" before it would make a written "&lt;/title" of.
// Found from the end in one pass, so a long chain of "amp;" costs no more than its length.
std::vector<bool> EscapedEndFollows(QStringView text) {
    std::vector<bool> follows(size_t(text.size()) + 1, false);
    for (qsizetype at = text.size() - 1; at >= 0; --at) {
        if (LiteralAt(text, at, u"lt;"))
            follows[size_t(at)] = SlashTitleAt(text, at + 3);
        else if (LiteralAt(text, at, u"amp;"))
            follows[size_t(at)] = follows[size_t(at + 4)];
    }
    return follows;
}

// A scheme, then its colon: letters first, then letters, digits, "+", "-" or ".". One letter
// alone is a drive (C:\ikony\strona.ico), not a scheme.
bool BeginsWithScheme(QStringView text) {
    auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    if (text.isEmpty() || !letter(text[0].unicode()))
        return false;
    qsizetype at = 1;
    while (at < text.size()) {
        const char16_t c = text[at].unicode();
        if (!letter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            break;
        ++at;
    }
    return at >= 2 && at < text.size() && text[at] == u':';
}

// What a name's address encodes (blanks at either end aside).
bool EncodedInFileAddress(char16_t c) {
    switch (c) {
    case u'"':
    case u'<':
    case u'>':
    case u'&':
    case u'#':
    case u'%':
    case u'?':
        return true;
    default:
        return c < 0x20 || c == 0x7F;
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct Reference {
    QStringView written;
    QChar character;
};
constexpr Reference kAddressReferences[] = {
    {u"&amp;", u'&'}, {u"&quot;", u'"'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}};

} // namespace

QString TitleLineText(QStringView title) {
    const std::vector<bool> escapedEndFollows = EscapedEndFollows(title);
    QString text;
    text.reserve(title.size());
    for (qsizetype at = 0; at < title.size(); ++at) {
        const QChar c = title[at];
        if (c == u'<' && SlashTitleAt(title, at + 1))
            text += u"&lt;";
        else if (c == u'&' && escapedEndFollows[size_t(at + 1)])
            text += u"&amp;";
        else
            text += c;
    }
    return text;
}

QString TitleFromLineText(QStringView text) {
    const std::vector<bool> escapedEndFollows = EscapedEndFollows(text);
    QString title;
    title.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (LiteralAt(text, at, u"&lt;") && SlashTitleAt(text, at + 4)) {
            title += u'<';
            at += 3;
        } else if (LiteralAt(text, at, u"&amp;") && escapedEndFollows[size_t(at + 5)]) {
            title += u'&';
            at += 4;
        } else {
            title += text[at];
        }
    }
    return title;
}

QString IconLineText(QStringView icon) {
    QString text;
    if (BeginsWithScheme(icon)) {
        for (const QChar c : icon) {
            const auto reference =
                std::find_if(std::begin(kAddressReferences), std::end(kAddressReferences),
                             [c](const Reference& r) { return r.character == c; });
            if (reference != std::end(kAddressReferences))
                text += reference->written;
            else
                text += c;
        }
        return text;
    }
    // Browsers strip blanks from both ends of an address: there they are encoded too.
    qsizetype lead = 0;
    while (lead < icon.size() && icon[lead] == u' ')
        ++lead;
    qsizetype end = icon.size();
    while (end > lead && icon[end - 1] == u' ')
        --end;
    for (qsizetype at = 0; at < icon.size(); ++at) {
        const char16_t c = icon[at].unicode();
        if (at < lead || at >= end || EncodedInFileAddress(c)) {
            static constexpr char16_t kHex[] = u"0123456789ABCDEF";
            text += u'%';
            text += QChar(kHex[c >> 4]);
            text += QChar(kHex[c & 0xF]);
        } else
            text += QChar(c);
    }
    return text;
}

QString IconFromLineText(QStringView text) {
    if (BeginsWithScheme(text)) {
        QString icon;
        for (qsizetype at = 0; at < text.size(); ++at) {
            const auto reference =
                std::find_if(std::begin(kAddressReferences), std::end(kAddressReferences),
                             [&](const Reference& r) { return LiteralAt(text, at, r.written); });
            if (reference != std::end(kAddressReferences)) {
                icon += reference->character;
                at += reference->written.size() - 1;
            } else {
                icon += text[at];
            }
        }
        return icon;
    }
    // Every %XX is undone, also one that a hand-written page percent-encoded a letter with
    // (%C5%82 for ł), so that the file it names stays the one named.
    const QByteArray bytes = text.toUtf8();
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        const bool escape = bytes[at] == '%' && at + 2 < bytes.size();
        const int high = escape ? HexValue(bytes[at + 1]) : -1;
        const int low = escape ? HexValue(bytes[at + 2]) : -1;
        if (high >= 0 && low >= 0) {
            decoded += char(high * 16 + low);
            at += 2;
        } else {
            decoded += bytes[at];
        }
    }
    // A U+FEFF the name begins with is a character of it, not a byte-order mark to drop.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless |
                                                  QStringConverter::Flag::ConvertInitialBom);
    return utf8.decode(decoded);
}
