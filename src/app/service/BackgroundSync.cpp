#include "app/service/BackgroundSync.h"

#include <fcntl.h>
#include <unistd.h>

namespace service {

BackgroundSync::BackgroundSync(int fd) : m_fd(fd) {}

BackgroundSync::~BackgroundSync()
{
    if (m_thread.joinable())
        finish();
}

void BackgroundSync::wrote()
{
    if (!m_thread.joinable()) {
        m_pending = true;
        m_thread = std::thread([this] { run(); });
        return;
    }
    const std::lock_guard lock(m_mutex);
    m_pending = true;
    m_changed.notify_one();
}

void BackgroundSync::wroteAll()
{
    if (!m_thread.joinable()) {
        // Only starts the writing: whether it reached the disk is what the
        // sync in `finish` tells.
        ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        return;
    }
    const std::lock_guard lock(m_mutex);
    m_finishing = true;
    m_changed.notify_one();
}

bool BackgroundSync::finish()
{
    if (!m_thread.joinable())
        return ::fsync(m_fd) == 0;
    {
        const std::lock_guard lock(m_mutex);
        m_finishing = true;
        m_changed.notify_one();
    }
    m_thread.join();
    return !m_failed;
}

void BackgroundSync::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_pending || m_finishing; });
        // The last sync starts only after `finish` was called, so it covers
        // everything written before that.
        const bool last = m_finishing;
        m_pending = false;
        lock.unlock();
        const bool synced = (last ? ::fsync(m_fd) : ::fdatasync(m_fd)) == 0;
        lock.lock();
        m_failed = m_failed || !synced;
        if (last)
            return;
    }
}

}  // namespace service
