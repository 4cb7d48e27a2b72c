#pragma once

#include <QString>

// File systems of a test's own, mounted in a mount namespace the test's
// thread takes for itself: nothing outside sees them, and they go with the
// test's process. Where the system does not allow it (no privilege to make
// the namespace or to mount, no tool to make the file system), `why` says
// so and the test skips what needs them.
namespace testsupport {

class PrivateMount {
public:
    enum class Kind {
        Bind,              // `source`, a folder, bound onto `at`: a second way to it that no link shows
        Memory,            // an empty tmpfs: on two of them the first folders made have one inode
        WholeSecondTimes,  // an empty ext4 with 128-byte inodes, which keeps times in whole seconds;
                           // its image is made in the folder `source`
    };

    // Mounts at `at`, made when missing.
    PrivateMount(Kind kind, const QString& at, const QString& source = {});
    ~PrivateMount();
    PrivateMount(const PrivateMount&) = delete;
    PrivateMount& operator=(const PrivateMount&) = delete;

    // Empty when the mount stands.
    QString why;

private:
    QString m_at;
};

}  // namespace testsupport
