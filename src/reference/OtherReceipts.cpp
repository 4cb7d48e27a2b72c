#include "reference/OtherReceipts.h"

#include "core/values/LetterMaps.h"
#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "core/registers/RowState.h"
#include "core/registers/StoredRows.h"
#include "core/settings/SumFormat.h"
#include "core/values/ValueTexts.h"
#include "core/tables/WorkTables.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "reference/ReferenceCopies.h"

#include <new>

namespace {

const QString kOp = QStringLiteral("OP");
const QString kKvk = QStringLiteral("Kvk");
const QString kKr = QStringLiteral("Kr");
const QString kSutvf = QStringLiteral("SUTVF");
const QString kName = QStringLiteral("N_kr");

// The columns of an item the grid does not show, loaded with it so that a
// deletion goes only while the whole item stands as loaded. The code
// columns are not among them: the grid's code stands for the kind's, and
// the other kind's is 0 in every statement.
const MemFields kItemColumns = {
    {QStringLiteral("BUDGET"), MemFieldType::Text, 10, 0}, {QStringLiteral("SRK"), MemFieldType::Integer, 1, 0},
    {QStringLiteral("KPOL"), MemFieldType::Integer, 6, 0}, {QStringLiteral("UOR"), MemFieldType::Integer, 2, 0},
    {QStringLiteral("VOR"), MemFieldType::Integer, 2, 0},  {QStringLiteral("KPK"), MemFieldType::Integer, 7, 0},
    {QStringLiteral("KFK"), MemFieldType::Integer, 6, 0},  {QStringLiteral("KEKV"), MemFieldType::Integer, 4, 0},
    {QStringLiteral("SK"), MemFieldType::Integer, 2, 0}};
const MemFields kCertificateColumns = {{QStringLiteral("NR"), MemFieldType::Integer, 3, 0},
                                       {QStringLiteral("NOM"), MemFieldType::Text, 10, 0},
                                       {QStringLiteral("DAT"), MemFieldType::Date, 8, 0}};

QString monthField(int month)
{
    return QStringLiteral("Sutvf%1").arg(month);
}

// The month of a grid field "Sutvf1" ... "Sutvf12"; 0 for any other field.
int monthOfField(const QString& field)
{
    if (!field.startsWith(QStringLiteral("Sutvf"), Qt::CaseInsensitive) || field.size() <= 5)
        return 0;
    bool ok = false;
    const int month = field.mid(5).toInt(&ok);
    return ok && month >= 1 && month <= 12 ? month : 0;
}

// A typed amount: a number, or nothing for text that is not one (an empty
// cell reads as 0).
std::optional<Money> amountOf(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return Money();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong
        || value.typeId() == QMetaType::Int)
        return Money::fromVariant(value);
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return Money();
    return Money::parse(text);
}

// A stored item that no write finds under its code any more: another program
// changed or deleted it after the window loaded it.
QString itemGoneText(qlonglong code)
{
    return QStringLiteral("Запис з кодом %1 не знайдено в базі; його змінено або вилучено. "
                          "Відкрийте вікно ще раз.")
        .arg(code);
}

}  // namespace

void RefreshCodeNameCopies(const QString& databaseFolder)
{
    for (const ReferenceCopy copy : {ReferenceCopy::RevenueCodes, ReferenceCopy::FinancingCodes}) {
        try {
            RefreshReferenceCopy(databaseFolder, copy);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception&) {
            // The names read from the old copy, or none: the items still show.
        }
    }
}

OtherReceiptsEditor::OtherReceiptsEditor(const OtherReceiptsSources& sources, const OtherReceiptsTable& table,
                                         const OtherReceiptsKey& key)
    : m_sources(sources), m_table(table), m_key(key)
{
    // The code the budget's classification does not use is 0 in every key.
    const bool function = Program().VidB == QStringLiteral("ТКВМБ");
    (function ? m_key.kpk : m_key.kfk) = 0;
    m_key.sk = 10;
    m_key.budget = m_key.budget.trimmed();
    m_key.nom = m_key.nom.trimmed();
    m_rows.setFields(rowFields());
}

