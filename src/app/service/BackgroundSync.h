#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace service {

// Makes a file durable while it is still being written. The disk takes the
// data only when the file is synced, so a thread of its own syncs again
// whenever more was written, and the wait for the disk overlaps the writing
// instead of following it. `finish` syncs once more after everything (data
// and size), so the file is whole on the disk when it returns true. The
// thread starts with the first sync before the end: a file written in one
// go is synced once, by `finish` itself.
class BackgroundSync {
public:
    explicit BackgroundSync(int fd);
    ~BackgroundSync();
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;

    // More of the file was written.
    void wrote();
    // Everything is written: the disk starts on it now, while the writer
    // checks its work, and `finish` waits for it.
    void wroteAll();
    // Waits for a last full sync; false when any sync failed.
    bool finish();

private:
    void run();

    int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_pending = false;
    bool m_finishing = false;
    bool m_failed = false;
    std::thread m_thread;
};

}  // namespace service
