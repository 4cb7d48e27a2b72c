#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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

// Takes out of `after` (a folder's contents) the entries `before` lacks
// that are named as a file the program writes for `name` under a name of
// its own before it names it ("<name>.<16 hex digits>.new"), and returns
// their names: what a killed run may leave where the file system makes no
// file without a name.
QStringList TakeStagesOf(std::map<QString, QByteArray>& after, const std::map<QString, QByteArray>& before,
                         const QString& name);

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

// A group the test may give a file that is not the one its files get by
// themselves: any, to root; else one of the user's other groups, or, where
// the user has none, the user's own (and a group kept then goes untested).
gid_t AnotherGroup();

// The creation mask (umask) of the process, while the object stands.
class CreationMask {
public:
    explicit CreationMask(mode_t mask);
    ~CreationMask();
    CreationMask(const CreationMask&) = delete;
    CreationMask& operator=(const CreationMask&) = delete;

private:
    mode_t m_old;
};

}  // namespace testsupport
