#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// The title and the icon reference of a page this program wrote, cut back out of its last
// "<title>" line and its last shortcut-icon link line by the lengths of what surrounds them
// when they are written, and read back from the form they are written in (TitleFromLineText,
// IconFromLineText). A kind of line the page does not have stays unset.
struct PageSettings {
    std::optional<QString> title;
    std::optional<QString> icon;
    // The page took every kind (its kAllKindsLine): the folder keeps them.
    bool allKinds = false;
};

// How much of a page is read for its settings. Both lines stand in the header template,
// before the first picture: the shipped header is under 9 KB, and a header that carries its
// styles, scripts and even a few small pictures inline stays far below 1 MiB. The bound
// keeps the memory of a folder change small whatever the file is (a page of 100,000 pictures,
// a 20 GB sparse file).
inline constexpr qsizetype kPageSettingsHeadSize = 1024 * 1024;

// Finds the settings in a page's bytes, read as every line file is (a leading byte-order mark
// skipped, lines ending at CR LF, a lone CR or a lone LF, bytes that are not UTF-8 read as
// replacement characters), without turning the other lines into text. `whole` says the bytes
// are the whole file; when not, the last line, which may be cut short, is not looked at.
PageSettings FindPageSettings(QByteArrayView bytes, bool whole);

// The settings of the page file at `path`, from its first kPageSettingsHeadSize bytes.
// Throws PixtomaError when the file cannot be opened or read, or is not a regular file.
PageSettings ReadPageSettingsFile(const QString& path);
