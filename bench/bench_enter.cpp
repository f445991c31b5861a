// Entering a folder of many pictures that holds a page of as many lines, in the real window:
// the folder tree moves there, the tree and the file list fill, the previous page's title and
// icon are read back, and the window repaints. Beside it, in the same rounds, the floor of the
// work that cannot be skipped: one readdir of the folder, the program's own sort of the names
// and one read of the page's bytes. The order of the two alternates from round to round.
// Prints figures; it checks nothing.
//
// Usage: bench_enter [entries] [pairs]   (default: 100000 files, 15 pairs)

#include "app/main_window.h"
#include "bench/bench_window.h"
#include "bench/paired_runs.h"
#include "names/natural_order.h"
#include "platform/directory_list_box.h"
#include "platform/edit.h"
#include "platform/file_list_box.h"
#include "platform/system_services_qt.h"
#include "platform/toggle_switch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <dirent.h>
#endif

namespace {

// One readdir of the folder, the names in the program's order, one read of the page.
double Floor(const QString& folder, const QString& page) {
    const double start = bench::NowMs();
    QStringList names;
#ifdef Q_OS_UNIX
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return -1;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
#else
    names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
#endif
    SortNatural(names);
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly) || file.readAll().isEmpty())
        return -1;
    return bench::NowMs() - start;
}

} // namespace

int main(int argc, char* argv[]) {
    bench::OffscreenWithoutDisplay();
    QApplication application(argc, argv);
    const int entries = bench::IntArg(argc, argv, 1, 100000);
    const int pairs = bench::IntArg(argc, argv, 2, 15);

    QTemporaryDir program;
    for (const char* name : {"pixtoma3p.dat", "pixtoma3k.dat"})
        QFile::copy(QStringLiteral(PIXTOMA_TEMPLATES "/") + QLatin1String(name),
                    program.filePath(QLatin1String(name)));
    BenchServices services(program.filePath(QStringLiteral("pixtoma")));
    QTemporaryDir pictures;
    QTemporaryDir elsewhere;
    MakeFiles(pictures.path(), entries);

    TForm1 form(services);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::printf("the window was never shown\n");
        return 1;
    }
    // The page the program itself writes there, with a title and an icon to read back.
    form.DirectoryListBox1->SetDirectory(pictures.path());
    form.DirectoryListBox1->FinishListing();
    form.ThumbnailsSwitch->SetState(tssOff);
    form.Edit4->SetText(QStringLiteral("Wakacje 2026"));
    form.Edit5->SetText(QStringLiteral("ikona.ico"));
    form.Button1Click(&form);
    const QString page = form.PagePath;
    QFile pageFile(page);
    pageFile.open(QIODevice::ReadOnly);
    const qsizetype pageLines = pageFile.readAll().count('\n');
    pageFile.close();

    auto enter = [&] {
        form.DirectoryListBox1->SetDirectory(elsewhere.path());
        QCoreApplication::processEvents();
        const double start = bench::NowMs();
        form.DirectoryListBox1->SetDirectory(pictures.path());
        // A large folder is listed on a worker: entered once its listing is in and shown.
        while (form.DirectoryListBox1->Listing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        form.repaint();
        const double ms = bench::NowMs() - start;
        // The pictures and the page itself.
        if (form.FileListBox1->Count() != entries + 1 || form.Edit4->Text().isEmpty())
            return -1.0;
        return ms;
    };
    enter();
    Floor(pictures.path(), page);

    std::printf("platform %s; %d files, page of %lld lines\n",
                qPrintable(QGuiApplication::platformName()), entries, qlonglong(pageLines));
    bench::PairedRuns::PrintHeader("entering vs floor", "enter ms", "floor ms");
    const bench::PairedRuns runs =
        bench::Alternate(pairs, enter, [&] { return Floor(pictures.path(), page); });
    runs.Print("readdir + sort + page read");
    return 0;
}
