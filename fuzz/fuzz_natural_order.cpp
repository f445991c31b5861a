// The natural order, through its public contract only: it is a strict weak order
// (irreflexive, asymmetric, transitive, and incomparability transitive), so every sort of
// the same names agrees; and the sort, which orders by sort keys, agrees with it.

#include "fuzz_check.h"
#include "names/natural_order.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <iterator>

namespace {

bool Less(const QString& a, const QString& b) {
    return NaturalCompare(a, b) < 0;
}

bool Equivalent(const QString& a, const QString& b) {
    return !Less(a, b) && !Less(b, a);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    // Three names, split at NUL bytes (which no file name holds).
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    QString names[3];
    for (qsizetype i = 0; i < 3 && i < parts.size(); ++i)
        names[i] = QString::fromUtf8(parts[i]);
    for (const QString& a : names) {
        FUZZ_CHECK(!Less(a, a));
        for (const QString& b : names) {
            FUZZ_CHECK(!(Less(a, b) && Less(b, a)));
            for (const QString& c : names) {
                if (Less(a, b) && Less(b, c))
                    FUZZ_CHECK(Less(a, c));
                if (Equivalent(a, b) && Equivalent(b, c))
                    FUZZ_CHECK(Equivalent(a, c));
            }
        }
    }
    QStringList sorted(std::begin(names), std::end(names));
    SortNatural(sorted);
    for (qsizetype i = 1; i < sorted.size(); ++i)
        FUZZ_CHECK(!Less(sorted[i], sorted[i - 1]));
    return 0;
}
