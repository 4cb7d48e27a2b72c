// The estimates register's logic over the demo database and its demo
// estimate of 2025: the kind switch, the load, the code lists, the save of
// the row dialogs and the deletion.
#include "estimates/EstimateRegister.h"

#include "core/registers/BufferRowSave.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"
#include "demodb/DemoDatabase.h"
#include "estimates/ui/TfrmR_Kosht.h"
#include "support/DemoFolder.h"
#include "support/MemoryLimit.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A fixed day keeps the table names constant: 2025 gives the ending _25, as in Zvdb_25.dbf.
const QDate kToday(2025, 6, 15);

using testsupport::RecordingProgress;

// The tests compare three places: the register's memory buffers, the records in the demo files and
// the messages in the sink. A typical path is to choose the kind, load, make a row current, edit
// it and save or delete it, then check that buffer and file agree, or that a failure left both as
// they were.
class EstimateRegisterTest : public ::testing::Test {
protected:
    // The folder is handed over with a closing slash. demo is declared before estimates, so its
    // path is ready when the register is built.
    EstimateRegisterTest() : estimates(EstimateDataModuleSources(), demo.path() + QLatin1Char('/'))
    {
        writeDemoEstimates(demo.path(), kToday);
        // The day has to be set before a kind is chosen, since the choice already works out the
        // table names of the year.
        estimates.setToday(kToday);
    }

    QString file(const QString& name) const { return tablefiles::path(demo.path(), name); }
    // These are references to the register's own buffers, so an edit made through them is what
    // prepareChange, saveRow and deleteCurrent see.
    MemTable& rows() { return estimates.dxMemZvdb_gg; }
    MemTable& schedule() { return estimates.dxMemRvdb_gg; }
    QStringList codes() const
    {
        QStringList out;
        // The list belongs to the shared data module, and the register refills it for each dialog.
        // The result therefore reflects the latest such call and must be copied to be compared
        // later.
        for (int r = 0; r < dm().dxMemR_ZPK.rowCount(); ++r)
            out << dm().dxMemR_ZPK.value(r, u"KEKV").toString();
        return out;
    }
    // The buffer row of a KPOL, KEKV and SK, made current.
    int rowOf(int kpol, int kekv, int sk)
    {
        const int row =
            rows().find({QStringLiteral("KPOL"), QStringLiteral("KEKV"), QStringLiteral("SK")}, {kpol, kekv, sk});
        // A missing row is reported but does not stop the test. The row is made current because
        // prepareChange and deleteCurrent work on the current row.
        EXPECT_GE(row, 0) << kpol << " " << kekv << " " << sk;
        rows().setCurrentRow(row);
        return row;
    }
    // The stored records of the allocations table: deletion mark, then the fields.
    QStringList stored(const QStringList& fields)
    {
        // Each record becomes one string: a blank or "*" for the mark, then the values joined by
        // "|", as in "*0|10|2210". Deleted records stay in the list, so the index equals the
        // zero-based record number.
        return testsupport::recordsOf(demo.path(), QStringLiteral("Zvdb_25.dbf"), fields);
    }
    void chooseAllocationsAndLoad()
    {
        // The kind comes first: load refuses to run without one.
        estimates.setKindText(QStringLiteral("1 - асигнування"));
        ASSERT_TRUE(estimates.load());
    }
    // What a row dialog does before it saves: the row edited and posted.
    void edit(int row, const QVariantMap& values)
    {
        // Changes the buffer only. The file stays as it is until saveRow, and a key taken after
        // this call would describe the edited values.
        rows().setCurrentRow(row);
        rows().edit();
        for (auto it = values.begin(); it != values.end(); ++it)
            rows().setFieldValue(it.key(), it.value());
        rows().post();
    }

    testsupport::DemoFolder demo;
    testsupport::RecordingSink sink;
    // Declared last, so it is destroyed before the folder and the sink it works with.
    EstimateRegister estimates;
};

