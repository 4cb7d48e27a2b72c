// Another program (or this one on a second workstation over the shared
// folder) changes an item of a reference book after the window loaded it:
// the window's change of the item writes nothing over what the other
// stored, refuses as for an item changed since the load, and keeps what it
// shows; a value the other stored just as the window writes it lets the
// change go in. A deletion of such an item is refused the same way, so that
// no row goes with a value the user never saw.
#include "DictionaryTestData.h"

#include "core/tables/DataAccess.h"
#include "datamodule/Tdm.h"
#include "db/SqlConnection.h"
#include "dbf/TableFiles.h"
#include "layouts/TableLayouts.h"
#include "reference/AccountRules.h"
#include "reference/BudgetRules.h"
#include "reference/DictionaryDefinitions.h"
#include "reference/GridDictionaryRules.h"
#include "reference/ItemDialogRules.h"
#include "reference/PayeeBook.h"
#include "reference/PayeeRules.h"
#include "reference/PurposeRules.h"
#include "reference/RecipientAccountRules.h"
#include "reference/SourceAccountRules.h"
#include "reference/ui/ReferenceDataModuleSources.h"
#include "support/OpenedDemoFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

using namespace dictest;
using testsupport::OpenedDemoFolder;
using testsupport::RecordingSink;

namespace {

const QString kTyped = QStringLiteral("Нова назва");

const QString kGone = QStringLiteral("Запис не знайдено в довіднику: його змінено або вилучено іншою програмою "
                                     "після завантаження.\nЗакрийте довідник і відкрийте його знову.");

// One item of a book and the user's change of it through the routine its
// window calls: the columns `typed` take the text typed, the other columns
// the change writes keep what the window loaded.
struct Book {
    const char* name;
    QString file;
    QString item;       // the condition that finds the item in the table
    QStringList typed;  // the table's columns the change sets to the text typed
    QString other;      // another column the change writes, as loaded
    MemTable& (*copy)();
    std::function<bool(MemTable& copy, const QString& typed)> change;
};

// The item dialog's "OK" in the change mode: every field as the dialog
// fills it from the copy's row of the key, the short name typed anew.
std::function<bool(MemTable&, const QString&)> dialogChange(const ItemDialogDefinition& (*definition)(),
                                                            const char* key, int code, const ItemValues& fixed = {})
{
    return [=](MemTable& copy, const QString& typed) {
        if (!copy.locate(QString::fromLatin1(key), code)) {
            ADD_FAILURE() << "no item " << code;
            return false;
        }
        ItemDialogRules rules(definition(), copy, dm().ADOConnection1);
        ItemValues values = rules.currentValues();
        values.insert(fixed);
        values.insert(QStringLiteral("Namek"), typed);
        return rules.save(values, EditMode::Change);
    };
}

// A value confirmed in a grid cell of the copy's row at `at`.
std::function<bool(MemTable&, const QString&)> cellChange(const GridDictionaryDefinition& (*definition)(),
                                                          const QString& key, const QVariant& at, const QString& field)
{
    return [=](MemTable& copy, const QString& typed) {
        if (!copy.locate(key, at)) {
            ADD_FAILURE() << "no item " << at.toString().toStdString();
            return false;
        }
        GridDictionaryRules rules(definition(), copy, ReferenceSourcesOf(dm()));
        return rules.editCell(field, typed);
    };
}

// The copy's rows as the test compares them.
QStringList copyRows(const MemTable& copy)
{
    QStringList fields;
    for (int f = 0; f < copy.fieldCount(); ++f)
        fields << copy.fieldName(f);
    return testsupport::rowTexts(copy, fields);
}

std::vector<Book> books()
{
    const QString payeeAccount = classicAccount(QStringLiteral("322313"), QStringLiteral("26000233566001"));
    const QString payeeCode = edrpouOf(QStringLiteral("3204871"));
    const QString account = ibanOf(QLatin1String(kExpenditureBank), QStringLiteral("0343122301010000012"));
    return {
        {"functional codes",
         QStringLiteral("Klvid.dbf"),
         QStringLiteral("KFK = 70101"),
         {QStringLiteral("NAMEK")},
         QStringLiteral("NAMEP"),
         []() -> MemTable& { return dm().dxMemR_ZPF; },
         dialogChange(FunctionalCodeDialog, "Kfk", 70101)},
        {"state programmes",
         QStringLiteral("Pklvid.dbf"),
         QStringLiteral("KPK = 2301040"),
         {QStringLiteral("NAMEK")},
         QStringLiteral("NAMEP"),
         []() -> MemTable& { return dm().dxMemR_ZPP; },
         dialogChange(StateProgrammeDialog, "Kpk", 2301040)},
        {"local programmes",
         QStringLiteral("PklvidMb.dbf"),
         QStringLiteral("KPK = 611010"),
         {QStringLiteral("NAMEK")},
         QStringLiteral("NAMEP"),
         []() -> MemTable& { return dm().dxMemR_ZppMb; },
         dialogChange(LocalProgrammeDialog, "Kpk", 611010,
                      {{QStringLiteral("cxVv"), QStringLiteral("1")},
                       {QStringLiteral("cxTKpk"), QStringLiteral("1010")}})},
        {"economic codes",
         QStringLiteral("Klstt.dbf"),
         QStringLiteral("KEKV = 2210"),
         {QStringLiteral("NAMEK")},
         QStringLiteral("NA"),
         []() -> MemTable& { return dm().dxMemR_ZPK; },
         dialogChange(EconomicCodeDialog, "Kekv", 2210)},
        {"local departments",
         QStringLiteral("Kvk_mb.dbf"),
         QStringLiteral("KVK = 6"),
         {QStringLiteral("NAMEK")},
         QStringLiteral("NAMEP"),
         []() -> MemTable& { return dm().dxMemKvkMB; },
         dialogChange(LocalDepartmentDialog, "Kvk", 6)},
        {"funds",
         QStringLiteral("Rsk.dbf"),
         QStringLiteral("SK = 2"),
         {QStringLiteral("NSK")},
         QStringLiteral("NSK"),
         []() -> MemTable& { return dm().dxMemR_SK; },
         cellChange(FundCodesGrid, QStringLiteral("Sk"), 2, QStringLiteral("Nsk"))},
        {"banks",
         QStringLiteral("Bnk.dbf"),
         QStringLiteral("MFO = 322313"),
         {QStringLiteral("NAZ")},
         QStringLiteral("NAZ"),
         []() -> MemTable& { return dm().dxMemR_ZPB; },
         cellChange(BanksGrid, QStringLiteral("Mfo"), 322313, QStringLiteral("Naz"))},
        {"budgets",
         QStringLiteral("Budget.dbf"),
         QStringLiteral("CODE = '1052100000'"),
         {QStringLiteral("NAME")},
         QStringLiteral("NAME"),
         []() -> MemTable& { return dm().dxMemR_ZPBudg; },
         cellChange(BudgetsGrid, QStringLiteral("Code"), QStringLiteral("1052100000"), QStringLiteral("Name"))},
        {"accounts",
         QStringLiteral("Accounts.dbf"),
         QStringLiteral("ACCOUNT = '%1'").arg(account),
         {QStringLiteral("NAZ")},
         QStringLiteral("NAZ"),
         []() -> MemTable& { return dm().dxMemR_ACC; },
         cellChange(AccountsGrid, QStringLiteral("Account"), account, QStringLiteral("Naz"))},
        {"purposes",
         QStringLiteral("Bnp.dbf"),
         QStringLiteral("NOM = 2"),
         {QStringLiteral("NAP")},
         QStringLiteral("NAP"),
         []() -> MemTable& { return dm().dxMemR_BNP; },
         cellChange(PurposesGrid, QStringLiteral("Nom"), 2, QStringLiteral("Nap"))},
        // The payee's name is kept twice; a change of it writes both.
        {"payees",
         QStringLiteral("Otrim.dbf"),
         QStringLiteral("KOKPO = '%1'").arg(payeeCode),
         {QStringLiteral("POLUT"), QStringLiteral("NAME")},
         QStringLiteral("NAME"),
         []() -> MemTable& { return dm().dxMemR_OTR; },
         cellChange(PayeesGrid, QStringLiteral("Kokpo"), payeeCode, QStringLiteral("Polut"))},
        {"payee book of the dialogs",
         QStringLiteral("Otrim.dbf"),
         QStringLiteral("KOKPO = '%1'").arg(payeeCode),
         {QStringLiteral("POLUT"), QStringLiteral("NAME")},
         QStringLiteral("NAME"),
         []() -> MemTable& { return dm().dxMemR_OTR; },
         [=](MemTable&, const QString& typed) {
             const ReferenceSources data = ReferenceSourcesOf(dm());
             return payeebook::RenamePayee(data, payeebook::FindPayee(data, payeeAccount, payeeCode), typed, typed,
                                           false);
         }},
    };
}

// One item of a book with a deletion, the window's deletion of it and its
// change of the item's name, each through the routine the window calls.
struct Deletion {
    const char* name;
    QString file;
    QString item;       // the condition that finds the item in the table
    QString nameField;  // the table's column of the item's name
    QString otherSet;   // a change elsewhere of another column the copy loaded; empty: none
    MemTable& (*copy)();
    std::function<bool(MemTable& copy)> remove;
    std::function<bool(MemTable& copy, const QString& typed)> change;
};

// The grid's deletion of the copy's row at `at`, the question answered by
// the test.
std::function<bool(MemTable&)> gridDelete(const GridDictionaryDefinition& (*definition)(), const QString& key,
                                          const QVariant& at)
{
    return [=](MemTable& copy) {
        if (!copy.locate(key, at)) {
            ADD_FAILURE() << "no item " << at.toString().toStdString();
            return false;
        }
        return GridDictionaryRules(definition(), copy, ReferenceSourcesOf(dm())).remove();
    };
}

std::vector<Deletion> deletions()
{
    const QString payeeCode = edrpouOf(QStringLiteral("3204871"));
    const QString account = ibanOf(QLatin1String(kExpenditureBank), QStringLiteral("0343122301010000012"));
    const QString source = classicAccount(QLatin1String(kRevenueBank), QStringLiteral("35110230107041"));
    const QString recipient = classicAccount(QLatin1String(kExpenditureBank), QStringLiteral("35120230107014"));
    const QString accountKey = QStringLiteral("Account");
    return {
        {"local programmes", QStringLiteral("PklvidMb.dbf"), QStringLiteral("KPK = 611010"), QStringLiteral("NAMEK"),
         QStringLiteral("NAMEP = 'Інша назва'"), []() -> MemTable& { return dm().dxMemR_ZppMb; },
         [](MemTable& copy) {
             if (!copy.locate(QStringLiteral("Kpk"), 611010)) {
                 ADD_FAILURE() << "no item 611010";
                 return false;
             }
             return DeleteLocalProgramme(copy, dm().ADOConnection1);
         },
         dialogChange(LocalProgrammeDialog, "Kpk", 611010,
                      {{QStringLiteral("cxVv"), QStringLiteral("1")},
                       {QStringLiteral("cxTKpk"), QStringLiteral("1010")}})},
        {"funds", QStringLiteral("Rsk.dbf"), QStringLiteral("SK = 2"), QStringLiteral("NSK"), QString(),
         []() -> MemTable& { return dm().dxMemR_SK; }, gridDelete(FundCodesGrid, QStringLiteral("Sk"), 2),
         cellChange(FundCodesGrid, QStringLiteral("Sk"), 2, QStringLiteral("Nsk"))},
        {"budgets", QStringLiteral("Budget.dbf"), QStringLiteral("CODE = '1052100000'"), QStringLiteral("NAME"),
         QStringLiteral("NAVK = 'Інша назва'"), []() -> MemTable& { return dm().dxMemR_ZPBudg; },
         gridDelete(BudgetsGrid, QStringLiteral("Code"), QStringLiteral("1052100000")),
         cellChange(BudgetsGrid, QStringLiteral("Code"), QStringLiteral("1052100000"), QStringLiteral("Name"))},
        {"accounts", QStringLiteral("Accounts.dbf"), QStringLiteral("ACCOUNT = '%1'").arg(account),
         QStringLiteral("NAZ"), QStringLiteral("KPK = 2301040"), []() -> MemTable& { return dm().dxMemR_ACC; },
         gridDelete(AccountsGrid, accountKey, account),
         cellChange(AccountsGrid, accountKey, account, QStringLiteral("Naz"))},
        {"source accounts", QStringLiteral("AccDistr.dbf"), QStringLiteral("ACCOUNT = '%1'").arg(source),
         QStringLiteral("NAZ"), QStringLiteral("KPK = 2301040"), []() -> MemTable& { return dm().dxMemAccD; },
         gridDelete(SourceAccountsGrid, accountKey, source),
         cellChange(SourceAccountsGrid, accountKey, source, QStringLiteral("Naz"))},
        {"recipient accounts", QStringLiteral("AccDisKr.dbf"), QStringLiteral("ACCOUNT = '%1'").arg(recipient),
         QStringLiteral("NAZ"), QStringLiteral("KPOL = 104513"), []() -> MemTable& { return dm().dxMemAccKr; },
         gridDelete(RecipientAccountsGrid, accountKey, recipient),
         cellChange(RecipientAccountsGrid, accountKey, recipient, QStringLiteral("Naz"))},
        {"purposes", QStringLiteral("Bnp.dbf"), QStringLiteral("NOM = 2"), QStringLiteral("NAP"), QString(),
         []() -> MemTable& { return dm().dxMemR_BNP; }, gridDelete(PurposesGrid, QStringLiteral("Nom"), 2),
         cellChange(PurposesGrid, QStringLiteral("Nom"), 2, QStringLiteral("Nap"))},
        // The payee's name is kept twice; the grid shows the first.
        {"payees", QStringLiteral("Otrim.dbf"), QStringLiteral("KOKPO = '%1'").arg(payeeCode), QStringLiteral("POLUT"),
         QStringLiteral("NAME = 'Інша назва'"), []() -> MemTable& { return dm().dxMemR_OTR; },
         gridDelete(PayeesGrid, QStringLiteral("Kokpo"), payeeCode),
         cellChange(PayeesGrid, QStringLiteral("Kokpo"), payeeCode, QStringLiteral("Polut"))},
    };
}

// The copies as the dictionaries' windows load them.
void loadCopies()
{
    const ReferenceSources data = ReferenceSourcesOf(dm());
    Tdm& d = dm();
    for (auto [query, copy] : {std::pair{&d.qrSelKFK, &d.dxMemR_ZPF}, std::pair{&d.qrSelKpkMb, &d.dxMemR_ZppMb},
                               std::pair{&d.qrSelKEKV, &d.dxMemR_ZPK}, std::pair{&d.qrSelKVK_MB, &d.dxMemKvkMB}})
        ASSERT_TRUE(LoadQueryToMemNoParams(*query, *copy));
    ASSERT_TRUE(payeebook::LoadPayees(data, payeebook::PayeeRows::WholeBook, false));
    ASSERT_TRUE(LoadPurposes(data));
    ASSERT_TRUE(LoadAccountsByMasks(data));
}

// The copies of every book with a deletion as their windows load them.
void loadDeletionCopies()
{
    ASSERT_NO_FATAL_FAILURE(loadCopies());
    const ReferenceSources data = ReferenceSourcesOf(dm());
    ASSERT_TRUE(LoadSourceAccounts(data));
    ASSERT_TRUE(LoadRecipientAccounts(data));
    ASSERT_TRUE(LoadQueryToMemNoParams(dm().qrSelRSK, dm().dxMemR_SK));
    ASSERT_TRUE(LoadQueryToMemNoParams(dm().qrSelBudg, dm().dxMemR_ZPBudg));
}

// Another program writes a second row equal in every column to the book's
// item: the table then holds the item twice.
void writeTwiceElsewhere(const QString& folder, const QString& file, const QString& item)
{
    const QList<QVariantMap> rows = reftest::ndiRows(folder, file, QStringLiteral("WHERE ") + item);
    ASSERT_EQ(rows.size(), 1);
    QStringList parameters;
    for (const QString& column : rows[0].keys())
        parameters << QLatin1Char(':') + column;
    SqlConnection other(tablefiles::subfolder(folder, QStringLiteral("NDI")));
    other.execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                      .arg(file, rows[0].keys().join(QStringLiteral(", ")), parameters.join(QStringLiteral(", "))),
                  rows[0]);
    ASSERT_EQ(reftest::ndiRows(folder, file, QStringLiteral("WHERE ") + item), (QList<QVariantMap>{rows[0], rows[0]}));
}

}  // namespace

