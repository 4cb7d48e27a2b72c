// Running out of memory in the middle of an action: a roll-up of a year
// table larger than the memory the process may take. The user reads which
// work and which tables could not be processed, and the tables stay as they
// were, free for the next statement.
#include "support/TestSupport.h"

#include "core/FailureText.h"
#include "core/Progress.h"
#include "db/DataError.h"
#include "db/SqlConnection.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfHeader.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <new>

#include <sys/resource.h>
#include <unistd.h>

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

// Holds the process to `more` bytes of address space beyond what it has,
// as a memory limit of the system would; the old limit comes back after.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(rlim_t more)
    {
        ::getrlimit(RLIMIT_AS, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = addressSpace() + more;
        m_set = ::setrlimit(RLIMIT_AS, &limited) == 0;
    }
    ~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &m_old); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
    bool set() const { return m_set; }

private:
    rlimit m_old {};
    bool m_set = false;
};

// A year table of `records` records, as large on the disk as the count says
// but holding nothing (a sparse file): every record reads as zeros.
void yearTable(const QString& path, std::int64_t records)
{
    DbfFile::create(path, {{QStringLiteral("KPK"), DbfType::Numeric, 7, 0},
                           {QStringLiteral("S1"), DbfType::Numeric, 15, 2}},
                    0x65)
        .close();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray prefix = file.read(kDbfPrefixSize);
    const std::int64_t length = DbfHeader::declaredHeaderLength(prefix.constData());
    const std::int64_t recordLength = DbfHeader::declaredRecordLength(prefix.constData());
    for (int i = 0; i < 4; ++i)
        prefix[4 + i] = char((records >> (8 * i)) & 0xFF);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(prefix), prefix.size());
    ASSERT_TRUE(file.resize(length + records * recordLength));
}

}  // namespace

TEST(OutOfMemory, ARollUpTheMemoryCannotHoldNamesItsWorkAndTables)
{
    testsupport::TempFolder dir;
    // Sixteen million records: their sort takes far more than the limit.
    yearTable(dir.file(QStringLiteral("Zvdb_26.dbf")), 16'000'000);
    DbfFile::create(dir.file(QStringLiteral("Grp.dbf")), {{QStringLiteral("KPK"), DbfType::Numeric, 7, 0},
                                                          {QStringLiteral("S1"), DbfType::Numeric, 15, 2}},
                    0x65)
        .close();
    const QByteArray target = testsupport::readFile(dir.file(QStringLiteral("Grp.dbf")));
    SqlConnection connection(dir.path());
    testsupport::RecordingSink sink;

    ProgressShow(QStringLiteral("Формування уточненого кошторису ..."));
    {
        const AddressSpaceLimit limit(rlim_t(128) << 20);
        ASSERT_TRUE(limit.set());
        try {
            // A roll-up as the refined estimate's, on the records in their
            // grouped order.
            connection.execute(QStringLiteral("INSERT INTO \"Grp.dbf\" SELECT KPK, SUM(ROUND(S1 * 100)) / 100.0 "
                                              "FROM \"Zvdb_26.dbf\" GROUP BY KPK ORDER BY KPK"));
            ADD_FAILURE() << "the roll-up ran within the limit";
        } catch (const std::bad_alloc& e) {
            ShowFailure(e);
        }
    }
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
    const QString text = sink.shown[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Недостатньо пам'яті: дію «Формування уточненого кошторису» не "
                                               "виконано.\nНе вдалося обробити таблиці ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Zvdb_26.dbf"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Grp.dbf"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("bad_alloc")));
    EXPECT_TRUE(ProgressAction().isEmpty());  // the window is down

    // The target as it was, and free: the next statement writes it.
    EXPECT_EQ(testsupport::readFile(dir.file(QStringLiteral("Grp.dbf"))), target);
    EXPECT_EQ(connection.execute(QStringLiteral("INSERT INTO \"Grp.dbf\" (KPK, S1) VALUES (2301010, 1.5)")), 1);
}