TEST_F(EstimateRegisterTest, KindSwitchCreatesTheMissingTablesFromTheirTemplatesOnly)
{
    ASSERT_FALSE(QFile::exists(file(QStringLiteral("Zkdb_25.dbf"))));
    estimates.setKindText(QStringLiteral("2 - надання кредитів"));
    EXPECT_EQ(estimates.yearTableName(), QStringLiteral("Zkdb_25.dbf"));
    ASSERT_TRUE(QFile::exists(file(QStringLiteral("Zkdb_25.dbf"))));
    // Equal bytes show that the new table is a plain copy of its template.
    EXPECT_EQ(testsupport::readFile(file(QStringLiteral("Zkdb_25.dbf"))),
              testsupport::readFile(file(QStringLiteral("Zzdb.Dbf"))));

    // A table with rows stays byte for byte on the next choice.
    testsupport::addRow(QStringLiteral("Zkdb_25.dbf"), {{QStringLiteral("KPOL"), 104512}, {QStringLiteral("SK"), 20}});
    // The bytes are taken after the row is added; an overwrite with the empty template would show
    // as a difference.
    const QByteArray filled = testsupport::readFile(file(QStringLiteral("Zkdb_25.dbf")));
    // Going to kind 3 and back makes the register choose kind 2 a second time, now with its table
    // present.
    estimates.setKindText(QStringLiteral("3 - повернення кредитів "));
    estimates.setKindText(QStringLiteral("2 - надання кредитів"));
    EXPECT_EQ(testsupport::readFile(file(QStringLiteral("Zkdb_25.dbf"))), filled);

    // The other receipts table only for an individual estimate of allocations.
    WritableProgram().Vrosp = QStringLiteral("звед.");
    estimates.setKindText(QStringLiteral("1 - асигнування"));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("Zvdbf_25.dbf"))));
    WritableProgram().Vrosp = QStringLiteral("інд.");
    // Kind 3 is tried first to show that "інд." alone is not enough. Of the three pairs tried,
    // "звед." with kind 1 and "інд." with kind 3 make no table, and only "інд." with kind 1 does.
    estimates.setKindText(QStringLiteral("3 - повернення кредитів "));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("Zvdbf_25.dbf"))));
    estimates.setKindText(QStringLiteral("1 - асигнування"));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("Zvdbf_25.dbf"))));

    // The schedules are never made.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("Rkdb_25.dbf"))));
    EXPECT_TRUE(sink.texts().isEmpty());
}

TEST_F(EstimateRegisterTest, CaptionsFollowTheKind)
{
    // The texts are UTF-8 literals, so they are turned into strings with fromUtf8 in the loop. The
    // combo text of kind 3 ends with a blank, here as in the other tests.
    struct Case {
        const char* combo;
        const char* schedule;
        const char* estimate;
    };
    const Case cases[] = {
        {"", "Розпис видатків, надання і повернення кредитів бюджетів",
         "Річний кошторис та помісячний план асигнувань"},
        {"1 - асигнування", "Розпис асигнувань(перегляд)", "Річний кошторис та помісячний план асигнувань"},
        {"2 - надання кредитів", "Розпис надання кредитів(перегляд)",
         "Річний кошторис та помісячний план надання кредитів"},
        {"3 - повернення кредитів ", "Розпис повернення кредитів(перегляд)",
         "Річний кошторис та помісячний план повернення кредитів"},
    };
    // One register goes through all the cases in turn, so each choice must replace both captions
    // of the one before. With no kind chosen the estimate tab reads the same as for kind 1, and
    // only the schedule caption differs.
    for (const Case& c : cases) {
        estimates.setKindText(QString::fromUtf8(c.combo));
        EXPECT_EQ(estimates.tabCaptions().schedule, QString::fromUtf8(c.schedule)) << c.combo;
        EXPECT_EQ(estimates.tabCaptions().estimate, QString::fromUtf8(c.estimate)) << c.combo;
    }
}

