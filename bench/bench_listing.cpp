// Measures how long the file list takes to read and order a large folder, the case that
// decides whether browsing a camera dump feels instant. Prints figures; checks nothing.
//
//   bench_listing [count]      (default 100000 files in a fresh temporary folder)

#include "browse/folder_listing.h"
#include "browse/natural_order.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <random>

namespace {

// Names shaped like a mix of camera files and hand-named ones, shuffled so the sort
// does real work.
QStringList MakeNames(int count) {
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        switch (i % 4) {
        case 0:
            names.append(QStringLiteral("IMG_%1.JPG").arg(i));
            break;
        case 1:
            names.append(QStringLiteral("img_%1.jpg").arg(i, 6, 10, QLatin1Char('0')));
            break;
        case 2:
            names.append(QStringLiteral("Holiday %1 beach.png").arg(i));
            break;
        default:
            names.append(QStringLiteral("scan-%1-page %2.tif").arg(i % 97).arg(i));
            break;
        }
    }
    std::mt19937 random(12345);
    std::shuffle(names.begin(), names.end(), random);
    return names;
}

double Milliseconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    const QStringList names = MakeNames(count);

    QStringList inMemory = names;
    QElapsedTimer timer;
    timer.start();
    SortNatural(inMemory);
    out << "sort " << count << " names in memory: " << Milliseconds(timer) << " ms\n";

    QTemporaryDir folder;
    if (!folder.isValid()) {
        out << "cannot make a temporary folder\n";
        return 1;
    }
    timer.restart();
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly)) {
            out << "cannot create " << file.fileName() << "\n";
            return 1;
        }
    }
    out << "create " << count << " files: " << Milliseconds(timer) << " ms (setup)\n";

    for (int run = 1; run <= 3; ++run) {
        timer.restart();
        const QStringList listed = ListFolderFiles(folder.path());
        out << "list + sort " << listed.size() << " files, run " << run << ": "
            << Milliseconds(timer) << " ms\n";
    }
    return 0;
}
