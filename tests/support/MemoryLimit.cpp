#include "support/MemoryLimit.h"

#include "dbf/DbfHeader.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

namespace testsupport {

namespace {

// The address space the process holds now, from /proc/self/statm.
rlim_t addressSpace()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (statm) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
}

}  // namespace

AddressSpaceLimit::AddressSpaceLimit(rlim_t more)
{
    ::getrlimit(RLIMIT_AS, &m_old);
    rlimit limited = m_old;
    limited.rlim_cur = addressSpace() + more;
    m_set = ::setrlimit(RLIMIT_AS, &limited) == 0;
}

AddressSpaceLimit::~AddressSpaceLimit()
{
    ::setrlimit(RLIMIT_AS, &m_old);
}

void DeclareEmptyRecords(const QString& path, std::int64_t records)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    QByteArray prefix = file.read(kDbfPrefixSize);
    const std::int64_t length = DbfHeader::declaredHeaderLength(prefix.constData());
    const std::int64_t recordLength = DbfHeader::declaredRecordLength(prefix.constData());
    for (int i = 0; i < 4; ++i)
        prefix[4 + i] = char((records >> (8 * i)) & 0xFF);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(prefix), prefix.size());
    ASSERT_TRUE(file.resize(length + records * recordLength));
}

}  // namespace testsupport