TEST_F(EstimateRegisterTest, LoadFillsBothTabsWithRecordsAndAKindSwitchEmptiesThem)
{
    // Created before the load so that it catches every progress line from the first.
    RecordingProgress progress;
    chooseAllocationsAndLoad();
    EXPECT_EQ(progress.lines, (QStringList{QStringLiteral("Завантажується річний розпис та поміс. план ..."),
                                           QStringLiteral("Завантажується річний кошторис та поміс. план ...")}));
    // The progress display must be closed again when the load ends.
    EXPECT_FALSE(progress.visible);
    EXPECT_EQ(schedule().rowCount(), 6);
    ASSERT_EQ(rows().rowCount(), 6);
    // Every buffer row knows its record.
    for (int r = 0; r < rows().rowCount(); ++r)
        EXPECT_EQ(rows().value(r, u"RECNO").toInt(), r);

    // Choosing kind 3 after kind 1 empties both tabs until the next load;
    // the rows buffer keeps the year table's columns for a new row.
    estimates.setKindText(QStringLiteral("3 - повернення кредитів "));
    // Rows of kind 1 left under kind 3 would be taken for rows of the other table, so both buffers
    // have to be empty.
    EXPECT_EQ(schedule().rowCount(), 0);
    EXPECT_EQ(rows().rowCount(), 0);
    // A negative index would mean that the column is gone. Without the columns a dialog could not
    // fill a new row before the first load of this kind.
    EXPECT_GE(rows().fieldIndex(u"SUTV12"), 0);
    EXPECT_GE(rows().fieldIndex(u"RECNO"), 0);
}

TEST_F(EstimateRegisterTest, WithoutAScheduleOnlyTheEstimateLoadsUnderOneProgressLine)
{
    // A missing schedule is no error: the load still succeeds, skips the progress line of that
    // table and gives no message.
    ASSERT_TRUE(QFile::remove(file(QStringLiteral("Rvdb_25.dbf"))));
    RecordingProgress progress;
    chooseAllocationsAndLoad();
    EXPECT_EQ(progress.lines, QStringList{QStringLiteral("Завантажується річний кошторис та поміс. план ...")});
    EXPECT_EQ(schedule().rowCount(), 0);
    EXPECT_EQ(rows().rowCount(), 6);
    EXPECT_TRUE(sink.texts().isEmpty());
}

TEST_F(EstimateRegisterTest, LoadRefusesNoKindAndReportsAMissingTable)
{
    // With no kind there is no table to read, so the load must return false and say that the
    // selection is not set.
    estimates.setKindText(QString());
    EXPECT_FALSE(estimates.load());
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Потрібно задати параметри відбору!")});

    // Without its template the table of kind 3 stays missing, silently, and
    // the load names it.
    ASSERT_TRUE(QFile::remove(file(QStringLiteral("Zzdb.Dbf"))));
    // The choice of the kind is what copies the template, so the template has to be gone before
    // this call.
    estimates.setKindText(QStringLiteral("3 - повернення кредитів "));
    EXPECT_TRUE(sink.takeTexts().isEmpty());
    RecordingProgress progress;
    EXPECT_FALSE(estimates.load());
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Файл Zpdb_25.dbf не знайдено!\n"
                                                           "Перевірте його існування в папці ...\\NDI")});
    EXPECT_EQ(rows().rowCount(), 0);
    // The failed load must not leave its progress line on the screen.
    EXPECT_FALSE(progress.visible);
}

