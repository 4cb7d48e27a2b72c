/*
 * Sets up the state shared by the change register tests and gives them short helpers over its
 * tables and buffers. The constructor builds both registers on the opened demo folder, writes the
 * demo changes and then empties the message sink, so a test sees only the messages it causes
 * itself. The row helpers hand their work to testsupport, while the other two report a failed step
 * as a test failure.
 */
#include "ChangesFixture.h"

#include "changes/ui/TfrmR_KoshtZm.h"
#include "datamodule/Tdm.h"
#include "db/SqlQuery.h"
#include "demodb/DemoDatabase.h"
#include "support/DemoFolder.h"

#include <QFile>

ChangesTest::ChangesTest()
    : ministry(ChangeFamily::Ministry, ChangeDataModuleSources(), today()),
      manager(ChangeFamily::MainManager, ChangeDataModuleSources(), today())
{
    writeDemoChanges(demo.path(), today());
    sink.shown.clear();
}

ChangesTest::~ChangesTest() = default;

QStringList ChangesTest::bufferRows(const MemTable& t, const QStringList& fields)
{
    return testsupport::rowTexts(t, fields);
}

QStringList ChangesTest::rowsOf(const QString& table, const QStringList& fields, const QString& where)
{
    return testsupport::tableRows(table, fields, where);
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
    // Inserting under an existing key replaces its default, so {"KPOL", 104514} moves the row to
    // another unit and keeps the other codes.
    for (auto it = values.begin(); it != values.end(); ++it)
        row.insert(it.key(), it.value());
    testsupport::addRow(table, row);
}

void ChangesTest::makeReadOnly(const QString& table)
{
    // A failed ASSERT leaves only this helper: the reconnect is skipped, but the calling test runs
    // on.
    ASSERT_TRUE(QFile::setPermissions(demo.file(table), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    dm().ADOConnection2.reconnect();
}

int ChangesTest::rowWith(MemTable& buffer, const QVariantMap& values)
{
    // keys() and values() of a QVariantMap come in the same key order, so each field is paired
    // with its own value.
    const int row = buffer.find(values.keys(), values.values());
    EXPECT_GE(row, 0);
    // Without a match the current row stays where it was and the negative result is returned.
    if (row >= 0)
        buffer.setCurrentRow(row);
    return row;
}
