#include "DbfTestTables.h"
#include "support/TestSupport.h"

#include "dbf/DbfError.h"
#include "dbf/FileDescriptor.h"
#include "dbf/TableFiles.h"

#include <QDir>
#include <QRandomGenerator>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dbftest;
using testsupport::TempFolder;

namespace {

QByteArray validTable(const TempFolder& dir)
{
    const QString path = dir.file(QStringLiteral("valid.dbf"));
    DbfFile f = DbfFile::create(path, paymentLikeFields(), 0x65);
    for (int i = 0; i < 3; ++i)
        f.appendRecord(makeRecord(f, {QString::number(i), QStringLiteral("Рахунок"), QString(), 1.5 * i}).constData());
    return testsupport::readFile(path);
}

void put16(QByteArray& b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

}  // namespace

TEST(DbfBadInput, DamagedFilesGiveAnErrorNamingTheFile)
{
    TempFolder dir;
    const QByteArray good = validTable(dir);
    const int n = int(paymentLikeFields().size());
    const int terminator = 32 + 32 * n;

    struct Case {
        const char* name;
        std::function<void(QByteArray&)> damage;
    };
    const Case cases[] = {
        {"empty file", [](QByteArray& b) { b.clear(); }},
        {"truncated prefix", [](QByteArray& b) { b.truncate(20); }},
        {"truncated descriptors", [](QByteArray& b) { b.truncate(70); }},
        {"header length short of the descriptors", [](QByteArray& b) { put16(b, 8, 80); }},
        {"header length past the file", [](QByteArray& b) { put16(b, 8, 60000); }},
        {"record length disagrees", [](QByteArray& b) { put16(b, 10, 50); }},
        {"missing terminator", [&](QByteArray& b) { b[terminator] = 'X'; }},
        {"type letter of no dBase", [](QByteArray& b) { b[32 + 11] = 'X'; }},
        {"zero field length", [](QByteArray& b) { b[32 + 32 * 3 + 16] = 0; }},
        {"date of length 7", [](QByteArray& b) { b[32 + 32 * 5 + 16] = 7; }},
        {"record count larger than the file", [](QByteArray& b) { b[4] = 100; }},
        {"huge record count", [](QByteArray& b) { b[7] = char(0x7F); }},
        {"no fields and a record length of fields",
         [](QByteArray& b) {
             b[32] = 0x0D;
             put16(b, 8, 33);
         }},
        // A layout another writer could make, but with the record length
        // left as it was: damage, not a layout.
        {"a text field of length 0 in a record of the old length", [](QByteArray& b) { b[32 + 16] = 0; }},
    };
    for (const Case& c : cases) {
        QByteArray bytes = good;
        c.damage(bytes);
        const QString path = dir.file(QStringLiteral("bad.dbf"));
        testsupport::writeFile(path, bytes);
        try {
            DbfFile f = DbfFile::open(path);
            ADD_FAILURE() << c.name << ": opened";
        } catch (const DbfError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Файл %1 пошкоджено").arg(path)))
                << c.name << ": " << e.message().toStdString();
        }
    }
}

// Layouts other programs write by the format. Those the program can read
// are read: a line feed ending the field descriptors, a name filling all
// eleven bytes of its descriptor. Those it cannot take are refused as not
// supported, saying what: a table without fields (shapelib's before its first
// field), the field types of later dBase and FoxPro levels, a text field of
// length 0, a number wider than dBase's 20 characters. Damage is told apart.
TEST(DbfBadInput, LayoutsOfOtherWritersAreReadOrRefusedAsNotSupported)
{
    TempFolder dir;
    const QByteArray good = validTable(dir);
    const int n = int(paymentLikeFields().size());
    const int terminator = 32 + 32 * n;
    // A field's length changed, with the record length that goes with it.
    const auto resized = [terminator](int field, int length) {
        return [=](QByteArray& b) {
            const int old = std::uint8_t(b[32 + 32 * field + 16]);
            b[32 + 32 * field + 16] = char(length);
            put16(b, 10, (std::uint8_t(b[10]) | std::uint8_t(b[11]) << 8) + length - old);
            put16(b, 4, 0);  // the records no longer fit the layout
            b.truncate(terminator + 1);
            b.append(char(0x1A));
        };
    };
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> change;
        const char* refusal;  // after "Файл <path> не підтримується: "; nullptr: read
    };
    const Case cases[] = {
        {"descriptors ended by a line feed", [&](QByteArray& b) { b[terminator] = '\n'; }, nullptr},
        {"a name of 11 characters", [](QByteArray& b) { b.replace(32, 11, "ABCDEFGHIJK"); }, nullptr},
        {"shapelib's table without fields",
         [](QByteArray& b) {
             b = b.left(32);
             put16(b, 8, 33);
             put16(b, 10, 1);
             put16(b, 4, 0);
             b.append(char(0x0D)).append(char(0x1A));
         },
         "таблиця не має полів"},
        {"currency", [](QByteArray& b) { b[32 + 32 * 4 + 11] = 'Y'; }, "поле VZK має тип грошовий (Y)"},
        {"date and time", [](QByteArray& b) { b[32 + 32 * 4 + 11] = 'T'; }, "поле VZK має тип дата й час (T)"},
        {"varbinary", [](QByteArray& b) { b[32 + 32 * 4 + 11] = 'Q'; },
         "поле VZK має тип двійкові дані змінної довжини (Q)"},
        {"a text field of length 0", resized(0, 0), "текстове поле ND має довжину 0"},
        {"a number of 24 characters", resized(3, 24), "числове поле S має довжину 24 (більше 20)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = good;
        c.change(bytes);
        const QString path = dir.file(QStringLiteral("other.dbf"));
        testsupport::writeFile(path, bytes);
        try {
            DbfFile f = DbfFile::open(path);
            if (c.refusal) {
                ADD_FAILURE() << "read";
                continue;
            }
            ASSERT_EQ(f.recordCount(), 3);
            QByteArray record(f.recordLength(), '\0');
            f.readRecord(2, record.data());
            EXPECT_EQ(dbfvalue::readText(f.fields()[1], record.constData(), f.codec()), QStringLiteral("Рахунок"));
            EXPECT_EQ(f.fields().front().name, QString::fromUtf8(c.name).contains(QStringLiteral("11"))
                                                   ? QStringLiteral("ABCDEFGHIJK")
                                                   : QStringLiteral("ND"));
        } catch (const DbfError& e) {
            if (!c.refusal) {
                ADD_FAILURE() << e.message().toStdString();
                continue;
            }
            EXPECT_EQ(e.message(),
                      QStringLiteral("Файл %1 не підтримується: %2").arg(path, QString::fromUtf8(c.refusal)));
        }
    }
}

TEST(DbfBadInput, RandomDamageNeverCrashesOrReadsOutsideTheFile)
{
    TempFolder dir;
    const QByteArray good = validTable(dir);
    const QString path = dir.file(QStringLiteral("fuzz.dbf"));
    QRandomGenerator rng(20241212);
    int opened = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = good;
        const int flips = 1 + int(rng.bounded(6));
        for (int k = 0; k < flips; ++k)
            bytes[int(rng.bounded(bytes.size()))] = char(rng.bounded(256));
        if (rng.bounded(4) == 0)
            bytes.truncate(int(rng.bounded(bytes.size())));
        testsupport::writeFile(path, bytes);
        try {
            DbfFile f = DbfFile::open(path);
            QByteArray rec(f.recordLength(), '\0');
            for (std::int64_t i = 0; i < f.recordCount(); ++i) {
                f.readRecord(i, rec.data());
                for (const auto& field : f.fields())
                    (void)dbfvalue::readValue(field, rec.constData(), f.codec());
            }
            ++opened;
        } catch (const DbfError&) {
        }
    }
    EXPECT_GT(opened, 0);
}