// A year table larger than the memory the program may take: the load says
// memory ran out, which work and which table, not that the file is damaged.
TEST_F(EstimateRegisterTest, ALoadOutOfMemoryNamesItsWorkAndTable)
{
    // Without the schedule the load goes straight to the estimate table, so that is the one the
    // message has to name.
    ASSERT_TRUE(QFile::remove(file(QStringLiteral("Rvdb_25.dbf"))));
    const QString table = file(QStringLiteral("Zvdb_25.dbf"));
    ASSERT_TRUE(QFile::remove(table));
    ASSERT_TRUE(QFile::copy(file(QStringLiteral("Zzdb.Dbf")), table));
    // The file is a fresh copy of the empty template that now declares 16,000,000 records, enough
    // to outgrow the limit set below.
    testsupport::DeclareEmptyRecords(table, 16'000'000);
    estimates.setKindText(QStringLiteral("1 - асигнування"));
    // Drops whatever the choice of the kind may have said, so the count below covers the load
    // alone.
    sink.shown.clear();
    {
        // 128 shifted left by 20 is 134,217,728 bytes, about 8.4 for each of the 16,000,000
        // records. The inner block keeps the limit to the load; the checks after it need memory of
        // their own.
        const testsupport::AddressSpaceLimit limit(rlim_t(128) << 20);
        // If the limit could not be set, the load would not run short and the test would prove
        // nothing.
        ASSERT_TRUE(limit.set());
        EXPECT_FALSE(estimates.load());
    }
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("Недостатньо пам'яті: дію «Завантажується річний кошторис та поміс. "
                                                 "план» не виконано.\nНе вдалося обробити таблицю Zvdb_25.dbf."));
}

TEST_F(EstimateRegisterTest, EachDialogGetsItsListOfEconomicCodes)
{
    chooseAllocationsAndLoad();
    // The demo classifier: 2000 ... 9000 with groups, 2111, 2120, 2210 ...
    const EstimateRegister::RowOpening annualRow = estimates.prepareAnnualRow();
    // An opening converts to bool: true means that the dialog may be shown, with its form and edit
    // mode filled in.
    ASSERT_TRUE(annualRow);
    EXPECT_EQ(annualRow.form, EstimateRegister::RowForm::Estimate);
    EXPECT_EQ(annualRow.editMode, EditMode::Add);
    // Kept as a copy, because the next prepare call refills the shared list.
    QStringList annual = codes();
    EXPECT_TRUE(annual.contains(QStringLiteral("2111")));
    EXPECT_TRUE(annual.contains(QStringLiteral("2800")));
    EXPECT_TRUE(annual.contains(QStringLiteral("9000")));
    // Group codes are left out while their members stay: 2110 is missing but 2111 is offered.
    for (const char* excluded : {"2110", "2270", "2280", "2000", "3100"})
        EXPECT_FALSE(annual.contains(QLatin1String(excluded))) << excluded;

    const EstimateRegister::RowOpening monthlyRow = estimates.prepareMonthlyRow();
    ASSERT_TRUE(monthlyRow);
    EXPECT_EQ(monthlyRow.form, EstimateRegister::RowForm::Plan);
    EXPECT_EQ(monthlyRow.editMode, EditMode::Add);
    // The monthly plan works the other way round in part: it offers the group 2110 and not 2111.
    // The comparison is exact, so order and number count too.
    EXPECT_EQ(codes(), (QStringList{QStringLiteral("2110"), QStringLiteral("2120"), QStringLiteral("2270"),
                                    QStringLiteral("2282")}));

    // A change by the row code: the annual dialog for 10, the plan for 11.
    rowOf(104512, 2111, 10);
    const EstimateRegister::RowOpening change = estimates.prepareChange();
    EXPECT_EQ(change.form, EstimateRegister::RowForm::Estimate);
    EXPECT_EQ(change.editMode, EditMode::Change);
    // Changing an annual row offers the same codes as adding one.
    EXPECT_EQ(codes(), annual);
    rowOf(104512, 2110, 11);
    EXPECT_EQ(estimates.prepareChange().form, EstimateRegister::RowForm::Plan);
    EXPECT_EQ(codes().size(), 4);
    // No dialog serves a row code of 99. It is put into the buffer only, and the stored record
    // keeps its 11.
    edit(rows().currentRow(), {{QStringLiteral("SK"), 99}});
    EXPECT_EQ(estimates.prepareChange().form, EstimateRegister::RowForm::None);

    // Kinds 2 and 3 carry their lending codes (none in the demo classifier);
    // closing brings the whole classifier back.
    estimates.setKindText(QStringLiteral("2 - надання кредитів"));
    // No dialog was prepared since the switch, so the choice of the kind itself has refilled the
    // list.
    EXPECT_TRUE(codes().isEmpty());
    estimates.restoreCodeList();
    // 2000 and 2110 were left out of the annual list above; having them back shows that the whole
    // classifier is there and not one dialog's selection.
    for (const char* code : {"2000", "2110", "2111", "2800", "9000"})
        EXPECT_TRUE(codes().contains(QLatin1String(code))) << code;
    EXPECT_TRUE(sink.texts().isEmpty());
}

