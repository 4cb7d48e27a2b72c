// The financial commitment window's logic: opening, field checks, the payee
// book, the checks of the save and the write through the register.
#include "CommitmentsFixture.h"

#include "commitments/FinCommitmentEntry.h"
#include "core/values/AccountChecks.h"
#include "core/values/LetterMaps.h"
#include "core/settings/ProgramValues.h"
#include "datamodule/Tdm.h"
#include "db/DataError.h"
#include "db/SqlQuery.h"
#include "reference/PayeeBook.h"
#include "reference/ui/ReferenceDataModuleSources.h"

#include <QFile>

using testsupport::hryvnias;

namespace {

// The register's parameters, with save routines that fail as a full disk
// would.
class FailingSaves : public CommitmentRegister {
public:
    explicit FailingSaves(CommitmentRegister& real) : m_real(real) {}
    const DocumentSources& sources() const override { return m_real.sources(); }
    QString account() const override { return m_real.account(); }
    int fund() const override { return m_real.fund(); }
    bool periodIsDay() const override { return m_real.periodIsDay(); }
    QDate startDate() const override { return m_real.startDate(); }
    QDate endDate() const override { return m_real.endDate(); }
    bool saveLegalCommitment(MemTable&, const QDate&, const FieldLabels&) override
    {
        throw DataError(QStringLiteral("Файл URZB.dbf: немає місця"));
    }
    bool saveFinCommitment(MemTable&, const QDate&, const FieldLabels&) override
    {
        throw DataError(QStringLiteral("Файл FINZB.dbf: немає місця"));
    }

private:
    CommitmentRegister& m_real;
};

const QString kBalance = QStringLiteral(" УВАГА ! Залишок коштiв юридичного зобов\"язання складає:  %1 грн");

class FinCommitment : public CommitmentsTest {
protected:
    FinCommitment() { addLegalCommitment(QStringLiteral("Д-15"), QDate(2024, 2, 28), QDate(2024, 3, 1), 1000.00); }

    static void fillValid(FinCommitmentEntry& entry, Money amount, const QString& ndocF = QStringLiteral("Ф-1"))
    {
        FinCommitmentFields& f = entry.fields();
        f.kekv = QStringLiteral("2240");
        f.nDoc = QStringLiteral("Д-15");
        f.dateDoc = QDate(2024, 2, 28);
        f.nDocF = ndocF;
        f.dateDocF = day();
        f.amount = amount;
        f.bMFO = QStringLiteral("322313");
        f.bAccount = payeeAccount();
        f.bCode = payeeCode();
        f.bName = QStringLiteral("ТОВ \"Світло-Постач\"");
    }

    // Stores a new commitment through the register; true when saved.
    bool store(Money amount, const QString& ndocF = QStringLiteral("Ф-1"), bool notPublished = false)
    {
        FinCommitmentEntry entry(access, documents.bufferOf(DocumentTable::FinCommitments));
        EXPECT_TRUE(entry.open(EditMode::Add, day()));
        fillValid(entry, amount, ndocF);
        entry.fields().notPublished = notPublished;
        return entry.save().saved;
    }

