// The payees over the opened demo folder: the whole-row and cell checks, the
// key of bank code, account and identification code, the writes; the payee
// book of the dialogs over the data module it is given.
#include "DictionaryTestData.h"

#include "core/tables/DataAccess.h"
#include "core/values/LetterMaps.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"
#include "reference/PayeeBook.h"
#include "reference/NameLookups.h"
#include "reference/PayeeRules.h"
#include "reference/ReferenceChecks.h"
#include "reference/ui/ReferenceDataModuleSources.h"
#include "support/OpenedDemoFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace dictest;
using testsupport::OpenedDemoFolder;
using testsupport::RecordingSink;

namespace {

class Payees : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(payeebook::LoadPayees(ReferenceSourcesOf(dm()), payeebook::PayeeRows::WholeBook, false));
    }
    static MemTable& copy() { return dm().dxMemR_OTR; }
    // A new row typed into the grid.
    void typeNew(const QVariant& mfo, const QString& account, const QString& code, const QString& name)
    {
        ASSERT_TRUE(rules.add());
        rules.editCell(QStringLiteral("Mfop"), mfo);
        rules.editCell(QStringLiteral("Scep"), account);
        rules.editCell(QStringLiteral("Kokpo"), code);
        rules.editCell(QStringLiteral("Polut"), name);
    }
    QList<Record> stored(const QString& account) const
    {
        return recordsWhere(folder.ndi(QStringLiteral("Otrim.dbf")), QStringLiteral("SCEP"), account);
    }

    OpenedDemoFolder folder;
    RecordingSink sink;
    GridDictionaryRules rules{PayeesGrid(), copy(), ReferenceSourcesOf(dm())};
};

}  // namespace

TEST_F(Payees, RecordCheckInItsOrder)
{
    const QString iban = ibanOf(QStringLiteral("322313"), QStringLiteral("0000026007233566009"));
    QString wrongDigit = iban;
    wrongDigit[20] = wrongDigit[20] == QLatin1Char('1') ? QLatin1Char('2') : QLatin1Char('1');
    const QString code = edrpouOf(QStringLiteral("3204871"));
    const QString classic = classicAccount(QStringLiteral("322313"), QStringLiteral("26000233566777"));
    struct Case {
        QVariant mfo;
        QString account;
        QString code;
        QString name;
        QString message;
    };
    const Case cases[] = {
        {0, iban, code, QStringLiteral("ТОВ"), QString()},
        {0, wrongDigit, code, QStringLiteral("ТОВ"), QStringLiteral("Помилка значення рахунку IBAN!")},
        {0, iban.left(28), code, QStringLiteral("ТОВ"), QStringLiteral("Не повністю заданий рахунок IBAN!")},
        // The bank is looked up before the account is looked at.
        {111111, QStringLiteral("1"), code, QStringLiteral("ТОВ"), QStringLiteral("Код МФО відсутній в довіднику!")},
        {QVariant(), classic, code, QStringLiteral("ТОВ"), QStringLiteral("Невірний код МФО")},
        {322313, classic.left(5), code, QStringLiteral("ТОВ"), QStringLiteral("Не повністю заданий рахунок!")},
        {339500, classic, code, QStringLiteral("ТОВ"), QStringLiteral("Помилка значення рахунку!")},
        {322313, classic, QStringLiteral("1234567"), QStringLiteral("ТОВ"),
         QStringLiteral("Помилка в ідентифікаційному коді одержувача")},
        {322313, classic, code, QStringLiteral("  "), QStringLiteral("Не вказано назву одержувача")},
        {322313, classic, code, QStringLiteral("ТОВ"), QString()},
    };
    ASSERT_TRUE(rules.add());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account.toStdString());
        copy().setValue(copy().currentRow(), copy().fieldIndex(u"Mfop"), c.mfo);
        copy().setValue(copy().currentRow(), copy().fieldIndex(u"Scep"), c.account);
        copy().setValue(copy().currentRow(), copy().fieldIndex(u"Kokpo"), c.code);
        copy().setValue(copy().currentRow(), copy().fieldIndex(u"Polut"), c.name);
        EXPECT_EQ(CheckPayeeRecord(ReferenceSourcesOf(dm()), copy()), c.message);
    }
}

