#pragma once

#include "thumbnails/thumbnail_job.h"

#include <QObject>
#include <QPoint>

#include <memory>

class QWidget;
class TButton;
class TLabel;

// The thumbnails of the page just written, made in the background while the window goes on:
// the job, the line that says how far it is ("Miniatury: 7 / 80") and the button that stops
// it. The button shows only while thumbnails are being made. A run stopped with the button
// says how far it got; whatever it left undone the next run makes, as it keeps what is done.
// A run that ends with thumbnails or copies not written says so on its line, with the first
// of them and why; the line's tooltip names the first few.
class ThumbnailRun : public QObject {
    Q_OBJECT

public:
    // The progress line and the stop button are made as controls of `window`; the line starts
    // at `progressAt` and is never wider than `lineWidth`, the button takes
    // `stopButtonPlace`. When the stop button goes while it has the focus, `startButton` (the
    // button that starts a run) takes the focus back.
    ThumbnailRun(QWidget* window, QPoint progressAt, int lineWidth, const QRect& stopButtonPlace,
                 QWidget* startButton);
    // Stops the work and waits for it.
    ~ThumbnailRun() override;

    // Ends any earlier run and starts this one.
    void Start(ThumbnailRequest request);
    // The stop button: the work ends and the line says how far it got.
    void Stop();
    // Another folder or the window closing: the work ends and the line is cleared, as it told
    // of a folder that is no longer shown.
    void Abandon();
    bool IsRunning() const;

    TLabel* ProgressLine() const { return m_progressLine; }
    TButton* StopButton() const { return m_stopButton; }

Q_SIGNALS:
    // The run made everything it was asked for (not sent for a stopped or abandoned one).
    void Finished(const ThumbnailCounts& counts);

private:
    // Cancels and waits; what is done by then is counted.
    void EndJob();
    void HideStopButton();
    void ShowProgress(quint64 run, int done, int total);
    // The line as a finished run leaves it.
    void ShowEnd(int done, int total);
    void SetLine(const QString& caption, const QString& details = {});

    TLabel* m_progressLine = nullptr;
    TButton* m_stopButton = nullptr;
    QWidget* m_startButton = nullptr;
    int m_lineWidth = 0;
    std::unique_ptr<ThumbnailJob> m_job;
    quint64 m_run = 0; // progress of an earlier run that arrives late is not shown
};
