// The logic of both change registers over the demo database and its changes
// of 2025: the kind switch with the tables it creates, the certificate list,
// the load, the dialogs' preparation, the deletion per tab and the save
// routine of the change row dialogs, and the codes of the grid.
#include "ChangesFixture.h"

#include "changes/ChangeGrid.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "core/registers/StoredRows.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"
#include "reference/RowCodes.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

using Tab = ChangeRegister::Tab;
using testsupport::RecordingProgress;

// The kind is read from the start of the text. A further test shows that an unknown digit, an
// empty text, a letter or a blank before the digit names no kind.
const QString kAllocations = QStringLiteral("1 - асигнування");
const QString kLoansGiven = QStringLiteral("2 - надання кредитів");
const QStringList kKey = {"NR", "NOM", "KPOL", "KEKV", "SK", "KVK"};

// The two registers, the demo database and the message sink come from the base fixture. The
// helpers here look past the registers, at the table files on disk and at the code list the
// dialogs choose from.
class ChangeRegisterTest : public ChangesTest {
protected:
    bool exists(const QString& name) const { return tablefiles::find(demo.path(), name).has_value(); }
    // Takes the whole file, header included, so equality with a template means an unaltered copy
    // of it.
    QByteArray bytes(const QString& name) const { return testsupport::readFile(demo.file(name)); }
    // Reads the KEKV column of dxMemR_ZPK in row order, so a comparison with a list checks the
    // order of the codes too. Both registers load this one buffer, so the last preparation or kind
    // switch decides what it holds.
    QStringList codes() const
    {
        QStringList out;
        for (int r = 0; r < dm().dxMemR_ZPK.rowCount(); ++r)
            out << dm().dxMemR_ZPK.value(r, u"KEKV").toString();
        return out;
    }
};

TEST_F(ChangeRegisterTest, EachRegisterMakesTheTablesOfAKindFromTheirTemplatesTheFirstTimeItIsChosen)
{
    // The codes go in before the kind is chosen, because that choice also loads the code list.
    // 4310 is the counterexample: it is stored like 4111 and 4210 but must be missing from the
    // list for loans given.
    for (int code : {4111, 4210, 4310})
        dm().ADOConnection1.execute(QStringLiteral("INSERT INTO \"KLstt.dbf\" (KEKV, NAMEK) VALUES (:k, 'x')"),
                                    {{QStringLiteral("k"), code}});
    // The tables must be absent at the start, or their presence later would not prove that the
    // kind switch made them.
    for (const char* name : {"Zmink_25.dbf", "Zmglk_25.dbf", "Dvdrk_25.dbf", "Dvdmk_25.dbf"})
        ASSERT_FALSE(exists(QString::fromLatin1(name))) << name;

    // Choosing the kind is the only step needed: no load is called before the year tables are
    // compared with their templates.
    ministry.setKindText(kLoansGiven);
    EXPECT_EQ(ministry.yearTableName(), QStringLiteral("Zmink_25.dbf"));
    EXPECT_EQ(bytes(QStringLiteral("Zmink_25.dbf")), bytes(QStringLiteral("Zmin.Dbf")));
    EXPECT_EQ(bytes(QStringLiteral("Dvdrk_25.dbf")), bytes(QStringLiteral("Zdvdr.Dbf")));
    EXPECT_EQ(bytes(QStringLiteral("Dvdmk_25.dbf")), bytes(QStringLiteral("Zdvdm.Dbf")));
    EXPECT_FALSE(exists(QStringLiteral("Zmglk_25.dbf")));  // the other register's family waits for it

    manager.setKindText(kLoansGiven);
    EXPECT_EQ(manager.yearTableName(), QStringLiteral("Zmglk_25.dbf"));
    EXPECT_EQ(bytes(QStringLiteral("Zmglk_25.dbf")), bytes(QStringLiteral("Zmin.Dbf")));

    // A table with rows is left as it is when the kind is chosen again.
    addChangeRow(QStringLiteral("Zmink_25.dbf"), {{"SK", 20}, {"KEKV", 4111}});
    // The bytes are kept after the row went in. Another copy of the template would drop that row
    // and change them. The detour over allocations makes the second choice a real change of kind.
    const QByteArray filled = bytes(QStringLiteral("Zmink_25.dbf"));
    ministry.setKindText(kAllocations);
    ministry.setKindText(kLoansGiven);
    EXPECT_EQ(bytes(QStringLiteral("Zmink_25.dbf")), filled);
    // Kind 2 offers the codes of loans given.
    EXPECT_EQ(codes(), (QStringList{"4111", "4210"}));
}