TEST_F(Payees, IbanPayeeWithBankZeroIsStoredWithTheMappedNameAsFullName)
{
    const QString iban = ibanOf(QStringLiteral("322313"), QStringLiteral("0000026007233566009"));
    const QString name = QStringLiteral("ТОВ \"Сільпостач\"");
    typeNew(0, iban, edrpouOf(QStringLiteral("3204871")), name);
    EXPECT_FALSE(rules.confirm());  // OK stores the new row and keeps the window
    EXPECT_EQ(texts(sink), QStringList{QStringLiteral("Запис внесено в довідник!")});
    const auto rows = stored(iban);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].values.value(QStringLiteral("MFOP")).toInt(), 0);
    EXPECT_EQ(rows[0].values.value(QStringLiteral("POLUT")).toString(), MapUkrLettersSimple(name));
    EXPECT_EQ(rows[0].values.value(QStringLiteral("NAME")).toString(), MapUkrLettersSimple(name));
    EXPECT_EQ(rows[0].values.value(QStringLiteral("TAG")).toInt(), 0);
    EXPECT_EQ(rules.rowState(), rowstate::Stored);
    EXPECT_TRUE(rules.confirm());  // a second OK closes the window
}

// The payees table keeps the DOS code page: typographic signs are stored as
// their plain forms, and a character it has nothing near to refuses the
// row with the field and the character named, nothing written.
TEST_F(Payees, ANameIsStoredAsTypedOrRefused)
{
    const QString account = classicAccount(QStringLiteral("322313"), QStringLiteral("26000233566123"));
    typeNew(322313, account, edrpouOf(QStringLiteral("3204871")), QStringLiteral("ТОВ «Дар’я» – м'ясо…"));
    EXPECT_FALSE(rules.confirm());
    EXPECT_EQ(texts(sink), QStringList{QStringLiteral("Запис внесено в довідник!")});
    auto rows = stored(account);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].values.value(QStringLiteral("POLUT")).toString(), QStringLiteral("ТОВ \"Дар'я\" - м'ясо..."));

    sink.shown.clear();
    const QString other = classicAccount(QStringLiteral("322313"), QStringLiteral("26000233566124"));
    const QByteArray before = testsupport::readFile(folder.ndi(QStringLiteral("Otrim.dbf")));
    typeNew(322313, other, edrpouOf(QStringLiteral("3204872")), QStringLiteral("Кав’ярня ☕"));
    EXPECT_FALSE(rules.confirm());
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
    EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("Символ «☕» не можна зберегти в полі «POLUT»")))
        << sink.shown[0].text.toStdString();
    EXPECT_EQ(rules.rowState(), rowstate::New);
    EXPECT_EQ(testsupport::readFile(folder.ndi(QStringLiteral("Otrim.dbf"))), before);
}

TEST_F(Payees, TheKeyIsBankAccountAndCode)
{
    const QString account = classicAccount(QStringLiteral("322313"), QStringLiteral("26000233566777"));
    typeNew(322313, account, edrpouOf(QStringLiteral("3204871")), QStringLiteral("Перший"));
    // Add stores the pending row before it appends the next.
    typeNew(322313, account, edrpouOf(QStringLiteral("3204872")), QStringLiteral("Другий"));
    EXPECT_EQ(texts(sink), QStringList{QStringLiteral("Запис внесено в довідник !")});
    EXPECT_FALSE(rules.confirm());
    EXPECT_EQ(stored(account).size(), 2);

    // The same three values again: refused, and the row stays new.
    sink.shown.clear();
    typeNew(322313, account, edrpouOf(QStringLiteral("3204872")), QStringLiteral("Третій"));
    EXPECT_FALSE(rules.confirm());
    EXPECT_EQ(texts(sink), QStringList{QStringLiteral("Подібний запис раніше вже внесено в довідник !")});
    EXPECT_EQ(rules.rowState(), rowstate::New);
    EXPECT_EQ(stored(account).size(), 2);
}

