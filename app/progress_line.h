#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

// True when the stream (the program's own error stream) goes to a terminal, where a line
// redrawn in place shows how far a long run is; a pipe or a file gets none of it.
bool IsTerminal(std::FILE* stream);

// The one line `--page --thumbnails` keeps redrawing on a terminal, as package tools do:
// "Miniatury 7 / 80  IMG_0042.jpg  zostało ok. 1 min 20 s". Each redraw goes back to the
// line's start (\r), writes it and clears what an earlier, longer one left (ESC [K).
class ProgressLine {
public:
    explicit ProgressLine(std::FILE* out) : m_out(out) {}

    // The run's count so far; the time left is reckoned from the time the files done took.
    void Progress(int done, int total);
    // The file now being made.
    void Begun(const QString& name);
    // Clears the line, for what is printed after it.
    void Clear();

    // The text of the line, at most `width` characters (the name is shortened to fit):
    // `leftMs` below 0 when the time left is not known yet.
    static QString Text(int done, int total, const QString& name, qint64 leftMs, int width);

private:
    void Draw();

    std::FILE* m_out;
    QElapsedTimer m_clock;
    int m_done = 0;
    int m_total = 0;
    QString m_name;
    bool m_drawn = false;
};