    // Loads the register's day (FINZB.dbf into the buffer) and goes to the
    // commitment of that number.
    void loadAndLocate(const QString& ndocF)
    {
        ASSERT_TRUE(documents.load());
        ASSERT_TRUE(documents.bufferOf(DocumentTable::FinCommitments).locate(u"NDOCF", ndocF));
    }
};

TEST_F(FinCommitment, ANewCommitmentIsStoredWithItsPositionRegisterNumberAndFlags)
{
    FinCommitmentEntry entry(access, documents.bufferOf(DocumentTable::FinCommitments));
    ASSERT_TRUE(entry.open(EditMode::Add, day()));
    const FinCommitmentFields& f = entry.fields();
    EXPECT_EQ(f.aAccount, account());
    EXPECT_EQ(f.baseDate, day());
    EXPECT_EQ(f.dateDocF, day());
    EXPECT_EQ(f.baseNum, QStringLiteral("1"));
    EXPECT_EQ(f.aName, Program().NameR);
    EXPECT_EQ(f.aCode, Program().EDRPOU);
    EXPECT_EQ(f.budget, QStringLiteral("9900000000"));
    EXPECT_EQ(f.kvk, QStringLiteral("230"));
    EXPECT_EQ(f.codes.kpk, QStringLiteral("2301010"));
    EXPECT_TRUE(entry.publicationChoiceShown());  // departmental code 230

    fillValid(entry, hryvnias("1000.00"));
    EXPECT_EQ(entry.nDocLeft(), std::nullopt);  // finds the legal commitment's position
    entry.notPublishedChanged(true);
    const SaveResult<FinField> result = entry.save();
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Додано запис за №1 від 05.03.2024.")});
    EXPECT_EQ(rowsOf(QStringLiteral("FINZB.dbf"),
                     {"OP", "NP", "NREE", "DATER", "RRAX", "KEKV", "NDOC", "NDOCF", "S", "FLAGS", "KPK", "KVK", "KFK",
                      "BUDGET", "NPRZ", "MFOK", "NLSK", "EDRPOUK", "SK"}),
              QStringList{QStringLiteral("OP=0|NP=1|NREE=1|DATER=2024-03-05|RRAX=%1|KEKV=2240|NDOC=Д-15|NDOCF=Ф-1|"
                                         "S=1000.00|FLAGS=10|KPK=2301010|KVK=230|KFK=0|BUDGET=9900000000|NPRZ=1|"
                                         "MFOK=322313|NLSK=%2|EDRPOUK=%3|SK=1")
                              .arg(account(), payeeAccount(), payeeCode())});
    // Cleared for the next commitment of the same register.
    EXPECT_TRUE(entry.fields().nDoc.isEmpty());
    EXPECT_TRUE(entry.fields().bMFO.isEmpty());
    EXPECT_TRUE(entry.fields().amount.isZero());
    EXPECT_EQ(entry.fields().baseNum, QStringLiteral("1"));
    EXPECT_EQ(entry.fields().kekv, QStringLiteral("2240"));
}

TEST_F(FinCommitment, OneKopeckAboveTheLegalBalanceIsRefused)
{
    FinCommitmentEntry entry(access, documents.bufferOf(DocumentTable::FinCommitments));
    ASSERT_TRUE(entry.open(EditMode::Add, day()));
    fillValid(entry, hryvnias("1000.01"));
    EXPECT_EQ(entry.amountLeft(), FinField::Amount);
    EXPECT_EQ(takeMessages(), QStringList{kBalance.arg(QStringLiteral("1000.00"))});
    EXPECT_FALSE(entry.save().saved);
    EXPECT_EQ(takeMessages(), QStringList{kBalance.arg(QStringLiteral("1000.00"))});
    EXPECT_TRUE(rowsOf(QStringLiteral("FINZB.dbf"), {"NP"}).isEmpty());

    // What is left after a first commitment.
    ASSERT_TRUE(store(hryvnias("400.00")));
    takeMessages();
    FinCommitmentEntry next(access, documents.bufferOf(DocumentTable::FinCommitments));
    ASSERT_TRUE(next.open(EditMode::Add, day()));
    fillValid(next, hryvnias("600.01"), QStringLiteral("Ф-2"));
    EXPECT_FALSE(next.save().saved);
    EXPECT_EQ(takeMessages(), QStringList{kBalance.arg(QStringLiteral("600.00"))});
    fillValid(next, hryvnias("600.00"), QStringLiteral("Ф-2"));
    EXPECT_EQ(next.amountLeft(), std::nullopt);
    EXPECT_TRUE(next.save().saved);
    EXPECT_EQ(rowsOf(QStringLiteral("FINZB.dbf"), {"NP", "NDOCF", "S"}),
              (QStringList{"NP=1|NDOCF=Ф-1|S=400.00", "NP=2|NDOCF=Ф-2|S=600.00"}));
}

TEST_F(FinCommitment, AChangeKeepsItsOwnSumAvailableAndFindsTheRowByItsOldDate)
{
    ASSERT_TRUE(store(hryvnias("1000.00")));
    loadAndLocate(QStringLiteral("Ф-1"));
    takeMessages();

    FinCommitmentEntry entry(access, documents.bufferOf(DocumentTable::FinCommitments));
    ASSERT_TRUE(entry.open(EditMode::Change, day()));
    EXPECT_EQ(entry.fields().balance, hryvnias("1000.00"));
    EXPECT_EQ(entry.fields().np, QStringLiteral("1"));
    // The commitment's own 1000.00 is still available to it.
    EXPECT_EQ(entry.amountLeft(), std::nullopt);
    entry.fields().amount = hryvnias("900.00");
    entry.fields().baseDate = QDate(2024, 3, 6);
    EXPECT_TRUE(entry.save().saved);
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_EQ(rowsOf(QStringLiteral("FINZB.dbf"), {"NP", "NREE", "DATER", "S", "FLAGS"}),
              QStringList{"NP=1|NREE=1|DATER=2024-03-06|S=900.00|FLAGS=00"});
    EXPECT_EQ(documents.bufferOf(DocumentTable::FinCommitments).fieldValue(u"OP").toInt(), 0);
}

TEST_F(FinCommitment, ADuplicateInTheRegisterIsRefused)
{
    ASSERT_TRUE(store(hryvnias("400.00"), QStringLiteral("Ф-1"), true));
    takeMessages();
    FinCommitmentEntry entry(access, documents.bufferOf(DocumentTable::FinCommitments));
    ASSERT_TRUE(entry.open(EditMode::Add, day()));
    fillValid(entry, hryvnias("400.00"));
    entry.fields().notPublished = true;
    const SaveResult<FinField> refused = entry.save();
    EXPECT_FALSE(refused.saved);
    EXPECT_EQ(refused.focus, FinField::nDocF);
    EXPECT_EQ(takeMessages(),
              QStringList{QStringLiteral("У реєстрі від 05.03.2024 присутній документ за № Ф-1 від 05.03.2024 з "
                                         "реквізитами: рахунок платника- %1, № зобов. Д-15 від 28.02.2024, КЕКВ - "
                                         "2240, ЄДРПОУ кредитора- %2, рахунок одерж.- %3 !")
                              .arg(account(), payeeCode(), payeeAccount())});
    // Other flags make another document; a stored row without flags matches any.
    entry.fields().notPublished = false;
    EXPECT_TRUE(entry.save().saved);
    dm().ADOConnection2.execute(QStringLiteral("UPDATE \"FINZB.dbf\" SET FLAGS = ''"));
    fillValid(entry, hryvnias("100.00"));
    entry.fields().hidePersonal = true;
    EXPECT_FALSE(entry.save().saved);
}

TEST_F(FinCommitment, APayeeListedForItsIbanIsRenamedInItsOwnRow)
{
    FinCommitmentEntry entry(access, documents.bufferOf(DocumentTable::FinCommitments));
    ASSERT_TRUE(entry.open(EditMode::Add, day()));
    FinCommitmentFields& f = entry.fields();
    f.bMFO = QStringLiteral("322313");
    ASSERT_EQ(entry.bankLeft(), std::nullopt);
    // The book lists the payee for the bank code its IBAN carries; its own
    // row has no bank code.
    const QString iban = QStringLiteral("UA213223130000026007233566001");
    const int listed = dm().dxMemR_OTR.find({QStringLiteral("Scep")}, {iban});
    ASSERT_GE(listed, 0);
    f.bAccount = iban;
    f.bCode = dm().dxMemR_OTR.value(listed, u"Kokpo").toString().trimmed();
    f.bName = QStringLiteral("КП \"Водоканал Плюс\"");
    EXPECT_EQ(entry.nameLeft(), std::nullopt);

    SqlQuery book(dm().ADOConnection1,
                  QStringLiteral("SELECT MFOP, POLUT, NAME FROM \"Otrim.dbf\" WHERE SCEP = '%1'").arg(iban));
    book.open();
    ASSERT_EQ(book.rows().rowCount(), 1);
    EXPECT_EQ(book.rows().value(0, 0).toInt(), 0);
    EXPECT_EQ(book.rows().value(0, 1).toString().trimmed(), FixUkrLetters(f.bName));
    EXPECT_EQ(book.rows().value(0, 2).toString().trimmed(), FixUkrLetters(f.bName));
    EXPECT_EQ(payeebook::PayeeName(ReferenceSourcesOf(dm()), listed), f.bName);
}

TEST_F(FinCommitment, LeavingTheCreditorsNameKeepsThePayeeBook)
{
    FinCommitmentEntry entry(access, documents.bufferOf(DocumentTable::FinCommitments));
    ASSERT_TRUE(entry.open(EditMode::Add, day()));
    FinCommitmentFields& f = entry.fields();
    // Otrim.dbf is made from its template when it is missing.
    ASSERT_TRUE(QFile::remove(demo.ndi(QStringLiteral("Otrim.dbf"))));
    f.bMFO = QStringLiteral(" 322313 ");
    EXPECT_EQ(entry.bankLeft(), std::nullopt);
    EXPECT_EQ(f.bMFO, QStringLiteral("322313"));
    EXPECT_EQ(f.bpMFO, QStringLiteral("АТ \"Банк Вересень\""));
    EXPECT_TRUE(dm().dxMemR_OTR.isEmpty());

    const QString newAccount =
        QStringLiteral("26001012345678")
            .replace(4, 1, AccountControlDigit(QStringLiteral("322313"), QStringLiteral("26001012345678")));
    f.bAccount = newAccount;
    f.bCode = payeeCode();
    f.bName = QStringLiteral("ТОВ \"Новий постачальник\"");
    EXPECT_EQ(entry.accountLeft(), std::nullopt);
    EXPECT_EQ(entry.nameLeft(), std::nullopt);
    EXPECT_EQ(entry.nameLeft(), std::nullopt);  // known now: not added twice
    const QString where = QStringLiteral("WHERE SCEP = '%1'").arg(newAccount);
    SqlQuery book(dm().ADOConnection1,
                  QStringLiteral("SELECT MFOP, KOKPO, POLUT, NAME, TAG FROM \"Otrim.dbf\" ") + where);
    book.open();
    ASSERT_EQ(book.rows().rowCount(), 1);
    EXPECT_EQ(book.rows().value(0, 0).toInt(), 322313);
    EXPECT_EQ(book.rows().value(0, 2).toString().trimmed(), QStringLiteral("ТОВ \"Новий постачальник\""));

    // A new name of a known payee is stored in place.
    f.bName = QStringLiteral("ТОВ \"Новий постачальник 2\"");
    EXPECT_EQ(entry.nameLeft(), std::nullopt);
    book.open();
    ASSERT_EQ(book.rows().rowCount(), 1);
    EXPECT_EQ(book.rows().value(0, 3).toString().trimmed(), QStringLiteral("ТОВ \"Новий постачальник 2\""));
    // Entering the name field of a known payee shows its name.
    f.bName.clear();
    entry.nameEntered();
    EXPECT_EQ(f.bName, QStringLiteral("ТОВ \"Новий постачальник 2\""));

    // A wrong control digit adds nothing and sends the user to the bank.
    QString wrong = newAccount;
    wrong[4] = wrong[4] == QLatin1Char('9') ? QLatin1Char('0') : QChar(wrong[4].unicode() + 1);
    f.bAccount = wrong;
    f.bName = QStringLiteral("Хтось");
    EXPECT_EQ(entry.nameLeft(), FinField::bMFO);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Помилка значення рахунку!")});
    SqlQuery someone(dm().ADOConnection1, QStringLiteral("SELECT count(*) FROM \"Otrim.dbf\" WHERE POLUT = 'Хтось'"));
    someone.open();
    EXPECT_EQ(someone.rows().value(0, 0).toInt(), 0);

    f.bMFO = QStringLiteral("999999");
    EXPECT_EQ(entry.bankLeft(), FinField::bMFO);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Невірний код МФО")});
}

TEST_F(FinCommitment, CreditorAccountLengths)
{
    struct Case {
        int length;
        bool accepted;
    };
    const Case cases[] = {{4, false}, {5, true}, {14, true}, {15, false}, {28, false}, {29, true}};
    FinCommitmentEntry entry(access, documents.bufferOf(DocumentTable::FinCommitments));
    ASSERT_TRUE(entry.open(EditMode::Add, day()));
    for (const Case& c : cases) {
        // Without a bank code only the length is checked.
        entry.fields().bMFO.clear();
        entry.fields().bAccount = QString(c.length, QLatin1Char('7'));
        EXPECT_EQ(entry.accountLeft().has_value(), !c.accepted) << c.length;
        EXPECT_EQ(takeMessages().size(), c.accepted ? 0 : 1) << c.length;
    }
}

TEST_F(FinCommitment, LeavingTheCodeAndNumberLooksTheLegalCommitmentUp)
{
    FinCommitmentEntry entry(access, documents.bufferOf(DocumentTable::FinCommitments));
    ASSERT_TRUE(entry.open(EditMode::Add, day()));
    FinCommitmentFields& f = entry.fields();
    f.kekv = QStringLiteral("9999");
    EXPECT_EQ(entry.kekvLeft(), FinField::Kekv);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Невірний код КЕКВ")});

    f.kekv = QStringLiteral("2240");
    f.nDoc = QStringLiteral("Д-16");
    EXPECT_EQ(entry.nDocLeft(), std::nullopt);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Зобов\"язання №Д-16 по рахунку") + account()
                                          + QStringLiteral(",КЕКВ 2240 вiдсутнє в базi юридичних зобов\"язань!")});
    f.nDoc = QStringLiteral(" Д-15 ");
    EXPECT_EQ(entry.nDocLeft(), std::nullopt);
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_EQ(f.nDoc, QStringLiteral("Д-15"));
    EXPECT_EQ(f.nprz, QStringLiteral("1"));

    f.nDoc = QStringLiteral("12345678901234567");
    EXPECT_EQ(entry.nDocLeft(), FinField::nDoc);
    EXPECT_EQ(takeMessages().value(0),
              QStringLiteral("Довжина номера зобов\"язання не може перевищувати 16 символів."));
    f.amount = hryvnias("10.00");
    f.cS1 = hryvnias("10.01");
    EXPECT_EQ(entry.prepaymentLeft(), FinField::Amount);
    EXPECT_EQ(entry.noteHint(), QStringLiteral("Дата погашення попередньої оплати"));
}