TEST_F(ChangeRegisterTest, TheOtherReceiptsTablesComeWithAnIndividualEstimateOfAllocations)
{
    // The table pair is made only if both conditions hold. The first case meets both, and each of
    // the others breaks just one, so neither condition can be dropped unnoticed.
    struct Case {
        const char* vrosp;
        const char* kind;
        bool made;
    };
    const Case cases[] = {{"інд.", "1 - асигнування", true},
                          {"звед.", "1 - асигнування", false},
                          {"інд.", "2 - надання кредитів", false}};
    for (const Case& c : cases) {
        // Both files go before each case, since those made in the first case would otherwise still
        // be there when a later case expects none.
        for (const char* name : {"Zmnvf_25.dbf", "Zmnvg_25.dbf"})
            QFile::remove(demo.file(QString::fromLatin1(name)));
        // The setting has to stand before the kind is chosen, because the tables are made during
        // that call.
        WritableProgram().Vrosp = QString::fromUtf8(c.vrosp);
        ministry.setKindText(QString::fromUtf8(c.kind));
        manager.setKindText(QString::fromUtf8(c.kind));
        EXPECT_EQ(exists(QStringLiteral("Zmnvf_25.dbf")), c.made) << c.vrosp << c.kind;
        EXPECT_EQ(exists(QStringLiteral("Zmnvg_25.dbf")), c.made) << c.vrosp << c.kind;
        if (c.made) {
            EXPECT_EQ(bytes(QStringLiteral("Zmnvf_25.dbf")), bytes(QStringLiteral("Zzminf.Dbf")));
        }
    }
}

TEST_F(ChangeRegisterTest, AKindTextThatNamesNoKindBuildsNoTableName)
{
    // Rows are loaded first so that the empty buffer checked below is the work of the kind switch
    // and not just its starting state.
    ministry.setKindText(kAllocations);
    ASSERT_TRUE(ministry.load(ChangeRegister::allCertificates()));
    // The folder is listed once before the loop and compared after it, so a file made for any of
    // the refused texts would show up.
    const QStringList before = QDir(demo.path()).entryList(QDir::Files);
    for (const char* text : {"4 - інше", "", " 1", "х"}) {
        ministry.setKindText(QString::fromUtf8(text));
        EXPECT_FALSE(ministry.scheduleKind()) << text;
        EXPECT_TRUE(ministry.yearTableName().isEmpty()) << text;
        EXPECT_EQ(ministry.certificateItems(), QStringList{"ВСІ довідки"}) << text;
        EXPECT_EQ(ministry.dxMemZminv_gg.rowCount(), 0) << text;
        EXPECT_FALSE(ministry.load(ChangeRegister::allCertificates())) << text;
        EXPECT_EQ(ministry.prepareAnnualRow().form, ChangeRegister::RowForm::None) << text;
        EXPECT_EQ(ministry.prepareMonthlyRow().form, ChangeRegister::RowForm::None) << text;
        // One refusal each from the load, the annual row and the monthly row makes three equal
        // messages. Taking the texts also empties the sink, so each pass counts only its own.
        EXPECT_EQ(sink.takeTexts(), QStringList(3, QStringLiteral("Потрібно задати параметри відбору!"))) << text;
    }
    EXPECT_EQ(QDir(demo.path()).entryList(QDir::Files), before);
}

TEST_F(ChangeRegisterTest, TheCertificateListNamesEachCertificateOnceAndOnlyOfItsOwnRegister)
{
    ministry.setKindText(kAllocations);
    // "12" stands in both certificate tables and among the change rows.
    EXPECT_EQ(ministry.certificateItems(), (QStringList{"ВСІ довідки", "12", "15"}));
    EXPECT_TRUE(exists(QStringLiteral("DvdTmp.Dbf")));
    // A certificate on the monthly schedule alone is listed before any change row refers to it.
    testsupport::addRow(QStringLiteral("Dvdmv_25.dbf"),
                        {{"NMIN", QStringLiteral("20")}, {"DTSP", QDate(2025, 6, 1)}, {"SK", 12}, {"KVK", 230}});
    // The row was written straight into the table, past the register, so the list has to be
    // rebuilt before it can name "20".
    ministry.rebuildCertificateList();
    EXPECT_EQ(ministry.certificateItems(), (QStringList{"ВСІ довідки", "12", "15", "20"}));

    manager.setKindText(kAllocations);
    EXPECT_EQ(manager.certificateItems(), (QStringList{"ВСІ довідки", "Г-3"}));
    // A kind without any certificate.
    ministry.setKindText(kLoansGiven);
    // The entry for all certificates does not come from the tables, so it remains when they hold
    // none.
    EXPECT_EQ(ministry.certificateItems(), QStringList{"ВСІ довідки"});
}