MemFields OtherReceiptsEditor::rowFields() const
{
    MemFields fields = {{kOp, MemFieldType::Integer, 1, 0},
                        {kKvk, MemFieldType::Integer, 3, 0},
                        {kKr, MemFieldType::Integer, 8, 0},
                        {kSutvf, MemFieldType::Number, 15, 2}};
    if (m_table.changeRows)
        for (int m = 1; m <= 12; ++m)
            fields << MemField{monthField(m), MemFieldType::Number, 15, 2};
    fields << MemField{kName, MemFieldType::Text, 254, 0};
    // Not shown: the item's record, which a change or a deletion reaches
    // alone (another program may hold the item twice), and its other columns.
    fields << MemField{StoredRows::recordField(), MemFieldType::Integer, 10, 0} << kItemColumns;
    if (m_table.changeRows)
        fields << kCertificateColumns;
    return fields;
}

QString OtherReceiptsEditor::noun() const
{
    return m_kind == ReceiptKind::Revenue ? QStringLiteral("доходів") : QStringLiteral("фінансування");
}

bool OtherReceiptsEditor::refuse(Refusal why) const
{
    switch (why) {
    case Refusal::NoCode:
        ShowError(QStringLiteral("Не вказано код класифікації %1!").arg(noun()));
        break;
    case Refusal::WrongCode:
        ShowError(QStringLiteral("Не вірний код класифікації %1!").arg(noun()));
        break;
    case Refusal::NoAmount:
        ShowError(m_kind == ReceiptKind::Revenue ? QStringLiteral("Відсутня сума доходу!")
                                                 : QStringLiteral("Відсутня сума фінансування!"));
        break;
    }
    return false;
}

QString OtherReceiptsEditor::writeFailedText() const
{
    return QStringLiteral("Запис не збережено в базі %1інших надходжень:\n")
        .arg(m_table.changeRows ? QStringLiteral("змін ") : QString());
}

QString OtherReceiptsEditor::duplicateText() const
{
    return QStringLiteral("Цей код %1 вже внесено в базу %2інших надходжень!")
        .arg(noun(), m_table.changeRows ? QStringLiteral("змін ") : QString());
}

QString OtherReceiptsEditor::codeColumn() const
{
    return m_kind == ReceiptKind::Revenue ? QStringLiteral("KFD") : QStringLiteral("KFB");
}

QString OtherReceiptsEditor::otherCodeColumn() const
{
    return m_kind == ReceiptKind::Revenue ? QStringLiteral("KFB") : QStringLiteral("KFD");
}

int OtherReceiptsEditor::state(int row) const
{
    return int(RowStateOf(m_rows.value(row, kOp)));
}

// ---- Loading -------------------------------------------------------------------

void OtherReceiptsEditor::open()
{
    load();
    loadCodes();
}

bool OtherReceiptsEditor::setKind(ReceiptKind kind)
{
    m_kind = kind;
    try {
        load();
        loadCodes();
        return true;
    } catch (const DbfError&) {
        ShowMessage(QStringLiteral("Файл KlDoh.dbf не знайдено!\nПеревірте його існування в папці ...\\NDI"));
        return false;
    }
}

