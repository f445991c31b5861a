// Start-up: from starting a process to its window shown, and on to the program idle, for the
// real window (built by the function app/main.cpp builds it with, real system services and
// all) beside a bare Qt window of 772x626 that also lists the folder and sorts its names. Each
// start is a fresh process of this program, the two kinds alternating, in an empty folder and in a
// folder of many files (the folder the window opens on). Prints figures; checks nothing.
//
// Usage: bench_start [entries] [pairs]   (default: 100000 files, 11 pairs)
//
// "shown": the first batch of events that painted the window has been handled, so its first
// frame has gone to the window system. "idle": after that, the first moment with no event,
// timer or posted call waiting and no folder being listed (for the program, its file list is
// filled by then).

#include "app/main_window.h"
#include "app/window_start.h"
#include "bench/bench_window.h"
#include "bench/paired_runs.h"
#include "browse/folder_listing.h"
#include "platform/directory_list_box.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <unistd.h>

namespace {

// Notes the first paint of one window: of its own surface or of any control in it (the main
// window's controls lie on a client area that covers the window's own surface).
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* window) : m_window(window) {}
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            (watched == m_window || m_window->isAncestorOf(static_cast<QWidget*>(watched))))
            painted = true;
        return false;
    }

private:
    QWidget* m_window;
};

// Shows the window, then prints the times it was shown and the program went idle; `busy` tells
// whether work that will post an event is still running (a folder being listed).
void ShowAndReport(
    QWidget& window, const std::function<bool()>& busy = [] { return false; }) {
    PaintWatch watch(&window);
    qApp->installEventFilter(&watch);
    window.show();
    QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance();
    while (!watch.painted || !window.windowHandle()->isExposed())
        events->processEvents(QEventLoop::WaitForMoreEvents);
    const double shown = bench::NowMs();
    for (;;) {
        if (events->processEvents(QEventLoop::AllEvents))
            continue;
        if (!busy())
            break;
        events->processEvents(QEventLoop::WaitForMoreEvents);
    }
    const double idle = bench::NowMs();
    std::printf("%.4f %.4f\n", shown, idle);
    std::fflush(stdout);
}

int Child(int argc, char* argv[], bool program) {
    if (program) {
        RunWindow(argc, argv, [](TForm1& form) {
            ShowAndReport(form, [&form] { return form.DirectoryListBox1->Listing(); });
            // The end of a process is no part of its start.
            ::_exit(0);
        });
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pixtoma"));
    QWidget window;
    window.setFixedSize(772, 626);
    // The least any program showing this folder's files has to do: list it and sort its names
    // (ICU sort keys and the standard sort).
    const FolderEntries entries = ListFolder(QDir::currentPath());
    ShowAndReport(window);
    ::_exit(0);
}

struct Start {
    double shown;
    double idle;
};

std::optional<Start> StartChild(const QString& kind, const QString& folder,
                                const QProcessEnvironment& environment) {
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(folder);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double begin = bench::NowMs();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), kind});
    if (!child.waitForFinished(60000))
        return std::nullopt;
    const QList<QByteArray> times = child.readAllStandardOutput().trimmed().split(' ');
    if (times.size() != 2)
        return std::nullopt;
    return Start{times[0].toDouble() - begin, times[1].toDouble() - begin};
}

bool Measure(const char* what, const QString& folder, int pairs,
             const QProcessEnvironment& environment) {
    bench::PairedRuns shown;
    bench::PairedRuns idle;
    for (int i = 0; i < pairs; ++i) {
        std::optional<Start> program;
        std::optional<Start> bare;
        if (i % 2 == 0) {
            program = StartChild(QStringLiteral("program"), folder, environment);
            bare = StartChild(QStringLiteral("bare"), folder, environment);
        } else {
            bare = StartChild(QStringLiteral("bare"), folder, environment);
            program = StartChild(QStringLiteral("program"), folder, environment);
        }
        if (!program || !bare) {
            std::printf("%s: a start failed\n", what);
            return false;
        }
        shown.Add(program->shown, bare->shown);
        idle.Add(program->idle, bare->idle);
    }
    const QByteArray shownWhat = QByteArray(what) + ", shown";
    const QByteArray idleWhat = QByteArray(what) + ", shown and idle";
    shown.Print(shownWhat.constData());
    idle.Print(idleWhat.constData());
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0)
        return Child(argc, argv, qstrcmp(argv[2], "program") == 0);

    QCoreApplication application(argc, argv);
    const int entries = bench::IntArg(argc, argv, 1, 100000);
    const int pairs = bench::IntArg(argc, argv, 2, 11);

    // A private runtime folder, so a Pixtoma already running does not hold the instance lock;
    // in memory, as the desktop's own runtime folder is, where the lock file costs no disk
    // write.
    const QString memory = QStringLiteral("/dev/shm");
    QTemporaryDir runtime(QFileInfo(memory).isDir() ? memory + QStringLiteral("/bench_start-XXXXXX")
                                                    : QString());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    if (!environment.contains(QStringLiteral("DISPLAY")) &&
        !environment.contains(QStringLiteral("WAYLAND_DISPLAY")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    std::printf("platform: %s\n",
                environment.contains(QStringLiteral("QT_QPA_PLATFORM"))
                    ? qPrintable(environment.value(QStringLiteral("QT_QPA_PLATFORM")))
                    : "the desktop's own");

    QTemporaryDir empty;
    QTemporaryDir large;
    MakeFiles(large.path(), entries);
    // One start of each kind first, so the files the program reads are in the cache for all.
    StartChild(QStringLiteral("program"), large.path(), environment);
    StartChild(QStringLiteral("bare"), large.path(), environment);

    bench::PairedRuns::PrintHeader("start, program vs bare window", "program ms median [min..max]",
                                   "bare window ms");
    const QByteArray largeWhat = QByteArray::number(entries) + " files";
    const bool ok = Measure("empty folder", empty.path(), pairs, environment) &&
                    Measure(largeWhat.constData(), large.path(), pairs, environment);
    return ok ? 0 : 1;
}