TEST_F(ChangeRegisterTest, LoadReadsOneCertificateOrAllIntoTheBuffersWithTheirRecords)
{
    // The recorder has to be alive before the first load. It is not handed to the register, yet it
    // receives the progress text.
    RecordingProgress progress;
    ministry.setKindText(kAllocations);
    // Blanks around the certificate number are dropped, unlike the blank before a kind text, which
    // makes that text name no kind.
    ASSERT_TRUE(ministry.load(QStringLiteral(" 12 ")));
    EXPECT_EQ(progress.lines, QStringList{"Завантажуються зміни кошторису та поміс. плану за довідками МФУ..."});
    EXPECT_FALSE(progress.visible);
    EXPECT_EQ(bufferRows(ministry.dxMemZminv_gg, {"NOM", "KEKV", "SK"}),
              (QStringList{"NOM=12|KEKV=2111|SK=10", "NOM=12|KEKV=2210|SK=10", "NOM=12|KEKV=2110|SK=11"}));
    EXPECT_EQ(ministry.dxMemDvdrv_gg.rowCount(), 2);
    EXPECT_EQ(ministry.dxMemDvdmv_gg.rowCount(), 1);
    EXPECT_FALSE(ministry.dxMemZminv_gg.value(0, StoredRows::recordField()).isNull());

    ASSERT_TRUE(ministry.load(ChangeRegister::allCertificates()));
    // The four change rows are the three of certificate 12 seen above and one of certificate 15.
    // The three annual certificate rows divide as two and one.
    EXPECT_EQ(ministry.dxMemZminv_gg.rowCount(), 4);
    EXPECT_EQ(ministry.dxMemDvdrv_gg.rowCount(), 3);
    // The selector takes typed text with its wildcards.
    ASSERT_TRUE(ministry.load(QStringLiteral("1_")));
    // The underscore stands for exactly one character, so "1_" matches both 12 and 15 and brings
    // the same four rows as the entry for all certificates.
    EXPECT_EQ(ministry.dxMemZminv_gg.rowCount(), 4);

    // A new kind empties every buffer until the next load.
    ministry.setKindText(kLoansGiven);
    EXPECT_EQ(ministry.dxMemZminv_gg.rowCount(), 0);
    EXPECT_EQ(ministry.dxMemDvdrv_gg.rowCount(), 0);

    manager.setKindText(kAllocations);
    ASSERT_TRUE(manager.load(ChangeRegister::allCertificates()));
    // Several loads have run by now, yet only one line is expected: the recorder holds the text of
    // the latest load, not a running log.
    EXPECT_EQ(progress.lines, QStringList{"Завантажуються зміни кошторису та поміс. плану за довідками ГРК..."});
    EXPECT_EQ(bufferRows(manager.dxMemZminv_gg, {"NOM", "KPOL"}), QStringList{"NOM=Г-3|KPOL=104514"});
}

TEST_F(ChangeRegisterTest, AnUnreadableYearTableIsReportedOnLoad)
{
    ministry.setKindText(kAllocations);
    // The file is spoiled only after the kind was chosen, so the failure met is that of the load.
    // Eleven bytes are fewer than the 32 a DBF header starts with, hence the words about a cut
    // header in the message.
    testsupport::writeFile(demo.file(QStringLiteral("Zminv_25.dbf")), QByteArray("not a table"));
    // The file was replaced beneath the connection, so it is reopened to make the load meet the
    // new bytes.
    dm().ADOConnection2.reconnect();
    EXPECT_FALSE(ministry.load(ChangeRegister::allCertificates()));
    // The load's words, then what was found in the file, in one box.
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Неможливо загрузити файл \nпомилкова структура\nФайл ")
                                            + demo.file(QStringLiteral("Zminv_25.dbf"))
                                            + QStringLiteral(" пошкоджено: заголовок обрізано")});
}

