#pragma once

// Paired runs against a floor: each run is timed right beside its floor, the order of the two
// alternating from pair to pair, so both see the same machine. The figure is the ratio of each
// pair; a bare time means little on a shared machine.

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

// The whole number given as command-line argument `index`, or `fallback` when there is none.
inline int IntArg(int argc, char* argv[], int index, int fallback) {
    return argc > index ? std::atoi(argv[index]) : fallback;
}

// Benches that show a window run on the display in DISPLAY, and without one on Qt's offscreen
// platform (a platform asked for explicitly is kept).
inline void OffscreenWithoutDisplay() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
};

inline Spread SpreadOf(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

class PairedRuns {
public:
    void Add(double runMs, double floorMs) {
        m_runs.push_back(runMs);
        m_floors.push_back(floorMs);
        m_ratios.push_back(floorMs > 0 ? runMs / floorMs : 0);
    }
    size_t Count() const { return m_runs.size(); }
    Spread Runs() const { return SpreadOf(m_runs); }
    Spread Floors() const { return SpreadOf(m_floors); }
    Spread Ratios() const { return SpreadOf(m_ratios); }

    // One line: the run's and the floor's median [min..max] in ms, and the ratio's.
    void Print(const char* what) const {
        const Spread r = Runs();
        const Spread f = Floors();
        const Spread q = Ratios();
        std::printf("%-34s %8.2f [%7.2f..%7.2f]  %8.2f [%7.2f..%7.2f]  %5.2fx [%5.2f..%5.2f]  "
                    "(%zu pairs)\n",
                    what, r.median, r.min, r.max, f.median, f.min, f.max, q.median, q.min, q.max,
                    Count());
        std::fflush(stdout);
    }

    static void PrintHeader(const char* what, const char* run, const char* floor) {
        std::printf("%-34s %-27s  %-27s  %s\n", what, run, floor, "ratio median [min..max]");
        std::fflush(stdout);
    }

private:
    std::vector<double> m_runs;
    std::vector<double> m_floors;
    std::vector<double> m_ratios;
};

// Runs `pairs` pairs of run and floor, the run first in even pairs and the floor first in odd.
template <typename Run, typename Floor> PairedRuns Alternate(int pairs, Run&& run, Floor&& floor) {
    PairedRuns result;
    for (int i = 0; i < pairs; ++i) {
        double runMs = 0;
        double floorMs = 0;
        if (i % 2 == 0) {
            runMs = run();
            floorMs = floor();
        } else {
            floorMs = floor();
            runMs = run();
        }
        result.Add(runMs, floorMs);
    }
    return result;
}

} // namespace bench
