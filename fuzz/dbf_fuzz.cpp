// Feeds arbitrary bytes to the table reader as a file: the header parser,
// the record reader and every field decoder must either read the table or
// throw DbfError, and never touch memory outside what they read.
#include "FuzzFiles.h"

#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfRecord.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzfiles::write(QStringLiteral("t.dbf"), data, size);
    try {
        DbfFile f = DbfFile::open(path);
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
