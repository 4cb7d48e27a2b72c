#include "app/service/CopyReadBack.h"

#include "dbf/FileDescriptor.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace service {

void RecordHash::add(const char* record, std::size_t length)
{
    constexpr std::uint64_t kOdd = 0x9E3779B185EBCA87ULL;
    constexpr int kLanes = 8;
    std::uint64_t lane[kLanes];
    for (int k = 0; k < kLanes; ++k)
        lane[k] = (kOdd * std::uint64_t(k + 1)) ^ length;
    const auto step = [](std::uint64_t h, std::uint64_t word) {
        h += word * kOdd;
        return (h << 31) | (h >> 33);
    };
    std::size_t i = 0;
    for (; i + 8 * kLanes <= length; i += 8 * kLanes) {
        for (int k = 0; k < kLanes; ++k) {
            std::uint64_t word;
            std::memcpy(&word, record + i + 8 * k, 8);
            lane[k] = step(lane[k], word);
        }
    }
    std::uint64_t tail[kLanes] = {};
    std::memcpy(tail, record + i, length - i);
    std::uint64_t h = 0;
    for (int k = 0; k < kLanes; ++k)
        h = (h ^ step(lane[k], tail[k]) * 0xC2B2AE3D27D4EB4FULL) * 0x165667B19E3779F9ULL;
    m_value = (m_value ^ h) * 0x100000001B3ULL + 0x632BE59BD9B4E019ULL;
    m_value ^= m_value >> 31;
}

CopyReadBack::CopyReadBack(int fd, std::int64_t start, std::size_t recordLength)
    : m_fd(fd), m_recordLength(recordLength), m_read(start), m_written(start)
{
}

CopyReadBack::~CopyReadBack()
{
    if (m_thread.joinable()) {
        {
            // Given up on: whatever is left unread stays so.
            const std::lock_guard lock(m_mutex);
            m_failed = true;
            m_changed.notify_one();
        }
        m_thread.join();
    }
}

void CopyReadBack::written(std::int64_t end)
{
    if (!m_thread.joinable()) {
        m_written = end;
        m_thread = std::thread([this] { run(); });
        return;
    }
    const std::lock_guard lock(m_mutex);
    m_written = end;
    m_changed.notify_one();
}

std::optional<std::uint64_t> CopyReadBack::finish(std::int64_t end)
{
    if (m_thread.joinable()) {
        {
            const std::lock_guard lock(m_mutex);
            m_written = end;
            m_finishing = true;
            m_changed.notify_one();
        }
        m_thread.join();
    } else if (!m_failed) {
        m_failed = !readUpTo(end);
    }
    if (m_failed)
        return std::nullopt;
    return m_hash.value();
}

bool CopyReadBack::readUpTo(std::int64_t end)
{
    // Whole records at a time, about as many as the writer's chunks hold.
    // The buffer grows to what was written, so a small file is read back
    // without a buffer many times its size.
    const std::size_t perRead = std::max<std::size_t>(1, (std::size_t(4) << 20) / m_recordLength);
    while (m_read < end) {
        const std::size_t records = std::min<std::size_t>(perRead, std::size_t(end - m_read) / m_recordLength);
        m_buffer.resize(std::max(m_buffer.size(), records * m_recordLength));
        if (records == 0 || !ReadAt(m_fd, m_buffer.data(), records * m_recordLength, m_read))
            return false;
        for (std::size_t i = 0; i < records; ++i)
            m_hash.add(m_buffer.data() + i * m_recordLength, m_recordLength);
        m_read += std::int64_t(records * m_recordLength);
    }
    return true;
}

void CopyReadBack::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_failed || m_written > m_read || m_finishing; });
        if (m_failed || m_written == m_read)
            return;
        const std::int64_t end = m_written;
        lock.unlock();
        const bool read = readUpTo(end);
        lock.lock();
        m_failed = m_failed || !read;
    }
}

}  // namespace service
