#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

#include <sys/types.h>

// What a folder holds, recursively, for a test that must find it as it
// left it: every entry by its path under `root`, with its kind and bytes (a
// link's target, "pipe", "folder", a regular file's contents, or the size
// of one over a MiB) and, with Times, its mode and its modification and
// change times to the nanosecond.
namespace testsupport {

enum class FolderTimes { Ignored, Compared };

std::map<QString, QByteArray> FolderContents(const QString& root, FolderTimes times = FolderTimes::Ignored);

// What stands at a name, as lstat tells it, and where a link leads: for a
// test that plants something at a name and must find that very thing there
// afterwards. Nothing when nothing stands there.
struct NameEntry {
    mode_t type = 0;
    ino_t inode = 0;
    nlink_t links = 0;
    QByteArray leadsTo;
    bool operator==(const NameEntry&) const = default;
};

std::optional<NameEntry> EntryAt(const QString& path);

}  // namespace testsupport
