#pragma once

#include "files/safe_save.h"

#include <QByteArrayView>
#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

// A SafeSave whose writes may run on a thread of their own, so that a large file is written
// while the rest of it is still being made. Append only queues its bytes: they must stay where
// they are, unchanged, until Commit returns or the object is gone. Commit waits for every
// queued write, then syncs and renames as SafeSave does, and throws the PixtomaError of the
// first write that failed. Without Commit, nothing replaces the target.
class QueuedSave {
public:
    // With `onThread` false every Append writes at once, on the caller's thread.
    QueuedSave(const QString& path, bool onThread);
    ~QueuedSave();
    QueuedSave(const QueuedSave&) = delete;
    QueuedSave& operator=(const QueuedSave&) = delete;

    void Append(QByteArrayView bytes);
    void Commit();

private:
    void WriteQueued();
    // Ends the writing thread after what is queued (or at once when `abandon`); rethrows the
    // failure of a write, if any, when `rethrow`.
    void Finish(bool abandon, bool rethrow);

    SafeSave m_file;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QByteArrayView> m_queue;
    bool m_closing = false;
    bool m_abandon = false;
    std::exception_ptr m_failure;
    std::thread m_writer;
};
