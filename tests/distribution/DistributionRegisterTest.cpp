// The register's documents: opening, new numbers, the archive, renumbering,
// redating, marks, deletion, the signatories and the save of a new line.
#include "DistributionFixture.h"

#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "core/registers/StoredRows.h"
#include "datamodule/Tdm.h"
#include "db/MemTable.h"
#include "demodb/DemoCodes.h"
#include "distribution/DistributionLines.h"
#include "distribution/DistributionRegister.h"
#include "support/LockHolder.h"

#include <QFile>

#include <functional>


namespace {

const QString kVdd = QStringLiteral("Vdd.dbf");
const QString kArh = QStringLiteral("VddArh.dbf");

class DistributionRegisterTest : public DistributionTest {
protected:
    DistributionRegister reg{sources};
    MemTable& lines = reg.dxMemR_DR;
    const QDate today{2025, 4, 2};

    QStringList archiveCaptions() const
    {
        QStringList captions;
        for (const auto& item : reg.archiveList())
            captions << DistributionRegister::ArchiveCaption(item);
        return captions;
    }
};

TEST_F(DistributionRegisterTest, AnEmptyDistributionOpensWithNumberZeroAndTodayAndANewOneIsNumberOne)
{
    reg.open(today);
    EXPECT_EQ(reg.number(), 0);
    EXPECT_EQ(reg.date(), today);
    EXPECT_EQ(reg.rememberedDate(), today);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(reg.archiveList().isEmpty());
    EXPECT_FALSE(reg.headerEditable());

    ASSERT_TRUE(reg.startNew(today));
    EXPECT_EQ(reg.number(), 1);
    EXPECT_EQ(reg.rememberedNumber(), 1);
    EXPECT_EQ(reg.budget(), QStringLiteral("9900000000"));
    EXPECT_EQ(reg.kind(), DistributionKind::Allocation);
    EXPECT_TRUE(reg.headerEditable());
    EXPECT_TRUE(records(kArh, {QStringLiteral("NRGL")}).isEmpty());
    EXPECT_TRUE(sink.texts().isEmpty());
}

TEST_F(DistributionRegisterTest, OpeningShowsTheDocumentOfTheFirstLine)
{
    struct Case {
        int dk;
        DistributionKind kind;
    };
    const Case cases[] = {{0, DistributionKind::Allocation},
                          {30, DistributionKind::Transfer},
                          {7, DistributionKind::Credit}};
    for (const Case& c : cases) {
        emptyTable(kVdd);
        addLine(kVdd, {{QStringLiteral("DK"), c.dk}});
        addLine(kVdd, {{QStringLiteral("DK"), 0}, {QStringLiteral("KEKV"), 2210}});
        DistributionRegister opened(sources);
        MemTable& lines = opened.dxMemR_DR;
        opened.open(today);
        EXPECT_EQ(opened.kind(), c.kind) << c.dk;
        EXPECT_EQ(opened.number(), 3);
        EXPECT_EQ(opened.date(), documentDate);
        EXPECT_EQ(opened.account(), sourceAccount());
        EXPECT_EQ(opened.budget(), QStringLiteral("9900000000"));
        EXPECT_EQ(opened.fundText(), QStringLiteral("1-Загальний фонд"));
        EXPECT_EQ(lines.rowCount(), 2);
    }
    // The source account is known: its recipients of programme 2301070 and
    // fund 1 are loaded for the checks, and nothing is reported.
    QStringList kpol;
    for (int row = 0; row < dm().dxMemAccKr.rowCount(); ++row)
        kpol << dm().dxMemAccKr.value(row, u"KPOL").toString();
    EXPECT_EQ(kpol, QStringList({QStringLiteral("104513"), QStringLiteral("104514")}));
    // The districts and the network units of the own region 10.
    EXPECT_EQ(dm().dxMemR_Vor.rowCount(), 3);
    EXPECT_EQ(dm().dxMemR_FPO.rowCount(), 7);
    EXPECT_TRUE(sink.texts().isEmpty());
}

TEST_F(DistributionRegisterTest, AnUnknownSourceAccountIsReported)
{
    reg.open(today);
    reg.setAccount(QStringLiteral("35110000000001"));
    reg.accountChanged();
    EXPECT_EQ(sink.takeTexts(),
              QStringList(QStringLiteral("Рахунок 35110000000001 не внесено в довідник рахунків для розподілу!")));
    reg.setAccount(sourceAccount());
    reg.accountChanged();
    EXPECT_TRUE(sink.texts().isEmpty());
    EXPECT_EQ(reg.fundText(), QStringLiteral("1-Загальний фонд"));
}

TEST_F(DistributionRegisterTest, TheRecipientsOfTheSourceAccountIncludeThoseWithAnIban)
{
    // A recipient whose account at the servicing body is an IBAN, of the
    // source account's programme and fund, and one of another programme.
    const QString insert =
        QStringLiteral("INSERT INTO \"AccDisKr.dbf\" (SK, UOR, VOR, MFOP, ACCOUNT, NAZ, KPK, KPOL, KOKPO)"
                       " VALUES (1, 10, 2, 820172, :ACCOUNT, 'Лікарня', :KPK, :KPOL, '01993520')");
    dm().ADOConnection1.execute(insert, {{QStringLiteral("ACCOUNT"),
                                          ibanOf(QStringLiteral("820172"), QStringLiteral("0000035120000000017"))},
                                         {QStringLiteral("KPK"), 2301070},
                                         {QStringLiteral("KPOL"), 104515}});
    dm().ADOConnection1.execute(insert, {{QStringLiteral("ACCOUNT"),
                                          ibanOf(QStringLiteral("820172"), QStringLiteral("0000035120000000018"))},
                                         {QStringLiteral("KPK"), 2301040},
                                         {QStringLiteral("KPOL"), 104516}});
    reg.open(today);
    reg.setAccount(sourceAccount());
    reg.accountChanged();
    QStringList kpol;
    for (int row = 0; row < dm().dxMemAccKr.rowCount(); ++row)
        kpol << dm().dxMemAccKr.value(row, u"KPOL").toString();
    EXPECT_EQ(kpol, QStringList({QStringLiteral("104513"), QStringLiteral("104514"), QStringLiteral("104515")}));
}

TEST_F(DistributionRegisterTest, ANewDistributionArchivesTheCurrentOneAndFollowsTheLargestArchivedNumber)
{
    // The archive lists its documents in no order; the current one is №3.
    for (int number : {1, 5, 2})
        addLine(kArh, {{QStringLiteral("NRGL"), number}, {QStringLiteral("DAGL"), QDate(2025, 1, number)}});
    addLine(kVdd);
    addLine(kVdd, {{QStringLiteral("KEKV"), 2210}});
    reg.open(today);
    EXPECT_EQ(archiveCaptions(), QStringList({QStringLiteral("№1 від 01.01.2025"), QStringLiteral("№2 від 02.01.2025"),
                                              QStringLiteral("№5 від 05.01.2025")}));

    ASSERT_TRUE(reg.startNew(today));
    EXPECT_EQ(reg.number(), 6);
    EXPECT_EQ(reg.date(), today);
    EXPECT_EQ(reg.rememberedDate(), documentDate);  // the new document has no line yet
    EXPECT_TRUE(records(kVdd, {QStringLiteral("NRGL")}).isEmpty());
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(records(kArh, {QStringLiteral("NRGL"), QStringLiteral("KEKV")}),
              QStringList({QStringLiteral(" 1|2610"), QStringLiteral(" 5|2610"), QStringLiteral(" 2|2610"),
                           QStringLiteral(" 3|2610"), QStringLiteral(" 3|2210")}));
    EXPECT_EQ(archiveCaptions().size(), 4);

    // Without lines №6 leaves nothing in the archive and keeps its number;
    // with a line it is archived and the next one is №7.
    ASSERT_TRUE(reg.startNew(today));
    EXPECT_EQ(reg.number(), 6);
    EXPECT_EQ(records(kArh, {QStringLiteral("NRGL")}).size(), 5);
    addLine(kVdd, {{QStringLiteral("NRGL"), 6}});
    ASSERT_TRUE(reg.startNew(today));
    EXPECT_EQ(reg.number(), 7);
    EXPECT_EQ(records(kArh, {QStringLiteral("NRGL")}).size(), 6);
}

TEST_F(DistributionRegisterTest, ADocumentAlreadyArchivedIsNotArchivedAgain)
{
    addLine(kArh, {{QStringLiteral("NRGL"), 3}});
    addLine(kVdd);
    reg.open(today);
    ASSERT_TRUE(reg.startNew(today));
    EXPECT_EQ(reg.number(), 4);
    EXPECT_EQ(records(kArh, {QStringLiteral("NRGL")}), QStringList(QStringLiteral(" 3")));
}

TEST_F(DistributionRegisterTest, TheCurrentDistributionIsReplacedOnlyOnceItIsArchived)
{
    addLine(kVdd);
    addLine(kVdd, {{QStringLiteral("KEKV"), 2210}});
    reg.open(today);
    const QStringList current = records(kVdd, {QStringLiteral("NRGL"), QStringLiteral("KEKV")});
    const QString failed = QStringLiteral("Неможливо загрузити файл \nпомилкова структура");

    // Without the archive the current document stays as it is.
    ASSERT_TRUE(QFile::remove(demo.file(kArh)));
    EXPECT_FALSE(reg.startNew(today));
    EXPECT_EQ(sink.takeTexts(), QStringList(failed));
    EXPECT_EQ(records(kVdd, {QStringLiteral("NRGL"), QStringLiteral("KEKV")}), current);
    EXPECT_EQ(reg.number(), 3);
    EXPECT_EQ(lines.rowCount(), 2);

    // Without the template it is archived, and still not replaced; the
    // missing file is named.
    emptyTable(kArh);
    ASSERT_TRUE(QFile::remove(demo.file(QStringLiteral("Zvdd.Dbf"))));
    EXPECT_FALSE(reg.startNew(today));
    EXPECT_EQ(sink.takeTexts(), QStringList(QStringLiteral("Файл Zvdd.Dbf не знайдено!")));
    EXPECT_EQ(records(kVdd, {QStringLiteral("NRGL"), QStringLiteral("KEKV")}), current);
    EXPECT_EQ(records(kArh, {QStringLiteral("NRGL"), QStringLiteral("KEKV")}), current);
    EXPECT_EQ(reg.number(), 3);
    EXPECT_EQ(reg.rememberedNumber(), 3);
}

TEST_F(DistributionRegisterTest, AnUnreadableCurrentDistributionIsNeverReplacedArchivedOrRenumbered)
{
    // Three whole lines, then the damage: a header that counts thirteen,
    // one cut inside its field descriptors, one whose record length is not
    // that of its fields.
    const struct {
        const char* damage;
        std::function<void(QByteArray&)> apply;
    } cases[] = {
        {"a count past the data", [](QByteArray& bytes) { bytes[4] = char(13); }},
        {"a cut header", [](QByteArray& bytes) { bytes.truncate(100); }},
        {"a record length off its fields", [](QByteArray& bytes) { bytes[10] = char(bytes[10] + 1); }},
    };
    const QString failed = QStringLiteral("Неможливо загрузити файл \nпомилкова структура");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        emptyTable(kVdd);
        emptyTable(kArh);
        addLine(kArh, {{QStringLiteral("NRGL"), 1}});
        for (int kekv : {2610, 2210, 2240})
            addLine(kVdd, {{QStringLiteral("KEKV"), kekv}});
        QByteArray bytes = testsupport::readFile(demo.file(kVdd));
        c.apply(bytes);
        testsupport::writeFile(demo.file(kVdd), bytes);
        const QByteArray archive = testsupport::readFile(demo.file(kArh));

        DistributionRegister opened(sources);
        MemTable& lines = opened.dxMemR_DR;
        opened.open(today);
        QStringList shown = sink.takeTexts();
        // The failed start says what the user's own form says, then what
        // was found in the file; the refusals below name it again.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith(failed + QStringLiteral("\nФайл ") + demo.file(kVdd)
                                        + QStringLiteral(" пошкоджено: ")))
            << shown[0].toStdString();
        EXPECT_TRUE(opened.currentUnreadable());
        EXPECT_TRUE(lines.isEmpty());
        ASSERT_EQ(opened.archiveList().size(), 1);

        // Every command that would archive, replace, renumber, redate or add
        // lines says why it does not, and the files stay as they are.
        EXPECT_FALSE(opened.startNew(today));
        EXPECT_FALSE(opened.loadFromArchive(0));
        opened.setNumber(9);
        EXPECT_FALSE(opened.numberLeft());
        EXPECT_EQ(opened.number(), 0);
        opened.setDate(QDate(2025, 5, 1));
        opened.dateLeft();
        EXPECT_EQ(opened.date(), today);
        opened.setAccount(sourceAccount());
        EXPECT_EQ(opened.prepareNewLine(), DistributionEntryForm::None);
        shown = sink.takeTexts();
        EXPECT_EQ(shown.size(), 5);
        for (const QString& text : shown)
            EXPECT_TRUE(text.startsWith(failed + QStringLiteral("\n\n")) && text.contains(QLatin1String("Vdd.dbf")))
                << text.toStdString();
        EXPECT_EQ(testsupport::readFile(demo.file(kVdd)), bytes);
        EXPECT_EQ(testsupport::readFile(demo.file(kArh)), archive);
        EXPECT_FALSE(QFile::exists(demo.file(kVdd) + QStringLiteral(".new")));

        // Repaired by the service, the document loads again and the
        // commands work on it.
        emptyTable(kVdd);
        for (int kekv : {2610, 2210, 2240})
            addLine(kVdd, {{QStringLiteral("KEKV"), kekv}});
        EXPECT_TRUE(opened.load(today));
        EXPECT_FALSE(opened.currentUnreadable());
        EXPECT_EQ(lines.rowCount(), 3);
        ASSERT_TRUE(opened.loadFromArchive(0));
        EXPECT_EQ(records(kVdd, {QStringLiteral("NRGL"), QStringLiteral("KEKV")}),
                  QStringList(QStringLiteral(" 1|2610")));
        EXPECT_EQ(records(kArh, {QStringLiteral("NRGL")}).size(), 4);
        EXPECT_TRUE(sink.takeTexts().isEmpty());
    }
}

