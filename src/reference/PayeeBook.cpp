#include "reference/PayeeBook.h"

#include "core/messages/FieldLabels.h"
#include "core/values/LetterMaps.h"
#include "core/messages/Messages.h"
#include "core/registers/StoredRows.h"
#include "core/tables/StoredText.h"
#include "core/tables/WorkTables.h"
#include "core/tables/XBaseRoutines.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "dbf/DbfError.h"
#include "dbf/TableFiles.h"
#include "reference/DictionaryRowGone.h"
#include "reference/GridDictionaryRules.h"
#include "reference/ReferenceCopies.h"
#include "reference/ReferenceSources.h"

namespace payeebook {

namespace {

// The payee book as the user knows it, by its menu item.
const QString kPayees = QStringLiteral("Отримувачі коштів");

const QString kBookMissing = QStringLiteral("Файл Otrim.dbf не знайдено!\nПеревірте його існування в папці ...\\NDI");

QString textOf(const ReferenceSources& data, int row, QStringView field)
{
    return data.payees.value(row, field).toString().trimmed();
}

// The payee's name is typed into a window's name field; the book keeps it
// in two columns.
FieldLabels payeeNameLabels()
{
    return {{QStringLiteral("POLUT"), QStringLiteral("Назва одержувача")},
            {QStringLiteral("NAME"), QStringLiteral("Назва одержувача")}};
}

bool hasPayeeColumns(const ReferenceSources& data)
{
    const MemTable& payees = data.payees;
    return payees.fieldIndex(u"Scep") >= 0 && payees.fieldIndex(u"Kokpo") >= 0;
}

// The parameters of qrSelOtr for a bank code of digits: the payees with the
// code and those without one whose IBAN carries it; 0 stands for every payee
// without a bank code.
// The code page the payee book keeps its names in.
TextCodec payeesPage(const ReferenceSources& data)
{
    return TablePage(data.reference.folder(), QStringLiteral("Otrim.dbf"));
}

void pointAtBank(const ReferenceSources& data, const QString& bank)
{
    SqlQuery& query = data.payeesOfBank;
    const qint64 mfo = bank.toLongLong();
    const QString pattern = mfo == 0 ? QStringLiteral("UA%") : QStringLiteral("UA__") + bank + QLatin1Char('%');
    query.setParameter(QStringLiteral("paMfop"), mfo);
    query.setParameter(QStringLiteral("paMfop1"), mfo);
    query.setParameter(QStringLiteral("paScep"), pattern);
    query.setParameter(QStringLiteral("paScep1"), pattern);
}

}  // namespace

BankCheck SelectPayeesOfBank(const ReferenceSources& data, const QString& code, QString* bankName)
{
    const QString bank = code.trimmed();
    MemTable& banks = data.banks;
    bool isNumber = false;
    const qint64 mfo = bank.toLongLong(&isNumber);
    if (isNumber && banks.fieldIndex(u"MFO") >= 0 && banks.locate(u"MFO", mfo)) {
        if (bankName)
            *bankName = FixUkrLetters(banks.fieldValue(u"Naz").toString().trimmed());
        pointAtBank(data, bank);
        return BankCheck::Known;
    }
    if (!bank.isEmpty() && bank != QLatin1String("0"))
        return BankCheck::Refused;
    pointAtBank(data, QStringLiteral("0"));
    return BankCheck::NoBank;
}

namespace {

// Makes a missing payee book from its template; false when the copy fails
// (shown with `report`). A missing template is left to the load, which
// reports the missing book.
bool makeMissingBook(bool report)
{
    const QString ndi = NdiFolder();
    if (tablefiles::find(ndi, QStringLiteral("Otrim.dbf")) || !tablefiles::find(ndi, QStringLiteral("ZOtrim.Dbf")))
        return true;
    try {
        CopyTableFromTemplate(ndi, QStringLiteral("ZOtrim.Dbf"), QStringLiteral("Otrim.Dbf"));
        return true;
    } catch (const DbfError& e) {
        if (report)
            ShowError(e.message());
        return false;
    }
}

}  // namespace

LoadOutcome LoadPayees(const ReferenceSources& data, PayeeRows rows, bool createMissing, bool report)
{
    if (createMissing && !makeMissingBook(report))
        return {false};
    SqlQuery wholeBook(data.reference,
                       QStringLiteral("SELECT Mfop, Scep, Kokpo, Polut, Name, Tag, rowid AS RECNO FROM \"Otrim.dbf\""));
    SqlQuery& query = rows == PayeeRows::WholeBook ? wholeBook : data.payeesOfBank;
    try {
        query.close();
        query.open();
        data.payees.copyFrom(query.rows());
        data.payees.first();
        query.close();
        return {};
    } catch (const DbfError& e) {
        const LoadOutcome failed = LoadOutcome::failed(e);
        if (report)
            ShowPayeeBookMissing(failed);
        return failed;
    }
}

LoadOutcome LoadBankPayees(const ReferenceSources& data, const QString& code, bool restoreMissing)
{
    pointAtBank(data, code.trimmed().isEmpty() ? QStringLiteral("0") : code.trimmed());
    return LoadPayees(data, PayeeRows::OfSelectedBank, restoreMissing, false);
}

void ShowPayeeBookMissing(const LoadOutcome& load)
{
    ShowMessage(load.told(kBookMissing));
}

void ForgetPayees(const ReferenceSources& data)
{
    data.payees.clear();
}

int FindPayee(const ReferenceSources& data, const QString& scep, const QString& kokpo)
{
    if (!hasPayeeColumns(data))
        return -1;
    return data.payees.find({QStringLiteral("Scep"), QStringLiteral("Kokpo")}, {scep, kokpo});
}

int FindPayeeByAccount(const ReferenceSources& data, const QString& scep)
{
    if (!hasPayeeColumns(data))
        return -1;
    return data.payees.find({QStringLiteral("Scep")}, {scep});
}

QString PayeeCode(const ReferenceSources& data, int row)
{
    return textOf(data, row, u"Kokpo");
}

QString PayeeName(const ReferenceSources& data, int row)
{
    return textOf(data, row, u"Polut");
}

bool RenamePayee(const ReferenceSources& data, int row, const QString& storedName, const QString& shownName,
                 bool memoryNameToo)
{
    return UpdatePayee(data, row, textOf(data, row, u"Kokpo"), storedName, shownName, memoryNameToo);
}

bool UpdatePayee(const ReferenceSources& data, int row, const QString& kokpo, const QString& storedName,
                 const QString& shownName, bool memoryNameToo)
{
    MemTable& payees = data.payees;
    const QVariantMap names{{QStringLiteral("POLUT"), storedName}, {QStringLiteral("NAME"), storedName}};
    try {
        data.reference.execute(QStringLiteral("SET NULL OFF"));
        // Both names must still stand as the book was loaded with them (or
        // as written now): a name another program stored since is not
        // written over, and the payee counts as changed since the load.
        // The one record the row was loaded from is renamed, not another
        // the book holds under the same account and code.
        QVariantMap loaded;
        QString statement = data.payeeUpdate.sql();
        for (const QString& condition : {RecordCondition(payees, row, loaded),
                                         StoredRows::unchangedSinceStored(payees, row, names.keys(), {}, loaded)}) {
            if (!condition.isEmpty())
                statement += QStringLiteral("\nAND ") + condition;
        }
        SqlQuery update(data.reference, statement);
        update.setParameter(QStringLiteral("MFOP"), payees.value(row, u"Mfop").toLongLong());
        update.setParameter(QStringLiteral("SCEP"), textOf(data, row, u"Scep"));
        update.setParameter(QStringLiteral("KOKPO"), textOf(data, row, u"Kokpo"));
        update.setParameter(QStringLiteral("NEWKOKPO"), kokpo);
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            update.setParameter(it.key(), it.value());
        for (auto it = loaded.cbegin(); it != loaded.cend(); ++it)
            update.setParameter(it.key(), it.value());
        if (update.execute() == 0)
            throw DictionaryRowGone();
    } catch (const DbfError& e) {
        ShowError(DictionaryWriteFailure(kPayees, e, QString(), payeeNameLabels()));
        return false;
    }
    const TextCodec page = payeesPage(data);
    payees.setValue(row, payees.fieldIndex(u"Kokpo"), kokpo);
    payees.setValue(row, payees.fieldIndex(u"Polut"), StoredText(shownName, page));
    if (memoryNameToo && payees.fieldIndex(u"Name") >= 0)
        payees.setValue(row, payees.fieldIndex(u"Name"), StoredText(shownName, page));
    // The book now holds the stored name in both columns, whatever the copy
    // shows: the next rename compares with that.
    QVariantMap written;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        written.insert(it.key(), StoredText(it.value().toString(), page));
    StoredRows::keepAsStored(payees, row, written);
    return true;
}

bool AddPayee(const ReferenceSources& data, qint64 mfo, const QString& scep, const QString& kokpo,
              const QString& storedName, const QString& shownName)
{
    try {
        data.reference.execute(QStringLiteral("SET NULL OFF"));
        SqlQuery& insert = data.payeeInsert;
        insert.setParameter(QStringLiteral("Mfop"), mfo);
        insert.setParameter(QStringLiteral("Scep"), scep);
        insert.setParameter(QStringLiteral("Kokpo"), kokpo);
        insert.setParameter(QStringLiteral("Polut"), storedName);
        insert.setParameter(QStringLiteral("Name"), storedName);
        insert.setParameter(QStringLiteral("Tag"), 0);
        insert.execute();
    } catch (const DbfError& e) {
        ShowError(DictionaryWriteFailure(kPayees, e, QString(), payeeNameLabels()));
        return false;
    }
    MemTable& payees = data.payees;
    if (hasPayeeColumns(data)) {
        payees.append();
        payees.setFieldValue(u"Mfop", mfo);
        payees.setFieldValue(u"Scep", scep);
        payees.setFieldValue(u"Kokpo", kokpo);
        const TextCodec page = payeesPage(data);
        payees.setFieldValue(u"Polut", StoredText(shownName, page));
        if (payees.fieldIndex(u"Name") >= 0)
            payees.setFieldValue(u"Name", StoredText(shownName, page));
        if (payees.fieldIndex(u"Tag") >= 0)
            payees.setFieldValue(u"Tag", 0);
        payees.post();
    }
    return true;
}

}  // namespace payeebook