TEST_F(EstimateRegisterTest, AMissingClassifierIsNamedAndTheDialogStillOpens)
{
    chooseAllocationsAndLoad();
    // Removed after the load, so the rows are in place and only the code lists are affected.
    ASSERT_TRUE(QFile::remove(demo.ndi(QStringLiteral("Klstt.dbf"))));
    const QString klstt = QStringLiteral("Файл Klstt.dbf не знайдено!\nПеревірте його існування в папці ...\\NDI");
    // The missing file costs the dialog its list but does not stop it: the opening is still true.
    EXPECT_TRUE(estimates.prepareMonthlyRow());
    EXPECT_EQ(sink.takeTexts(), QStringList{klstt});
    rowOf(104512, 2111, 10);
    EXPECT_EQ(estimates.prepareChange().form, EstimateRegister::RowForm::Estimate);
    EXPECT_EQ(sink.takeTexts(), QStringList{klstt});
    estimates.restoreCodeList();
    // The same message comes a third time, so the file is looked for on every call and its absence
    // is not remembered.
    EXPECT_EQ(sink.takeTexts(), QStringList{klstt});
}

TEST_F(EstimateRegisterTest, AChangeUpdatesTheRowItWasLoadedFromAndNoOther)
{
    // A second row with the same five codes under another department, as an
    // import can add one.
    testsupport::addRow(QStringLiteral("Zvdb_25.dbf"), {{QStringLiteral("BUDGET"), QStringLiteral("9900000000")},
                                                        {QStringLiteral("KVK"), 230},
                                                        {QStringLiteral("KPOL"), 104512},
                                                        {QStringLiteral("UOR"), 11},
                                                        {QStringLiteral("KPK"), 2301040},
                                                        {QStringLiteral("KFK"), 0},
                                                        {QStringLiteral("KEKV"), 2210},
                                                        {QStringLiteral("SK"), 10},
                                                        {QStringLiteral("SUTVG"), 700.0}});
    chooseAllocationsAndLoad();
    const int row = rowOf(104512, 2210, 10);
    // The key is taken before the edit because it must describe the stored row: after the edit
    // KEKV would be 2240, while the file still holds 2210.
    const EstimateRowKey oldKey = EstimateRowKeyOf(rows(), row);
    // The dialog changes the code and sums; BUDGET and KVK of the buffer
    // differ from the stored row's but are not written.
    edit(row, {{QStringLiteral("KEKV"), 2240},
               {QStringLiteral("SUTVG"), 50000.25},
               {QStringLiteral("VOR"), QVariant()},
               {QStringLiteral("BUDGET"), QStringLiteral("1051000000")},
               {QStringLiteral("KVK"), 6}});
    ASSERT_TRUE(estimates.saveRow(rows(), EditMode::Change, oldKey));
    EXPECT_TRUE(sink.texts().isEmpty());  // no message for a change

    const QStringList after = stored({QStringLiteral("BUDGET"), QStringLiteral("KVK"), QStringLiteral("UOR"),
                                      QStringLiteral("VOR"), QStringLiteral("KEKV"), QStringLiteral("SUTVG")});
    // Six demo records and the one added above; a change must not append another.
    ASSERT_EQ(after.size(), 7);
    // Record 2 has the new code and sum, and the emptied VOR is stored as 0. BUDGET and KVK keep
    // 9900000000 and 230, although the buffer held 1051000000 and 6.
    EXPECT_EQ(after[2], QStringLiteral(" 9900000000|230|10|0|2240|50000.25"));
    // The added record has the same five codes but UOR 11 and stays whole, so the codes alone did
    // not pick the row to update.
    EXPECT_EQ(after[6], QStringLiteral(" 9900000000|230|11||2210|700.0"));
}