// The items of the row and the kind; the names from the copies of the code
// tables in the database folder (the estimate's items show the full name,
// the change's the short one).
void OtherReceiptsEditor::load()
{
    const bool revenue = m_kind == ReceiptKind::Revenue;
    const QString names = revenue ? QStringLiteral("kldoh.dbf") : QStringLiteral("klfin.dbf");
    const QString nameKey = revenue ? QStringLiteral("KFK") : QStringLiteral("KFB");
    const QString nameColumn = m_table.changeRows ? QStringLiteral("Namek") : QStringLiteral("Namep");
    QString columns = QStringLiteral("zr.KVK AS Kvk, zr.%1 AS Kr, zr.SUTVF").arg(codeColumn());
    if (m_table.changeRows)
        for (int m = 1; m <= 12; ++m)
            columns += QStringLiteral(", zr.SUTVF%1 AS Sutvf%1").arg(m);
    columns += QStringLiteral(", (SELECT nm.%1 FROM %2 nm WHERE nm.%3 = zr.%4) AS N_kr")
                   .arg(nameColumn, QuotedFileName(names), nameKey, codeColumn());
    columns += QStringLiteral(", zr.rowid AS ") + StoredRows::recordField();
    for (const MemFields& unshown : {kItemColumns, m_table.changeRows ? kCertificateColumns : MemFields()})
        for (const MemField& column : unshown)
            columns += QStringLiteral(", zr.") + column.name;
    QVariantMap parameters;
    const QString where = itemCondition(parameters, -1);
    SqlQuery query(m_sources.database, QStringLiteral("SELECT ") + columns + QStringLiteral("\nFROM ")
                                           + QuotedFileName(m_table.fileName) + QStringLiteral(" zr\nWHERE ") + where);
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        query.setParameter(it.key(), it.value());
    query.open();
    const MemTable& found = query.rows();
    std::vector<MemRow> rows;
    for (int r = 0; r < found.rowCount(); ++r) {
        MemRow row;
        for (const MemField& field : m_rows.fields()) {
            if (field.name == kOp)
                row << QVariant(qlonglong(RowState::Stored));
            else if (field.name == kName)
                row << FixUkrLetters(found.value(r, kName).toString().trimmed());
            else
                row << found.value(r, field.name);
        }
        rows.push_back(row);
    }
    m_rows.assign(m_rows.fields(), std::move(rows));
}

void OtherReceiptsEditor::loadCodes()
{
    const bool revenue = m_kind == ReceiptKind::Revenue;
    SqlQuery query(m_sources.reference, revenue ? QStringLiteral("SELECT Kfk AS Kr, Namep FROM \"Kldoh.dbf\"")
                                                : QStringLiteral("SELECT Kfb AS Kr, Namep FROM \"Klfin.dbf\""));
    query.open();
    dxMemR_DF.takeFrom(query.rows());
    dxMemR_DF.first();
}

// The items of the row (code < 0), or the one item of a code: SK 10, the
// certificate of a change row, the codes of the row and the item's code
// column, the other code column 0. Only stored items answer.
QString OtherReceiptsEditor::itemCondition(QVariantMap& parameters, qlonglong code) const
{
    QString where =
        QStringLiteral("SK = :paSk AND KPK = :paKpk AND KFK = :paKfk AND KEKV = :paKekv AND KPOL = :paKpol");
    parameters.insert(QStringLiteral("paSk"), m_key.sk);
    parameters.insert(QStringLiteral("paKpk"), m_key.kpk);
    parameters.insert(QStringLiteral("paKfk"), m_key.kfk);
    parameters.insert(QStringLiteral("paKekv"), m_key.kekv);
    parameters.insert(QStringLiteral("paKpol"), m_key.kpol);
    if (m_table.changeRows) {
        where += QStringLiteral(" AND NOM = :paNom");
        parameters.insert(QStringLiteral("paNom"), m_key.nom);
    }
    where += QStringLiteral(" AND %1 = 0").arg(otherCodeColumn());
    if (code >= 0) {
        where += QStringLiteral(" AND %1 = :paCode").arg(codeColumn());
        parameters.insert(QStringLiteral("paCode"), code);
    }
    return where;
}

// ---- Checks --------------------------------------------------------------------

Money OtherReceiptsEditor::sumOfMonths(int row) const
{
    Money sum;
    for (int m = 1; m <= 12; ++m)
        sum += Money::fromVariant(m_rows.value(row, monthField(m)));
    return sum;
}

