// The page settings reader: what it finds in the bytes is what the page read line by line
// says, and in a head cut anywhere it is what the complete lines of that head say.

#include "browse/page_settings.h"
#include "fuzz_check.h"
#include "support/page_settings_reference.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    if (size < 1)
        return 0;
    // The first byte chooses where a head of the page ends.
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    const PageSettings whole = FindPageSettings(bytes, true);
    const PageSettings reference = ReferencePageSettings(bytes);
    FUZZ_CHECK(whole.title == reference.title);
    FUZZ_CHECK(whole.icon == reference.icon);

    const QByteArray head = bytes.left(data[0] % (bytes.size() + 1));
    qsizetype complete = head.size();
    while (complete > 0 && head[complete - 1] != '\r' && head[complete - 1] != '\n')
        --complete;
    const PageSettings cut = FindPageSettings(head, false);
    const PageSettings cutReference = ReferencePageSettings(head.left(complete));
    FUZZ_CHECK(cut.title == cutReference.title);
    FUZZ_CHECK(cut.icon == cutReference.icon);
    return 0;
}
