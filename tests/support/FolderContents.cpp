#include "support/FolderContents.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

std::map<QString, QByteArray> FolderContents(const QString& root, FolderTimes times)
{
    std::map<QString, QByteArray> contents;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        QByteArray what;
        if (times == FolderTimes::Compared) {
            what = QByteArray::number(qlonglong(st.st_mode)) + ' ' + QByteArray::number(qlonglong(st.st_mtim.tv_sec))
                   + '.' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + ' '
                   + QByteArray::number(qlonglong(st.st_ctim.tv_sec)) + '.'
                   + QByteArray::number(qlonglong(st.st_ctim.tv_nsec)) + ' ';
        }
        if (S_ISLNK(st.st_mode))
            what += "link to " + QFile::encodeName(QFileInfo(path).symLinkTarget());
        else if (S_ISFIFO(st.st_mode))
            what += "pipe";
        else if (S_ISDIR(st.st_mode))
            what += "folder";
        else if (st.st_size > (1 << 20))
            what += "file of " + QByteArray::number(qlonglong(st.st_size)) + " bytes";
        else if (S_ISREG(st.st_mode))
            what += readFile(path);
        contents[QDir(root).relativeFilePath(path)] = what;
    }
    return contents;
}

QStringList TakeStagesOf(std::map<QString, QByteArray>& after, const std::map<QString, QByteArray>& before,
                         const QString& name)
{
    const QRegularExpression stage(QRegularExpression::anchoredPattern(QRegularExpression::escape(name)
                                                                       + QStringLiteral("\\.[0-9a-f]{16}\\.new")));
    QStringList stages;
    for (auto it = after.begin(); it != after.end();) {
        if (!before.contains(it->first) && stage.match(it->first).hasMatch()) {
            stages << it->first;
            it = after.erase(it);
        } else {
            ++it;
        }
    }
    return stages;
}

std::optional<NameEntry> EntryAt(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return std::nullopt;
    NameEntry entry{mode_t(st.st_mode & S_IFMT), st.st_ino, st.st_nlink, {}};
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(name.constData(), target, sizeof target);
        entry.leadsTo = QByteArray(target, int(std::max<ssize_t>(n, 0)));
    }
    return entry;
}

gid_t AnotherGroup()
{
    if (::geteuid() == 0)
        return 4242;
    gid_t groups[64];
    const int n = ::getgroups(64, groups);
    for (int i = 0; i < n; ++i) {
        if (groups[i] != ::getegid())
            return groups[i];
    }
    return ::getegid();
}

CreationMask::CreationMask(mode_t mask) : m_old(::umask(mask)) {}

CreationMask::~CreationMask()
{
    ::umask(m_old);
}

}  // namespace testsupport
