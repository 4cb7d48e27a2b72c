// The save routines through which the entry dialogs write PM.dbf, URZB.dbf
// and FINZB.dbf; the files are read back through python3-dbf.
#include "DocumentsFixture.h"

#include "core/values/LetterMaps.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "documents/DocumentRegister.h"
#include "documents/DocumentTables.h"
#include "documents/PaymentDocuments.h"
#include "documents/ui/DocumentDataModuleSources.h"

#include <QRegularExpression>

namespace {

const QString kOrders = QStringLiteral("PM.dbf");
const QString kLegal = QStringLiteral("URZB.dbf");
const QString kFin = QStringLiteral("FINZB.dbf");

class PaymentDocumentsTest : public DocumentsTest {
protected:
    PaymentDocumentsTest() { documents.open(QDate::currentDate()); }

    // A row as an entry dialog writes it: appended (OP 2) or the current row
    // edited (OP 1), then posted.
    static void writeRow(MemTable& buffer, const QVariantMap& values, bool append)
    {
        if (append)
            buffer.append();
        else
            buffer.edit();
        buffer.setFieldValue(u"OP", append ? 2 : 1);
        for (auto it = values.begin(); it != values.end(); ++it)
            buffer.setFieldValue(it.key(), it.value());
        buffer.post();
    }

    static QVariantMap order(const QString& number, const QDate& date, const QString& account = generalAccount())
    {
        return {{QStringLiteral("ND"), number.rightJustified(10, QLatin1Char(' '))},
                {QStringLiteral("DA"), date},
                {QStringLiteral("NLSA"), account},
                {QStringLiteral("VZK"), 6},
                {QStringLiteral("SK"), 1},
                {QStringLiteral("S"), 250.5},
                {QStringLiteral("S1"), 250.5},
                {QStringLiteral("KEKV"), 2240},
                {QStringLiteral("KPK"), 2301010},
                {QStringLiteral("NDOC"), QStringLiteral("ФЗ-7")},
                {QStringLiteral("DATEDOC"), QDate(2024, 1, 10)},
                {QStringLiteral("NDOCU"), QStringLiteral("Д-1")},
                {QStringLiteral("POLUT"), QStringLiteral("Обласна клінічна лікарня")},
                {QStringLiteral("NAZB"), QStringLiteral("Казначейство у Київській області")},
                {QStringLiteral("NAZ"), QStringLiteral("Оплата послуг зв'язку згідно з рахунком № 5 від 01.03.2024")},
                {QStringLiteral("NAMER"), QStringLiteral("Обласний центр медичної статистики")}};
    }

    static QVariantMap commitment(const QDate& dater, const QString& number)
    {
        return {{QStringLiteral("DATER"), dater},
                {QStringLiteral("RRAX"), generalAccount()},
                {QStringLiteral("NREE"), 3},
                {QStringLiteral("SK"), 1},
                {QStringLiteral("KEKV"), 2240},
                {QStringLiteral("KPK"), 2301010},
                {QStringLiteral("KFK"), 763},
                {QStringLiteral("S"), 1000.0},
                {QStringLiteral("NDOC"), number},
                {QStringLiteral("DATEDOC"), dater},
                {QStringLiteral("NAMER"), QStringLiteral("Обласний центр")}};
    }

    void loadYear(int year)
    {
        documents.setFundText(QStringLiteral("1-Загальний фонд"));
        documents.setAccount(generalAccount());
        documents.period().setKind(PeriodKind::Custom);
        documents.period().setStart(QDate(year, 1, 1));
        documents.period().setEnd(QDate(year, 12, 31));
        ASSERT_TRUE(documents.load());
    }

    QStringList shownTexts() const { return sink.texts(); }