TEST_F(DistributionRegisterTest, AMissingCurrentDistributionIsMadeAnewFromTheTemplate)
{
    ASSERT_TRUE(QFile::remove(demo.file(kVdd)));
    reg.open(today);
    const QStringList shown = sink.takeTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("\n\nФайл Vdd.dbf не знайдено!"))) << shown[0].toStdString();
    EXPECT_FALSE(reg.currentUnreadable());
    ASSERT_TRUE(reg.startNew(today));
    EXPECT_EQ(testsupport::readFile(demo.file(kVdd)), testsupport::readFile(demo.file(QStringLiteral("Zvdd.Dbf"))));
    EXPECT_TRUE(sink.texts().isEmpty());
}

TEST_F(DistributionRegisterTest, RenumberingRefusesArchivedNumbersAndFirstArchivesTheOldNumber)
{
    for (int number : {1, 2, 5})
        addLine(kArh, {{QStringLiteral("NRGL"), number}});
    addLine(kVdd);
    addLine(kVdd, {{QStringLiteral("KEKV"), 2210}, {QStringLiteral("KVKD"), 3}});
    reg.open(today);

    reg.setNumber(0);
    EXPECT_FALSE(reg.numberLeft());
    EXPECT_EQ(sink.takeTexts(), QStringList(QStringLiteral("Відсутній номер розподілу !")));
    EXPECT_EQ(reg.number(), 3);

    reg.setNumber(2);
    EXPECT_FALSE(reg.numberLeft());
    EXPECT_EQ(sink.takeTexts(),
              QStringList(
                  QStringLiteral("Розподіл за № 2 існує в архівній базі розподілів! Введіть інший номер розподілу.")));
    EXPECT_EQ(reg.number(), 3);
    EXPECT_EQ(reg.rememberedNumber(), 3);
    // The old number went into the archive before the refusal.
    EXPECT_EQ(records(kArh, {QStringLiteral("NRGL")}).size(), 5);

    reg.setNumber(7);
    EXPECT_TRUE(reg.numberLeft());
    EXPECT_EQ(reg.rememberedNumber(), 7);
    EXPECT_EQ(records(kVdd, {QStringLiteral("NRGL"), QStringLiteral("KVKD")}),
              QStringList({QStringLiteral(" 7|0"), QStringLiteral(" 3|3")}));
    EXPECT_EQ(lines.value(0, u"NRGL").toInt(), 7);
    EXPECT_EQ(lines.value(1, u"NRGL").toInt(), 7);
    // №3 was archived once, not a second time.
    EXPECT_EQ(records(kArh, {QStringLiteral("NRGL")}).filter(QStringLiteral("3")).size(), 2);
    EXPECT_TRUE(sink.texts().isEmpty());
}

