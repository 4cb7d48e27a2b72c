#include "DbfTestTables.h"
#include "support/TestSupport.h"

#include "dbf/DbfError.h"

#include <QRandomGenerator>

#include <functional>

#include <gtest/gtest.h>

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
        {"garbage after a name's NUL", [](QByteArray& b) { b[32 + 5] = 'Z'; }},
        {"name without NUL", [](QByteArray& b) { b.replace(32, 11, "ABCDEFGHIJK"); }},
        {"unknown type letter", [](QByteArray& b) { b[32 + 11] = 'Q'; }},
        {"zero field length", [](QByteArray& b) { b[32 + 16] = 0; }},
        {"date of length 7", [](QByteArray& b) { b[32 + 32 * 5 + 16] = 7; }},
        {"record count larger than the file", [](QByteArray& b) { b[4] = 100; }},
        {"huge record count", [](QByteArray& b) { b[7] = char(0x7F); }},
        {"no fields", [](QByteArray& b) { b[32] = 0x0D; put16(b, 8, 33); }},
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
            EXPECT_TRUE(e.message().contains(path)) << c.name << ": " << e.message().toStdString();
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