TEST_F(ChangeRegisterTest, TheDialogsGetTheirModeAndTheirCodes)
{
    struct Case {
        int sk;
        ChangeRegister::RowForm form;
        const char* firstCode;  // of the list loaded, or empty when the list stays
    };
    using F = ChangeRegister::RowForm;
    // SK alone picks the dialog here: 10, 20 and 21 open the annual one, 11, 12, 22 and 25 the
    // monthly one, and 30 none. Only 10, 11 and 12 load a code list of their own; for the others
    // the list present before must stay.
    const Case cases[] = {{10, F::Annual, "2111"},  {20, F::Annual, ""},      {21, F::Annual, ""},
                          {11, F::Monthly, "2110"}, {12, F::Monthly, "2110"}, {22, F::Monthly, ""},
                          {25, F::Monthly, ""},     {30, F::None, ""}};
    ministry.setKindText(kAllocations);
    for (const Case& c : cases) {
        // Each case gets a certificate number of its own, such as "SK10", so the load brings only
        // the row just added and that row is the current one.
        addChangeRow(QStringLiteral("Zminv_25.dbf"), {{"NOM", QStringLiteral("SK%1").arg(c.sk)}, {"SK", c.sk}});
        ASSERT_TRUE(ministry.load(QStringLiteral("SK%1").arg(c.sk)));
        LoadEconomicCodes(dm().qrSelKekvCr, dm().dxMemR_ZPK);  // a list no dialog asks for: empty here
        const ChangeRegister::RowOpening opening = ministry.prepareChange();
        EXPECT_EQ(opening.form, c.form) << c.sk;
        EXPECT_EQ(opening.editMode, EditMode::Change);
        // On an empty list value(0) gives an empty string instead of failing. As the list was
        // emptied just before, an empty first code means that the preparation did not touch it.
        EXPECT_EQ(codes().value(0), QString::fromLatin1(c.firstCode)) << c.sk;
    }
    // Adding needs no current row to decide the form: the annual and the monthly preparation each
    // name their own. The annual list leaves out 2110, which heads the monthly one.
    const ChangeRegister::RowOpening ministryAdds = ministry.prepareAnnualRow();
    EXPECT_EQ(ministryAdds.form, F::Annual);
    EXPECT_EQ(ministryAdds.editMode, EditMode::Add);
    EXPECT_FALSE(codes().contains(QStringLiteral("2110")));
    EXPECT_TRUE(codes().contains(QStringLiteral("2800")));
    EXPECT_EQ(ministry.prepareMonthlyRow().form, F::Monthly);
    EXPECT_EQ(codes(), (QStringList{"2110", "2120", "2270", "2282"}));  // the plan groups the demo codes hold

    manager.setKindText(kAllocations);
    const ChangeRegister::RowOpening managerAdds = manager.prepareAnnualRow();
    EXPECT_EQ(managerAdds.form, F::Annual);
    // The main manager's register opens the same annual form but in edit modes of its own, and the
    // save routine later tells an insertion from an update by these modes.
    EXPECT_EQ(managerAdds.editMode, EditMode::MainManagerAdd);
    ASSERT_TRUE(manager.load(ChangeRegister::allCertificates()));
    const ChangeRegister::RowOpening managerChanges = manager.prepareChange();
    EXPECT_EQ(managerChanges.form, F::Annual);
    EXPECT_EQ(managerChanges.editMode, EditMode::MainManagerChange);

    // The preparations narrow a list that is shared, so the full one has to be put back when a
    // dialog is done with it.
    manager.restoreCodeList();
    EXPECT_GT(codes().size(), 20);
}

