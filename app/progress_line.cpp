#include "app/progress_line.h"

using namespace Qt::StringLiterals;

namespace {

// Terminals are at least this wide; the line never wraps onto a second one, which \r could
// not go back over.
constexpr int kLineWidth = 79;

QString TimeLeft(qint64 ms) {
    const qint64 seconds = (ms + 999) / 1000;
    if (seconds < 60)
        return u"zostało ok. %1 s"_s.arg(seconds);
    if (seconds < 3600)
        return u"zostało ok. %1 min %2 s"_s.arg(seconds / 60).arg(seconds % 60);
    return u"zostało ok. %1 h %2 min"_s.arg(seconds / 3600).arg(seconds / 60 % 60);
}

} // namespace

QString ProgressLine::Text(int done, int total, const QString& name, qint64 leftMs, int width) {
    const QString count = u"Miniatury %1 / %2"_s.arg(done).arg(total);
    const QString left = leftMs >= 0 ? TimeLeft(leftMs) : QString();
    qsizetype room = width - count.size() - (left.isEmpty() ? 0 : left.size() + 2) - 2;
    QString shown = name;
    if (shown.size() > room)
        shown = room > 1 ? u'…' + shown.right(room - 1) : QString();
    QString line = count;
    if (!shown.isEmpty())
        line += u"  "_s + shown;
    if (!left.isEmpty())
        line += u"  "_s + left;
    return line.left(width);
}

void ProgressLine::Progress(int done, int total) {
    if (!m_clock.isValid())
        m_clock.start();
    m_done = done;
    m_total = total;
    Draw();
}

void ProgressLine::Begun(const QString& name) {
    m_name = name;
    Draw();
}

void ProgressLine::Draw() {
    if (m_total == 0)
        return;
    const qint64 left = m_done > 0 && m_done < m_total
                            ? m_clock.elapsed() * (m_total - m_done) / m_done
                            : (m_done == m_total ? 0 : -1);
    const QByteArray text = Text(m_done, m_total, m_name, left, kLineWidth).toLocal8Bit();
    std::fputs("\r", m_out);
    std::fputs(text.constData(), m_out);
    std::fputs("\x1b[K", m_out);
    std::fflush(m_out);
    m_drawn = true;
}

void ProgressLine::Clear() {
    if (!m_drawn)
        return;
    std::fputs("\r\x1b[K", m_out);
    std::fflush(m_out);
    m_drawn = false;
}
