/*
 * Passes byte views through a mutex-guarded queue to one writing thread, or writes them directly
 * when there is none. Commit and the destructor both end that thread through Finish before the
 * file is committed or destroyed.
 */
#include "templates/queued_save.h"

QueuedSave::QueuedSave(const QString& path, bool onThread) : m_file(path) {
    if (onThread)
        m_writer = std::thread([this] { WriteQueued(); });
}

QueuedSave::~QueuedSave() {
    Finish(true, false);
}

void QueuedSave::Append(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return;
    if (!m_writer.joinable()) {
        m_file.Write(bytes);
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(bytes);
    }
    m_wake.notify_one();
}

void QueuedSave::WriteQueued() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_abandon || m_closing || !m_queue.empty(); });
        // Closing still drains the queue, while abandoning leaves it unwritten.
        if (m_abandon || (m_queue.empty() && m_closing))
            return;
        const QByteArrayView bytes = m_queue.front();
        m_queue.pop_front();
        // Writing without the lock lets Append queue more during a slow write.
        lock.unlock();
        try {
            m_file.Write(bytes);
        } catch (...) {
            // The file is discarded by the failed write; what is still queued is dropped.
            lock.lock();
            // An exception leaving the thread would terminate the program, so it is kept for
            // Finish to rethrow on the caller's thread.
            m_failure = std::current_exception();
            m_queue.clear();
            return;
        }
        lock.lock();
    }
}

void QueuedSave::Finish(bool abandon, bool rethrow) {
    if (m_writer.joinable()) {
        {
            const std::lock_guard lock(m_mutex);
            m_closing = true;
            m_abandon = abandon;
        }
        m_wake.notify_one();
        m_writer.join();
    }
    // After the join, m_failure can be read without the lock.
    if (rethrow && m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

void QueuedSave::Commit() {
    Finish(false, true);
    m_file.Commit();
}