TEST(ReferenceBooks, ADeletionDoesNotRemoveARowAnotherProgramChangedSinceTheLoad)
{
    struct Case {
        std::string name;
        Deletion book;
        QString elsewhere;  // the other program's statement, or none
        bool changedHere;   // the window changed the item's name and saved it first
        bool deleted;
    };
    std::vector<Case> cases;
    for (const Deletion& book : deletions()) {
        const auto set = [&book](const QString& assignment) {
            return QStringLiteral("UPDATE \"%1\" SET %2 WHERE %3").arg(book.file, assignment, book.item);
        };
        const std::string name = book.name;
        cases.push_back({name + ": untouched", book, QString(), false, true});
        cases.push_back({name + ": the name changed elsewhere", book,
                         set(book.nameField + QStringLiteral(" = 'Інша назва'")), false, false});
        if (!book.otherSet.isEmpty())
            cases.push_back({name + ": another column changed elsewhere", book, set(book.otherSet), false, false});
        cases.push_back({name + ": the name written back elsewhere as loaded", book,
                         set(book.nameField + QStringLiteral(" = ") + book.nameField), false, true});
        cases.push_back({name + ": deleted elsewhere", book,
                         QStringLiteral("DELETE FROM \"%1\" WHERE %2").arg(book.file, book.item), false, false});
        cases.push_back({name + ": the name changed in the window", book, QString(), true, true});
        cases.push_back({name + ": changed in the window, then elsewhere", book,
                         set(book.nameField + QStringLiteral(" = 'Інша назва'")), true, false});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedDemoFolder folder;
        RecordingSink sink;
        ASSERT_NO_FATAL_FAILURE(loadCopies());
        ASSERT_TRUE(LoadSourceAccounts(ReferenceSourcesOf(dm())));
        ASSERT_TRUE(LoadRecipientAccounts(ReferenceSourcesOf(dm())));
        const QString where = QStringLiteral("WHERE ") + c.book.item;
        ASSERT_EQ(reftest::ndiRows(folder.path(), c.book.file, where).size(), 1);
        if (c.changedHere) {
            ASSERT_TRUE(c.book.change(c.book.copy(), kTyped)) << sink.texts().join('|').toStdString();
        }
        if (!c.elsewhere.isEmpty()) {
            SqlConnection other(tablefiles::subfolder(folder.path(), QStringLiteral("NDI")));
            ASSERT_EQ(other.execute(c.elsewhere), 1);
        }
        const QList<QVariantMap> elsewhere = reftest::ndiRows(folder.path(), c.book.file, where);
        const QStringList shown = copyRows(c.book.copy());
        sink.shown.clear();
        sink.answers = {Answer::Yes};

        EXPECT_EQ(c.book.remove(c.book.copy()), c.deleted);
        const QList<QVariantMap> after = reftest::ndiRows(folder.path(), c.book.file, where);
        if (c.deleted) {
            EXPECT_TRUE(after.isEmpty());
            EXPECT_TRUE(sink.shown.empty()) << sink.texts().join('|').toStdString();
            continue;
        }
        EXPECT_EQ(after, elsewhere);
        const QStringList shownTexts = sink.texts();
        EXPECT_EQ(shownTexts.size(), 1);
        EXPECT_TRUE(shownTexts.value(0).contains(kGone)) << shownTexts.join('|').toStdString();
        EXPECT_EQ(copyRows(c.book.copy()), shown);
    }
}