TEST_F(Payees, CellsOfAStoredPayee)
{
    // The first demo payee: a classic account at bank 322313.
    ASSERT_TRUE(copy().first());
    const QString account = copy().fieldValue(u"Scep").toString();
    const QList<std::pair<QString, QString>> refused = {
        {QStringLiteral("Polut"), QStringLiteral(" ")},
        {QStringLiteral("Scep"), ibanOf(QStringLiteral("322313"), QStringLiteral("0000026007233566009"))},
        {QStringLiteral("Scep"), QStringLiteral("26000")},
        {QStringLiteral("Mfop"), QStringLiteral("111111")},
        {QStringLiteral("Kokpo"), QStringLiteral("1234567")},
    };
    for (const auto& [field, value] : refused)
        EXPECT_FALSE(rules.editCell(field, value)) << field.toStdString();
    EXPECT_EQ(texts(sink),
              (QStringList{QStringLiteral("Не вказано назву одержувача!"), QStringLiteral("Помилка значення рахунку!"),
                           QStringLiteral("Не повністю заданий рахунок!"),
                           QStringLiteral("Код МФО відсутній в довіднику!"),
                           QStringLiteral("Помилка в ідентифікаційному коді одержувача!")}));

    // A new name reaches both names of the table, through the letter map.
    const QString name = QStringLiteral("Світлопостач і К");
    EXPECT_TRUE(rules.editCell(QStringLiteral("Polut"), name));
    auto rows = stored(account);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].values.value(QStringLiteral("POLUT")).toString(), MapUkrLettersSimple(name));
    EXPECT_EQ(rows[0].values.value(QStringLiteral("NAME")).toString(), MapUkrLettersSimple(name));

    // A changed account finds the row by the account it had.
    const QString other = classicAccount(QStringLiteral("322313"), QStringLiteral("26000233566555"));
    EXPECT_TRUE(rules.editCell(QStringLiteral("Scep"), other));
    EXPECT_TRUE(stored(account).isEmpty());
    EXPECT_EQ(stored(other).size(), 1);

    // Delete marks the row in the table and keeps it in the copy.
    sink.answers = {Answer::Yes};
    ASSERT_TRUE(rules.remove());
    rows = stored(other);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].deleted);
    EXPECT_EQ(rows[0].values.value(QStringLiteral("TAG")).toInt(), 3);
    // A deleted row is left alone without a word.
    sink.shown.clear();
    EXPECT_FALSE(rules.remove());
    EXPECT_TRUE(sink.shown.empty());
}

// The loads that make a missing payee book: the payees window's, a dialog's
// (the bank's payees) and the order dialogs' quiet one. Each is told to
// report what stops it when `reports` says so.
struct BookMaking {
    const char* road;
    bool reports;
    LoadOutcome (*load)();
};
const BookMaking kBookMakings[] = {
    {"payees window", true,
     [] { return payeebook::LoadPayees(ReferenceSourcesOf(dm()), payeebook::PayeeRows::WholeBook, true); }},
    {"dialog", true,
     [] {
         payeebook::SelectPayeesOfBank(ReferenceSourcesOf(dm()), QStringLiteral("0"));
         return payeebook::LoadPayees(ReferenceSourcesOf(dm()), payeebook::PayeeRows::OfSelectedBank, true);
     }},
    {"orders, quiet", false,
     [] { return payeebook::LoadBankPayees(ReferenceSourcesOf(dm()), QStringLiteral("0"), true); }},
};

// Whichever load makes it, the book is its empty template under one name.
TEST(PayeeTable, MadeFromItsTemplateWhenMissing)
{
    for (const BookMaking& making : kBookMakings) {
        SCOPED_TRACE(making.road);
        OpenedDemoFolder folder;
        const QDir ndi = QFileInfo(folder.ndi(QStringLiteral("Otrim.dbf"))).dir();
        ASSERT_TRUE(QFile::remove(folder.ndi(QStringLiteral("Otrim.dbf"))));
        ASSERT_TRUE(making.load());
        EXPECT_EQ(dm().dxMemR_OTR.rowCount(), 0);
        EXPECT_GE(dm().dxMemR_OTR.fieldIndex(u"Polut"), 0);
        EXPECT_TRUE(ndi.entryList(QDir::Files).contains(QStringLiteral("Otrim.Dbf")))
            << ndi.entryList().join(u' ').toStdString();
    }
}

// The payee table is made from its template as every table is made from
// one: beside its name and renamed into place, never through what stands
// at the name. A link planted there that leads out of the folder is named
// and left as it is; nothing is made where it leads, and nothing is loaded.
TEST(PayeeTable, MadeFromItsTemplateNeverThroughALinkAtItsName)
{
    for (const BookMaking& making : kBookMakings) {
        SCOPED_TRACE(making.road);
        OpenedDemoFolder folder;
        ASSERT_TRUE(QFile::remove(folder.ndi(QStringLiteral("Otrim.dbf"))));
        testsupport::TempFolder outside;
        const QString elsewhere = outside.file(QStringLiteral("Otrim.Dbf"));
        const QString at =
            QFileInfo(folder.ndi(QStringLiteral("Otrim.dbf"))).dir().filePath(QStringLiteral("Otrim.Dbf"));
        ASSERT_TRUE(QFile::link(elsewhere, at));
        RecordingSink sink;
        EXPECT_FALSE(making.load());
        if (making.reports) {
            EXPECT_EQ(sink.texts().size(), 1);
            EXPECT_TRUE(sink.texts().join(u'|').contains(at)) << sink.texts().join(u'|').toStdString();
        } else {
            EXPECT_TRUE(sink.texts().isEmpty());
        }
        EXPECT_TRUE(QFileInfo(at).isSymLink());
        EXPECT_FALSE(QFileInfo::exists(elsewhere));
    }
}

