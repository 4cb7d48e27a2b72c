// The legal commitment window's logic: opening, field checks, the checks of
// the save and the write through the register.
#include "CommitmentsFixture.h"

#include "commitments/LegalCommitmentEntry.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "db/DataError.h"
#include "db/SqlQuery.h"

using testsupport::hryvnias;

namespace {

class LegalCommitment : public CommitmentsTest {
protected:
    static void fillValid(LegalCommitmentEntry& entry, const QString& ndoc, Money amount)
    {
        LegalCommitmentFields& f = entry.fields();
        f.kekv = QStringLiteral("2240");
        f.nDoc = ndoc;
        f.amount = amount;
    }
};

class FailingLegalSave : public DocumentsOfRegister {
public:
    using DocumentsOfRegister::DocumentsOfRegister;
    bool saveLegalCommitment(MemTable&, const QDate&, const FieldLabels&) override
    {
        throw DataError(QStringLiteral("Файл URZB.dbf: немає місця"));
    }
};

TEST_F(LegalCommitment, NewCommitmentsShareTheDaysRegisterAndGetTheNextPosition)
{
    LegalCommitmentEntry entry(access, documents.bufferOf(DocumentTable::LegalCommitments));
    ASSERT_TRUE(entry.open(EditMode::Add, day()));
    const LegalCommitmentFields& f = entry.fields();
    EXPECT_EQ(f.baseDate, day());
    EXPECT_EQ(f.datePoch, day());
    EXPECT_EQ(f.dateTerm, QDate(2024, 3, 31));
    EXPECT_EQ(f.baseNum, QStringLiteral("1"));
    EXPECT_EQ(f.codes.kpk, QStringLiteral("2301010"));
    EXPECT_TRUE(f.codes.kfk.isEmpty());

    // A prepayment equal to the sum is accepted; a blank procurement code is "00".
    fillValid(entry, QStringLiteral("Д-20"), hryvnias("500.00"));
    entry.fields().cS1 = hryvnias("500.00");
    entry.fields().note = QStringLiteral("Поставка у 2 етапи");
    EXPECT_EQ(entry.prepaymentLeft(), std::nullopt);
    ASSERT_TRUE(entry.save().saved);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Додано запис за №1 від 05.03.2024.")});
    // Cleared for the next one; the code stays.
    EXPECT_TRUE(entry.fields().nDoc.isEmpty());
    EXPECT_TRUE(entry.fields().amount.isZero());
    EXPECT_EQ(entry.fields().kekv, QStringLiteral("2240"));

    fillValid(entry, QStringLiteral("Д-21"), hryvnias("70.50"));
    entry.fields().ozntn = QStringLiteral(" UA-2024-03-05");
    ASSERT_TRUE(entry.save().saved);
    EXPECT_EQ(rowsOf(QStringLiteral("URZB.dbf"), {"OP", "NP", "NREE", "DATER", "NDOC", "DATEDOC", "S", "SO", "KPK",
                                                  "KVK", "KFK", "BUDGET", "DATEPOCH", "DATETERM", "NOTE", "SK"}),
              (QStringList{"OP=0|NP=1|NREE=1|DATER=2024-03-05|NDOC=Д-20|DATEDOC=2024-03-05|S=500.00|SO=500.00|"
                           "KPK=2301010|KVK=230|KFK=0|BUDGET=9900000000|DATEPOCH=2024-03-05|DATETERM=2024-03-31|"
                           "NOTE=Поставка у 2 етапи|SK=1",
                           "OP=0|NP=2|NREE=1|DATER=2024-03-05|NDOC=Д-21|DATEDOC=2024-03-05|S=70.50|SO=0.00|"
                           "KPK=2301010|KVK=230|KFK=0|BUDGET=9900000000|DATEPOCH=2024-03-05|DATETERM=2024-03-31|"
                           "NOTE=|SK=1"}));
    SqlQuery codes(dm().ADOConnection2, QStringLiteral("SELECT OZNTN FROM \"URZB.dbf\""));
    codes.open();
    EXPECT_EQ(codes.rows().value(0, 0).toString(), QStringLiteral("00"));
    EXPECT_EQ(codes.rows().value(1, 0).toString(), QStringLiteral(" UA-2024-03-05"));  // its blank kept
}

TEST_F(LegalCommitment, FieldAndSaveChecks)
{
    LegalCommitmentEntry entry(access, documents.bufferOf(DocumentTable::LegalCommitments));
    ASSERT_TRUE(entry.open(EditMode::Add, day()));
    LegalCommitmentFields& f = entry.fields();
    f.nDoc = QStringLiteral("1234567890123456");
    EXPECT_EQ(entry.nDocLeft(), std::nullopt);
    f.nDoc = QStringLiteral("12345678901234567");
    EXPECT_EQ(entry.nDocLeft(), LegalField::nDoc);
    // The number is measured as the table stores it: an ellipsis is three points.
    f.nDoc = QStringLiteral("12345678901234…");
    EXPECT_EQ(entry.nDocLeft(), LegalField::nDoc);
    f.amount = Money();
    EXPECT_EQ(entry.amountLeft(), LegalField::Amount);
    f.amount = hryvnias("10.00");
    f.cS1 = hryvnias("10.01");
    EXPECT_EQ(entry.prepaymentLeft(), LegalField::cS1);
    f.kekv = QStringLiteral("2241");
    EXPECT_EQ(entry.kekvLeft(), LegalField::Kekv);
    EXPECT_EQ(takeMessages(),
              (QStringList{QStringLiteral("Довжина номера зобов\"язання не може перевищувати 16 символів."),
                           QStringLiteral("Довжина номера зобов\"язання не може перевищувати 16 символів."),
                           QStringLiteral("Відсутня сума!"),
                           QStringLiteral("Сума попередньої оплати не може перевищувати суму зобов\"язання!"),
                           QStringLiteral("Невірний код КЕКВ")}));

    // The save checks in their order: the first failure ends it.
    f.nDoc = QStringLiteral("  ");
    EXPECT_FALSE(entry.save().saved);
    f.nDoc = QStringLiteral("Д-1");
    f.kekv.clear();
    EXPECT_FALSE(entry.save().saved);
    f.kekv = QStringLiteral("2240");
    EXPECT_EQ(entry.save().focus, LegalField::cS1);
    EXPECT_EQ(takeMessages(),
              (QStringList{QStringLiteral("Не задано номер документу !"),
                           QStringLiteral("Не вказано код економічної класифікації видатків!"),
                           QStringLiteral("Сума попередньої оплати не може перевищувати суму зобов\"язання!")}));
    EXPECT_TRUE(rowsOf(QStringLiteral("URZB.dbf"), {"NP"}).isEmpty());
}

TEST_F(LegalCommitment, DuplicatesAreRefusedAndAChangeFindsItsRowByTheOldDate)
{
    LegalCommitmentEntry entry(access, documents.bufferOf(DocumentTable::LegalCommitments));
    ASSERT_TRUE(entry.open(EditMode::Add, day()));
    fillValid(entry, QStringLiteral("Д-20"), hryvnias("500.00"));
    ASSERT_TRUE(entry.save().saved);
    takeMessages();
    fillValid(entry, QStringLiteral("Д-20"), hryvnias("20.00"));
    EXPECT_FALSE(entry.save().saved);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("У реєстрі від 05.03.2024 присутній документ за № Д-20 від "
                                                         "05.03.2024 з реквізитами: рахунок - %1, КЕКВ - 2240 !")
                                              .arg(account())});

    ASSERT_TRUE(documents.load());
    ASSERT_EQ(documents.bufferOf(DocumentTable::LegalCommitments).rowCount(), 1);
    // Only the sum changes: the row is not its own duplicate.
    LegalCommitmentEntry change(access, documents.bufferOf(DocumentTable::LegalCommitments));
    ASSERT_TRUE(change.open(EditMode::Change, day()));
    EXPECT_EQ(change.fields().balance, hryvnias("500.00"));
    change.fields().amount = hryvnias("450.00");
    ASSERT_TRUE(change.save().saved);
    // A new registration date: the stored row is found by the old one.
    LegalCommitmentEntry redate(access, documents.bufferOf(DocumentTable::LegalCommitments));
    ASSERT_TRUE(redate.open(EditMode::Change, day()));
    redate.fields().baseDate = QDate(2024, 3, 7);
    ASSERT_TRUE(redate.save().saved);
    EXPECT_EQ(rowsOf(QStringLiteral("URZB.dbf"), {"NP", "NREE", "DATER", "S"}),
              QStringList{"NP=1|NREE=1|DATER=2024-03-07|S=450.00"});
}