    DocumentRegister documents{DocumentDataModuleSources()};
    // The number of the order when its dialog opened for a change.
    QString previousNumber;
};

TEST_F(PaymentDocumentsTest, NewOrderIsInsertedThenChangedUnderItsNewNumber)
{
    MemTable& zp = documents.bufferOf(DocumentTable::PaymentOrders);
    writeRow(zp, order(QStringLiteral("41"), QDate(2024, 3, 5)), true);
    ASSERT_TRUE(PaymentDocuments::savePaymentOrder(dm().ADOConnection2, zp, previousNumber));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Додано документ за №41 від 05.03.2024.")});
    EXPECT_EQ(zp.fieldValue(u"OP").toInt(), 0);
    EXPECT_EQ(zp.fieldValue(StoredRows::recordField()).toLongLong(), 0);

    const QStringList fields{QStringLiteral("OP"),    QStringLiteral("ND"),   QStringLiteral("NREE"),
                             QStringLiteral("POLUT"), QStringLiteral("NAZB"), QStringLiteral("NDOC")};
    EXPECT_EQ(recordsOf(kOrders, fields),
              QStringList{QStringLiteral(" 0|        41|0|")
                          + MapUkrLettersSimple(QStringLiteral("Обласна клінічна лікарня")) + QLatin1Char('|')
                          + MapUkrLettersSimple(QStringLiteral("Казначейство у Київській області"))
                          + QStringLiteral("|ФЗ-7")});

    // The dialog changes the number and the bank name; the row is found by
    // the number it had, and the bank name of a change is written as typed.
    previousNumber = zp.fieldValue(u"ND").toString();
    writeRow(zp,
             {{QStringLiteral("ND"), QStringLiteral("        43")},
              {QStringLiteral("NAZB"), QStringLiteral("Банк і Ко")}},
             false);
    sink.shown.clear();
    ASSERT_TRUE(PaymentDocuments::savePaymentOrder(dm().ADOConnection2, zp, previousNumber));
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(zp.fieldValue(u"OP").toInt(), 0);
    const QStringList records = recordsOf(kOrders, {QStringLiteral("ND"), QStringLiteral("NAZB")});
    EXPECT_EQ(records, QStringList{QStringLiteral("         43|") + MapUkrLettersSimple(QStringLiteral("Банк і Ко"))});
}

TEST_F(PaymentDocumentsTest, ChangeReachesOnlyTheOrderOfItsYear)
{
    addOrder(QStringLiteral("5"), QDate(2023, 6, 1), 6);
    addOrder(QStringLiteral("5"), QDate(2024, 6, 1), 6);
    loadYear(2024);
    MemTable& zp = documents.bufferOf(DocumentTable::PaymentOrders);
    ASSERT_EQ(zp.rowCount(), 1);
    previousNumber = zp.fieldValue(u"ND").toString();
    writeRow(zp, {{QStringLiteral("S"), 777.0}}, false);
    ASSERT_TRUE(PaymentDocuments::savePaymentOrder(dm().ADOConnection2, zp, previousNumber));
    EXPECT_EQ(recordsOf(kOrders, {QStringLiteral("DA"), QStringLiteral("S")}),
              (QStringList{QStringLiteral(" 2023-06-01|100.0"), QStringLiteral(" 2024-06-01|777.0")}));
}

TEST_F(PaymentDocumentsTest, CommitmentNumbersOfOrdersThatCarryNone)
{
    const QString transferOnly = iban("614053", "0344420611010000099");
    const QString otherClientsOnly = iban("614053", "0343320611010000098");
    struct Case {
        const char* name;
        QString account;
        int kind, fund;
        const char *afterEntry, *afterChange;
    };
    const Case cases[] = {
        {"expenditure order keeps its numbers", transferOnly, 6, 1, "ФЗ-7|Д-1", "ФЗ-7|Д-1"},
        {"transfer on a 3444 account", transferOnly, 5, 1, "|", "mt|mt"},
        {"fund 0 on a 3433 account", otherClientsOnly, 2, 0, "|", "mt|mt"},
        {"transfer on another account", generalAccount(), 5, 1, "|", "|"},
    };
    MemTable& zp = documents.bufferOf(DocumentTable::PaymentOrders);
    int number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap values = order(QString::number(number++), QDate(2024, 4, 2), c.account);
        values.insert(QStringLiteral("VZK"), c.kind);
        values.insert(QStringLiteral("SK"), c.fund);
        writeRow(zp, values, true);
        ASSERT_TRUE(PaymentDocuments::savePaymentOrder(dm().ADOConnection2, zp, previousNumber));
        const QString key = values.value(QStringLiteral("ND")).toString();
        auto stored = [&] {
            for (const QString& r :
                 recordsOf(kOrders, {QStringLiteral("ND"), QStringLiteral("NDOC"), QStringLiteral("NDOCU")}))
                if (r.mid(1).startsWith(key))
                    return r.mid(1 + key.size() + 1);
            return QString();
        };
        EXPECT_EQ(stored(), QString::fromUtf8(c.afterEntry));
        previousNumber = key;
        writeRow(zp, {{QStringLiteral("S"), 10.0}}, false);
        ASSERT_TRUE(PaymentDocuments::savePaymentOrder(dm().ADOConnection2, zp, previousNumber));
        EXPECT_EQ(stored(), QString::fromUtf8(c.afterChange));
    }
}

