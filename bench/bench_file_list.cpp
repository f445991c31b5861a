// The file list's first paint: the time from handing the list its names to the end of the
// paint that shows them, for 100,000 entries beside the same list with 14. The list sits in a
// shown window with the size and font it has in the program. Prints figures; checks nothing.
//
// Usage: bench_file_list [entries] [pairs]   (default: 100000 entries, 31 pairs)

#include "bench/paired_runs.h"
#include "platform/file_list_box.h"

#include <QApplication>
#include <QFont>
#include <QTest>
#include <QWidget>

#include <cstdio>

namespace {

// Camera names in the order the list shows them; their shape does not matter to the view.
QStringList Names(int count) {
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names.append(QStringLiteral("IMG_%1.JPG").arg(i, 6, 10, QLatin1Char('0')));
    return names;
}

} // namespace

int main(int argc, char* argv[]) {
    bench::OffscreenWithoutDisplay();
    QApplication application(argc, argv);
    const int entries = bench::IntArg(argc, argv, 1, 100000);
    const int pairs = bench::IntArg(argc, argv, 2, 31);

    QWidget window;
    window.setFixedSize(772, 626);
    TFileListBox list(&window);
    list.setGeometry(328, 39, 433, 272);
    QFont font = list.font();
    font.setPixelSize(16);
    list.setFont(font);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::printf("the window was never shown\n");
        return 1;
    }

    const NameList many = Names(entries);
    const NameList few = Names(14);
    auto firstPaint = [&](const NameList& names) {
        // Start from an empty list each time, as a folder entered afresh does.
        list.SetFiles({});
        window.repaint();
        QCoreApplication::processEvents();
        const double start = bench::NowMs();
        list.SetFiles(names);
        window.repaint();
        return bench::NowMs() - start;
    };
    firstPaint(many);
    firstPaint(few);

    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    bench::PairedRuns::PrintHeader("first paint", "list ms median [min..max]", "14 entries ms");
    const bench::PairedRuns runs = bench::Alternate(
        pairs, [&] { return firstPaint(many); }, [&] { return firstPaint(few); });
    char what[64];
    std::snprintf(what, sizeof what, "%d entries vs 14", entries);
    runs.Print(what);
    return 0;
}
