// Tables another program wrote in a form of its own, on every way the
// program writes a table in place: a record appended, changed or marked
// deleted through the engine, a statement's rows, and SQL INSERT, UPDATE and
// DELETE. Each write either goes in whole, leaving every record it did not
// touch, the header other readers rely on and whatever that program left
// past the counted records as they were, or is refused and leaves the file
// byte for byte as found. The bytes are read here without the program's
// reader.
#include "db/SqlConnection.h"
#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfTable.h"
#include "support/TestSupport.h"
#include "support/Today.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <ostream>

using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::writeFile;

namespace {

// The table as another program wrote it: NAME C(8) and QTY N(5), four
// records, last updated on 6 May 2024, the cp866 mark.
constexpr int kHeaderLength = 32 + 2 * 32 + 1;
constexpr int kRecordLength = 1 + 8 + 5;
constexpr int kRecords = 4;

QByteArray record(const char* name, int qty, char mark = ' ')
{
    QByteArray bytes(1, mark);
    bytes += QByteArray(name).leftJustified(8, ' ');
    bytes += QByteArray::number(qty).rightJustified(5, ' ');
    return bytes;
}

const char* const kNames[kRecords] = {"ALPHA", "BRAVO", "CHARLIE", "DELTA"};

QByteArray foreignTable()
{
    QByteArray bytes(kHeaderLength, '\0');
    bytes[0] = 0x03;
    bytes[1] = char(124);
    bytes[2] = 5;
    bytes[3] = 6;
    bytes[4] = char(kRecords);
    bytes[8] = char(kHeaderLength);
    bytes[10] = char(kRecordLength);
    bytes[29] = char(0x65);
    const auto field = [&](int at, const char* name, char type, int length) {
        for (int i = 0; name[i]; ++i)
            bytes[at + i] = name[i];
        bytes[at + 11] = type;
        bytes[at + 16] = char(length);
    };
    field(32, "NAME", 'C', 8);
    field(64, "QTY", 'N', 5);
    bytes[kHeaderLength - 1] = 0x0D;
    for (int i = 0; i < kRecords; ++i)
        bytes += record(kNames[i], (i + 1) * 10);
    bytes += char(0x1A);
    return bytes;
}

// What an independent reader makes of a table's bytes.
struct Seen {
    QByteArray header;  // the header but for its date and count
    QDate lastUpdate;
    int count = 0;
    QList<QByteArray> records;  // the counted ones
    QByteArray tail;            // whatever lies past them
};

Seen look(const QByteArray& bytes)
{
    Seen seen;
    seen.header = bytes.left(kHeaderLength);
    seen.header.replace(1, 7, QByteArray(7, '\0'));
    seen.lastUpdate = QDate(1900 + quint8(bytes[1]), quint8(bytes[2]), quint8(bytes[3]));
    seen.count = quint8(bytes[4]) | (quint8(bytes[5]) << 8) | (quint8(bytes[6]) << 16) | (quint8(bytes[7]) << 24);
    for (int i = 0; i < seen.count; ++i)
        seen.records << bytes.mid(kHeaderLength + i * kRecordLength, kRecordLength);
    seen.tail = bytes.mid(kHeaderLength + seen.count * kRecordLength);
    return seen;
}

// A form of the other program's: the table's bytes as it left them, the
// name it gave the file and the files it left beside it.
struct Form {
    const char* name;
    QString fileName;
    std::function<void(QByteArray& table, std::map<QString, QByteArray>& beside)> plant;
};

const Form kForms[] = {
    {"AsDBaseWritesIt", QStringLiteral("T.dbf"), [](QByteArray&, auto&) {}},
    {"OldHeaderDate", QStringLiteral("T.dbf"),
     [](QByteArray& table, auto&) {
         table[1] = char(99);
         table[2] = 1;
         table[3] = 1;
     }},
    {"NoEndMark", QStringLiteral("T.dbf"), [](QByteArray& table, auto&) { table.chop(1); }},
    // The last record written, the header not yet counting it.
    {"CountOneShort", QStringLiteral("T.dbf"), [](QByteArray& table, auto&) { table[4] = char(kRecords - 1); }},
    {"MemoBeside", QStringLiteral("T.dbf"),
     [](QByteArray&, auto& beside) {
         QByteArray memo(512, '\0');
         memo[0] = 1;
         beside[QStringLiteral("T.dbt")] = memo;
     }},
    // A production index the header tells dBase to open with the table.
    {"IndexBeside", QStringLiteral("T.dbf"),
     [](QByteArray& table, auto& beside) {
         table[28] = 1;
         beside[QStringLiteral("T.mdx")] = QByteArray(2048, '\x01');
     }},
    // The flag alone, its index file gone: nothing an index could miss.
    {"IndexFlagWithoutIndex", QStringLiteral("T.dbf"), [](QByteArray& table, auto&) { table[28] = 1; }},
    {"PaddedPastTheEnd", QStringLiteral("T.dbf"), [](QByteArray& table, auto&) { table.append(100, '\0'); }},
    {"DeletedRecord", QStringLiteral("T.dbf"), [](QByteArray& table, auto&) { table[kHeaderLength] = '*'; }},
    {"LowerCaseName", QStringLiteral("t.dbf"), [](QByteArray&, auto&) {}},
    {"UpperCaseName", QStringLiteral("T.DBF"), [](QByteArray&, auto&) {}},
};

// A way the program writes T in place: the record it changes (by index,
// with its bytes after), or the one it appends.
struct Road {
    const char* name;
    std::function<void(const QString& folder, const QString& path)> write;
    std::optional<int> changed;
    QByteArray after;
    bool appends = false;
    bool fails = false;  // the write itself is refused, whatever the table's form
};

// The first live record of the name, read through the program.
bool seek(DbfTable& table, const char* name)
{
    for (bool more = table.first(); more; more = table.next())
        if (table.value(QStringLiteral("NAME")).toString().trimmed() == QLatin1String(name))
            return true;
    return false;
}

void sql(const QString& folder, const char* statement)
{
    SqlConnection connection(folder);
    connection.execute(QString::fromLatin1(statement));
}

const Road kRoads[] = {
    {"TableAppends",
     [](const QString&, const QString& path) {
         DbfTable table;
         table.open(path);
         table.append();
         table.setValue(QStringLiteral("NAME"), QStringLiteral("NEW"));
         table.setValue(QStringLiteral("QTY"), 42);
         table.post();
     },
     std::nullopt, record("NEW", 42), true},
    {"TableChanges",
     [](const QString&, const QString& path) {
         DbfTable table;
         table.open(path);
         ASSERT_TRUE(seek(table, "CHARLIE"));
         table.setValue(QStringLiteral("QTY"), 7);
         table.post();
     },
     2, record("CHARLIE", 7)},
    {"StatementAppends",
     [](const QString&, const QString& path) {
         DbfFile file = DbfFile::open(path, DbfFile::Access::ReadWrite);
         DbfChanges changes;
         const QByteArray added = record("NEW", 42);
         changes.appends.assign(added.begin(), added.end());
         file.writeChanges(changes);
     },
     std::nullopt, record("NEW", 42), true},
    // A large statement's rows placed after the counted ones first.
    {"StatementPlacesAfterTheEnd",
     [](const QString&, const QString& path) {
         DbfFile file = DbfFile::open(path, DbfFile::Access::ReadWrite);
         const DbfFile::Lock held(file);
         file.writeAfterEnd(file.recordCount(), record("NEW", 42).constData(), 1);
         DbfChanges changes;
         changes.writtenAfterEnd = 1;
         changes.writtenFrom = file.recordCount();
         file.writeChanges(changes);
     },
     std::nullopt, record("NEW", 42), true},
    {"SqlInsert",
     [](const QString& folder, const QString&) { sql(folder, "INSERT INTO T (NAME, QTY) VALUES ('NEW', 42)"); },
     std::nullopt, record("NEW", 42), true},
    // A value the field cannot hold in its second row: the statement fails
    // with its first row not yet written, and takes nothing of what it
    // found past the count with it.
    {"SqlInsertRefused",
     [](const QString& folder, const QString&) {
         sql(folder, "INSERT INTO T (NAME, QTY) VALUES ('NEW', 42), ('BAD', 1234567)");
     },
     std::nullopt,
     {},
     true,
     true},
    {"SqlUpdate",
     [](const QString& folder, const QString&) { sql(folder, "UPDATE T SET QTY = 7 WHERE NAME = 'CHARLIE'"); }, 2,
     record("CHARLIE", 7)},
    {"SqlDelete", [](const QString& folder, const QString&) { sql(folder, "DELETE FROM T WHERE NAME = 'CHARLIE'"); }, 2,
     record("CHARLIE", 30, '*')},
};

// Whether the road must refuse the form: an index the program does not keep
// would no longer match the table, and an append would go over a record
// the other program wrote past the count; or whether it fails of itself.
bool refuses(const Form& form, const Road& road)
{
    const QLatin1String name(form.name);
    return road.fails || name == QLatin1String("IndexBeside")
           || (road.appends && name == QLatin1String("CountOneShort"));
}

std::map<QString, QByteArray> folderFiles(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files[name] = readFile(folder + QLatin1Char('/') + name);
    return files;
}

// Cases named in a failure by their names alone.
void PrintTo(const Form& form, std::ostream* out)
{
    *out << form.name;
}
void PrintTo(const Road& road, std::ostream* out)
{
    *out << road.name;
}

class ForeignTableWrites : public testing::TestWithParam<std::tuple<Form, Road>> {};

TEST_P(ForeignTableWrites, KeepWhatTheOtherProgramLeftOrRefuse)
{
    const Form& form = std::get<0>(GetParam());
    const Road& road = std::get<1>(GetParam());
    TempFolder dir;
    QByteArray planted = foreignTable();
    std::map<QString, QByteArray> beside;
    form.plant(planted, beside);
    const QString path = dir.file(form.fileName);
    writeFile(path, planted);
    for (const auto& [name, bytes] : beside)
        writeFile(dir.file(name), bytes);
    const std::map<QString, QByteArray> before = folderFiles(dir.path());

    const testsupport::Today today;
    QString refusal;
    try {
        road.write(dir.path(), path);
    } catch (const DbfError& e) {
        refusal = e.message();
    }
    if (refuses(form, road)) {
        // The program's refusal names the file it keeps as it was.
        EXPECT_TRUE(road.fails ? !refusal.isEmpty() : refusal.contains(path)) << refusal.toStdString();
        EXPECT_EQ(folderFiles(dir.path()), before);
        return;
    }
    ASSERT_EQ(refusal, QString());

    // Nothing but the table changed, and nothing was left beside it.
    std::map<QString, QByteArray> after = folderFiles(dir.path());
    ASSERT_EQ(after.count(form.fileName), 1u);
    const QByteArray written = after[form.fileName];
    after.erase(form.fileName);
    std::map<QString, QByteArray> others = before;
    others.erase(form.fileName);
    EXPECT_EQ(after, others);

    const Seen was = look(planted);
    const Seen now = look(written);
    EXPECT_EQ(now.header, was.header) << "version, lengths, marks and fields as they were";
    EXPECT_TRUE(today.is(now.lastUpdate));
    QList<QByteArray> expected = was.records;
    if (road.changed)
        expected[*road.changed] = road.after;
    if (road.appends)
        expected << road.after;
    EXPECT_EQ(now.records, expected);
    if (road.appends) {
        // An append ends the table as dBase does: the end mark right after
        // the last record. Only bytes that hold nothing lay past the count.
        EXPECT_EQ(now.tail, QByteArray(1, '\x1A'));
    } else {
        EXPECT_EQ(now.tail, was.tail) << "what lay past the counted records stays";
    }
}

INSTANTIATE_TEST_SUITE_P(FormsAndRoads, ForeignTableWrites,
                         testing::Combine(testing::ValuesIn(kForms), testing::ValuesIn(kRoads)),
                         [](const testing::TestParamInfo<std::tuple<Form, Road>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