// The check of a row added in the grid, before it is written: its code and
// its amount (a change item's amount being the sum of its months).
bool OtherReceiptsEditor::ValidateOtherReceiptRow(int row)
{
    const qlonglong code = m_rows.value(row, kKr).toLongLong();
    if (code == 0)
        return refuse(Refusal::NoCode);
    if (dxMemR_DF.find({kKr}, {code}) < 0)
        return refuse(Refusal::WrongCode);
    if (m_table.changeRows)
        m_rows.setValue(row, m_rows.fieldIndex(kSutvf), sumOfMonths(row).toVariant());
    if (Money::fromVariant(m_rows.value(row, kSutvf)).isZero())
        return refuse(Refusal::NoAmount);
    return true;
}

bool OtherReceiptsEditor::exists(qlonglong code)
{
    QVariantMap parameters;
    const QString where = itemCondition(parameters, code);
    SqlQuery query(m_sources.database,
                   QStringLiteral("SELECT %1 FROM %2\nWHERE ").arg(codeColumn(), QuotedFileName(m_table.fileName))
                       + where);
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        query.setParameter(it.key(), it.value());
    query.open();
    return !query.isEmpty();
}

// The check of one typed cell of a stored row: a code must be given and be
// in the code list of the kind shown, an amount may not be 0.
bool OtherReceiptsEditor::ValidateOtherReceiptValue(const QString& field, const QVariant& value)
{
    if (field.compare(kKr, Qt::CaseInsensitive) == 0) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return refuse(Refusal::NoCode);
        bool number = false;
        const qlonglong code = text.toLongLong(&number);
        if (!number || dxMemR_DF.find({kKr}, {code}) < 0)
            return refuse(Refusal::WrongCode);
    } else if (field.compare(kSutvf, Qt::CaseInsensitive) == 0) {
        if (const std::optional<Money> amount = amountOf(value); amount && amount->isZero())
            return refuse(Refusal::NoAmount);
    }
    return true;
}

// ---- Writing -------------------------------------------------------------------

bool OtherReceiptsEditor::writeNewRow(int row)
{
    if (!ValidateOtherReceiptRow(row))
        return false;
    const qlonglong code = m_rows.value(row, kKr).toLongLong();
    try {
        if (exists(code)) {
            ShowError(duplicateText());
            return false;
        }
        QVariantMap values = {{QStringLiteral("BUDGET"), m_key.budget},
                              {QStringLiteral("SRK"), m_key.srk},
                              {QStringLiteral("KVK"), m_key.kvk},
                              {QStringLiteral("KPOL"), m_key.kpol},
                              {QStringLiteral("UOR"), m_key.uor},
                              {QStringLiteral("KPK"), m_key.kpk},
                              {QStringLiteral("KFK"), m_key.kfk},
                              {QStringLiteral("KEKV"), m_key.kekv},
                              {QStringLiteral("SK"), m_key.sk},
                              {codeColumn(), code},
                              {otherCodeColumn(), 0},
                              {kSutvf, m_rows.value(row, kSutvf)}};
        // The district of the row's unit, for the levels of network where
        // the units are known.
        qlonglong vor = 0;
        const QString level = Program().cxRiv;
        if (level == QStringLiteral("2") || level == QStringLiteral("3")) {
            const MemTable& network = m_sources.network;
            const int unit =
                network.fieldIndex(u"Kpol") < 0 ? -1 : network.find({QStringLiteral("Kpol")}, {m_key.kpol});
            if (unit >= 0)
                vor = network.value(unit, u"Vor").toLongLong();
        }
        values.insert(QStringLiteral("VOR"), vor);
        if (m_table.changeRows) {
            values.insert(QStringLiteral("NR"), m_key.nr);
            values.insert(QStringLiteral("NOM"), m_key.nom);
            values.insert(QStringLiteral("DAT"), m_key.dat);
            for (int m = 1; m <= 12; ++m)
                values.insert(QStringLiteral("SUTVF%1").arg(m),
                              Money::fromVariant(m_rows.value(row, monthField(m))).toVariant());
        }
        // The row takes the record the item is stored as and keeps the
        // table's forms of its columns, for a later change or deletion to
        // compare; then it shows what was written, the columns not shown too.
        StoredRows(m_sources.database, m_table.fileName, {}).insert(m_rows, row, values);
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (const int field = m_rows.fieldIndex(it.key()); field >= 0)
                m_rows.setValue(row, field, it.value());
        }
    } catch (const DbfError& e) {
        ShowError(writeFailedText() + e.message());
        return false;
    }
    m_rows.setValue(row, m_rows.fieldIndex(kOp), qlonglong(RowState::Stored));
    ShowMessage(m_table.changeRows
                    ? QStringLiteral("Запис внесено в базу змін інших надходжень ( доходи, фінансування )!")
                    : QStringLiteral("Запис внесено в базу інших надходжень ( інші доходи, фінансування )!"));
    return true;
}