TEST(DbfBadInput, BytesAfterANamesZeroAreLeftOvers)
{
    // Other writers leave bytes after the name's terminating zero; dBase
    // readers take the name up to the zero, and so does this one.
    TempFolder dir;
    QByteArray bytes = validTable(dir);
    const QString first = paymentLikeFields().front().name;
    ASSERT_LT(first.size(), 10);
    bytes[32 + first.size() + 1] = 'Z';
    bytes[32 + 10] = char(0xC8);
    const QString path = dir.file(QStringLiteral("leftovers.dbf"));
    testsupport::writeFile(path, bytes);
    DbfFile f = DbfFile::open(path);
    EXPECT_EQ(f.fields().front().name, first.toUpper());
    EXPECT_EQ(f.recordCount(), 3);
}

TEST(DbfBadInput, ANumberTooLargeOrNoNumberNamesTheFile)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("wide.dbf"));
    DbfFile f = DbfFile::create(
        path, {{QStringLiteral("N"), DbfType::Numeric, 20, 0}, {QStringLiteral("M"), DbfType::Numeric, 20, 2}}, 0x65);
    // Values as other writers store them; the last two do not fit 64 bits.
    struct Case {
        const char* n;
        const char* m;
        bool fits;
    };
    const Case cases[] = {
        {"                  12", "             1234.50", true},
        {" 9223372036854775807", "92233720368547758.07", true},  // 64 bits exactly
        {"-9223372036854775807", "                    ", true},
        {"   garbage          ", "                    ", false},  // no number: refused, not taken as empty
        {"99999999999999999999", "                    ", false},
        {"                   1", "99999999999999999.99", false},
    };
    for (const Case& c : cases) {
        QByteArray record = QByteArray(" ") + QByteArray(c.n).left(20) + QByteArray(c.m).rightJustified(20);
        f.appendRecord(record.constData());
    }
    f.close();

    DbfFile read = DbfFile::open(path);
    QByteArray record(read.recordLength(), '\0');
    for (std::int64_t i = 0; i < read.recordCount(); ++i) {
        const Case& c = cases[i];
        try {
            read.readRecord(i, record.data());
            EXPECT_TRUE(c.fits) << c.n << " / " << c.m << ": read";
            for (const DbfField& field : read.fields())
                (void)dbfvalue::readValue(field, record.constData(), read.codec());
        } catch (const DbfError& e) {
            EXPECT_FALSE(c.fits) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("запис №%1").arg(i + 1))) << e.message().toStdString();
        }
    }
    // The value reader alone, on the bytes of a field of 20 digits: no
    // overflow on the way, and no value that is not the number.
    const DbfField& n = read.fields().front();
    QByteArray bytes = QByteArray(" ") + QByteArray("12345678901234567890") + QByteArray(20, ' ');
    std::int64_t units = 0;
    EXPECT_FALSE(dbfvalue::readNumber(n, bytes.constData(), units));
    EXPECT_TRUE(dbfvalue::numberTooLarge(n, bytes.constData()));
    bytes = QByteArray(" ") + QByteArray(" 123456789012345678") + QByteArray(20, ' ');
    ASSERT_TRUE(dbfvalue::readNumber(n, bytes.constData(), units));
    EXPECT_EQ(units, 123456789012345678LL);
}

