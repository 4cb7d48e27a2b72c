#include "dbf/DbfFile.h"

#include "dbf/DbfError.h"
#include "dbf/DbfJournal.h"
#include "dbf/FileDescriptor.h"
#include "dbf/TableLock.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

DbfFile DbfFile::open(const QString& path, Access access, Ownership ownership)
{
    RealPath real;
    return open(path, access, real, ownership);
}

DbfFile DbfFile::open(const QString& path, Access access, RealPath& real, Ownership ownership)
{
    DbfFile f;
    struct stat st {};
    f.m_file = DbfFileHandle::open(path, access, ownership, st);
    // The journal lies beside the real file: a file replaced under the name
    // (a pack, a reference update) or a link pointed elsewhere is resolved anew.
    if (real.path.isEmpty() || real.device != std::uint64_t(st.st_dev) || real.inode != std::uint64_t(st.st_ino)) {
        const QString resolved = RealPathOf(f.m_file.fd(), path);
        real = {resolved.isEmpty() ? path : resolved, std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
    }
    f.m_writer = DbfFileWriter(dbfjournal::pathOfReal(real.path));
    // A statement put back changed the file since the look at it.
    f.m_records.readHeader(f.m_file, f.m_writer.settleJournal(f.m_file) ? nullptr : &st);
    return f;
}

DbfFile DbfFile::create(const QString& path, const DbfFieldDefs& defs, std::uint8_t codePageMark)
{
    if (defs.empty())
        throw DbfError(QStringLiteral("Файл %1: не задано описи полів").arg(path));
    for (const auto& def : defs)
        checkFieldDef(def, path);
    QByteArray bytes = DbfHeader::build(defs, codePageMark, QDate::currentDate());
    bytes.append(kDbfEndOfFile);

    // Written where no name shows it and renamed over the target, so that a
    // failure or a kill never leaves a half-written table under the real
    // name, nor anything beside it. A table that is
    // there keeps its lock meanwhile: another writer's statement ends first.
    // Neither name is taken from a link or anything else planted there.
    RequireOwnName(path);
    const TableLock lock(path);
    NewFileInPlace out(path, path);
    if (!WriteAt(out.fd(), bytes.constData(), std::size_t(bytes.size()), 0))
        throw DbfError(QStringLiteral("Файл %1: помилка запису (%2)").arg(path, systemError(errno)));
    if (const int err = out.putInPlace())
        throw DbfError(QStringLiteral("Файл %1: не вдалося створити (%2)").arg(path, systemError(err)));
    return open(path, Access::ReadWrite);
}

std::vector<std::optional<DbfFile::State>> DbfFile::writeChangesTogether(const std::vector<TableChanges>& writes)
{
    std::vector<DbfFileWriter::TableChanges> parts;
    parts.reserve(writes.size());
    for (const TableChanges& write : writes)
        parts.push_back({&write.file->m_file, &write.file->m_records, &write.file->m_writer, write.changes});
    return DbfFileWriter::writeChangesTogether(parts);
}
