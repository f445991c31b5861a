#include "names/extensions.h"

#include <string_view>

QStringView ItemExtensionView(QStringView name) {
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        const QChar c = name.at(i);
        if (c == u'.')
            return name.sliced(i);
        if (c == u'\\' || c == u':')
            break;
    }
    return QStringView();
}

QString ItemExtension(QStringView name) {
    return ItemExtensionView(name).toString();
}

bool EqualsLowerAscii(QStringView text, QStringView lower) {
    if (text.size() != lower.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text.at(i).unicode();
        if (c >= u'A' && c <= u'Z')
            c += u'a' - u'A';
        if (c != lower.at(i).unicode())
            return false;
    }
    return true;
}

qsizetype PageImageExtSize(QStringView name) {
    // Asked once for every entry of a folder. An accepted extension is a dot and three or
    // four letters, so it is the last dot's, with no "\\" or ":" after it; its letters are
    // compared in lower case by setting bit 5, which makes only A to Z equal to a to z.
    const qsizetype size = name.size();
    if (size < 4)
        return 0;
    const char16_t* end = name.utf16() + size;
    const auto word = [](char16_t a, char16_t b, char16_t c, char16_t d) {
        return quint64(a) | quint64(b) << 16 | quint64(c) << 32 | quint64(d) << 48;
    };
    const quint64 last = word(end[-4], end[-3], end[-2], end[-1]);
    if ((last | word(0, 0x20, 0x20, 0x20)) == word(u'.', u'j', u'p', u'g') ||
        (last | word(0, 0x20, 0x20, 0x20)) == word(u'.', u'p', u'n', u'g') ||
        (last | word(0, 0x20, 0x20, 0x20)) == word(u'.', u'b', u'm', u'p'))
        return 4;
    if (size >= 5 && end[-5] == u'.' &&
        (last | word(0x20, 0x20, 0x20, 0x20)) == word(u'j', u'p', u'e', u'g'))
        return 5;
    return 0;
}

bool IsPageImageExt(QStringView ext) {
    // Asked once for every entry of the folder: the four extensions are told apart by their
    // length and three or four letters.
    const qsizetype size = ext.size();
    if ((size != 4 && size != 5) || ext.at(0) != u'.')
        return false;
    char letters[4];
    for (qsizetype i = 1; i < size; ++i) {
        char16_t c = ext.at(i).unicode();
        if (c >= u'A' && c <= u'Z')
            c += u'a' - u'A';
        if (c > 0x7F)
            return false;
        letters[i - 1] = char(c);
    }
    const std::string_view name(letters, size_t(size - 1));
    return name == "bmp" || name == "jpg" || name == "png" || name == "jpeg";
}

bool IsPreviewOnlyExt(QStringView ext) {
    return EqualsLowerAscii(ext, u".gif") || EqualsLowerAscii(ext, u".ico");
}

FileKind KindOfExt(QStringView ext) {
    if (IsPageImageExt(ext))
        return FileKind::PagePicture;
    for (const QStringView picture : {u".webp", u".gif", u".avif"}) {
        if (EqualsLowerAscii(ext, picture))
            return FileKind::Picture;
    }
    for (const QStringView picture : {u".heic", u".heif", u".tif", u".tiff"}) {
        if (EqualsLowerAscii(ext, picture))
            return FileKind::CopiedPicture;
    }
    for (const QStringView clip : {u".mp4", u".m4v", u".mov", u".webm"}) {
        if (EqualsLowerAscii(ext, clip))
            return FileKind::Clip;
    }
    return FileKind::Other;
}

bool IsMoreKind(FileKind kind) {
    return kind == FileKind::Picture || kind == FileKind::CopiedPicture || kind == FileKind::Clip;
}

FileKind TakenKind(QStringView name, bool allKinds) {
    if (PageImageExtSize(name) > 0)
        return FileKind::PagePicture;
    if (!allKinds)
        return FileKind::Other;
    return KindOfExt(ItemExtensionView(name));
}