TEST(ReferenceBooks, AChangeDoesNotWriteOverWhatAnotherProgramStoredSinceTheLoad)
{
    struct Case {
        std::string name;
        Book book;
        QString elsewhere;  // what the other program sets in the item
        bool saved;
    };
    std::vector<Case> cases;
    for (const Book& book : books()) {
        cases.push_back({std::string(book.name) + ": " + book.other.toStdString() + " changed elsewhere", book,
                         QStringLiteral("%1 = 'Інша назва'").arg(book.other), false});
        cases.push_back({std::string(book.name) + ": the typed name stored elsewhere", book,
                         QStringLiteral("%1 = '%2'").arg(book.typed.first(), kTyped), true});
    }
    // The bank's mask is not written by a change of its name.
    for (const Book& book : books()) {
        if (std::string_view(book.name) == "banks")
            cases.push_back({"banks: the mask changed elsewhere", book, QStringLiteral("NCKS = '9999'"), true});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedDemoFolder folder;
        RecordingSink sink;
        ASSERT_NO_FATAL_FAILURE(loadCopies());
        const QString where = QStringLiteral("WHERE ") + c.book.item;
        ASSERT_EQ(reftest::ndiRows(folder.path(), c.book.file, where).size(), 1);
        SqlConnection other(tablefiles::subfolder(folder.path(), QStringLiteral("NDI")));
        ASSERT_EQ(
            other.execute(QStringLiteral("UPDATE \"%1\" SET %2 WHERE %3").arg(c.book.file, c.elsewhere, c.book.item)),
            1);
        const QVariantMap elsewhere = reftest::ndiRows(folder.path(), c.book.file, where).value(0);
        const QStringList shown = copyRows(c.book.copy());

        EXPECT_EQ(c.book.change(c.book.copy(), kTyped), c.saved);
        const QList<QVariantMap> after = reftest::ndiRows(folder.path(), c.book.file, where);
        ASSERT_EQ(after.size(), 1);
        if (!c.saved) {
            EXPECT_EQ(after[0], elsewhere);
            const QStringList shownTexts = sink.texts();
            EXPECT_EQ(shownTexts.size(), 1);
            EXPECT_TRUE(shownTexts.value(0).contains(kGone)) << shownTexts.join('|').toStdString();
            EXPECT_EQ(copyRows(c.book.copy()), shown);
            continue;
        }
        for (const RecordingSink::Shown& s : sink.shown)
            EXPECT_NE(s.kind, MessageKind::Error) << s.text.toStdString();
        for (auto it = elsewhere.cbegin(); it != elsewhere.cend(); ++it) {
            const QVariant expected = c.book.typed.contains(it.key()) ? QVariant(kTyped) : it.value();
            EXPECT_EQ(after[0].value(it.key()).toString(), expected.toString()) << it.key().toStdString();
        }
        // The window's next change of the item compares with what it wrote.
        EXPECT_TRUE(c.book.change(c.book.copy(), QStringLiteral("Друга назва")))
            << sink.texts().join('|').toStdString();
        EXPECT_EQ(reftest::ndiRows(folder.path(), c.book.file, where).value(0).value(c.book.typed.first()).toString(),
                  QStringLiteral("Друга назва"));
    }
}

