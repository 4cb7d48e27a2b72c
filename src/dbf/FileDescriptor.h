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

// Puts the whole and durable file `replacement` in the place of `target` by
// one rename and waits until the folder holds the new name: the one step by
// which every file written beside its target takes its place. On a failure
// `replacement` is removed and the errno returned; 0 when it is in place.
int RenameInPlace(const QString& replacement, const QString& target);

// Waits until the folder entries of the file at `path` (a new name, a
// rename) are on the disk. A file system that cannot sync a folder has still
// made the change, so a failure here is not reported.
void SyncFolderOf(const QString& path);
