// Feeds arbitrary bytes to the table reader as a file: the header parser,
// the record reader and every field decoder must either read the table or
// throw DbfError, and never touch memory outside what they read.
#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfRecord.h"

#include <cstdint>
#include <cstdio>

#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const int fd = memfd_create("dbf_fuzz", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        return 0;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    try {
        DbfFile f = DbfFile::open(QString::fromLatin1(path));
        QByteArray rec(f.recordLength(), '\0');
        for (std::int64_t i = 0; i < f.recordCount() && i < 4096; ++i) {
            f.readRecord(i, rec.data());
            for (const DbfField& field : f.fields())
                (void)dbfvalue::readValue(field, rec.constData(), f.codec());
        }
    } catch (const DbfError&) {
    }
    return 0;
}
