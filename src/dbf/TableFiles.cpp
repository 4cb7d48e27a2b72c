#include "dbf/TableFiles.h"

#include "dbf/DbfError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>

namespace tablefiles {
namespace {

QStringList components(const QString& name, bool table = true)
{
    QString n = name.trimmed();
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts = n.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (table && !parts.isEmpty() && QFileInfo(parts.last()).suffix().isEmpty())
        parts.last() += QStringLiteral(".dbf");
    return parts;
}

bool leadsOut(const QString& part)
{
    return part == QLatin1String("..") || part == QLatin1String(".");
}

// The parts of a name that must stay inside `folder`, where a new file or
// folder is to be: one that steps out of it (or stands for the folder
// itself) is refused, whatever table it came from.
QStringList partsInside(const QString& folder, const QString& name, bool table)
{
    const QStringList parts = components(name, table);
    if (std::any_of(parts.begin(), parts.end(), leadsOut))
        throw DbfError(
            QStringLiteral("Ім'я «%1» веде за межі папки %2; нічого не записано").arg(name.trimmed(), folder));
    return parts;
}

// What an entry found by name is, links followed: one look at it answers
// both whether it exists and whether it is a folder.
struct Entry {
    QString path;
    bool exists = false;  // false for a link that leads nowhere
    bool folder = false;
};

Entry lookAt(const QString& path)
{
    struct stat st {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    return {path, exists, exists && S_ISDIR(st.st_mode)};
}

// The entry of `dir` named `entry` in any letter case. The directory is
// read whole every time, also when an entry of that very spelling exists:
// the program spells a table's name differently in different places, and
// were two entries to differ only in case, one place would read the one and
// another write the other. Such a pair is refused, naming both, as a
// case-blind file system would never hold it.
std::optional<Entry> matchEntry(const QString& dir, const QString& entry)
{
    DIR* listing = ::opendir(QFile::encodeName(dir).constData());
    if (!listing) {
        // A folder that may be passed but not listed: only the name as spelt.
        Entry exact = lookAt(dir + QLatin1Char('/') + entry);
        return exact.exists ? std::optional<Entry>(exact) : std::nullopt;
    }
    QStringList found;
    while (const dirent* e = ::readdir(listing)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        const QString n = QFile::decodeName(e->d_name);
        if (n.compare(entry, Qt::CaseInsensitive) == 0)
            found << n;
    }
    ::closedir(listing);
    if (found.size() > 1) {
        found.sort();
        throw DbfError(QStringLiteral("У папці %1 є %2, чиї імена різняться лише великими й малими літерами; "
                                      "невідомо, котре з них «%3». Залиште одне з них; нічого не прочитано й "
                                      "не записано")
                           .arg(QDir::toNativeSeparators(dir),
                                QStringLiteral("«") + found.join(QStringLiteral("» і «")) + QStringLiteral("»"),
                                entry));
    }
    if (found.isEmpty())
        return std::nullopt;
    return lookAt(dir + QLatin1Char('/') + found.first());
}

}  // namespace

bool isPlainFileName(const QString& name)
{
    const QString n = name.trimmed();
    return !n.isEmpty() && !n.contains(QLatin1Char('/')) && !n.contains(QLatin1Char('\\')) && n != QLatin1String(".")
           && n != QLatin1String("..");
}

std::optional<QString> find(const QString& folder, const QString& name)
{
    const QStringList parts = components(name);
    if (parts.isEmpty())
        return std::nullopt;
    Entry found{QDir::cleanPath(folder), true, true};
    for (const QString& part : parts) {
        if (leadsOut(part))
            return std::nullopt;
        const auto next = matchEntry(found.path, part);
        if (!next)
            return std::nullopt;
        found = *next;
    }
    // Anything but a folder is found: a pipe or a device under a table's
    // name is then refused by the open, with a message naming it, rather
    // than taken for a missing table and made anew over it.
    return found.exists && !found.folder ? std::optional<QString>(found.path) : std::nullopt;
}

void requireFoundAsChosen(const QString& path)
{
    const QFileInfo chosen(path);
    const std::optional<QString> found = find(chosen.absolutePath(), chosen.fileName());
    if (found && QFileInfo(*found).fileName() == chosen.fileName())
        return;
    const QString shown = QDir::toNativeSeparators(chosen.absoluteFilePath());
    if (found)
        throw DbfError(QStringLiteral("Файл %1 не відкрито: під його іменем програма читає інший файл, %2")
                           .arg(shown, QDir::toNativeSeparators(*found)));
    throw DbfError(QStringLiteral("Файл %1 не відкрито: під його іменем програма не знаходить таблиці (ім'я таблиці "
                                  "закінчується на .dbf і не має пропусків на початку чи в кінці)")
                       .arg(shown));
}

std::optional<QString> cpgOf(const QString& tablePath)
{
    const QFileInfo table(tablePath);
    const QString name = table.completeBaseName() + QStringLiteral(".cpg");
    if (!isPlainFileName(name))
        return std::nullopt;
    return find(table.path(), name);
}

QString subfolder(const QString& folder, const QString& name)
{
    QString dir = QDir::cleanPath(folder);
    for (const QString& part : partsInside(folder, name, false)) {
        const auto next = matchEntry(dir, part);
        dir = next ? next->path : dir + QLatin1Char('/') + part;
    }
    return dir;
}

QString path(const QString& folder, const QString& name)
{
    if (auto found = find(folder, name))
        return *found;
    const QStringList parts = partsInside(folder, name, true);
    QString dir = QDir::cleanPath(folder);
    for (int i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        const auto next = last ? std::nullopt : matchEntry(dir, parts[i]);
        dir = next ? next->path : dir + QLatin1Char('/') + parts[i];
    }
    return dir;
}

}  // namespace tablefiles