TEST_F(ChangeRegisterTest, DeletionMarksAndRemovesTheOneStoredRowOfTheCurrentRow)
{
    // A row of another register number with the same codes stays untouched.
    addChangeRow(QStringLiteral("Zminv_25.dbf"), {{"NR", 7}, {"SUTVG", 1.0}});
    ministry.setKindText(kAllocations);
    ASSERT_TRUE(ministry.load(QStringLiteral("12")));
    // The deletion works on the current row of the buffer, so the cursor is placed first.
    rowWith(ministry.dxMemZminv_gg, {{"NR", 1}, {"KEKV", 2111}});

    // Answers are queued before the call that asks. After No both rows with code 2111 must still
    // be stored, number 1 and number 7.
    sink.answers = {Answer::No};
    ministry.deleteCurrent(Tab::ChangeRows);
    EXPECT_EQ(sink.questions,
              QStringList{"Ви бажаєте вилучити запис\nз бази змін річного кошторису та помісячного плану ?"});
    EXPECT_EQ(rowsOf(QStringLiteral("Zminv_25.dbf"), {"NR", "KEKV"}, QStringLiteral("WHERE KEKV = 2111")).size(), 2);

    sink.answers = {Answer::Yes};
    ministry.deleteCurrent(Tab::ChangeRows);
    EXPECT_EQ(ministry.dxMemZminv_gg.fieldValue(u"KVK").toInt(), 0);  // stays shown until the next load
    EXPECT_EQ(rowsOf(QStringLiteral("Zminv_25.dbf"), {"NR", "KEKV", "KVK"}, QStringLiteral("WHERE KEKV = 2111")),
              QStringList{"NR=7|KEKV=2111|KVK=230"});
    // The deleted record carries the mark and KVK 0.
    const QStringList records =
        testsupport::recordsOf(demo.path(), QStringLiteral("Zminv_25.dbf"), {"NR", "KEKV", "KVK"});
    // The star is the deletion flag of a DBF record. A query passes over such records, so the raw
    // records are read to see that the row was marked and its KVK set to 0, not just hidden.
    EXPECT_TRUE(records.contains(QStringLiteral("*1|2111|0"))) << records.join(u"; ").toStdString();

    // A row being deleted is not deleted again and asks nothing.
    sink.questions.clear();
    ministry.deleteCurrent(Tab::ChangeRows);
    EXPECT_TRUE(sink.questions.isEmpty());

    // The certificate tabs delete their own rows.
    sink.answers = {Answer::Yes, Answer::Yes};
    // Both deletions use up one queued answer each, and the questions were cleared above, so the
    // list compared below holds exactly these two.
    rowWith(ministry.dxMemDvdrv_gg, {{"KEKV", 2210}});
    ministry.deleteCurrent(Tab::AnnualCertificates);
    ministry.dxMemDvdmv_gg.first();
    ministry.deleteCurrent(Tab::MonthlyCertificates);
    EXPECT_EQ(
        sink.questions,
        (QStringList{"Ви бажаєте вилучити запис \nз бази змін кошторису та плану асигнувань за довідками Мінфіну ?",
                     "Ви бажаєте вилучити запис \nз бази довідок Мінфіну про зміни помісячного плану ?"}));
    // Of the three annual certificate rows only 12 with 2210, the current one, is gone. The row 12
    // with 2111 shares its number and must survive.
    EXPECT_EQ(rowsOf(QStringLiteral("Dvdrv_25.dbf"), {"NMIN", "KEKV"}),
              (QStringList{"NMIN=12|KEKV=2111", "NMIN=15|KEKV=2240"}));
    EXPECT_TRUE(rowsOf(QStringLiteral("Dvdmv_25.dbf"), {"NMIN"}).isEmpty());
}

TEST_F(ChangeRegisterTest, AFailedDeletionIsShownAndTheRowKeepsItsDepartmentalCode)
{
    manager.setKindText(kAllocations);
    ASSERT_TRUE(manager.load(ChangeRegister::allCertificates()));
    // The table is locked after the load, so reading succeeds and only the write of the deletion
    // fails.
    makeReadOnly(QStringLiteral("Zmglv_25.dbf"));
    sink.answers = {Answer::Yes};
    manager.deleteCurrent(Tab::ChangeRows);
    EXPECT_EQ(sink.questions,
              QStringList{
                  "Ви бажаєте вилучити запис\n з бази з бази змін кошторису та плану асигнувань за довідками ГРК ?"});
    const QStringList shown = sink.takeTexts();
    ASSERT_EQ(shown.size(), 1);
    // Only the beginning is compared, because the words after it tell the cause of the failure.
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Запис не вилучено з бази:\n"))) << shown[0].toStdString();
    // KVK becomes 0 in the buffer only for a row that was really deleted. After a failure buffer
    // and table must both still show 230, or the grid would present a stored row as removed.
    EXPECT_EQ(manager.dxMemZminv_gg.fieldValue(u"KVK").toInt(), 230);
    EXPECT_EQ(rowsOf(QStringLiteral("Zmglv_25.dbf"), {"KVK"}), QStringList{"KVK=230"});
}