TEST_F(EstimateRegisterTest, AnAddStoresTheThirtySixColumnsAndTheNewRecord)
{
    chooseAllocationsAndLoad();
    rows().append();
    // The ten columns that come before the sums; the loop below fills the rest.
    QVariantMap values{{QStringLiteral("BUDGET"), QStringLiteral("9900000000")},
                       {QStringLiteral("SRK"), 3},
                       {QStringLiteral("KVK"), 230},
                       {QStringLiteral("KPOL"), 104514},
                       {QStringLiteral("UOR"), 10},
                       {QStringLiteral("VOR"), 1},
                       {QStringLiteral("KPK"), 2301070},
                       {QStringLiteral("KFK"), 0},
                       {QStringLiteral("KEKV"), 2250},
                       {QStringLiteral("SK"), 10}};
    int n = 1;
    // Sums start at index 10 and get 1.25, 2.25 and so on, up to 26.25 for the last of the 26. Two
    // sums written to each other's columns would therefore show.
    for (const QString& column : EstimateRowColumns().mid(10))
        values.insert(column, n++ + 0.25);  // every sum its own value
    for (auto it = values.begin(); it != values.end(); ++it)
        rows().setFieldValue(it.key(), it.value());
    rows().post();
    // An added row has no stored record yet, so an empty key is passed.
    ASSERT_TRUE(estimates.saveRow(rows(), EditMode::Add, EstimateRowKey{}));
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Запис внесено в базу кошторисів !")});

    const QStringList after = stored(EstimateRowColumns());
    ASSERT_EQ(after.size(), 7);
    QStringList expected;
    // Builds the text the records are read back as: BUDGET as it stands, columns starting with S
    // as decimals except SRK and SK, and the others as whole numbers.
    for (const QString& column : EstimateRowColumns())
        expected << (column == QLatin1String("BUDGET") ? values.value(column).toString()
                     : column.startsWith(QLatin1Char('S')) && column != QLatin1String("SRK")
                             && column != QLatin1String("SK")
                         ? QString::number(values.value(column).toDouble())
                         : QString::number(values.value(column).toInt()));
    EXPECT_EQ(after[6], QLatin1Char(' ') + expected.join(QLatin1Char('|')));
    // Records count from zero, so the seventh is 6. The save writes this number back into the
    // buffer, and the change below relies on it.
    EXPECT_EQ(rows().value(rows().currentRow(), u"RECNO").toInt(), 6);

    // The new row can be changed at once: it is named by its new record.
    const EstimateRowKey key = EstimateRowKeyOf(rows(), rows().currentRow());
    edit(rows().currentRow(), {{QStringLiteral("SUTVG"), 9.0}});
    ASSERT_TRUE(estimates.saveRow(rows(), EditMode::Change, key));
    EXPECT_EQ(stored({QStringLiteral("SUTVG")}).value(6), QStringLiteral(" 9.0"));

    // And deleted: the row's columns no dialog writes are compared as the
    // table stored them.
    sink.answers = {Answer::Yes};
    estimates.deleteCurrent();
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('|').toStdString();
    // The record stays in the file with the mark "*" and its KVK set to 0.
    EXPECT_EQ(stored({QStringLiteral("KVK")}).value(6), QStringLiteral("*0"));
}

