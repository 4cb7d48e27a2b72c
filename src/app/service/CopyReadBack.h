#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace service {

// An order-dependent hash of records, to compare the rows written with the
// rows read back without keeping either. Each of eight lanes takes every
// eighth word, multiplied by an odd constant and rotated: a step that can
// undo nothing, so a changed word changes its lane. The lanes run side by
// side, which keeps the hash about as fast as the memory it reads.
class RecordHash {
public:
    void add(const char* record, std::size_t length);
    std::uint64_t value() const { return m_value; }

private:
    std::uint64_t m_value = 0;
};

// Reads a file back while it is being written, in a thread of its own, and
// hashes its records in order: checking what reached the file then takes
// the writer no time of its own. The records lie one after another from
// `start`; the writer tells how far it got. A file written in one go is read
// back by `finish` itself, as a thread would cost more than the reading.
// The file is read through the writer's own descriptor, which stays open
// while this lives.
class CopyReadBack {
public:
    CopyReadBack(int fd, std::int64_t start, std::size_t recordLength);
    ~CopyReadBack();
    CopyReadBack(const CopyReadBack&) = delete;
    CopyReadBack& operator=(const CopyReadBack&) = delete;

    // Whole records up to the file offset `end` are written, and more follow.
    void written(std::int64_t end);
    // Everything, up to `end`, is written: waits until it was read back. The
    // hash of the records, or nothing when the file could not be read.
    std::optional<std::uint64_t> finish(std::int64_t end);

private:
    void run();
    // Reads and hashes the records from where the reading got up to `end`;
    // false when the file could not be read.
    bool readUpTo(std::int64_t end);

    const int m_fd;
    const std::size_t m_recordLength;
    std::int64_t m_read;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::int64_t m_written;
    bool m_finishing = false;
    bool m_failed = false;
    RecordHash m_hash;
    std::vector<char> m_buffer;
    std::thread m_thread;
};

}  // namespace service
