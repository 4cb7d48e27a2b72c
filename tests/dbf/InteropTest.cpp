// Tables written by the engine read the same through python3-dbf, an
// independent implementation, and tables it writes read the same here.
#include "DbfTestTables.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace dbftest;
using testsupport::TempFolder;

namespace {

const char* kReadScript = R"(
import dbf, json, sys
t = dbf.Table(sys.argv[1]); t.open()
rows = []
for r in t:
    rows.append([str(r[0]).rstrip(), float(r[1]), str(r[2]) if r[2] else '', bool(r[3])])
print(json.dumps(rows, ensure_ascii=False))
)";

const char* kWriteScript = R"(
import dbf, sys
t = dbf.Table(sys.argv[1], 'NAME C(30); SUM N(15,2); DATED D; OK L', codepage=sys.argv[2])
t.open(dbf.READ_WRITE)
t.append(('Казначейство', 1234.56, dbf.Date(2024, 3, 5), True))
t.append(('Єва Їжак', -0.01, None, False))
t.close()
)";

DbfFieldDefs interopFields()
{
    return {{QStringLiteral("NAME"), DbfType::Character, 30, 0},
            {QStringLiteral("SUM"), DbfType::Numeric, 15, 2},
            {QStringLiteral("DATED"), DbfType::Date, 8, 0},
            {QStringLiteral("OK"), DbfType::Logical, 1, 0}};
}

class Interop : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::pythonHas(QStringLiteral("dbf")))
            GTEST_SKIP() << "python3-dbf is not installed";
    }
};

}  // namespace

TEST_F(Interop, EngineTablesReadEqualThroughPythonDbf)
{
    TempFolder dir;
    struct Case {
        std::uint8_t mark;
        QStringList expectedNames;
    };
    // cp866 has no Ukrainian І, і, Ґ, ґ: the engine stores the Latin I, i (as
    // the tables always have, FixUkrLetters restores them) and Г, г.
    const Case cases[] = {
        {0x65, {QStringLiteral("Київ"), QStringLiteral("Її"), QStringLiteral("Гудзь")}},
        {0xC9, {QStringLiteral("Київ"), QStringLiteral("Її"), QStringLiteral("Ґудзь")}},
    };
    const QStringList names{QStringLiteral("Київ"), QStringLiteral("Її"), QStringLiteral("Ґудзь")};
    for (const Case& c : cases) {
        const QString path = dir.file(QStringLiteral("e%1.dbf").arg(c.mark));
        {
            DbfFile f = DbfFile::create(path, interopFields(), c.mark);
            for (int i = 0; i < names.size(); ++i)
                f.appendRecord(makeRecord(f, {names[i], 10.25 * (i + 1), QDate(2024, 12, 31 - i), i == 1}).constData());
        }
        const auto r = testsupport::runPython(QString::fromUtf8(kReadScript), {path});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonArray rows = QJsonDocument::fromJson(r.out.toUtf8()).array();
        ASSERT_EQ(rows.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QJsonArray row = rows[i].toArray();
            EXPECT_EQ(row[0].toString(), c.expectedNames[i]);
            EXPECT_DOUBLE_EQ(row[1].toDouble(), 10.25 * (i + 1));
            EXPECT_EQ(row[2].toString(), QDate(2024, 12, 31 - i).toString(Qt::ISODate));
            EXPECT_EQ(row[3].toBool(), i == 1);
        }
    }
}

TEST_F(Interop, PythonDbfTablesReadEqualThroughTheEngine)
{
    TempFolder dir;
    for (const char* cp : {"cp866", "cp1251"}) {
        const QString path = dir.file(QStringLiteral("p_%1.dbf").arg(QString::fromLatin1(cp)));
        const auto r = testsupport::runPython(QString::fromUtf8(kWriteScript), {path, QString::fromLatin1(cp)});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        DbfFile f = DbfFile::open(path);
        ASSERT_EQ(f.recordCount(), 2);
        EXPECT_EQ(readField(f, 0, 0).toString(), QStringLiteral("Казначейство")) << cp;
        EXPECT_DOUBLE_EQ(readField(f, 0, 1).toDouble(), 1234.56);
        EXPECT_EQ(readField(f, 0, 2).toDate(), QDate(2024, 3, 5));
        EXPECT_EQ(readField(f, 0, 3).toBool(), true);
        EXPECT_EQ(readField(f, 1, 0).toString(), QStringLiteral("Єва Їжак")) << cp;
        EXPECT_DOUBLE_EQ(readField(f, 1, 1).toDouble(), -0.01);
        EXPECT_FALSE(readField(f, 1, 2).toDate().isValid());
        EXPECT_EQ(readField(f, 1, 3).toBool(), false);
    }
}
