#pragma once

#include <QString>
#include <QStringView>

// The extension of a file name: from its last "." to the end, dot included. Empty when the
// name holds no dot, or when a "\" or ":" comes after the last dot. A name that is only an
// extension (".png") is all extension.
QString ItemExtension(QStringView name);
QStringView ItemExtensionView(QStringView name);

// True for the picture kinds that go into the page: .bmp, .jpg, .jpeg and .png, with the
// letters A to Z compared without case and everything else exactly.
bool IsPageImageExt(QStringView ext);
// The kinds of picture the preview shows but the page leaves out.
bool IsPreviewOnlyExt(QStringView ext);

// The kinds the page takes only when the user asks for them ("Inne formaty i filmy",
// --all-kinds), letters compared as IsPageImageExt compares them: pictures (.webp .gif .avif
// .heic .heif .tif .tiff) and clips (.mp4 .m4v .mov .webm).
enum class FileKind {
    Other,         // not taken by the page in any case
    PagePicture,   // .bmp .jpg .jpeg .png: always taken
    Picture,       // another picture a browser shows as it is
    CopiedPicture, // a picture most browsers cannot show (.heic .heif .tif .tiff)
    Clip,
};
FileKind KindOfExt(QStringView ext);
// True for the kinds taken only on request: Picture, CopiedPicture and Clip.
bool IsMoreKind(FileKind kind);
// The kind the page takes `name` as: its extension's kind, and Other for a kind left out
// when `allKinds` is off.
FileKind TakenKind(QStringView name, bool allKinds);

// The length of the extension of `name` when IsPageImageExt accepts it, else 0: the same
// answer as IsPageImageExt(ItemExtensionView(name)), read from the name's last five
// characters.
qsizetype PageImageExtSize(QStringView name);

// True when `text` lower-cased in A to Z only (other letters, Polish ones included, stay as
// they are) equals `lower`.
bool EqualsLowerAscii(QStringView text, QStringView lower);