TEST_F(PaymentDocumentsTest, FailedWritesAreShownAndTheRowKeepsItsState)
{
    MemTable& zp = documents.bufferOf(DocumentTable::PaymentOrders);
    QVariantMap values = order(QStringLiteral("8"), QDate(2024, 4, 2));
    values.insert(QStringLiteral("KPK"), 123456789);  // wider than its 7 places
    writeRow(zp, values, true);
    EXPECT_FALSE(PaymentDocuments::savePaymentOrder(dm().ADOConnection2, zp, previousNumber));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
    EXPECT_TRUE(
        sink.shown[0].text.startsWith(QStringLiteral("Документ за №8 не збережено в базі платіжних документів:")))
        << sink.shown[0].text.toStdString();
    EXPECT_EQ(zp.fieldValue(u"OP").toInt(), 2);
    EXPECT_TRUE(zp.fieldValue(StoredRows::recordField()).isNull());
    EXPECT_TRUE(recordsOf(kOrders, {QStringLiteral("ND")}).isEmpty());

    // Corrected, the same row goes in.
    zp.edit();
    zp.setFieldValue(u"KPK", 2301010);
    zp.post();
    EXPECT_TRUE(PaymentDocuments::savePaymentOrder(dm().ADOConnection2, zp, previousNumber));
    EXPECT_EQ(recordsOf(kOrders, {QStringLiteral("ND")}).size(), 1);

    // A change under a number the order does not have finds no row.
    sink.shown.clear();
    previousNumber = QStringLiteral("         9");
    writeRow(zp, {{QStringLiteral("S"), 1.0}}, false);
    EXPECT_FALSE(PaymentDocuments::savePaymentOrder(dm().ADOConnection2, zp, previousNumber));
    EXPECT_EQ(sink.shown.size(), 1u);

    // Deleted behind the register's back: the change finds no row.
    dm().ADOConnection2.execute(QStringLiteral("DELETE FROM \"PM.dbf\""));
    sink.shown.clear();
    previousNumber = zp.fieldValue(u"ND").toString();
    EXPECT_FALSE(PaymentDocuments::savePaymentOrder(dm().ADOConnection2, zp, previousNumber));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
    EXPECT_TRUE(sink.shown[0].text.startsWith(QStringLiteral("Документ за №8, рахунок ") + generalAccount()
                                              + QStringLiteral(" не знайдено в базі платіжних документів.")));
    EXPECT_EQ(zp.fieldValue(u"OP").toInt(), 1);
}

