#include "ChangesFixture.h"

#include "changes/ui/TfrmR_KoshtZm.h"
#include "datamodule/Tdm.h"
#include "db/SqlQuery.h"
#include "demodb/DemoDatabase.h"
#include "support/DemoFolder.h"

#include <QFile>

namespace {

QString cellText(const MemTable& t, int row, int field)
{
    const QVariant v = t.value(row, field);
    if (t.field(field).isMoney())
        return QString::number(v.toDouble(), 'f', 2);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString().trimmed();
}

}  // namespace

ChangesTest::ChangesTest()
    : ministry(ChangeFamily::Ministry, ChangeDataModuleSources(), today()),
      manager(ChangeFamily::MainManager, ChangeDataModuleSources(), today())
{
    writeDemoChanges(demo.path(), today());
    sink.shown.clear();
}

ChangesTest::~ChangesTest() = default;

MemTable& ChangesTest::changeRows()
{
    return dm().dxMemZminv_gg;
}

QStringList ChangesTest::bufferRows(const MemTable& t, const QStringList& fields)
{
    QStringList rows;
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        for (const QString& f : fields)
            cells << f + QLatin1Char('=') + cellText(t, r, t.fieldIndex(f));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList ChangesTest::rowsOf(const QString& table, const QStringList& fields, const QString& where)
{
    SqlQuery query(dm().ADOConnection2,
                   QStringLiteral("SELECT %1 FROM \"%2\" %3").arg(fields.join(u", "), table, where));
    query.open();
    return bufferRows(query.rows(), fields);
}

void ChangesTest::addChangeRow(const QString& table, const QVariantMap& values)
{
    QVariantMap row = {{"BUDGET", QStringLiteral("9900000000")},
                       {"SRK", 3},
                       {"NR", 1},
                       {"NOM", QStringLiteral("12")},
                       {"DAT", QDate(2025, 3, 14)},
                       {"KVK", 230},
                       {"KPOL", 104512},
                       {"UOR", 10},
                       {"VOR", 0},
                       {"KPK", 2301040},
                       {"KFK", 0},
                       {"KEKV", 2111},
                       {"SK", 10}};
    for (auto it = values.begin(); it != values.end(); ++it)
        row.insert(it.key(), it.value());
    testsupport::addRow(table, row);
}

void ChangesTest::makeReadOnly(const QString& table)
{
    ASSERT_TRUE(QFile::setPermissions(demo.file(table), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    dm().ADOConnection2.reconnect();
}

int ChangesTest::rowWith(MemTable& buffer, const QVariantMap& values)
{
    const int row = buffer.find(values.keys(), values.values());
    EXPECT_GE(row, 0);
    if (row >= 0)
        buffer.setCurrentRow(row);
    return row;
}
