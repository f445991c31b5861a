/*
 * Finds a file name's extension by scanning back from its end, and decides whether an extension is
 * one a page shows. The extension keeps its dot throughout, so the result of ItemExtensionView can
 * go straight to IsPageImageExt, and an empty one is refused there.
 */
#include "gallery/page_image.h"

#include <string_view>

QStringView ItemExtensionView(QStringView name) {
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        const QChar c = name.at(i);
        if (c == u'.')
            return name.sliced(i);
        // In "a.b\c" the dot belongs to the folder, so the result is empty.
        if (c == u'\\' || c == u':')
            break;
    }
    return QStringView();
}

QString ItemExtension(QStringView name) {
    return ItemExtensionView(name).toString();
}

// Only `text` is folded; `lower` must already be in lower case.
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
        // Must come before the narrowing to char, which would turn U+0170 into 'p'.
        if (c > 0x7F)
            return false;
        letters[i - 1] = char(c);
    }
    const std::string_view name(letters, size_t(size - 1));
    return name == "bmp" || name == "jpg" || name == "png" || name == "jpeg";
}