// Another program changes a loaded order while its dialog is open: a value
// the change would write over is not lost, and the save is refused as for a
// row changed since the load; what it did not touch, or stored as the
// dialog does, lets the change go in.
TEST_F(PaymentDocumentsTest, AChangeDoesNotWriteOverWhatAnotherProgramStoredSinceTheLoad)
{
    struct Case {
        const char* name;
        const char* elsewhere;  // the other program's statement
        QVariantMap typed;      // what the dialog changes
        bool saved;
        const char* record;  // S|NREE|NAZ of the live order after
    };
    const Case cases[] = {
        {"a sum changed elsewhere, the purpose typed",
         "UPDATE \"PM.dbf\" SET S = 999",
         {{QStringLiteral("NAZ"), QStringLiteral("Нове")}},
         false,
         " 999.0||"},
        {"the same sum stored elsewhere as typed",
         "UPDATE \"PM.dbf\" SET S = 999",
         {{QStringLiteral("S"), 999.0}},
         true,
         " 999.0||"},
        {"a column the change does not write",
         "UPDATE \"PM.dbf\" SET NREE = 7",
         {{QStringLiteral("NAZ"), QStringLiteral("Нове")}},
         true,
         " 100.0|7|Нове"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dm().ADOConnection2.execute(QStringLiteral("DELETE FROM \"PM.dbf\""));
        addOrder(QStringLiteral("5"), QDate(2024, 6, 1), 6);
        loadYear(2024);
        MemTable& zp = documents.bufferOf(DocumentTable::PaymentOrders);
        ASSERT_EQ(zp.rowCount(), 1);
        previousNumber = zp.fieldValue(u"ND").toString();
        dm().ADOConnection2.execute(QString::fromUtf8(c.elsewhere));
        writeRow(zp, c.typed, false);
        sink.shown.clear();
        EXPECT_EQ(PaymentDocuments::savePaymentOrder(dm().ADOConnection2, zp, previousNumber), c.saved);
        const QStringList records =
            recordsOf(kOrders, {QStringLiteral("S"), QStringLiteral("NREE"), QStringLiteral("NAZ")});
        EXPECT_EQ(records.filter(QRegularExpression(QStringLiteral("^ "))), QStringList{QString::fromUtf8(c.record)});
        if (c.saved)
            continue;
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("Його змінено або вилучено після завантаження")))
            << sink.shown[0].text.toStdString();
    }
}

// A deletion takes the order as the user saw it: one that another program
// has changed since the load stays, and the register says so.
TEST_F(PaymentDocumentsTest, ADeletionLeavesAnOrderAnotherProgramChangedSinceTheLoad)
{
    struct Case {
        const char* name;
        const char* elsewhere;  // the other program's statement, if any
        bool deleted;
        const char* record;  // deletion mark, S and OP of the order after
    };
    const Case cases[] = {
        {"untouched", "", true, "*100.0|3"},
        {"a sum changed elsewhere", "UPDATE \"PM.dbf\" SET S = 999", false, " 999.0|1"},
        {"a blank column given a value", "UPDATE \"PM.dbf\" SET NAZB = 'Інший банк'", false, " 100.0|1"},
        {"a value stored again as it was", "UPDATE \"PM.dbf\" SET S = S", true, "*100.0|3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dm().ADOConnection2.execute(QStringLiteral("DELETE FROM \"PM.dbf\""));
        addOrder(QStringLiteral("5"), QDate(2024, 6, 1), 6, {{QStringLiteral("OP"), 1}});
        loadYear(2024);
        MemTable& zp = documents.bufferOf(DocumentTable::PaymentOrders);
        ASSERT_EQ(zp.rowCount(), 1);
        if (*c.elsewhere)
            dm().ADOConnection2.execute(QString::fromUtf8(c.elsewhere));
        if (c.deleted) {
            DeleteDocumentRow(DocumentTable::PaymentOrders, dm().ADOConnection2, zp, 0);
        } else {
            EXPECT_THROW(DeleteDocumentRow(DocumentTable::PaymentOrders, dm().ADOConnection2, zp, 0), RowNotFound);
            EXPECT_EQ(zp.value(0, u"OP").toInt(), 1);
        }
        // The earlier cases' orders stand before it, deleted.
        EXPECT_EQ(recordsOf(kOrders, {QStringLiteral("S"), QStringLiteral("OP")}).last(), QString::fromUtf8(c.record));
    }
}

