#include "app/thumbnail_run.h"

#include "platform/button.h"
#include "platform/label.h"

#include <QFontMetrics>
#include <QRect>
#include <QStringList>

namespace {

// "7 / 80", plain decimal numbers as every count the window shows.
QString DoneOfTotal(int done, int total) {
    return QString::number(done) + QStringLiteral(" / ") + QString::number(total);
}

} // namespace

ThumbnailRun::ThumbnailRun(QWidget* window, QPoint progressAt, int lineWidth,
                           const QRect& stopButtonPlace, QWidget* startButton)
    : QObject(window), m_startButton(startButton), m_lineWidth(lineWidth) {
    m_progressLine = new TLabel(window);
    m_progressLine->move(progressAt);
    // Its tooltip tells what went wrong.
    m_progressLine->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_stopButton = new TButton(window);
    m_stopButton->setGeometry(stopButtonPlace);
    m_stopButton->SetCaption(QStringLiteral("Zatrzymaj"));
    m_stopButton->setAccessibleName(QStringLiteral("Zatrzymaj miniatury"));
    m_stopButton->hide();
    connect(m_stopButton, &TButton::Click, this, &ThumbnailRun::Stop);
}

// Leaves the controls alone, unlike EndJob: they are children of the window, which may be deleting
// them too. The wait is needed because the job's callback uses this object.
ThumbnailRun::~ThumbnailRun() {
    ++m_run;
    if (m_job) {
        m_job->Cancel();
        m_job->Wait();
    }
}

void ThumbnailRun::Start(ThumbnailRequest request) {
    Abandon();
    // Read after Abandon has raised it. On the first start `m_run` goes from 0 to 1 and the job
    // carries 1; the next start makes it 2, and a late message with 1 is ignored.
    const quint64 run = m_run;
    m_job = std::make_unique<ThumbnailJob>(std::move(request), [this, run](int done, int total) {
        // Queued, so the caption is set in this object's thread, whichever thread reports the
        // progress.
        QMetaObject::invokeMethod(
            this, [this, run, done, total] { ShowProgress(run, done, total); },
            Qt::QueuedConnection);
    });
    m_stopButton->show();
    m_job->Start();
}

void ThumbnailRun::HideStopButton() {
    // The focus does not go with the button to wherever Qt would send it next.
    if (m_stopButton->hasFocus())
        m_startButton->setFocus(Qt::OtherFocusReason);
    m_stopButton->hide();
}

void ThumbnailRun::EndJob() {
    ++m_run;
    HideStopButton();
    if (m_job) {
        m_job->Cancel();
        m_job->Wait();
    }
}

void ThumbnailRun::Stop() {
    if (!m_job || !m_job->IsRunning())
        return;
    EndJob();
    // Counted once the job is over: the pictures in hand when it was stopped are done too.
    const ThumbnailCounts counts = m_job->Counts();
    const int done = counts.written + counts.upToDate + counts.skipped + counts.failed;
    SetLine(QStringLiteral("Miniatury zatrzymane: ") + DoneOfTotal(done, m_job->Total()));
    m_job.reset();
}

void ThumbnailRun::Abandon() {
    EndJob();
    m_job.reset();
    SetLine(QString());
}

bool ThumbnailRun::IsRunning() const {
    return m_job && m_job->IsRunning();
}

void ThumbnailRun::ShowProgress(quint64 run, int done, int total) {
    if (run != m_run)
        return;
    if (done < total) {
        SetLine(QStringLiteral("Miniatury: ") + DoneOfTotal(done, total));
        return;
    }
    HideStopButton();
    ShowEnd(done, total);
}

void ThumbnailRun::ShowEnd(int done, int total) {
    // Every picture is counted by now, and each failure was kept before its picture was.
    if (!m_job)
        return;
    const ThumbnailCounts counts = m_job->Counts();
    QStringList problems;
    QString caption = QStringLiteral("Miniatury: ") + DoneOfTotal(done, total);
    if (counts.refused) {
        caption = QStringLiteral("Miniatury nie zostały zapisane: ") + counts.refusal;
        problems.append(caption);
    } else if (counts.copiesRefused) {
        problems.append(QStringLiteral("kopie ekranowe nie zostały zapisane: ") + counts.refusal);
        caption += QStringLiteral(" – ") + problems.first();
    }
    for (const ThumbnailFailure& failure : counts.failures)
        problems.append(FailureText(failure));
    if (counts.failed > 0 && !counts.refused) {
        caption += QStringLiteral(", nie zapisano: ") + QString::number(counts.failed);
        // The first by name and reason; a long name gives up its middle, so that the reason
        // still shows.
        if (!counts.failures.isEmpty()) {
            const ThumbnailFailure& first = counts.failures.first();
            caption += QStringLiteral(" (") +
                       m_progressLine->fontMetrics().elidedText(OneLineText(first.picture),
                                                                Qt::ElideMiddle, m_lineWidth / 4) +
                       QStringLiteral(": ") + OneLineText(first.reason) + u')';
        }
    }
    SetLine(caption, problems.join(u'\n'));
    Q_EMIT Finished(counts);
}

void ThumbnailRun::SetLine(const QString& caption, const QString& details) {
    // A long name or reason is cut at the end rather than run under the preview; the
    // tooltip has it whole.
    m_progressLine->SetCaption(
        m_progressLine->fontMetrics().elidedText(caption, Qt::ElideRight, m_lineWidth));
    m_progressLine->setToolTip(details);
}
