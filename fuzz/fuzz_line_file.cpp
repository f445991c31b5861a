// The line-file reader: any bytes read as the plain rules say, and written back in file form
// they read as the same lines.

#include "fuzz_check.h"
#include "support/plain_reading.h"
#include "templates/line_list.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    LineList list;
    list.SetFileBytes(bytes);
    const QStringList expected = PlainReading(bytes);
    FUZZ_CHECK(list.ToStrings() == expected);
    const QByteArray written = list.ToFileBytes();
    FUZZ_CHECK(written == LineList::FromStrings(expected).ToFileBytes());
    LineList again;
    again.SetFileBytes(written);
    FUZZ_CHECK(again.ToStrings() == expected);
    FUZZ_CHECK(again.ToFileBytes() == written);
    return 0;
}