// Every column of the book's table counts, the window shows it or not:
// another program's change of any of them since the load stops the
// deletion, which leaves the table and the window's rows as they were.
TEST(ReferenceBooks, ADeletionDoesNotRemoveARowAnyColumnOfWhichChangedSinceTheLoad)
{
    struct Case {
        std::string name;
        Deletion book;
        QString assignment;  // the other program's change of one column
    };
    std::vector<Case> cases;
    for (const Deletion& book : deletions()) {
        const layouts::TableLayout* layout = layouts::findLayout(book.file);
        ASSERT_NE(layout, nullptr) << book.file.toStdString();
        // The row's state is the deletion's own write (the purposes keep it
        // in NOMG).
        const QString state = book.file == QStringLiteral("Bnp.dbf") ? QStringLiteral("NOMG") : QStringLiteral("TAG");
        for (const DbfFieldDef& column : layout->fields) {
            if (column.name.compare(state, Qt::CaseInsensitive) == 0)
                continue;
            const QString assignment = column.type == DbfType::Character
                                           ? QStringLiteral("%1 = 'Інше'").arg(column.name)
                                           : QStringLiteral("%1 = %1 + 1").arg(column.name);
            cases.push_back({std::string(book.name) + ": " + column.name.toStdString(), book, assignment});
        }
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedDemoFolder folder;
        RecordingSink sink;
        ASSERT_NO_FATAL_FAILURE(loadDeletionCopies());
        SqlConnection other(tablefiles::subfolder(folder.path(), QStringLiteral("NDI")));
        ASSERT_EQ(
            other.execute(QStringLiteral("UPDATE \"%1\" SET %2 WHERE %3").arg(c.book.file, c.assignment, c.book.item)),
            1);
        const QList<QVariantMap> elsewhere = reftest::ndiRows(folder.path(), c.book.file);
        const QStringList shown = copyRows(c.book.copy());
        sink.answers = {Answer::Yes};

        EXPECT_FALSE(c.book.remove(c.book.copy()));
        EXPECT_EQ(reftest::ndiRows(folder.path(), c.book.file), elsewhere);
        const QStringList shownTexts = sink.texts();
        EXPECT_EQ(shownTexts.size(), 1);
        EXPECT_TRUE(shownTexts.value(0).contains(kGone)) << shownTexts.join('|').toStdString();
        EXPECT_EQ(copyRows(c.book.copy()), shown);
    }
}

