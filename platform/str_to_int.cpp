/*
 * Reads the sign first, then builds the magnitude as a positive 64-bit number, checking it against
 * the limit for that sign.
 */
#include "platform/str_to_int.h"

#include "files/error.h"

#include <limits>

int StrToInt(const QString& text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // The negative side reaches one further: "-2147483648" passes, "2147483648" does not.
    const qint64 limit = negative ? -qint64(std::numeric_limits<int>::min())
                                  : qint64(std::numeric_limits<int>::max());
    qint64 value = 0;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Testing after each digit stops the loop long before 64 bits could overflow.
        if (c < u'0' || c > u'9' || (value = value * 10 + (c - u'0')) > limit) {
            // Drops the digits already read, so "12a" fails just as an empty text or a lone sign
            // does.
            digits = false;
            break;
        }
        digits = true;
    }
    if (!digits)
        throw PixtomaError(QStringLiteral("\"%1\" nie jest poprawną liczbą całkowitą.").arg(text));
    return static_cast<int>(negative ? -value : value);
}