// One update of the stored item that holds `oldCode`; a stored item no
// longer in the table is reported. Rows not stored write nothing.
bool OtherReceiptsEditor::UpdateStoredOtherReceipt(int row, const QVariantMap& columns, qlonglong oldCode)
{
    if (state(row) != int(RowState::Stored))
        return true;
    QVariantMap parameters = columns;
    QStringList sets;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        sets << it.key() + QStringLiteral(" = :") + it.key();
    QString where = itemCondition(parameters, oldCode) + QStringLiteral(" AND KVK <> 0");
    // The one record the row stands for: a second item of the code another
    // program wrote keeps what it holds.
    if (const QString record = RecordCondition(m_rows, row, parameters); !record.isEmpty())
        where += QStringLiteral(" AND ") + record;
    // Each column written must still hold what the window loaded (or the
    // value written now): a month or an annual sum another program stored
    // since is not written over, and the item counts as changed.
    if (const QString unchanged =
            StoredRows::unchangedSinceStored(m_rows, row, columns.keys(), {codeColumn()}, parameters);
        !unchanged.isEmpty())
        where += QStringLiteral(" AND ") + unchanged;
    try {
        if (m_sources.database.execute(QStringLiteral("UPDATE ") + QuotedFileName(m_table.fileName)
                                           + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                                           + QStringLiteral("\nWHERE ") + where,
                                       parameters)
            == 0) {
            ShowError(itemGoneText(oldCode));
            return false;
        }
    } catch (const DbfError& e) {
        ShowError(writeFailedText() + e.message());
        return false;
    }
    // The next write of these columns compares with what they hold now.
    StoredRows::keepAsStored(m_rows, row, columns);
    return true;
}

// ---- Commands ------------------------------------------------------------------

bool OtherReceiptsEditor::add()
{
    if (m_rows.last() && state(m_rows.currentRow()) == int(RowState::New) && !writeNewRow(m_rows.currentRow()))
        return false;
    m_rows.append();
    m_rows.setFieldValue(kOp, qlonglong(RowState::New));
    m_rows.setFieldValue(kKr, 0);
    m_rows.setFieldValue(kSutvf, 0.0);
    if (m_table.changeRows)
        for (int m = 1; m <= 12; ++m)
            m_rows.setFieldValue(monthField(m), 0.0);
    m_rows.setFieldValue(kName, QString());
    m_rows.post();
    m_rows.last();
    return true;
}