TEST(DbfBadInput, APipeUnderATablesNameIsRefusedWithoutWaitingForAWriter)
{
    TempFolder dir;
    const QString pipe = dir.file(QStringLiteral("Vdd.dbf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    ASSERT_TRUE(QDir().mkdir(dir.file(QStringLiteral("Order.dbf"))));
    // Found as the table it stands for, so that its open says what it is;
    // a folder is no table at all.
    EXPECT_EQ(tablefiles::find(dir.path(), QStringLiteral("VDD")), std::optional<QString>(pipe));
    EXPECT_EQ(tablefiles::find(dir.path(), QStringLiteral("Order.dbf")), std::nullopt);

    const std::function<void()> opens[] = {
        [&] { DbfFile::open(pipe); },
        [&] { DbfFile::open(pipe, DbfFile::Access::ReadWrite); },
        [&] { OpenRegularFile(pipe, O_WRONLY); },
        [&] { DbfFile::open(dir.file(QStringLiteral("Order.dbf"))); },
    };
    for (const auto& open : opens) {
        auto refusal = std::async(std::launch::async, [&open]() -> QString {
            try {
                open();
            } catch (const DbfError& e) {
                return e.message();
            }
            return {};
        });
        if (refusal.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
            // A writer lets the waiting open go, so the test ends either way.
            const int feeder = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (feeder >= 0)
                ::close(feeder);
            refusal.wait();
            FAIL() << "the open waits on the pipe";
        }
        const QString message = refusal.get();
        EXPECT_TRUE(message.contains(QStringLiteral("не є звичайним файлом"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(".dbf"))) << message.toStdString();
    }
}

TEST(DbfBadInput, AValueOfNoReadableKindIsRefusedWithItsRecordAndFieldAnEmptyOneIsNot)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("values.dbf"));
    const DbfFieldDefs defs = {{QStringLiteral("S"), DbfType::Numeric, 15, 2},
                               {QStringLiteral("KPOL"), DbfType::Numeric, 6, 0},
                               {QStringLiteral("DAT"), DbfType::Date, 8, 0},
                               {QStringLiteral("FLAG"), DbfType::Logical, 1, 0},
                               {QStringLiteral("NAME"), DbfType::Character, 10, 0}};
    struct Case {
        const char* s;
        const char* kpol;
        const char* dat;
        const char* flag;
        const char* refused;  // the field and its bytes, or nullptr
    };
    const Case cases[] = {
        {"         100.50", "  1234", "20250301", "T", nullptr},
        {"               ", "      ", "        ", " ", nullptr},  // every value empty
        {"           0.00", "     0", "00000000", "?", nullptr},
        {"          -0.01", "    -1", "20240229", "n", nullptr},
        {"          12a.5", "  1234", "20250301", "T", "поле S: «12a.5» не є числом"},
        {"*****          ", "  1234", "20250301", "T", "поле S: «*****» не є числом"},
        {"          1e308", "  1234", "20250301", "T", "поле S: «1e308» не є числом"},
        {"          1.2.3", "  1234", "20250301", "T", "поле S: «1.2.3» не є числом"},
        {"         100.50", "  12-4", "20250301", "T", "поле KPOL: «12-4» не є числом"},
        {"         100.50", "  1234", "20250230", "T", "поле DAT: «20250230» не є датою"},
        {"         100.50", "  1234", "2025AB01", "T", "поле DAT: «2025AB01» не є датою"},
        {"         100.50", "  1234", "20250301", "X", "поле FLAG: «X» не є логічним значенням"},
    };
    {
        DbfFile f = DbfFile::create(path, defs, 0x65);
        for (const Case& c : cases) {
            const QByteArray record =
                QByteArray(" ") + c.s + c.kpol + c.dat + c.flag + QByteArray("Назва").leftJustified(10, ' ');
            ASSERT_EQ(record.size(), f.recordLength());
            f.appendRecord(record.constData());
        }
        // A deleted record is no row: what it holds is never read.
        f.appendRecord((QByteArray("*") + "          12a.5" + "  1234" + "20250301" + "T" + "          ").constData());
    }
    const DbfFile read = DbfFile::open(path);
    QByteArray record(read.recordLength(), '\0');
    for (std::int64_t i = 0; i < read.recordCount(); ++i) {
        const char* refused = i < std::int64_t(std::size(cases)) ? cases[i].refused : nullptr;
        SCOPED_TRACE(i);
        try {
            read.readRecord(i, record.data());
            EXPECT_EQ(refused, nullptr);
        } catch (const DbfError& e) {
            ASSERT_NE(refused, nullptr) << e.message().toStdString();
            EXPECT_EQ(e.message(),
                      QStringLiteral("Файл %1: запис №%2, %3").arg(path).arg(i + 1).arg(QString::fromUtf8(refused)));
        }
    }
    EXPECT_THROW(read.checkRecords(), DbfError);
}

// A table the system refuses is named with the cause in the user's words
// (a file where a folder goes, a folder missing), never the
// system's English; a cause the program has no words for keeps the system's
// number and its own text after it.
TEST(DbfBadInput, TheSystemsRefusalIsNamedInTheUsersWords)
{
    TempFolder dir;
    testsupport::writeFile(dir.file(QStringLiteral("file")), "x");
    struct Case {
        QString path;
        std::function<void(const QString&)> run;
        const char* expected;
    };
    const auto open = [](const QString& path) { DbfFile::open(path, DbfFile::Access::ReadWrite); };
    const auto create = [](const QString& path) { DbfFile::create(path, paymentLikeFields(), 0x65); };
    const Case cases[] = {
        {dir.file(QStringLiteral("file/t.dbf")), open, "Файл %1: не вдалося відкрити (на місці папки файл)"},
        {dir.file(QStringLiteral("none/t.dbf")), create, "Файл %1: не вдалося створити (немає такої папки)"},
        {dir.file(QStringLiteral("file/t.dbf")), create, "Файл %1: не вдалося створити (на місці папки файл)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            c.run(c.path);
            ADD_FAILURE() << "the table was reached";
        } catch (const DbfError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.expected).arg(c.path));
        }
    }
    EXPECT_EQ(systemError(EACCES), QStringLiteral("немає права на запис"));
    // Every cause a file action (open, read, write, seek, sync, lock, link,
    // rename, remove, a folder made) can meet has words of its own: a pipe
    // standing at a name the program writes is no "Illegal seek".
    const int causes[] = {EACCES,       EPERM,     ENOENT,     ENOSPC,    EDQUOT,    EROFS,  EISDIR, ENOTDIR,
                          ENAMETOOLONG, EIO,       EEXIST,     EBUSY,     ETXTBSY,   EAGAIN, EMFILE, ENFILE,
                          ENOMEM,       EFBIG,     ELOOP,      EXDEV,     ENOTEMPTY, ENXIO,  ENODEV, ESTALE,
                          ENOTCONN,     ETIMEDOUT, EOPNOTSUPP, EINTR,     ESPIPE,    EPIPE,  EINVAL, EILSEQ,
                          EBADF,        EMLINK,    EOVERFLOW,  ENOLCK,    EDEADLK,   ENOSYS, ENOTTY, ENOMEDIUM,
                          EMEDIUMTYPE,  EUCLEAN,   ENOKEY,     ECANCELED, EFAULT};
    for (const int cause : causes) {
        const QString words = systemError(cause);
        EXPECT_FALSE(words.startsWith(QStringLiteral("системна помилка"))) << cause << ": " << words.toStdString();
    }
    EXPECT_EQ(systemError(EDOM),
              QStringLiteral("системна помилка %1: ").arg(EDOM) + QString::fromLocal8Bit(std::strerror(EDOM)));
}