// The payee book and the checks read and fill the data module they are
// given, not the program's own: a second module over the same folders.
TEST(PayeeBook, WorksOnTheDataModuleItIsGiven)
{
    OpenedDemoFolder folder;
    RecordingSink sink;
    Tdm other;
    other.ADOConnection1.open(dm().ADOConnection1.folder());
    ASSERT_TRUE(LoadQueryToMemNoParams(other.qrSelBNK, other.dxMemR_ZPB));
    ASSERT_GT(other.dxMemR_ZPB.rowCount(), 0);
    const QVariant bank = other.dxMemR_ZPB.value(0, u"Mfo");
    payeebook::ForgetPayees(ReferenceSourcesOf(dm()));
    dm().dxMemR_ZPB.clear();

    EXPECT_EQ(payeebook::SelectPayeesOfBank(ReferenceSourcesOf(other), QStringLiteral("0")),
              payeebook::BankCheck::NoBank);
    ASSERT_TRUE(payeebook::LoadPayees(ReferenceSourcesOf(other), payeebook::PayeeRows::OfSelectedBank, false));
    const int listed = other.dxMemR_OTR.rowCount();
    const QString iban = ibanOf(QStringLiteral("322313"), QStringLiteral("0000026007233566044"));
    const QString code = edrpouOf(QStringLiteral("3204871"));
    ASSERT_TRUE(payeebook::AddPayee(ReferenceSourcesOf(other), 0, iban, code, QStringLiteral("ТОВ Інший"),
                                    QStringLiteral("ТОВ Інший")));
    EXPECT_EQ(other.dxMemR_OTR.rowCount(), listed + 1);
    EXPECT_EQ(payeebook::PayeeName(ReferenceSourcesOf(other),
                                   payeebook::FindPayee(ReferenceSourcesOf(other), iban, code)),
              MapUkrLettersSimple(QStringLiteral("ТОВ Інший")));  // as Otrim.dbf keeps it
    EXPECT_EQ(dm().dxMemR_OTR.rowCount(), 0);
    ASSERT_TRUE(payeebook::LoadPayees(ReferenceSourcesOf(dm()), payeebook::PayeeRows::WholeBook, false));
    EXPECT_GE(payeebook::FindPayee(ReferenceSourcesOf(dm()), iban, code), 0);  // stored in Otrim.dbf

    // A bank code is looked up among the banks of the module given.
    EXPECT_EQ(CheckPayeeField(ReferenceSourcesOf(other), dm().dxMemR_OTR, QStringLiteral("Mfop"), bank), QString());
    EXPECT_EQ(CheckPayeeField(ReferenceSourcesOf(dm()), dm().dxMemR_OTR, QStringLiteral("Mfop"), bank),
              QStringLiteral("Код МФО відсутній в довіднику!"));
    EXPECT_TRUE(sink.shown.empty());
}

// The bank book's look-ups by MFO find a bank whose MFO another program made
// text, wherever in the field it wrote the number; a code it does not hold
// stays unknown.
TEST(BankBook, ABankIsFoundByItsMfoWhetherTheBookHoldsANumberOrAText)
{
    struct Case {
        const char* what;
        MemField mfo;
        QVariant stored;
    };
    const Case cases[] = {
        {"a number", {QStringLiteral("MFO"), MemFieldType::Integer, 9, 0}, 322313},
        {"a text at the left", {QStringLiteral("MFO"), MemFieldType::Text, 9, 0}, QStringLiteral("322313")},
        {"a text at the right", {QStringLiteral("MFO"), MemFieldType::Text, 10, 0}, QStringLiteral("    322313")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemTable banks(MemFields{c.mfo, {QStringLiteral("NAZ"), MemFieldType::Text, 38, 0}});
        banks.appendRow({c.stored, QStringLiteral("АТ Банк")});
        EXPECT_TRUE(HasCode(banks, QStringLiteral("Mfo"), qlonglong(322313)));
        EXPECT_FALSE(HasCode(banks, QStringLiteral("Mfo"), qlonglong(32231)));
        EXPECT_EQ(BankName(banks, QStringLiteral("322313")), std::optional<QString>(QStringLiteral("АТ Банк")));
        EXPECT_EQ(BankName(banks, QStringLiteral("820172")), std::nullopt);
    }
}
