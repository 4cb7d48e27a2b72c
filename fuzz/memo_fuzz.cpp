// Feeds arbitrary bytes to the memo reader: the input is a table and its
// memo file (the first two bytes give the table's length). Every record's
// fields and memos are read; the reader must return them or throw its own
// exception, never read outside what it read or ask for absurd memory.
#include "FuzzFiles.h"

#include "dbf/DbfError.h"
#include "dbf/TXBase.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t tableSize = std::min<std::size_t>(size - 2, std::size_t(data[0] | (data[1] << 8)));
    fuzzfiles::write(QStringLiteral("memo.dbf"), data + 2, tableSize);
    fuzzfiles::write(QStringLiteral("memo.dbt"), data + 2 + tableSize, size - 2 - tableSize);
    try {
        TXBase x;
        x.setFilename(fuzzfiles::folder() + QStringLiteral("/memo"));
        x.setActive(true);
        for (std::int64_t r = 1; x.Active() && r <= x.RecordCount() && r <= 256; ++r) {
            x.Go(r);
            for (int f = 0; f < x.FieldCount(); ++f)
                (void)x.FieldValue(x.FieldName(f));
        }
    } catch (const EXBaseException&) {
    } catch (const DbfError&) {
    }
    return 0;
}