// The register's own writes are what a deletion compares with: a row added
// (its blank columns as the table stores them) or changed, then deleted.
TEST_F(PaymentDocumentsTest, ARowTheRegisterWroteIsDeletedWithoutReloading)
{
    MemTable& zp = documents.bufferOf(DocumentTable::PaymentOrders);
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "added, changed" : "added");
        writeRow(zp, order(QString::fromLatin1(changed ? "42" : "41"), QDate(2024, 3, 5)), true);
        ASSERT_TRUE(PaymentDocuments::savePaymentOrder(dm().ADOConnection2, zp, previousNumber));
        if (changed) {
            previousNumber = zp.fieldValue(u"ND").toString();
            writeRow(zp, {{QStringLiteral("S"), 12.345}, {QStringLiteral("NAZ"), QStringLiteral("Зміна")}}, false);
            ASSERT_TRUE(PaymentDocuments::savePaymentOrder(dm().ADOConnection2, zp, previousNumber));
        }
        EXPECT_NO_THROW(DeleteDocumentRow(DocumentTable::PaymentOrders, dm().ADOConnection2, zp, zp.currentRow()));
    }
    EXPECT_EQ(recordsOf(kOrders, {QStringLiteral("OP")}), (QStringList{QStringLiteral("*3"), QStringLiteral("*3")}));
}

// Saved once, an order keeps the values its table holds for the next
// change to compare with: texts with their letters mapped, sums to the
// places of their field.
TEST_F(PaymentDocumentsTest, ASecondChangeComparesWithWhatTheFirstStored)
{
    MemTable& zp = documents.bufferOf(DocumentTable::PaymentOrders);
    writeRow(zp, order(QStringLiteral("41"), QDate(2024, 3, 5)), true);
    ASSERT_TRUE(PaymentDocuments::savePaymentOrder(dm().ADOConnection2, zp, previousNumber));
    previousNumber = zp.fieldValue(u"ND").toString();
    writeRow(zp, {{QStringLiteral("S"), 12.345}, {QStringLiteral("S1"), 12.345}}, false);
    ASSERT_TRUE(PaymentDocuments::savePaymentOrder(dm().ADOConnection2, zp, previousNumber));
    for (const char* purpose : {"Перша зміна", "Друга зміна"}) {
        SCOPED_TRACE(purpose);
        writeRow(zp, {{QStringLiteral("NAZ"), QString::fromUtf8(purpose)}}, false);
        ASSERT_TRUE(PaymentDocuments::savePaymentOrder(dm().ADOConnection2, zp, previousNumber))
            << sink.texts().join('|').toStdString();
    }
    EXPECT_EQ(recordsOf(kOrders, {QStringLiteral("S"), QStringLiteral("POLUT"), QStringLiteral("NAZ")}),
              QStringList{QStringLiteral(" 12.35|") + MapUkrLettersSimple(QStringLiteral("Обласна клінічна лікарня"))
                          + QStringLiteral("|") + MapUkrLettersSimple(QStringLiteral("Друга зміна"))});
}