TEST_F(EstimateRegisterTest, AFailedSaveIsShownAndStoresNothing)
{
    chooseAllocationsAndLoad();
    // A dialog writes its row, saves it and takes it back when the save fails.
    auto save = [this](EditMode mode, const EstimateRowKey& key, const QVariantMap& values) {
        // Made before the buffer is touched, so that rollback can bring back the row as it was, or
        // take an appended row away.
        BufferRowSave written(rows());
        if (mode == EditMode::Add)
            written.append();
        else
            written.edit();
        for (auto it = values.begin(); it != values.end(); ++it)
            rows().setFieldValue(it.key(), it.value());
        written.post();
        // The result decides what happens to the buffer: a failed save must not leave values there
        // that the file lacks.
        const bool saved = estimates.saveRow(rows(), mode, key);
        if (!saved)
            written.rollback();
        return saved;
    };

    // The stored row was changed by someone else after the load.
    dm().ADOConnection2.execute(QStringLiteral("UPDATE \"Zvdb_25.dbf\" SET KEKV = 2250 WHERE KEKV = 2240"));
    // The buffer still holds 2240 from the load, while the file already has 2250.
    const int row = rowOf(104513, 2240, 10);
    // The key is built as an argument, before save edits the row. It asks for KEKV 2240 in a
    // record that now holds 2250, so the change is refused.
    EXPECT_FALSE(save(EditMode::Change, EstimateRowKeyOf(rows(), row), {{QStringLiteral("SUTVG"), 1.0}}));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(
        sink.takeTexts().value(0),
        QStringLiteral("Рядок кошторису (КПОЛ 104513, КПК 2301070, КФК 0, КЕКВ 2240, вид розпису 10) не знайдено "
                       "в файлі Zvdb_25.dbf.\nЙого змінено або вилучено після завантаження; завантажте дані ще раз."));
    // The sum is back at its loaded value and not the 1.0 just typed.
    EXPECT_EQ(rows().value(row, u"SUTVG").toDouble(), 96000.0);
    // The other user's 2250 survives, and the refused sum did not reach record 3.
    EXPECT_EQ(stored({QStringLiteral("KEKV"), QStringLiteral("SUTVG")}).value(3), QStringLiteral(" 2250|96000.0"));

    // A value too wide for its field: nothing of the row is stored.
    const QByteArray before = testsupport::readFile(file(QStringLiteral("Zvdb_25.dbf")));
    EXPECT_FALSE(
        save(EditMode::Add, EstimateRowKey{},
             {{QStringLiteral("KPOL"), 104512}, {QStringLiteral("SK"), 10}, {QStringLiteral("KPK"), 123456789}}));
    // Only the start is compared; the lines after it carry the details of the failure.
    EXPECT_TRUE(
        sink.takeTexts().value(0).startsWith(QStringLiteral("Запис не збережено в базі кошторисів (Zvdb_25.dbf):\n")));
    // The appended row was taken back, which leaves the six loaded ones.
    EXPECT_EQ(rows().rowCount(), 6);

    // A read-only table: a change is refused and the file stays as it was.
    ASSERT_TRUE(QFile::setPermissions(file(QStringLiteral("Zvdb_25.dbf")), QFileDevice::ReadOwner));
    // File permissions are checked when a file is opened, so a connection that already holds the
    // table open could still write. Reconnecting makes it open the table anew.
    dm().ADOConnection2.reconnect();
    const int first = rowOf(104512, 2111, 10);
    EXPECT_FALSE(save(EditMode::Change, EstimateRowKeyOf(rows(), first), {{QStringLiteral("SUTVG"), 5.0}}));
    EXPECT_TRUE(
        sink.takeTexts().value(0).startsWith(QStringLiteral("Запис не збережено в базі кошторисів (Zvdb_25.dbf):\n")));
    EXPECT_EQ(rows().value(first, u"SUTVG").toDouble(), 1200000.0);
    // Covers both failures since the bytes were read: the value that did not fit and the refused
    // change.
    EXPECT_EQ(testsupport::readFile(file(QStringLiteral("Zvdb_25.dbf"))), before);

    // Any other mode writes nothing.
    EXPECT_TRUE(estimates.saveRow(rows(), EditMode::Clone, EstimateRowKey{}));
    // The call returns true without a message, so a caller cannot tell from the result that
    // nothing was written.
    EXPECT_TRUE(sink.texts().isEmpty());
}

