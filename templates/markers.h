#pragma once

#include <QByteArrayView>

// The beginnings by which known lines are found in the header template and in a written page.
// A line is one of these when its first characters, from the first column, are the marker
// exactly: case counts, nothing is trimmed. All are plain ASCII, so they are compared on the
// lines' UTF-8 bytes.
namespace Marker {
inline constexpr QByteArrayView Display = "display:";
inline constexpr QByteArrayView Width = "width:";
inline constexpr QByteArrayView WidthOff = "//width:";
inline constexpr QByteArrayView Height = "height:";
inline constexpr QByteArrayView HeightOff = "//height:";
inline constexpr QByteArrayView ZoomStart = "<script> <!-- Zoom -->";
inline constexpr QByteArrayView ZoomEnd = "</script> <!-- Zoom -->";
inline constexpr QByteArrayView Title = "<title>";
inline constexpr QByteArrayView IconLink = "<link rel=\"shortcut icon\" href=";
} // namespace Marker