// Another program wrote the item a second time, equal in every column.
// The user's deletion of the row the window shows removes that one row:
// the other stays in the table, and the window shows it after a reload.
TEST(ReferenceBooks, ADeletionRemovesOneOfTwoEqualRows)
{
    for (const Deletion& book : deletions()) {
        SCOPED_TRACE(book.name);
        OpenedDemoFolder folder;
        RecordingSink sink;
        ASSERT_NO_FATAL_FAILURE(loadDeletionCopies());
        const int shown = book.copy().rowCount();
        const QString where = QStringLiteral("WHERE ") + book.item;
        const QList<QVariantMap> item = reftest::ndiRows(folder.path(), book.file, where);
        ASSERT_NO_FATAL_FAILURE(writeTwiceElsewhere(folder.path(), book.file, book.item));
        sink.answers = {Answer::Yes};

        EXPECT_TRUE(book.remove(book.copy())) << sink.texts().join('|').toStdString();
        EXPECT_EQ(reftest::ndiRows(folder.path(), book.file, where), item);
        ASSERT_NO_FATAL_FAILURE(loadDeletionCopies());
        EXPECT_EQ(book.copy().rowCount(), shown);
    }
}

// The same for a change of the item's name: the one row the window shows
// takes the name, the other keeps what it holds.
TEST(ReferenceBooks, AChangeReachesOneOfTwoEqualRows)
{
    for (const Book& book : books()) {
        SCOPED_TRACE(book.name);
        OpenedDemoFolder folder;
        RecordingSink sink;
        ASSERT_NO_FATAL_FAILURE(loadCopies());
        const QString where = QStringLiteral("WHERE ") + book.item;
        const QVariantMap item = reftest::ndiRows(folder.path(), book.file, where).value(0);
        ASSERT_NO_FATAL_FAILURE(writeTwiceElsewhere(folder.path(), book.file, book.item));

        EXPECT_TRUE(book.change(book.copy(), kTyped)) << sink.texts().join('|').toStdString();
        const QList<QVariantMap> after = reftest::ndiRows(folder.path(), book.file, where);
        ASSERT_EQ(after.size(), 2);
        EXPECT_EQ(after.count(item), 1);
        for (const QVariantMap& row : after) {
            if (row != item) {
                EXPECT_EQ(row.value(book.typed.first()).toString(), kTyped);
            }
        }
    }
}
