#pragma once

#include <QObject>
#include <QTimer>

#include <utility>

// For a control that finishes work after it is painted: queues `finish` to run once the event
// loop has had its turn, so the frame being painted goes out first. `queued` (the control's
// own flag) keeps it to one queued call at a time; the call is dropped with `owner`.
template <typename Finish> void FinishAfterPaint(QObject* owner, bool& queued, Finish finish) {
    if (queued)
        return;
    queued = true;
    QTimer::singleShot(0, owner, [&queued, finish = std::move(finish)] {
        queued = false;
        finish();
    });
}
