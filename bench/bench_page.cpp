// "Utwórz HTML" on large folders, measured in the real window, beside the floor of the same
// file work: the page's bytes saved four times the way the program saves (write beside, then
// rename) and read back three times. Zoom is off and a title and an icon are set, so every
// patch runs. Prints figures; it checks nothing.
//
// Usage: bench_page [entries...]   (default: 10000 100000)

#include "app/main_window.h"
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

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class BenchServices : public QtSystemServices {
public:
    explicit BenchServices(QString executable) : m_executable(std::move(executable)) {}
    QString ExecutablePath() const override { return m_executable; }
    void MessageBeep(unsigned) override {}
    bool ClaimSingleInstance(const QString&) override { return true; }

private:
    QString m_executable;
};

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

double Floor(const QString& folder, const QByteArray& page) {
    const QString path = QDir(folder).filePath(QStringLiteral("floor.html"));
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

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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

    std::printf("%9s %10s %10s %10s %7s %12s %12s %7s\n", "entries", "page KiB", "run ms",
                "floor ms", "ratio", "extra KiB", "3x page", "mem/pg");
    std::printf("(times are medians of 15 runs; ratio is the median of run/floor pairs; extra is\n"
                " the peak resident memory of the first page above the idle window)\n");
    for (int entries : sizes) {
        QTemporaryDir pictures;
        MakeFolder(pictures.path(), entries);
        TForm1 form(services);
        form.DirectoryListBox1->SetDirectory(pictures.path());
        form.ToggleSwitch4->SetState(tssOff);
        form.ToggleSwitch6->SetState(tssOff); // the page alone: no thumbnails behind it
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

        // Time: each run beside a floor measured right after it, so both see the same disk.
        std::vector<double> runs;
        std::vector<double> floors;
        std::vector<double> ratios;
        for (int round = 0; round < 15; ++round) {
            QElapsedTimer timer;
            timer.start();
            form.Button1Click(&form);
            runs.push_back(timer.nsecsElapsed() / 1e6);
            floors.push_back(Floor(pictures.path(), page));
            ratios.push_back(runs.back() / floors.back());
        }
        const long pageKiB = long(page.size() / 1024);
        std::printf("%9d %10ld %10.1f %10.1f %7.2f %12ld %12ld %7.2f\n", entries, pageKiB,
                    Median(runs), Median(floors), Median(ratios), extra, 3 * pageKiB,
                    double(extra) / double(pageKiB));
    }
    return 0;
}
