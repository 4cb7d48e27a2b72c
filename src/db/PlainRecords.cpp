#include "db/PlainRecords.h"

#include "dbf/DbfRecord.h"

#include <cstring>

namespace plainrecords {

void moveText(const DbfField& from, const DbfField& to, const char* in, char* out, TextCodec inCodec,
              TextCodec outCodec, QString& scratch)
{
    const std::string_view raw = dbfvalue::rawTrimmed(from, in);
    if (inCodec == outCodec && codepage::isPlainAscii(raw)) {
        const std::size_t n = std::min(raw.size(), std::size_t(to.length));
        std::memcpy(out + to.offset, raw.data(), n);
        std::memset(out + to.offset + n, ' ', std::size_t(to.length) - n);
    } else {
        dbfvalue::writeText(to, out, dbfvalue::readTextView(from, in, inCodec, scratch), outCodec);
    }
}

}  // namespace plainrecords
