#pragma once

#include <QString>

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
// Writes `size` bytes at `offset`, again after a signal; false on an error
// (errno tells which).
bool WriteAt(int fd, const char* data, std::size_t size, std::int64_t offset);

// Waits until the folder entries of the file at `path` (a new name, a
// rename) are on the disk. A file system that cannot sync a folder has still
// made the change, so a failure here is not reported.
void SyncFolderOf(const QString& path);