TEST_F(EstimateRegisterTest, DeleteAsksThenMarksTheOneRowItWasLoadedFrom)
{
    testsupport::addRow(QStringLiteral("Zvdb_25.dbf"), {{QStringLiteral("KVK"), 230},
                                                        {QStringLiteral("KPOL"), 104512},
                                                        {QStringLiteral("UOR"), 11},
                                                        {QStringLiteral("KPK"), 2301040},
                                                        {QStringLiteral("KFK"), 0},
                                                        {QStringLiteral("KEKV"), 2210},
                                                        {QStringLiteral("SK"), 10}});
    chooseAllocationsAndLoad();
    // Two records share these codes; the row found here is the one loaded from record 2, as the
    // checks on the file show.
    const int row = rowOf(104512, 2210, 10);

    estimates.deleteCurrent();  // "No"
    EXPECT_EQ(sink.questions,
              QStringList{QStringLiteral("Ви бажаєте вилучити запис\n з бази кошторису та плану асигнувань ?")});
    // After "No" the buffer row is untouched and can be deleted by the next call.
    EXPECT_EQ(rows().value(row, u"KVK").toInt(), 230);

    sink.answers = {Answer::Yes};
    estimates.deleteCurrent();
    // KVK 0 in the buffer is the sign of a deleted row, and the last part of this test relies on
    // it.
    EXPECT_EQ(rows().value(row, u"KVK").toInt(), 0);
    EXPECT_EQ(rows().rowCount(), 7);  // it stays in the grid until the next load
    const QStringList after = stored({QStringLiteral("KVK"), QStringLiteral("UOR"), QStringLiteral("KEKV")});
    // Record 2 is marked, while record 6 with the same codes but UOR 11 is left alone.
    EXPECT_EQ(after[2], QStringLiteral("*0|10|2210"));  // KVK 0 and the mark together
    EXPECT_EQ(after[6], QStringLiteral(" 230|11|2210"));

    // A row with KVK 0 is not deleted again: no question.
    sink.answers = {Answer::Yes};
    estimates.deleteCurrent();
    // Still two, the "No" and the "Yes" above: the third call ended before asking, although an
    // answer was waiting.
    EXPECT_EQ(sink.questions.size(), 2);
    EXPECT_TRUE(sink.texts().isEmpty());
}

TEST_F(EstimateRegisterTest, AFailedDeleteIsShownAndTheRowKeepsItsKvk)
{
    chooseAllocationsAndLoad();
    ASSERT_TRUE(QFile::setPermissions(file(QStringLiteral("Zvdb_25.dbf")), QFileDevice::ReadOwner));
    // Makes the connection open the table again under the new permissions, so that the write is
    // really refused.
    dm().ADOConnection2.reconnect();
    const QByteArray before = testsupport::readFile(file(QStringLiteral("Zvdb_25.dbf")));
    const int row = rowOf(104513, 2240, 10);
    sink.answers = {Answer::Yes};
    estimates.deleteCurrent();
    EXPECT_TRUE(
        sink.takeTexts().value(0).startsWith(QStringLiteral("Запис не вилучено з бази кошторисів (Zvdb_25.dbf):\n")));
    // Had KVK become 0 here, the row would look deleted, and the second attempt below would end
    // without a question.
    EXPECT_EQ(rows().value(row, u"KVK").toInt(), 230);
    EXPECT_EQ(testsupport::readFile(file(QStringLiteral("Zvdb_25.dbf"))), before);

    // A row deleted since the load is reported, not deleted twice.
    ASSERT_TRUE(QFile::setPermissions(file(QStringLiteral("Zvdb_25.dbf")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    dm().ADOConnection2.reconnect();
    // Deletes the record past the register, as another user would, so the buffer row still looks
    // alive.
    dm().ADOConnection2.execute(QStringLiteral("DELETE FROM \"Zvdb_25.dbf\" WHERE KEKV = 2240"));
    sink.answers = {Answer::Yes};
    estimates.deleteCurrent();
    // The message starts as the one for a changed row does: the record can no longer be found
    // under the key from the load.
    EXPECT_TRUE(sink.takeTexts().value(0).startsWith(QStringLiteral("Рядок кошторису (КПОЛ 104513")));
    EXPECT_EQ(rows().value(row, u"KVK").toInt(), 230);
}

}  // namespace
