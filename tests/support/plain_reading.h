/*
 * Turns a file's bytes into lines one character at a time, as a simple statement of the rules: CR,
 * LF and CR LF each end one line.
 */
#pragma once

#include <QByteArray>
#include <QStringDecoder>
#include <QStringList>

// The reading rules, written as plainly as possible.
inline QStringList PlainReading(QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // The leading mark was removed above, so ConvertInitialBom keeps a second one as text instead
    // of dropping it too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless |
                                                     QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines.append(line);
            line.clear();
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            line += text[i];
        }
    }
    // "a\n" gives one line, "a\n\nb" gives three with an empty one in the middle; only an empty
    // tail is dropped.
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}
