// The lists of made files: whatever bytes a list holds, everything read from it is the name of
// a thumbnail inside its folder; and names written as a run writes them read back exactly, one
// entry a name, whatever the names hold and whatever the list held before them.

#include "fuzz_check.h"
#include "thumbnails/made_list.h"
#include "thumbnails/thumbnail_files.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QString>

namespace {

// Nothing read may lead out of the folder or be anything but a thumbnail's name there.
void CheckStaysInside(const MadeList& list) {
    const QString folder = QStringLiteral("/gallery/miniatury");
    for (auto it = list.made.cbegin(); it != list.made.cend(); ++it) {
        const QString& name = it.key();
        FUZZ_CHECK(it.value() > 0);
        FUZZ_CHECK(IsThumbnailName(name));
        FUZZ_CHECK(!name.contains(u'/') && !name.contains(QChar(0)));
        FUZZ_CHECK(name != QStringLiteral(".") && name != QStringLiteral(".."));
        FUZZ_CHECK(QDir::cleanPath(folder + u'/' + name).section(u'/', 0, -2) == folder);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The input as a list someone left in the folder.
    const MadeList planted = ParseMadeList(bytes);
    CheckStaysInside(planted);
    FUZZ_CHECK(planted.made.size() <= planted.entryLines);

    // The input as pictures' names (split at NUL, which no name holds), written as a run
    // appends them, after whatever the list held.
    QHash<QString, int> expected;
    QByteArray run = "+\n";
    int edge = 0;
    for (const QByteArray& part : bytes.split('\0')) {
        const QString name = QString::fromUtf8(part) + QStringLiteral(".jpg.webp");
        if (!IsThumbnailName(name))
            continue;
        edge = edge % 4000 + 1;
        expected.insert(name, edge);
        const QByteArray line = MadeLine(edge, name);
        FUZZ_CHECK(line.endsWith('\n') && line.count('\n') == 1);
        run += line;
    }
    run += "-\n";
    const MadeList written = ParseMadeList(run);
    FUZZ_CHECK(written.made == expected);
    FUZZ_CHECK(!written.unfinished);
    FUZZ_CHECK(ParseMadeList(CompactMadeList(expected)).made == expected);
    const MadeList appended = ParseMadeList(bytes + '\n' + run);
    CheckStaysInside(appended);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        FUZZ_CHECK(appended.made.value(it.key()) == it.value());
    return 0;
}
