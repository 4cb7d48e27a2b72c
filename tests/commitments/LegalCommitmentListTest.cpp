// The legal commitment lists of the financial commitment window and the
// picks through them.
#include "CommitmentsFixture.h"

#include "commitments/FinCommitmentEntry.h"
#include "commitments/LegalCommitmentLists.h"
#include "datamodule/Tdm.h"
#include "db/SqlQuery.h"

#include <QFile>

namespace {

class LegalCommitmentList : public CommitmentsTest {
protected:
    LegalCommitmentList()
    {
        addLegalCommitment(QStringLiteral("Д-16"), QDate(2024, 2, 20), QDate(2024, 3, 1), 500.00, 2240, 1, 1);
        addLegalCommitment(QStringLiteral("Д-15"), QDate(2024, 2, 28), QDate(2024, 3, 1), 1000.00, 2240, 1, 2);
        addLegalCommitment(QStringLiteral("Д-17"), QDate(2024, 2, 10), QDate(2024, 3, 1), 300.00, 2210, 1, 3);
        addFinCommitment(QStringLiteral("Ф-1"), QDate(2024, 3, 4), QStringLiteral("Д-15"), QDate(2024, 2, 28), 400.00);
    }

    static QStringList listed(MemTable& list)
    {
        QStringList rows;
        for (int r = 0; r < list.rowCount(); ++r) {
            rows << QStringLiteral("%1 %2 %3 %4/%5")
                        .arg(list.value(r, u"DATEDOCR").toDate().toString(QStringLiteral("dd.MM")),
                             list.value(r, u"NDOC").toString(), list.value(r, u"KEKV").toString(),
                             QString::number(list.value(r, u"SR").toDouble(), 'f', 2),
                             QString::number(list.value(r, u"ZS").toDouble(), 'f', 2));
        }
        return rows;
    }
};

TEST_F(LegalCommitmentList, ListsWhatTheFinancialCommitmentsLeft)
{
    MemTable list;
    ASSERT_TRUE(BuildLegalCommitmentList(dm().ADOConnection2, account(), 2240, list));
    EXPECT_EQ(listed(list), (QStringList{"20.02 Д-16 2240 500.00/500.00", "28.02 Д-15 2240 1000.00/600.00"}));

    ASSERT_TRUE(BuildAccountLegalCommitmentList(dm().ADOConnection2, account(), list));
    EXPECT_EQ(listed(list), (QStringList{"10.02 Д-17 2210 300.00/300.00", "20.02 Д-16 2240 500.00/500.00",
                                         "28.02 Д-15 2240 1000.00/600.00"}));
}

TEST_F(LegalCommitmentList, APickFillsTheFinancialCommitmentWithWhatIsLeft)
{
    FinCommitmentEntry entry(access, documents.bufferOf(DocumentTable::FinCommitments));
    ASSERT_TRUE(entry.open(EditMode::Add, day()));
    entry.fields().kekv = QStringLiteral("2240");
    QString offeredFirst;
    entry.pickLegalCommitment([&](const QString& shownAccount, MemTable& list) {
        EXPECT_EQ(shownAccount, account());
        offeredFirst = list.fieldValue(u"NDOC").toString();
        EXPECT_TRUE(list.locate(u"NDOC", QStringLiteral("Д-15")));
        return list.fieldValue(u"NDOC").toString();
    });
    EXPECT_EQ(offeredFirst, QStringLiteral("Д-16"));  // a new commitment starts on the first row
    const FinCommitmentFields& f = entry.fields();
    EXPECT_EQ(f.nDoc, QStringLiteral("Д-15"));
    EXPECT_EQ(f.dateDoc, QDate(2024, 2, 28));
    EXPECT_EQ(f.amount, Money::fromKopecks(60000));
    EXPECT_EQ(f.nprz, QStringLiteral("2"));
    EXPECT_EQ(f.codes.kpk, QStringLiteral("2301010"));

    // The account's list offers every code and sets the code with the number.
    entry.pickAccountLegalCommitment([](const QString&, MemTable& list) {
        list.locate(u"NDOC", QStringLiteral("Д-17"));
        return list.fieldValue(u"NDOC").toString();
    });
    EXPECT_EQ(f.nDoc, QStringLiteral("Д-17"));
    EXPECT_EQ(f.kekv, QStringLiteral("2210"));
    EXPECT_EQ(f.amount, Money::fromKopecks(30000));
    EXPECT_EQ(f.nprz, QStringLiteral("3"));

    // Cancelling keeps the number.
    entry.pickLegalCommitment([](const QString&, MemTable&) { return QString(); });
    EXPECT_EQ(f.nDoc, QStringLiteral("Д-17"));
    EXPECT_TRUE(takeMessages().isEmpty());
}

TEST_F(LegalCommitmentList, AWorkTableThatCannotBeMadeStopsThePick)
{
    MemTable list;
    ASSERT_TRUE(BuildLegalCommitmentList(dm().ADOConnection2, account(), 2240, list));  // UrzbTmp.Dbf now holds rows
    ASSERT_TRUE(QFile::remove(demo.file(QStringLiteral("ZUrzbf.Dbf"))));

    FinCommitmentEntry entry(access, documents.bufferOf(DocumentTable::FinCommitments));
    ASSERT_TRUE(entry.open(EditMode::Add, day()));
    entry.fields().kekv = QStringLiteral("2240");
    entry.fields().nDoc = QStringLiteral("Д-16");
    bool offered = false;
    const auto picker = [&](const QString&, MemTable&) {
        offered = true;
        return QStringLiteral("Д-15");
    };
    entry.pickLegalCommitment(picker);
    entry.pickAccountLegalCommitment(picker);
    EXPECT_FALSE(offered);
    EXPECT_EQ(entry.fields().nDoc, QStringLiteral("Д-16"));
    EXPECT_EQ(takeMessages(), (QStringList{QStringLiteral("Файл ZUrzbf.Dbf не знайдено!"),
                                           QStringLiteral("Файл ZUrzbf.Dbf не знайдено!")}));
}

}  // namespace
