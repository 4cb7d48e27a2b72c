#pragma once

#include "dbf/FileDescriptor.h"
#include "dbf/TableLock.h"

#include <QString>

#include <optional>

// A table built beside the table it replaces, in a new file that takes a
// name of the program's own beside it (NewFileInPlace::name), filled by
// statements that name it by sqlName(), and put in the table's place by one
// rename (place()): up to that rename the table is as it was, after it the
// new one, whatever happens between. Nothing the user keeps beside the
// table is written over or removed; a kill leaves at most the new file,
// which the next build of the table clears away. What is left of a build
// that stops early is removed. The target's lock is held from the start to
// the end of the build (TableLock): a statement of another program that
// writes the target waits, and then writes into the table put in its place.
class StagedTable {
public:
    // The table `target` of the folder (found without regard to case, or
    // new), locked. Throws TableBusy when another writer keeps its lock,
    // DbfError when another program keeps an index beside it
    // (RefuseClearingIndexedTable).
    StagedTable(const QString& folder, const QString& target);
    ~StagedTable();
    StagedTable(const StagedTable&) = delete;
    StagedTable& operator=(const StagedTable&) = delete;

    // Starts as a copy of the template `templateName` of the folder. Throws
    // DbfError ("Файл <template> не знайдено!" when it is missing).
    void startFromTemplate(const QString& templateName);
    // The name statements of a connection on the folder give the staged
    // table, once it is started.
    QString sqlName() const;
    // Waits for the staged table to be on the disk and renames it over the
    // target. Throws DbfError; the target is then as it was.
    void place();
    QString target() const { return m_target; }

private:
    QString m_folder;
    QString m_target;
    TableLock m_lock;
    std::optional<NewFileInPlace> m_staged;
    QString m_stagedName;  // its file name, once started
};
