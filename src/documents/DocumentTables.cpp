#include "documents/DocumentTables.h"

#include "core/MemTable.h"
#include "core/TextRoutines.h"
#include "core/data/Tdm.h"
#include "documents/DocumentTypes.h"

#include <QVariantMap>

namespace {

// The condition that names one row by its record and its key.
QString rowCondition(DocumentTable table)
{
    if (table == DocumentTable::PaymentOrders)
        return QStringLiteral("rowid = :RECNO AND ND = :ND AND NLSA = :NLSA");
    return QStringLiteral("rowid = :RECNO AND NREE = :NREE AND NP = :NP AND RRAX = :RRAX AND DATER IS :DATER");
}

QVariantMap rowKey(DocumentTable table, const MemTable& buffer, int row)
{
    QVariantMap key;
    key.insert(RecordField(), buffer.value(row, RecordField()));
    const QStringList fields = table == DocumentTable::PaymentOrders
                                   ? QStringList{QStringLiteral("ND"), QStringLiteral("NLSA")}
                                   : QStringList{QStringLiteral("NREE"), QStringLiteral("NP"),
                                                 QStringLiteral("RRAX"), QStringLiteral("DATER")};
    for (const QString& f : fields)
        key.insert(f, buffer.value(row, f));
    return key;
}

}  // namespace

QString TableFileName(DocumentTable table)
{
    switch (table) {
    case DocumentTable::LegalCommitments:
        return QStringLiteral("URZB.dbf");
    case DocumentTable::FinCommitments:
        return QStringLiteral("FINZB.dbf");
    case DocumentTable::PaymentOrders:
        break;
    }
    return QStringLiteral("PM.dbf");
}

QString TableInStatement(DocumentTable table)
{
    return QLatin1Char('"') + TableFileName(table) + QLatin1Char('"');
}

QString TableBaseName(DocumentTable table)
{
    switch (table) {
    case DocumentTable::LegalCommitments:
        return QStringLiteral("юридичних зобов\"язань");
    case DocumentTable::FinCommitments:
        return QStringLiteral("фінансових зобов\"язань");
    case DocumentTable::PaymentOrders:
        break;
    }
    return QStringLiteral("платіжних документів");
}

MemTable& BufferOf(DocumentTable table)
{
    switch (table) {
    case DocumentTable::LegalCommitments:
        return dm().dxMemR_ZU;
    case DocumentTable::FinCommitments:
        return dm().dxMemR_ZF;
    case DocumentTable::PaymentOrders:
        break;
    }
    return dm().dxMemR_ZP;
}

QString BufferColumns()
{
    return QStringLiteral("*, rowid AS ") + RecordField();
}

QString RowNotFoundText(DocumentTable table, const MemTable& buffer, int row)
{
    const QString again = QStringLiteral("\nЙого змінено або вилучено після завантаження; завантажте документи ще раз.");
    switch (table) {
    case DocumentTable::PaymentOrders:
        return QStringLiteral("Документ за №%1, рахунок %2 не знайдено в базі платіжних документів.")
                   .arg(RemoveBlanks(buffer.value(row, u"ND").toString()),
                        buffer.value(row, u"NLSA").toString().trimmed())
               + again;
    case DocumentTable::LegalCommitments:
    case DocumentTable::FinCommitments:
        break;
    }
    return QStringLiteral("Запис за №%1 від %2 не знайдено в базі %3.")
               .arg(buffer.value(row, u"NP").toString(), ShortDate(buffer.value(row, u"DATER").toDate()),
                    TableBaseName(table))
           + again;
}

void DeleteDocumentRow(DocumentTable table, MemTable& buffer, int row)
{
    const QString name = TableInStatement(table);
    const QString where = QStringLiteral(" WHERE ") + rowCondition(table);
    QVariantMap parameters = rowKey(table, buffer, row);

    dm().ADOCommand2Execute();
    QVariantMap withState = parameters;
    withState.insert(QStringLiteral("OP"), OpValue(RowState::Deleted));
    // qrUpOp, qrUpOpU, qrUpOpF
    if (dm().ADOConnection2.execute(QStringLiteral("UPDATE ") + name + QStringLiteral(" SET OP = :OP") + where,
                                    withState)
        == 0)
        throw RowNotFound(RowNotFoundText(table, buffer, row));
    // qrDelR_ZP, qrDelR_ZU, qrDelR_ZF
    dm().ADOConnection2.execute(QStringLiteral("DELETE FROM ") + name + where, parameters);
    buffer.setValue(row, buffer.fieldIndex(u"OP"), OpValue(RowState::Deleted));
}
