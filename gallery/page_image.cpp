#include "gallery/page_image.h"

QString ItemExtension(QStringView name) {
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        const QChar c = name.at(i);
        if (c == u'.')
            return name.mid(i).toString();
        if (c == u'\\' || c == u':')
            break;
    }
    return QString();
}

QString LowerAsciiLetters(QStringView text) {
    QString lower = text.toString();
    for (QChar& c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lower;
}

bool IsPageImageExt(QStringView ext) {
    const QString lower = LowerAsciiLetters(ext);
    for (const char16_t* known : {u".bmp", u".jpg", u".jpeg", u".png"}) {
        if (lower == QStringView(known))
            return true;
    }
    return false;
}