TEST_F(FinCommitment, AFailedWriteIsReportedAndTheBufferKeepsItsRows)
{
    ASSERT_TRUE(store(hryvnias("300.00")));
    loadAndLocate(QStringLiteral("Ф-1"));
    takeMessages();
    MemTable& buffer = documents.bufferOf(DocumentTable::FinCommitments);
    const int rows = buffer.rowCount();
    const MemRow stored = buffer.row(buffer.currentRow());

    FailingSaves failing(access);
    FinCommitmentEntry adding(failing, buffer);
    ASSERT_TRUE(adding.open(EditMode::Add, day()));
    fillValid(adding, hryvnias("100.00"), QStringLiteral("Ф-2"));
    EXPECT_FALSE(adding.save().saved);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Файл FINZB.dbf: немає місця")});
    EXPECT_EQ(buffer.rowCount(), rows);
    EXPECT_EQ(adding.fields().nDocF, QStringLiteral("Ф-2"));  // the window keeps its fields

    ASSERT_TRUE(buffer.locate(u"NDOCF", QStringLiteral("Ф-1")));
    FinCommitmentEntry changing(failing, buffer);
    ASSERT_TRUE(changing.open(EditMode::Change, day()));
    changing.fields().amount = hryvnias("200.00");
    EXPECT_FALSE(changing.save().saved);
    EXPECT_EQ(buffer.rowCount(), rows);
    EXPECT_EQ(buffer.row(buffer.currentRow()), stored);
}

}  // namespace
