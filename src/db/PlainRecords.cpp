#include "db/PlainRecords.h"

#include "dbf/DbfRecord.h"

#include <cstring>

namespace plainrecords {
namespace {

// Bytes every code page reads as the same visible ASCII text, which a text
// field keeps as it is: no high bit, no control character.
bool printableAscii(std::string_view bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) - 0x20u > 0x7Eu - 0x20u)
            return false;
    }
    return true;
}

}  // namespace

void moveText(const DbfField& from, const DbfField& to, const char* in, char* out, TextCodec inCodec,
              TextCodec outCodec, QString& scratch)
{
    const std::string_view raw = dbfvalue::rawTrimmed(from, in);
    if (inCodec == outCodec && raw.size() <= std::size_t(to.length) && printableAscii(raw)) {
        std::memcpy(out + to.offset, raw.data(), raw.size());
        std::memset(out + to.offset + raw.size(), ' ', std::size_t(to.length) - raw.size());
    } else {
        // The writer keeps it or refuses it, as the module's would.
        dbfvalue::writeText(to, out, dbfvalue::readTextView(from, in, inCodec, scratch), outCodec);
    }
}

}  // namespace plainrecords
