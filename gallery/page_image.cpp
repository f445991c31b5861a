#include "gallery/page_image.h"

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

bool IsPageImageExt(QStringView ext) {
    static constexpr QStringView kPageImageExts[] = {u".bmp", u".jpg", u".jpeg", u".png"};
    for (QStringView known : kPageImageExts) {
        if (EqualsLowerAscii(ext, known))
            return true;
    }
    return false;
}