TEST_F(ChangeRegisterTest, ARowChangedSinceTheLoadIsNeitherDeletedNorOverwritten)
{
    ministry.setKindText(kAllocations);
    ASSERT_TRUE(ministry.load(QStringLiteral("15")));
    // The update goes past the register, so the buffer still holds the old NR while the table has
    // 9. The key built from the buffer then finds no stored row.
    dm().ADOConnection2.execute(QStringLiteral("UPDATE \"Zminv_25.dbf\" SET NR = 9 WHERE NOM = '15'"));
    sink.answers = {Answer::Yes};
    ministry.deleteCurrent(Tab::ChangeRows);
    QStringList shown = sink.takeTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("не знайдено в файлі Zminv_25.dbf"))) << shown[0].toStdString();
    EXPECT_EQ(ministry.dxMemZminv_gg.fieldValue(u"KVK").toInt(), 230);

    // The key is taken before the edit, as the save expects it. It fails here only because its NR
    // is out of date, and the stored sum must stay 12000.00 instead of becoming 1.00.
    const ChangeRowKey old = ChangeRowKeyOf(ministry.dxMemZminv_gg, ministry.dxMemZminv_gg.currentRow());
    ministry.dxMemZminv_gg.edit();
    ministry.dxMemZminv_gg.setFieldValue(u"SUTVG", 1.0);
    ministry.dxMemZminv_gg.post();
    EXPECT_FALSE(ministry.saveRow(ministry.dxMemZminv_gg, EditMode::Change, old));
    shown = sink.takeTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Рядок змін (КПОЛ 104513"))) << shown[0].toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("Zminv_25.dbf"), {"NR", "SUTVG"}, QStringLiteral("WHERE NOM = '15'")),
              QStringList{"NR=9|SUTVG=12000.00"});
}

TEST_F(ChangeRegisterTest, TheSaveInsertsAllColumnsOrUpdatesTheRowFoundByItsOldKey)
{
    manager.setKindText(kAllocations);
    ASSERT_TRUE(manager.load(ChangeRegister::allCertificates()));
    MemTable& rows = manager.dxMemZminv_gg;

    // A new row: every column, its record back in the buffer, the message.
    rows.append();
    rows.setFieldValue(u"BUDGET", QStringLiteral("9900000000"));
    rows.setFieldValue(u"NR", 2);
    rows.setFieldValue(u"NOM", QStringLiteral("Г-4"));
    rows.setFieldValue(u"DAT", QDate(2025, 6, 1));
    rows.setFieldValue(u"KVK", 230);
    rows.setFieldValue(u"KPOL", 104512);
    rows.setFieldValue(u"UOR", 10);
    rows.setFieldValue(u"KPK", 2301040);
    rows.setFieldValue(u"KEKV", 2120);
    rows.setFieldValue(u"SK", 10);
    rows.setFieldValue(u"SUTVG", 10.5);
    rows.post();
    // An insertion has no earlier row to look for, so the old key is empty.
    ASSERT_TRUE(manager.saveRow(rows, EditMode::MainManagerAdd, {}));
    EXPECT_EQ(sink.takeTexts(), QStringList{"Запис внесено в базу змін кошторисів !"});
    EXPECT_FALSE(rows.fieldValue(StoredRows::recordField()).isNull());
    EXPECT_EQ(rowsOf(QStringLiteral("Zmglv_25.dbf"), {"NR", "NOM", "DAT", "KEKV", "SUTVG"},
                     QStringLiteral("WHERE NOM = 'Г-4'")),
              QStringList{"NR=2|NOM=Г-4|DAT=2025-06-01|KEKV=2120|SUTVG=10.50"});
    // The Ministry of Finance register's table is not touched.
    EXPECT_TRUE(rowsOf(QStringLiteral("Zminv_25.dbf"), {"NOM"}, QStringLiteral("WHERE NOM = 'Г-4'")).isEmpty());

    // A change of the certificate number: the row found by the old number
    // moves to the new one; BUDGET and KVK of the stored row stay.
    rowWith(rows, {{"NOM", QStringLiteral("Г-3")}});
    // The key must be taken before the number is changed. Built after the post it would hold Г-5,
    // which no stored row has, and the update would find nothing.
    const ChangeRowKey old = ChangeRowKeyOf(rows, rows.currentRow());
    rows.edit();
    rows.setFieldValue(u"NOM", QStringLiteral("Г-5"));
    rows.setFieldValue(u"BUDGET", QStringLiteral("1111111111"));
    rows.setFieldValue(u"KVK", 999);
    // An empty value is written as 0 to this numeric column, as the stored row below shows.
    rows.setFieldValue(u"VOR", QVariant());
    rows.post();
    ASSERT_TRUE(manager.saveRow(rows, EditMode::MainManagerChange, old));
    EXPECT_TRUE(sink.takeTexts().isEmpty());
    // The row is looked up by KPOL because its number has just changed; the row added above has
    // 104512 and stays out of the result. The 1111111111 and 999 set in the buffer must not reach
    // the table.
    EXPECT_EQ(rowsOf(QStringLiteral("Zmglv_25.dbf"), {"NOM", "BUDGET", "KVK", "VOR"},
                     QStringLiteral("WHERE KPOL = 104514")),
              QStringList{"NOM=Г-5|BUDGET=9900000000|KVK=230|VOR=0"});

    // Any other mode writes nothing.
    EXPECT_TRUE(manager.saveRow(rows, EditMode::Clone, old));
    EXPECT_TRUE(sink.takeTexts().isEmpty());
}