TEST_F(DistributionRegisterTest, RestoringAnArchivedDocumentBringsBackOnlyItsOrdinaryLines)
{
    const QDate second(2025, 2, 14);
    addLine(kArh, {{QStringLiteral("NRGL"), 1}});
    addLine(kArh, {{QStringLiteral("NRGL"), 2}, {QStringLiteral("DAGL"), second}, {QStringLiteral("KEKV"), 2210}});
    addLine(kArh, {{QStringLiteral("NRGL"), 2}, {QStringLiteral("DAGL"), second}, {QStringLiteral("KVKD"), 3}});
    addLine(kArh, {{QStringLiteral("NRGL"), 2}, {QStringLiteral("DAGL"), second}, {QStringLiteral("KEKV"), 2240}});
    addLine(kVdd);
    reg.open(today);
    ASSERT_EQ(archiveCaptions(),
              QStringList({QStringLiteral("№1 від 10.03.2025"), QStringLiteral("№2 від 14.02.2025")}));

    ASSERT_TRUE(reg.loadFromArchive(1));
    EXPECT_EQ(records(kVdd, {QStringLiteral("NRGL"), QStringLiteral("KEKV"), QStringLiteral("KVKD")}),
              QStringList({QStringLiteral(" 2|2210|0"), QStringLiteral(" 2|2240|0")}));
    EXPECT_EQ(reg.number(), 2);
    EXPECT_EQ(reg.date(), second);
    EXPECT_EQ(reg.rememberedNumber(), 2);
    EXPECT_EQ(reg.rememberedDate(), second);
    EXPECT_EQ(lines.rowCount(), 2);
    // The document that was current (№3) is kept in the archive.
    EXPECT_EQ(archiveCaptions().size(), 3);
    EXPECT_TRUE(sink.texts().isEmpty());
}

