// "Utwórz HTML" on large folders, measured in the real window, beside two floors measured in
// the same rounds: the one-save floor, a single atomic save of the page's final bytes (write
// beside, fsync, rename, fsync of the folder), which is what the button has to do; and the older
// floor of the page saved four times the way the program saves and read back three times, the plan
// the patches once followed. The click and the one-save floor are paired twice: each saving over
// the page it saved the round before (the button pressed again), and each saving into a folder
// without one (the first page). Zoom is off and a title and an icon are set, so every rule
// applies. The order of the runs and their floors alternates from round to round. Prints
// figures; it checks nothing.
//
// Usage: bench_page [entries...]   (default: 10000 100000)

#include "app/main_window.h"
#include "bench/bench_window.h"
#include "bench/paired_runs.h"
#include "platform/directory_list_box.h"
#include "platform/edit.h"
#include "platform/system_services_qt.h"
#include "platform/toggle_switch.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Resident memory in KiB: now, and the peak since the last reset.
long StatusField(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void ResetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void MakeFolder(const QString& folder, int entries) {
    for (int i = 0; i < entries; ++i) {
        // Four pictures in five, the rest notes and other files.
        const char* ext = i % 5 == 4 ? ".txt" : (i % 3 == 0 ? ".JPG" : ".jpeg");
        QFile file(QDir(folder).filePath(QStringLiteral("Wakacje nad morzem IMG_%1%2")
                                             .arg(i, 6, 10, QLatin1Char('0'))
                                             .arg(QLatin1String(ext))));
        file.open(QIODevice::WriteOnly);
    }
}

// One atomic save of `page`: written beside the target, flushed to the disk, renamed over it
// (over the floor's page of the round before, when it is there, let go on another thread).
double OneSaveFloor(const QString& folder, const QByteArray& page) {
    const QString path = QDir(folder).filePath(QStringLiteral("floor.html"));
    QElapsedTimer timer;
    timer.start();
#ifdef Q_OS_UNIX
    const QByteArray target = QFile::encodeName(path);
    const QByteArray beside = target + ".new";
    const int fd = ::open(beside.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool saved = fd >= 0;
    for (qsizetype done = 0; saved && done < page.size();) {
        const ssize_t n = ::write(fd, page.constData() + done, size_t(page.size() - done));
        saved = n > 0;
        done += n;
    }
    // The same durable work as the program's save: the file synced whole (fsync, as the
    // program does, not fdatasync), renamed, and the rename made durable by syncing the folder.
    saved = saved && ::fsync(fd) == 0;
    if (fd >= 0)
        saved = ::close(fd) == 0 && saved;
    // The page it replaces is let go on another thread through a handle kept across the
    // rename, as the program's save does: freeing megabytes is no part of what a save waits for.
    int previous = -1;
#ifdef O_PATH
    previous = ::open(target.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
#endif
    saved = saved && ::rename(beside.constData(), target.constData()) == 0;
    if (previous >= 0)
        QThreadPool::globalInstance()->start([previous] { ::close(previous); });
    const int dir =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    saved = saved && dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0)
        ::close(dir);
#else
    QSaveFile file(path);
    const bool saved =
        file.open(QIODevice::WriteOnly) && file.write(page) == page.size() && file.commit();
#endif
    return saved ? timer.nsecsElapsed() / 1e6 : -1;
}

// The plan the patches once followed: four saves and three reads of the page.
double FourSavesFloor(const QString& folder, const QByteArray& page) {
    const QString path = QDir(folder).filePath(QStringLiteral("floor4.html"));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 4; ++i) {
        QSaveFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(page);
        file.commit();
    }
    qint64 read = 0;
    for (int i = 0; i < 3; ++i) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        read += file.readAll().size();
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    QFile::remove(path);
    return read > 0 ? ms : -1;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QByteArray(argv[i]).toInt());
    if (sizes.empty())
        sizes = {10000, 100000};

    QTemporaryDir program;
    for (const char* name : {"pixtoma3p.dat", "pixtoma3k.dat"})
        QFile::copy(QStringLiteral(PIXTOMA_TEMPLATES "/") + QLatin1String(name),
                    program.filePath(QLatin1String(name)));
    BenchServices services(program.filePath(QStringLiteral("pixtoma")));

    std::printf(
        "Extra memory is the peak resident memory of the first page above the idle window;\n"
        "times are ms, median [min..max] of 15 rounds, the ratio taken round by round.\n");
    for (int entries : sizes) {
        QTemporaryDir pictures;
        MakeFolder(pictures.path(), entries);
        TForm1 form(services);
        form.DirectoryListBox1->SetDirectory(pictures.path());
        form.DirectoryListBox1->FinishListing();
        form.ToggleSwitch4->SetState(tssOff);
        form.ThumbnailsSwitch->SetState(tssOff); // the page alone: no thumbnails behind it
        form.Edit4->SetText(QStringLiteral("Wakacje 2026"));
        form.Edit5->SetText(QStringLiteral("ikona.ico"));

        // Memory: the first page of this window, above the window as it stood idle.
        const long idle = StatusField("VmRSS:");
        ResetPeak();
        form.Button1Click(&form);
        const long extra = StatusField("VmHWM:") - idle;
        QFile file(form.PagePath);
        file.open(QIODevice::ReadOnly);
        const QByteArray page = file.readAll();
        OneSaveFloor(pictures.path(), page); // the file the floor's saves replace

        // Time: each run beside both floors in the same round, so all see the same disk. The
        // click and the one-save floor are timed twice a round: over a page that is there (as
        // when the button is pressed again), and into a folder with no page yet.
        const QString floorPath = QDir(pictures.path()).filePath(QStringLiteral("floor.html"));
        bench::PairedRuns oneSave;
        bench::PairedRuns fourSaves;
        bench::PairedRuns firstSave;
        auto click = [&] {
            QElapsedTimer timer;
            timer.start();
            form.Button1Click(&form);
            const double ms = timer.nsecsElapsed() / 1e6;
            // The page it replaced is let go on another thread; that work is over before
            // anything else is timed, so it slows no floor.
            QThreadPool::globalInstance()->waitForDone();
            return ms;
        };
        auto firstClick = [&] {
            QFile::remove(form.PagePath);
            return click();
        };
        auto firstFloor = [&] {
            QFile::remove(floorPath);
            return OneSaveFloor(pictures.path(), page);
        };
        for (int round = 0; round < 15; ++round) {
            double run = 0;
            double one = 0;
            double four = 0;
            double firstRun = 0;
            double first = 0;
            if (round % 2 == 0) {
                run = click();
                one = OneSaveFloor(pictures.path(), page);
                four = FourSavesFloor(pictures.path(), page);
                firstRun = firstClick();
                first = firstFloor();
            } else {
                first = firstFloor();
                firstRun = firstClick();
                four = FourSavesFloor(pictures.path(), page);
                one = OneSaveFloor(pictures.path(), page);
                run = click();
            }
            oneSave.Add(run, one);
            fourSaves.Add(run, four);
            firstSave.Add(firstRun, first);
        }
        QFile::remove(floorPath);
        const long pageKiB = long(page.size() / 1024);
        std::printf("\n%d entries: page %ld KiB, extra memory %ld KiB (%.2f pages)\n", entries,
                    pageKiB, extra, double(extra) / double(pageKiB));
        bench::PairedRuns::PrintHeader("Utwórz HTML vs", "run ms", "floor ms");
        oneSave.Print("  one save over the page there");
        firstSave.Print("  one save, no page there yet");
        fourSaves.Print("  four saves and three reads");
    }
    return 0;
}
