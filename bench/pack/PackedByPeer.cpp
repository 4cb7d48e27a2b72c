#include "PackedByPeer.h"

#include <cstdint>

namespace {

std::uint32_t little(const QByteArray& bytes, int at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes[at + i]);
    return value;
}

}  // namespace

QByteArray packedByPeer(const QByteArray& table)
{
    if (table.size() < 32)
        return {};
    const std::uint32_t records = little(table, 4, 4);
    const int headerLength = int(little(table, 8, 2));
    const int recordLength = int(little(table, 10, 2));
    QByteArray packed = table.left(headerLength);
    std::uint32_t kept = 0;
    for (std::uint32_t r = 0; r < records; ++r) {
        const qsizetype at = headerLength + qsizetype(r) * recordLength;
        if (at + recordLength > table.size())
            break;
        if (table[at] == '*')
            continue;
        packed.append(table.constData() + at, recordLength);
        ++kept;
    }
    for (int i = 0; i < 4; ++i)
        packed[4 + i] = char((kept >> (8 * i)) & 0xff);
    packed.append('\x1a');
    return packed;
}