// Another program that keeps Vdd.dbf locked (a line of the current document
// being added) makes loading from the archive and a new document wait as a
// statement would and refuse, saying why in the file's own words (no table
// that could not be read), the document as it was and nothing archived. Once that program's line is in, the current
// document goes into the archive with it before it is replaced.
TEST_F(DistributionRegisterTest, AnotherProgramsLockOnTheCurrentDocumentIsWaitedForAndItsLineArchived)
{
    struct Case {
        const char* what;
        std::function<bool()> run;
    };
    const Case cases[] = {
        {"a document from the archive", [this] { return reg.loadFromArchive(0); }},
        {"a new document", [this] { return reg.startNew(today); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emptyTable(kVdd);
        emptyTable(kArh);
        addLine(kArh, {{QStringLiteral("NRGL"), 1}});
        addLine(kVdd);
        reg.open(today);
        sink.takeTexts();
        const QByteArray before = testsupport::readFile(demo.file(kVdd));
        testsupport::LockHolder other(demo.path(),
                                      QStringLiteral("INSERT INTO \"Vdd.dbf\" (NRGL, KVKD, KEKV) VALUES (3, 0, 2800)"));
        ASSERT_TRUE(other.holding());
        {
            const testsupport::LockWait wait(std::chrono::milliseconds(200));
            EXPECT_FALSE(c.run());
        }
        EXPECT_TRUE(testsupport::RefusedAsBusy(sink.takeTexts(), QStringLiteral("Файл "), kVdd));
        EXPECT_EQ(testsupport::readFile(demo.file(kVdd)), before);
        EXPECT_EQ(records(kArh, {QStringLiteral("NRGL")}), QStringList{QStringLiteral(" 1")});

        ASSERT_TRUE(other.release()) << other.said().toStdString();
        EXPECT_TRUE(c.run());
        EXPECT_EQ(records(kArh, {QStringLiteral("NRGL"), QStringLiteral("KEKV")}),
                  QStringList({QStringLiteral(" 1|2610"), QStringLiteral(" 3|2610"), QStringLiteral(" 3|2800")}));
    }
}

// Renumbering archives the document and renumbers its lines under one
// hold of Vdd.dbf. While another program keeps the table locked (a line of
// the document being added) it waits as a statement would and refuses,
// saying why, with nothing archived and nothing renumbered. Once that line
// is in, it is archived under the old number and renumbered with the rest;
// the register's own statements write under its hold rather than wait for
// it.
TEST_F(DistributionRegisterTest, RenumberingWaitsForAnotherProgramsLockAndTakesItsLineAlong)
{
    addLine(kArh, {{QStringLiteral("NRGL"), 1}});
    addLine(kVdd);
    reg.open(today);
    const QByteArray before = testsupport::readFile(demo.file(kVdd));
    testsupport::LockHolder other(demo.path(),
                                  QStringLiteral("INSERT INTO \"Vdd.dbf\" (NRGL, KVKD, KEKV) VALUES (3, 0, 2800)"));
    ASSERT_TRUE(other.holding());
    const testsupport::LockWait wait(std::chrono::milliseconds(200));
    reg.setNumber(7);
    EXPECT_FALSE(reg.numberLeft());
    EXPECT_TRUE(testsupport::RefusedAsBusy(sink.takeTexts(), QStringLiteral("Номер розподілу не змінено:\n"), kVdd));
    EXPECT_EQ(reg.number(), 3);
    EXPECT_EQ(testsupport::readFile(demo.file(kVdd)), before);
    EXPECT_EQ(records(kArh, {QStringLiteral("NRGL")}), QStringList{QStringLiteral(" 1")});

    ASSERT_TRUE(other.release()) << other.said().toStdString();
    reg.setNumber(7);
    EXPECT_TRUE(reg.numberLeft()) << sink.texts().join(u'|').toStdString();
    EXPECT_EQ(records(kArh, {QStringLiteral("NRGL"), QStringLiteral("KEKV")}),
              QStringList({QStringLiteral(" 1|2610"), QStringLiteral(" 3|2610"), QStringLiteral(" 3|2800")}));
    EXPECT_EQ(records(kVdd, {QStringLiteral("NRGL"), QStringLiteral("KEKV")}),
              QStringList({QStringLiteral(" 7|2610"), QStringLiteral(" 7|2800")}));
    EXPECT_TRUE(sink.texts().isEmpty());
}

TEST_F(DistributionRegisterTest, RedatingMovesTheOrdinaryLinesOfTheDocument)
{
    addLine(kVdd);
    addLine(kVdd, {{QStringLiteral("KEKV"), 2210}, {QStringLiteral("KVKD"), 3}});
    reg.open(today);
    const QDate moved(2025, 3, 12);
    reg.setDate(moved);
    reg.dateLeft();
    EXPECT_EQ(records(kVdd, {QStringLiteral("DAGL")}),
              QStringList({QStringLiteral(" 2025-03-12"), QStringLiteral(" 2025-03-10")}));
    EXPECT_EQ(lines.value(0, u"DAGL").toDate(), moved);
    EXPECT_EQ(reg.rememberedDate(), moved);
}

TEST_F(DistributionRegisterTest, FailedRenumberingAndRedatingAreReportedAndTheFieldsGoBack)
{
    addLine(kVdd);
    reg.open(today);
    ASSERT_TRUE(QFile::remove(demo.file(kVdd)));

    reg.setNumber(7);
    EXPECT_FALSE(reg.numberLeft());
    const QStringList renumber = sink.takeTexts();
    ASSERT_EQ(renumber.size(), 1);
    EXPECT_TRUE(renumber[0].startsWith(QStringLiteral("Номер розподілу не змінено:\n"))) << renumber[0].toStdString();
    EXPECT_EQ(reg.number(), 3);
    EXPECT_EQ(lines.value(0, u"NRGL").toInt(), 3);

    reg.setDate(today);
    reg.dateLeft();
    const QStringList redate = sink.takeTexts();
    ASSERT_EQ(redate.size(), 1);
    EXPECT_TRUE(redate[0].startsWith(QStringLiteral("Дату розподілу не змінено:\n"))) << redate[0].toStdString();
    EXPECT_EQ(reg.date(), documentDate);
    EXPECT_EQ(lines.value(0, u"DAGL").toDate(), documentDate);
}

TEST_F(DistributionRegisterTest, MarksLiveInTheBufferAndSkipDeletedLines)
{
    addLine(kVdd);
    addLine(kVdd, {{QStringLiteral("KEKV"), 2210}, {QStringLiteral("KVKD"), 3}});
    addLine(kVdd, {{QStringLiteral("KEKV"), 2240}});
    reg.open(today);
    const QByteArray before = records(kVdd, {QStringLiteral("KVKD")}).join(u'/').toUtf8();
    auto marks = [this] {
        QString out;
        for (int row = 0; row < lines.rowCount(); ++row)
            out += lines.value(row, u"KVKD").toString();
        return out;
    };

    lines.setCurrentRow(2);
    reg.toggleMark();
    EXPECT_EQ(marks(), QStringLiteral("034"));
    lines.setCurrentRow(1);
    reg.toggleMark();  // a deleted line takes no mark
    EXPECT_EQ(marks(), QStringLiteral("034"));
    reg.markAll();
    EXPECT_EQ(marks(), QStringLiteral("434"));
    EXPECT_EQ(lines.currentRow(), 0);
    reg.toggleMark();
    EXPECT_EQ(marks(), QStringLiteral("034"));
    reg.unmarkAll();
    EXPECT_EQ(marks(), QStringLiteral("030"));
    EXPECT_EQ(records(kVdd, {QStringLiteral("KVKD")}).join(u'/').toUtf8(), before);
}

TEST_F(DistributionRegisterTest, DeletionMarksAndDeletesTheStoredLineAfterConsent)
{
    addLine(kVdd);
    addLine(kVdd, {{QStringLiteral("KEKV"), 2210}});
    reg.open(today);
    lines.setCurrentRow(1);

    reg.deleteCurrent();  // the sink answers No
    EXPECT_EQ(sink.questions, QStringList(QStringLiteral("Ви бажаєте вилучити запис\n з бази розподілу ?")));
    EXPECT_EQ(records(kVdd, {QStringLiteral("KVKD")}), QStringList({QStringLiteral(" 0"), QStringLiteral(" 0")}));

    sink.answers = {Answer::Yes};
    reg.deleteCurrent();
    EXPECT_EQ(records(kVdd, {QStringLiteral("KEKV"), QStringLiteral("KVKD")}),
              QStringList({QStringLiteral(" 2610|0"), QStringLiteral("*2210|3")}));
    EXPECT_EQ(lines.value(1, u"KVKD").toInt(), 3);
    EXPECT_EQ(lines.rowCount(), 2);  // shown until the next load

    // A deleted or marked line is not offered for deletion again.
    sink.questions.clear();
    reg.deleteCurrent();
    lines.setCurrentRow(0);
    reg.toggleMark();
    reg.deleteCurrent();
    EXPECT_TRUE(sink.questions.isEmpty());
    EXPECT_TRUE(sink.texts().isEmpty());
}

TEST_F(DistributionRegisterTest, ADeletionThatCannotReachItsLineIsReportedAndTheLineKeepsItsMark)
{
    addLine(kVdd);
    addLine(kVdd);
    reg.open(today);
    // The second line was changed behind the register's back.
    dm().ADOConnection2.execute(QStringLiteral("UPDATE \"Vdd.dbf\" SET KEKV = 2210 WHERE rowid = 1"));
    const QByteArray first = recordBytes(kVdd, 0);
    lines.setCurrentRow(1);
    sink.answers = {Answer::Yes};
    reg.deleteCurrent();
    const QStringList texts = sink.takeTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Запис №2 (КЕКВ 2610, одержувач ") + recipientCode()
                                    + QStringLiteral(") не знайдено в базі розподілів.")))
        << texts[0].toStdString();
    EXPECT_EQ(lines.value(1, u"KVKD").toInt(), 0);
    EXPECT_EQ(records(kVdd, {QStringLiteral("KEKV"), QStringLiteral("KVKD")}),
              QStringList({QStringLiteral(" 2610|0"), QStringLiteral(" 2210|0")}));
    EXPECT_EQ(recordBytes(kVdd, 0), first);

    // A table that is gone: the failure is named, the mark stays 0.
    ASSERT_TRUE(QFile::remove(demo.file(kVdd)));
    lines.setCurrentRow(0);
    sink.answers = {Answer::Yes};
    reg.deleteCurrent();
    const QStringList gone = sink.takeTexts();
    ASSERT_EQ(gone.size(), 1);
    EXPECT_TRUE(gone[0].startsWith(QStringLiteral("Запис №1 не вилучено з бази розподілів:\n")))
        << gone[0].toStdString();
    EXPECT_EQ(lines.value(0, u"KVKD").toInt(), 0);
}

TEST_F(DistributionRegisterTest, SignatoriesOfTheSettingsReplaceThoseOfEveryLine)
{
    addLine(kVdd);
    addLine(kVdd, {{QStringLiteral("NRGL"), 4}, {QStringLiteral("KVKD"), 3}});
    reg.open(today);
    ProgramValues& p = WritableProgram();
    p.Ker = QStringLiteral("І. І. Іваненко-Прокопенко-Семенко");  // 33 characters
    p.PKer = QStringLiteral("Директор");
    p.Buh = QStringLiteral("М. Ткач");
    p.PBuh = QStringLiteral("Головний бухгалтер обласного центру");  // 35 characters

    reg.replaceSignatories();  // No
    EXPECT_EQ(sink.questions,
              QStringList(QStringLiteral(
                  "Ви бажаєте замінити в поточному розподілі\n реквізити підписувачів на задані в налаштуванні ?")));
    sink.answers = {Answer::Yes};
    reg.replaceSignatories();
    const QString head = QStringLiteral("I. I. Iваненко-Прокопенко");       // the letter map, 25 characters
    const QString post = QStringLiteral("Головний бухгалтер обласного ц");  // 30 characters
    EXPECT_EQ(records(kVdd, {QStringLiteral("FN"), QStringLiteral("PON"), QStringLiteral("FB"), QStringLiteral("POB")}),
              QStringList({QStringLiteral(" ") + head + QStringLiteral("|Директор|М. Ткач|") + post,
                           QStringLiteral(" ") + head + QStringLiteral("|Директор|М. Ткач|") + post}));
    EXPECT_EQ(lines.value(0, u"FN").toString(), head);
    EXPECT_EQ(lines.value(1, u"POB").toString().trimmed(), post);
    EXPECT_TRUE(sink.texts().isEmpty());

    // A failure is reported and the buffer keeps the signatories it had.
    ASSERT_TRUE(QFile::remove(demo.file(kVdd)));
    p.Ker = QStringLiteral("Н. Нова");
    sink.answers = {Answer::Yes};
    reg.replaceSignatories();
    const QStringList texts = sink.takeTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Реквізити підписувачів не замінено:\n"))) << texts[0].toStdString();
    EXPECT_EQ(lines.value(0, u"FN").toString(), head);

    // Without lines nothing is asked.
    sink.questions.clear();
    lines.clear();
    reg.replaceSignatories();
    EXPECT_TRUE(sink.questions.isEmpty());
}

TEST_F(DistributionRegisterTest, AddingLinesOpensTheEntryFormOfTheKindAndLevel)
{
    struct Case {
        const char* account;
        DistributionKind kind;
        const char* level;
        const char* managerLevel;
        DistributionEntryForm form;
        const char* message;
    };
    const Case cases[] = {
        {"  ", DistributionKind::Allocation, "2", "3", DistributionEntryForm::None,
         "Не вказано рахунок, з якого здійснюється розподіл !"},
        {"35110", DistributionKind::Allocation, "2", "3", DistributionEntryForm::SpendingUnits, nullptr},
        {"35110", DistributionKind::Credit, "3", "3", DistributionEntryForm::SpendingUnits, nullptr},
        {"35110", DistributionKind::Allocation, "1", "3", DistributionEntryForm::MainManager, nullptr},
        {"35110", DistributionKind::Allocation, "4", "1", DistributionEntryForm::None, nullptr},
        {"35110", DistributionKind::Transfer, "1", "3", DistributionEntryForm::Transfer, nullptr},
        {"35110", DistributionKind::Transfer, "2", "1", DistributionEntryForm::Transfer, nullptr},
        {"35110", DistributionKind::Transfer, "2", "3", DistributionEntryForm::None,
         "меню доступне лише\nдля голових розпорядників"},
    };
    for (const Case& c : cases) {
        WritableProgram().cxRiv = QLatin1String(c.level);
        WritableProgram().cxSrk = QLatin1String(c.managerLevel);
        reg.setAccount(QLatin1String(c.account));
        reg.setKind(c.kind);
        EXPECT_EQ(reg.prepareNewLine(), c.form) << c.account << c.level;
        EXPECT_EQ(sink.texts(), c.message ? QStringList(QString::fromUtf8(c.message)) : QStringList());
        if (c.form == DistributionEntryForm::None && c.kind == DistributionKind::Transfer) {
            EXPECT_EQ(sink.shown.back().caption, QStringLiteral("УВАГА!!!"));
        }
        sink.takeTexts();
    }
}

TEST_F(DistributionRegisterTest, ASavedLineIsStoredWithMarkZeroAndCanBeCorrectedAtOnce)
{
    struct Case {
        const char* level;
        const char* storedBank;
    };
    // At the district levels the bank name is stored as typed, at the others
    // trimmed; both through the letter map.
    const Case cases[] = {{"2", "  Банк Iллiчiвський"}, {"1", "Банк Iллiчiвський"}};
    for (const Case& c : cases) {
        emptyTable(kVdd);
        WritableProgram().cxRiv = QLatin1String(c.level);
        DistributionRegister opened(sources);
        MemTable& lines = opened.dxMemR_DR;
        opened.open(today);
        // An entry form appends and posts a row; its mark is not stored.
        lines.append();
        lines.setFieldValue(u"KVKD", 4);
        lines.setFieldValue(u"NRGL", 1);
        lines.setFieldValue(u"DAGL", today);
        lines.setFieldValue(u"KOKPO", recipientCode());
        lines.setFieldValue(u"KEKV", 2610);
        lines.setFieldValue(u"NAZB", QStringLiteral("  Банк Іллічівський"));
        lines.setFieldValue(u"S0", 50.0);
        lines.setFieldValue(u"S2", 50.0);
        lines.post();
        ASSERT_TRUE(opened.saveRow());
        EXPECT_EQ(sink.takeTexts(), QStringList(QStringLiteral("Запис внесено в базу розподілів !")));
        EXPECT_EQ(records(kVdd,
                          {QStringLiteral("KVKD"), QStringLiteral("KPK"), QStringLiteral("KFK"), QStringLiteral("MFO"),
                           QStringLiteral("NAZB"), QStringLiteral("NLSK"), QStringLiteral("NAZ")}),
                  QStringList(QStringLiteral(" 0|0|0|0|") + QString::fromUtf8(c.storedBank) + QStringLiteral("||")))
            << c.level;

        // The row knows its record and its codes as stored: the line is
        // corrected as soon as stored.
        EXPECT_EQ(lines.value(0, u"KPK"), QVariant(qlonglong(0)));
        lines.setValue(0, lines.fieldIndex(u"KVKD"), 0);
        DistributionLines::BuildDistributionUpdateSql(dm().ADOConnection2, lines, 0, {{QStringLiteral("S2"), 70.0}});
        EXPECT_EQ(records(kVdd, {QStringLiteral("S2")}), QStringList(QStringLiteral(" 70.0")));

        // And deleted at once: the columns the form left empty are compared
        // as the table stored them. The last case's line stays for below.
        if (&c == &cases[std::size(cases) - 1])
            continue;
        sink.answers = {Answer::Yes};
        opened.deleteCurrent();
        EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('|').toStdString();
        EXPECT_EQ(records(kVdd, {QStringLiteral("KVKD")}), QStringList(QStringLiteral("*3")));
    }

    // A write that fails is shown and the row stays as the form left it.
    reg.open(today);
    ASSERT_EQ(lines.rowCount(), 1);
    lines.append();
    lines.setFieldValue(u"KEKV", 123456);  // wider than its column
    lines.post();
    EXPECT_FALSE(reg.saveRow());
    EXPECT_EQ(sink.takeTexts().size(), 1);
    EXPECT_EQ(lines.rowCount(), 2);
    EXPECT_TRUE(lines.value(1, StoredRows::recordField()).isNull());
}

}  // namespace
