// The hand-over message: whatever bytes a connection sends, the window takes only exactly what
// a later start writes, waits for more only while that could still come, and a path written
// reads back as itself, however its message is cut into parts on the way.

#include "files/hand_over_message.h"
#include "fuzz_check.h"

#include <QByteArray>
#include <QString>

#include <cstring>

namespace {

using Status = HandOverReading::Status;

void CheckReceived(const QByteArray& bytes) {
    const HandOverReading reading = ReadHandOverMessage(bytes);
    switch (reading.status) {
    case Status::Complete:
        FUZZ_CHECK(!reading.path.isEmpty());
        FUZZ_CHECK(HandOverMessage(reading.path) == bytes);
        break;
    case Status::Incomplete:
        FUZZ_CHECK(reading.path.isEmpty());
        FUZZ_CHECK(!bytes.contains('\0') && bytes.size() < kMaxHandOverMessage);
        break;
    case Status::Refused:
        FUZZ_CHECK(reading.path.isEmpty());
        // Refused for good: nothing that comes after makes it a message.
        FUZZ_CHECK(ReadHandOverMessage(bytes + '\0').status == Status::Refused);
        FUZZ_CHECK(ReadHandOverMessage(bytes + bytes).status == Status::Refused);
        break;
    }
}

void CheckWritten(const QString& path, unsigned cut) {
    const QByteArray message = HandOverMessage(path);
    if (message.isEmpty()) {
        // A path no later start sends would not arrive as itself either.
        const HandOverReading naive = ReadHandOverMessage(path.toUtf8() + '\0');
        FUZZ_CHECK(naive.status != Status::Complete || naive.path != path);
        return;
    }
    FUZZ_CHECK(message.size() <= kMaxHandOverMessage);
    const HandOverReading back = ReadHandOverMessage(message);
    FUZZ_CHECK(back.status == Status::Complete);
    FUZZ_CHECK(back.path == path);
    // Every beginning waits for the rest (a few of them: the first byte, the last but one,
    // one the input chooses).
    for (const qsizetype length : {qsizetype(0), qsizetype(1), message.size() - 1,
                                   qsizetype(cut % unsigned(message.size()))})
        FUZZ_CHECK(ReadHandOverMessage(message.first(length)).status == Status::Incomplete);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckReceived(bytes);
    const unsigned cut = size > 0 ? data[0] * 257u + data[size - 1] : 0;
    // The same bytes as the path a start hands over: read as UTF-8, and as UTF-16 units
    // (lone surrogates and NULs included), each as it is and made absolute.
    const QString asUtf8 = QString::fromUtf8(bytes);
    QString asUtf16(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(asUtf16.data(), data, size / 2 * 2);
    for (const QString& path : {asUtf8, asUtf16}) {
        CheckWritten(path, cut);
        CheckWritten(u'/' + path, cut);
    }
    return 0;
}
