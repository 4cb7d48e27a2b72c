#include "DocumentsFixture.h"

#include "core/ProgramValues.h"
#include "core/Settings.h"
#include "core/XBaseRoutines.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"
#include "demodb/DemoCodes.h"

#include <QStringList>

DocumentsTest::DocumentsTest()
{
    LoadSettings();
    OpenXBaseTableIn(dm().tbAccPD, QStringLiteral("Accounts.dbf"), true);
}

DocumentsTest::~DocumentsTest() = default;

void DocumentsTest::addRow(const QString& fileName, const QVariantMap& values)
{
    testsupport::addRow(fileName, values);
}

void DocumentsTest::addOrder(const QString& number, const QDate& date, int kind, const QVariantMap& more)
{
    QVariantMap values{{QStringLiteral("OP"), 0},
                       {QStringLiteral("ND"), number.rightJustified(10, QLatin1Char(' '))},
                       {QStringLiteral("DA"), date},
                       {QStringLiteral("NLSA"), generalAccount()},
                       {QStringLiteral("SK"), 1},
                       {QStringLiteral("VZK"), kind},
                       {QStringLiteral("S"), 100.0},
                       {QStringLiteral("S1"), 100.0},
                       {QStringLiteral("KEKV"), 2210}};
    for (auto it = more.begin(); it != more.end(); ++it)
        values.insert(it.key(), it.value());
    addRow(QStringLiteral("PM.dbf"), values);
}

QStringList DocumentsTest::recordsOf(const QString& fileName, const QStringList& fields)
{
    return testsupport::recordsOf(demo.path(), fileName, fields);
}

int DocumentsTest::rowWhere(const MemTable& table, const QString& field, const QVariant& value)
{
    return table.find({field}, {value});
}