void OtherReceiptsEditor::deleteCurrent()
{
    const int row = m_rows.currentRow();
    if (row < 0 || state(row) == int(RowState::Deleted))
        return;
    const QString question =
        m_table.changeRows
            ? QStringLiteral("Ви бажаєте вилучити запис \n з бази змін інших надходжень ( доходи, фінансування ) ?")
            : QStringLiteral("Ви бажаєте вилучити запис \n з бази інших надходжень ( інші доходи, фінансування ) ?");
    if (!AskYesNo(question))
        return;
    if (state(row) == int(RowState::Stored)) {
        QVariantMap parameters;
        const qlonglong code = m_rows.value(row, kKr).toLongLong();
        QString where = itemCondition(parameters, code);
        // The one record the row stands for goes, not a second item of the
        // code another program wrote, whatever it holds.
        if (const QString record = RecordCondition(m_rows, row, parameters); !record.isEmpty())
            where += QStringLiteral(" AND ") + record;
        SqlConnection& db = m_sources.database;
        const QString table = QuotedFileName(m_table.fileName);
        try {
            // The item goes only as the window loaded it: any column another
            // program stored since makes it answer to nothing.
            QVariantMap unchanged = parameters;
            QString condition = StoredRows::rowUnchangedSinceStored(db, m_table.fileName, m_rows, row, {}, unchanged);
            if (!condition.isEmpty())
                condition.prepend(QStringLiteral(" AND "));
            // The mark and the deletion in one write: the table never keeps a
            // KVK 0 item that is not deleted, nor loses one still shown as live.
            const bool deleted = StoredRows::inOneWrite(db, [&] {
                if (db.execute(QStringLiteral("UPDATE %1 SET KVK = 0\nWHERE ").arg(table) + where
                                   + QStringLiteral(" AND KVK <> 0") + condition,
                               unchanged)
                    == 0)
                    return false;
                db.execute(QStringLiteral("DELETE FROM %1\nWHERE ").arg(table) + where + QStringLiteral(" AND KVK = 0"),
                           parameters);
                return true;
            });
            if (!deleted) {
                ShowError(itemGoneText(code));
                return;
            }
        } catch (const DbfError& e) {
            ShowError(QStringLiteral("Запис не вилучено з бази:\n") + e.message());
            return;
        }
    }
    m_rows.setValue(row, m_rows.fieldIndex(kOp), qlonglong(RowState::Deleted));
    m_rows.setValue(row, m_rows.fieldIndex(kKvk), 0);
}

OtherReceiptsEditor::SaveResult OtherReceiptsEditor::save(Money otherReceipts)
{
    SaveResult result;
    const int row = m_rows.currentRow();
    const bool newRow = row >= 0 && state(row) == int(RowState::New);
    if (newRow && !writeNewRow(row))
        return result;
    result.close = !newRow;

    // The other receipts of the row may not be less than its largest item.
    QString sql = QStringLiteral("SELECT MAX(SUTVF) AS SUTVF FROM %1\nWHERE SK = 10 AND KPOL = :paKpol AND "
                                 "KEKV = :paKekv AND KPK = :paKpk AND KFK = :paKfk AND BUDGET = :paBudget")
                      .arg(QuotedFileName(m_table.fileName));
    if (m_table.changeRows)
        sql += QStringLiteral(" AND NOM = :paNom");
    try {
        SqlQuery query(m_sources.database, sql);
        query.setParameter(QStringLiteral("paKpol"), m_key.kpol);
        query.setParameter(QStringLiteral("paKekv"), m_key.kekv);
        query.setParameter(QStringLiteral("paKpk"), m_key.kpk);
        query.setParameter(QStringLiteral("paKfk"), m_key.kfk);
        query.setParameter(QStringLiteral("paBudget"), m_key.budget);
        if (m_table.changeRows)
            query.setParameter(QStringLiteral("paNom"), m_key.nom);
        query.open();
        const Money largest = query.isEmpty() ? Money() : Money::fromVariant(query.rows().value(0, 0));
        if (otherReceipts < largest) {
            result.raisedTo = largest;
            ShowMessage(QStringLiteral("УВАГА!!! Сума інші надходження менша за ") + PlainSumText(largest));
        }
    } catch (const DbfError& e) {
        ShowError(e.message());
        result.close = false;
    }
    return result;
}

// ---- Cells ---------------------------------------------------------------------

bool OtherReceiptsEditor::editCell(int row, const QString& field, const QVariant& value)
{
    if (row < 0 || row >= m_rows.rowCount())
        return false;
    if (field.compare(kKr, Qt::CaseInsensitive) == 0)
        return editCode(row, value);
    if (const int month = monthOfField(field); month > 0 && m_table.changeRows)
        return editMonth(row, month, value);
    if (field.compare(kSutvf, Qt::CaseInsensitive) == 0 && !m_table.changeRows)
        return editAmount(row, value);
    return false;
}