// A code is never grouped as a sum is: the network code of six digits, the
// departmental code and the manager's level show as stored in the grid of
// either family.
TEST_F(ChangeRegisterTest, CodesShowUngroupedInTheChangesGrid)
{
    // The first two values have more than three digits, so a format meant for sums would put a
    // blank into them, as in "1 230".
    const std::pair<const char*, qlonglong> codes[] = {{"KPOL", 104512}, {"KVK", 1230}, {"SRK", 1}};
    for (ChangeFamily family : {ChangeFamily::Ministry, ChangeFamily::MainManager}) {
        const QList<MemTableModel::Column> columns = ChangeGridColumns(family);
        for (const auto& [field, value] : codes) {
            // The field is captured by an initializer because a structured binding cannot be
            // captured by name in C++17.
            const auto column = std::find_if(columns.begin(), columns.end(), [field = field](const auto& c) {
                return c.field == QLatin1String(field);
            });
            // These two checks must stop the test: the end iterator may not be dereferenced, and a
            // column without a format has nothing to call.
            ASSERT_NE(column, columns.end()) << field;
            ASSERT_TRUE(bool(column->format)) << field;
            EXPECT_EQ(column->format(value), QString::number(value)) << field << " of family " << int(family);
        }
    }
}

TEST_F(ChangeRegisterTest, SumsShowAsTheSettingAsks)
{
    struct Case {
        const char* sumK;
        qint64 kopecks;
        const char* footer;
    };
    // A setting written by hand with a blank after it counts as the prints
    // count it.
    const Case cases[] = {{"коп.", 123450, "1 234.50"},
                          {"коп.", 100000, "1 000"},
                          {"грн.", 123450, "1 235"},
                          {"грн.", 100000, "1 000"},
                          {"коп. ", 123450, "1 234.50"}};
    for (const Case& c : cases) {
        // The setting is changed between calls without any reload, so the footer has to read it
        // each time it formats a sum.
        WritableProgram().SumK = QString::fromUtf8(c.sumK);
        EXPECT_EQ(ChangeRegister::footerText(Money::fromKopecks(c.kopecks)), QString::fromUtf8(c.footer)) << c.sumK;
        // A cell ignores the setting: the same 1234.50 shows as "1 235" in every case, even where
        // the footer shows kopecks.
        EXPECT_EQ(ChangeRegister::cellText(Money::fromKopecks(123450)), QStringLiteral("1 235"));
    }
    // Certificates in thousands show three decimals.
    EXPECT_EQ(ChangeRegister::thousandsText(1234.5), QStringLiteral("1 234.500"));
    // A value between minus one and zero keeps both its sign and the zero before the point.
    EXPECT_EQ(ChangeRegister::thousandsText(-0.25), QStringLiteral("-0.250"));
    // An empty value gives an empty text, so a missing sum is not shown as "0.000".
    EXPECT_EQ(ChangeRegister::thousandsText(QVariant()), QString());
}

}  // namespace
