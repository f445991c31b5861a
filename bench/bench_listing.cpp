// Measures how long the file list takes to read and order a large folder, the case that
// decides whether browsing a camera dump feels instant. Prints figures; checks nothing.
//
//   bench_listing [count] [rounds]      (default 100000 files, 9 rounds)
//
// Each figure is a ratio against a floor measured in the same run, alternating the two and
// printing the median with the minimum and maximum of the rounds:
//   - listing: ListFolder (what the folder tree and the file list do) against one readdir of
//     the folder plus a plain sort of the names by their code units (what any listing must at
//     least do);
//   - sort: SortNatural against that plain sort, on names in memory, for a mixed set and for
//     one where every name shares a long prefix;
//   - the key table: the program's sort of camera names with their keys spelled from the
//     plain-ASCII table, against the same sort with keys made by ICU.

#include "bench/paired_runs.h"
#include "browse/folder_listing.h"
#include "names/key_order.h"
#include "names/natural_order.h"
#include "names/plain_ascii_keys.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#ifdef Q_OS_UNIX
#include <dirent.h>
#endif

namespace {

// Names shaped like a mix of camera files, hand-named ones with Polish letters and scans,
// shuffled so the sort does real work.
QStringList MixedNames(int count) {
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        switch (i % 5) {
        case 0:
            names.append(QStringLiteral("IMG_%1.JPG").arg(i));
            break;
        case 1:
            names.append(QStringLiteral("img_%1.jpg").arg(i, 6, 10, QLatin1Char('0')));
            break;
        case 2:
            names.append(QStringLiteral("Wakacje %1 plaża.png").arg(i));
            break;
        case 3:
            names.append(QStringLiteral("Łódź – rynek %1.jpg").arg(i));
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

// Every name begins with the same long text, as a scanner or a camera writes them.
QStringList PrefixNames(int count) {
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names.append(QStringLiteral("scan_2024-05-17_archiwum_rodzinne_IMG_%1.jpg").arg(i));
    std::mt19937 random(54321);
    std::shuffle(names.begin(), names.end(), random);
    return names;
}

// Camera names alone, plain ASCII, shuffled.
QStringList CameraNames(int count) {
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        names.append(i % 2 ? QStringLiteral("IMG_%1.JPG").arg(i)
                           : QStringLiteral("DSC%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
    }
    std::mt19937 random(777);
    std::shuffle(names.begin(), names.end(), random);
    return names;
}

void AppendIcuKey(QStringView name, std::vector<uint8_t>& bytes) {
    AppendCollatorKey(LettersOnlyCollator(), name, bytes);
}

void PlainSort(QStringList& names) {
    std::sort(names.begin(), names.end());
}

// One pass over the folder that keeps the names of its files and sorts them plainly.
QStringList FloorListing(const QString& folder) {
    QStringList names;
#ifdef Q_OS_UNIX
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.' && entry->d_type != DT_DIR)
            names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
#endif
    PlainSort(names);
    return names;
}

double Milliseconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Figures {
    double median;
    double min;
    double max;
};

Figures Summarise(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

// Runs `work` and `floor` alternately, `rounds` times each, and prints both times and the
// ratio of each pair.
void Compare(QTextStream& out, const QString& what, int rounds, const std::function<void()>& work,
             const std::function<void()>& floor) {
    std::vector<double> workTimes, floorTimes, ratios;
    for (int round = 0; round < rounds; ++round) {
        double w = 0, f = 0;
        if (round % 2) {
            f = Milliseconds(floor);
            w = Milliseconds(work);
        } else {
            w = Milliseconds(work);
            f = Milliseconds(floor);
        }
        workTimes.push_back(w);
        floorTimes.push_back(f);
        ratios.push_back(w / f);
    }
    const Figures w = Summarise(workTimes), f = Summarise(floorTimes), r = Summarise(ratios);
    out << what << ": " << Qt::fixed << qSetRealNumberPrecision(1) << w.median << " ms (min "
        << w.min << ", max " << w.max << "), floor " << f.median << " ms (min " << f.min << ", max "
        << f.max << "), ratio " << qSetRealNumberPrecision(2) << r.median << " (min " << r.min
        << ", max " << r.max << ")\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int count = bench::IntArg(argc, argv, 1, 100000);
    const int rounds = bench::IntArg(argc, argv, 2, 9);

    // The plain-ASCII key table pays only while it saves a good part of the sort: the same
    // sort of camera names with keys spelled from the table, against keys made by ICU.
    const QStringList camera = CameraNames(count);
    const PlainAsciiKeys table(LettersOnlyCollator());
    if (!table.Usable()) {
        out << "the plain-ASCII key table is not usable with this ICU\n";
    } else {
        Compare(
            out, QStringLiteral("sort %1 camera names, table keys vs ICU keys").arg(count), rounds,
            [&] {
                OrderByKeys(camera, [&table](QStringView name, std::vector<uint8_t>& bytes) {
                    table.Append(name, bytes);
                });
            },
            [&] { OrderByKeys(camera, AppendIcuKey, 32); });
    }

    const QStringList mixed = MixedNames(count);
    const QStringList prefixed = PrefixNames(count);
    for (const auto& [what, names] : {std::pair{QStringLiteral("mixed names"), mixed},
                                      std::pair{QStringLiteral("long common prefix"), prefixed}}) {
        Compare(
            out, QStringLiteral("sort %1 %2 in memory").arg(count).arg(what), rounds,
            [&] {
                QStringList copy = names;
                SortNatural(copy);
            },
            [&] {
                QStringList copy = names;
                PlainSort(copy);
            });
    }

    QTemporaryDir folder;
    if (!folder.isValid()) {
        out << "cannot make a temporary folder\n";
        return 1;
    }
    for (const QString& name : mixed) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly)) {
            out << "cannot create " << file.fileName() << "\n";
            return 1;
        }
    }
    qsizetype listed = 0;
    Compare(
        out, QStringLiteral("list and sort a folder of %1 files").arg(count), rounds,
        [&] { listed = ListFolder(folder.path()).files.size(); },
        [&] { FloorListing(folder.path()); });
    if (listed != count)
        out << "listed " << listed << " of " << count << " files\n";
    return 0;
}