TEST_F(PaymentDocumentsTest, CommitmentsAreNumberedInTheirRegister)
{
    MemTable& zu = documents.bufferOf(DocumentTable::LegalCommitments);
    const QDate day(2024, 2, 12);
    auto add = [&](const QDate& dater, const QString& number) {
        writeRow(zu, commitment(dater, number), true);
        EXPECT_TRUE(PaymentDocuments::saveLegalCommitment(dm().ADOConnection2, zu, QDate()));
        return zu.fieldValue(u"NP").toInt();
    };
    EXPECT_EQ(add(day, QStringLiteral("Д-1")), 1);
    EXPECT_EQ(sink.shown.back().text, QStringLiteral("Додано запис за №1 від 12.02.2024."));
    EXPECT_EQ(add(day, QStringLiteral("Д-2")), 2);
    EXPECT_EQ(add(day.addDays(1), QStringLiteral("Д-3")), 1);

    // With both rows of the day deleted, the register starts again at 1; a
    // row in state 3 whose deletion mark is missing does not count either.
    for (int row : {1, 0})
        DeleteDocumentRow(DocumentTable::LegalCommitments, dm().ADOConnection2, zu, row);
    addRow(kLegal, {{QStringLiteral("OP"), 3},
                    {QStringLiteral("NP"), 7},
                    {QStringLiteral("DATER"), day},
                    {QStringLiteral("RRAX"), generalAccount()},
                    {QStringLiteral("NREE"), 3}});
    EXPECT_EQ(add(day, QStringLiteral("Д-4")), 1);
    EXPECT_EQ(recordsOf(kLegal, {QStringLiteral("NP"), QStringLiteral("NDOC")}),
              (QStringList{QStringLiteral("*1|Д-1"), QStringLiteral("*2|Д-2"), QStringLiteral(" 1|Д-3"),
                           QStringLiteral(" 7|"), QStringLiteral(" 1|Д-4")}));
}

TEST_F(PaymentDocumentsTest, ChangedCommitmentIsFoundByItsOldRegisterDate)
{
    MemTable& zf = documents.bufferOf(DocumentTable::FinCommitments);
    const QDate day(2024, 2, 12);
    writeRow(zf, commitment(day, QStringLiteral("Д-1")), true);
    ASSERT_TRUE(PaymentDocuments::saveFinCommitment(dm().ADOConnection2, zf, QDate()));
    writeRow(zf, commitment(day, QStringLiteral("Д-2")), true);
    ASSERT_TRUE(PaymentDocuments::saveFinCommitment(dm().ADOConnection2, zf, QDate()));
    const QStringList fields{QStringLiteral("NP"), QStringLiteral("DATER"), QStringLiteral("KPK"),
                             QStringLiteral("KFK"), QStringLiteral("FLAGS")};
    // A state budget's commitment keeps no functional code; a new one with
    // empty flags stays empty.
    EXPECT_EQ(recordsOf(kFin, fields),
              (QStringList{QStringLiteral(" 1|2024-02-12|2301010|0|"), QStringLiteral(" 2|2024-02-12|2301010|0|")}));

    // The second moves to another day: it keeps its number, and a change
    // with empty flags stores "00".
    const QDate old = zf.fieldValue(u"DATER").toDate();
    WritableProgram().VidB = QStringLiteral("ТКВМБ");
    writeRow(zf, {{QStringLiteral("DATER"), day.addDays(3)}}, false);
    ASSERT_TRUE(PaymentDocuments::saveFinCommitment(dm().ADOConnection2, zf, old));
    EXPECT_EQ(recordsOf(kFin, fields),
              (QStringList{QStringLiteral(" 1|2024-02-12|2301010|0|"), QStringLiteral(" 2|2024-02-15|0|763|00")}));

    // A wrong old date finds nothing and says so.
    sink.shown.clear();
    writeRow(zf, {{QStringLiteral("S"), 5.0}}, false);
    EXPECT_FALSE(PaymentDocuments::saveFinCommitment(dm().ADOConnection2, zf, day));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.shown[0].text.startsWith(
        QStringLiteral("Запис за №2 від 15.02.2024 не знайдено в базі фінансових зобов\"язань.")))
        << sink.shown[0].text.toStdString();
    EXPECT_EQ(zf.fieldValue(u"OP").toInt(), 1);
}

}  // namespace