// A code typed into a row: a stored item checks it and writes it over the
// code it had; every row shows the code's name.
bool OtherReceiptsEditor::editCode(int row, const QVariant& value)
{
    const QString text = value.toString().trimmed();
    bool number = false;
    const qlonglong code = text.toLongLong(&number);
    const int st = state(row);
    if (st == int(RowState::Stored)) {
        if (!ValidateOtherReceiptValue(kKr, value))
            return false;
        const qlonglong oldCode = m_rows.value(row, kKr).toLongLong();
        // Another stored item of the row already holds the code: two items
        // of one code would be one receipt counted twice.
        try {
            if (code != oldCode && exists(code)) {
                ShowError(duplicateText());
                return false;
            }
        } catch (const DbfError& e) {
            ShowError(writeFailedText() + e.message());
            return false;
        }
        if (!UpdateStoredOtherReceipt(row, {{codeColumn(), code}}, oldCode))
            return false;
    } else if (!text.isEmpty() && !number) {
        return false;
    }
    const int listed = number ? dxMemR_DF.find({kKr}, {code}) : -1;
    if (listed >= 0)
        dxMemR_DF.setCurrentRow(listed);
    m_rows.setValue(row, m_rows.fieldIndex(kName),
                    listed < 0 ? QString() : FixUkrLetters(dxMemR_DF.value(listed, u"Namep").toString().trimmed()));
    m_rows.setValue(row, m_rows.fieldIndex(kKr), number ? code : 0);
    return true;
}

// A month of a change item: the annual sum follows; a stored item has both
// written at once, a deleted one keeps the typed value in the grid only.
bool OtherReceiptsEditor::editMonth(int row, int month, const QVariant& value)
{
    const std::optional<Money> amount = amountOf(value);
    if (!amount) {
        ShowError(QStringLiteral("'%1' не є сумою").arg(value.toString()));
        return false;
    }
    const int field = m_rows.fieldIndex(monthField(month));
    const QVariant before = m_rows.value(row, field);
    m_rows.setValue(row, field, amount->toVariant());
    if (state(row) == int(RowState::Deleted))
        return true;
    const Money year = sumOfMonths(row);
    if (!UpdateStoredOtherReceipt(
            row, {{QStringLiteral("SUTVF%1").arg(month), amount->toVariant()}, {kSutvf, year.toVariant()}},
            m_rows.value(row, kKr).toLongLong())) {
        m_rows.setValue(row, field, before);
        return false;
    }
    m_rows.setValue(row, m_rows.fieldIndex(kSutvf), year.toVariant());
    return true;
}

// The amount of an estimate item: refused when it is 0.
bool OtherReceiptsEditor::editAmount(int row, const QVariant& value)
{
    const std::optional<Money> amount = amountOf(value);
    if (!amount) {
        ShowError(QStringLiteral("'%1' не є сумою").arg(value.toString()));
        return false;
    }
    if (state(row) != int(RowState::Deleted)) {
        if (!ValidateOtherReceiptValue(kSutvf, value))
            return false;
        if (!UpdateStoredOtherReceipt(row, {{kSutvf, amount->toVariant()}}, m_rows.value(row, kKr).toLongLong()))
            return false;
    }
    m_rows.setValue(row, m_rows.fieldIndex(kSutvf), amount->toVariant());
    return true;
}

// ---- Footer --------------------------------------------------------------------

Money OtherReceiptsEditor::total() const
{
    Money sum;
    for (int r = 0; r < m_rows.rowCount(); ++r)
        sum += Money::fromVariant(m_rows.value(r, kSutvf));
    return sum;
}

QString OtherReceiptsEditor::footerText() const
{
    return FooterSumText(total());
}

QString OtherReceiptsEditor::cellText(Money amount)
{
    return SumText(amount, false);
}