TEST_F(LegalCommitment, RefusalsAndFailuresLeaveTheBufferAsItWas)
{
    const int rows = documents.bufferOf(DocumentTable::LegalCommitments).rowCount();
    // A functional code of seven digits belongs to another kind of budget.
    WritableProgram().VidB = QStringLiteral("ТКВМБ");
    LegalCommitmentEntry byFunction(access, documents.bufferOf(DocumentTable::LegalCommitments));
    ASSERT_TRUE(byFunction.open(EditMode::Add, day()));
    byFunction.fields().codes.kfk = QStringLiteral("2301010");
    fillValid(byFunction, QStringLiteral("Д-30"), hryvnias("5.00"));
    EXPECT_FALSE(byFunction.save().saved);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Параметри рахунка не відповідають виду!")});
    EXPECT_EQ(documents.bufferOf(DocumentTable::LegalCommitments).rowCount(), rows);

    WritableProgram().VidB = QStringLiteral("ДБ");
    FailingLegalSave failing(documents);
    LegalCommitmentEntry entry(failing, documents.bufferOf(DocumentTable::LegalCommitments));
    ASSERT_TRUE(entry.open(EditMode::Add, day()));
    fillValid(entry, QStringLiteral("Д-30"), hryvnias("5.00"));
    EXPECT_FALSE(entry.save().saved);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Файл URZB.dbf: немає місця")});
    EXPECT_EQ(documents.bufferOf(DocumentTable::LegalCommitments).rowCount(), rows);
    EXPECT_EQ(entry.fields().nDoc, QStringLiteral("Д-30"));
    EXPECT_TRUE(rowsOf(QStringLiteral("URZB.dbf"), {"NP"}).isEmpty());
}

}  // namespace
