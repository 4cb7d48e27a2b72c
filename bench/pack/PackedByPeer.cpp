#include "PackedByPeer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <unistd.h>

namespace {

std::uint32_t little(const char* bytes, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes[i]);
    return value;
}

bool readFully(int fd, char* to, std::size_t size, off_t at, std::size_t* done)
{
    *done = 0;
    while (*done < size) {
        const ssize_t n = ::pread(fd, to + *done, size - *done, at + off_t(*done));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        *done += std::size_t(n);
    }
    return true;
}

bool writeFully(int fd, const char* from, std::size_t size, off_t at)
{
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(fd, from + done, size - done, at + off_t(done));
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

}  // namespace

bool packByPeer(int in, int out)
{
    char head[32];
    std::size_t got = 0;
    if (!readFully(in, head, sizeof head, 0, &got) || got < sizeof head)
        return false;
    const std::uint32_t records = little(head + 4, 4);
    const std::size_t headerLength = little(head + 8, 2);
    const std::size_t recordLength = little(head + 10, 2);
    if (recordLength == 0 || headerLength < sizeof head)
        return false;
    std::vector<char> header(headerLength);
    if (!readFully(in, header.data(), headerLength, 0, &got) || got < headerLength)
        return false;

    const std::size_t block = std::max<std::size_t>(1, (std::size_t(1) << 20) / recordLength);
    std::vector<char> read(block * recordLength), kept(block * recordLength);
    off_t end = off_t(headerLength);
    std::uint32_t count = 0;
    for (std::uint32_t first = 0; first < records;) {
        const std::size_t want = std::min<std::size_t>(block, records - first);
        if (!readFully(in, read.data(), want * recordLength, off_t(headerLength + first * recordLength), &got))
            return false;
        const std::size_t whole = got / recordLength;
        std::size_t filled = 0;
        for (std::size_t r = 0; r < whole; ++r) {
            const char* record = read.data() + r * recordLength;
            if (*record == '*')
                continue;
            std::copy(record, record + recordLength, kept.data() + filled);
            filled += recordLength;
            ++count;
        }
        if (!writeFully(out, kept.data(), filled, end))
            return false;
        end += off_t(filled);
        if (whole < want)
            break;
        first += std::uint32_t(whole);
    }
    for (int i = 0; i < 4; ++i)
        header[4 + std::size_t(i)] = char((count >> (8 * i)) & 0xff);
    const char mark = '\x1a';
    return writeFully(out, header.data(), headerLength, 0) && writeFully(out, &mark, 1, end);
}
