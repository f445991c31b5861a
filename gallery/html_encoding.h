#pragma once

#include <QStringView>

#include <cstring>
#include <string_view>

// How a file name is written into the page's markup, as UTF-8 straight into the page's
// buffer. Names are written as they are, spaces and letters of any script included; only the
// characters that would change what the markup or the address means (" < > & # % ? : \ and
// control characters) are encoded. A lone surrogate becomes U+FFFD, as in any UTF-8 text
// this program writes.

// The most bytes one character of a name may take once encoded (a "%XX" or "&#127;" never
// needs more): the room to have ahead of each call below.
inline constexpr qsizetype kMostEncodedBytes = 9;

// Writes `literal` at `out`; returns the end.
inline char* WriteLiteral(char* out, std::string_view literal) {
    std::memcpy(out, literal.data(), literal.size());
    return out + literal.size();
}

// `name` as the value of an address (src="..."): the characters above as %XX, and blanks at
// its start or end too (browsers strip them there). Returns the end.
char* WriteSrcValue(char* out, QStringView name);

// `text` as the value of an attribute (title="..."): the characters above as character
// references. Returns the end.
char* WriteAttributeValue(char* out, QStringView text);
