#pragma once

#include <cstddef>
#include <cstdint>

// A descriptor of an open file (from ::open or ::openat), closed on every
// way out; a negative one stands for a failed open.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    // Closes now and tells whether the close reported no error (a write the
    // kernel could not finish shows here).
    bool close();

private:
    int m_fd;
};

// Reads `size` bytes at `offset`, again after a signal; false on an error or
// when the file ends first.
bool ReadAt(int fd, char* data, std::size_t size, std::int64_t offset);
