#include "documents/orders/OrderPayees.h"

#include "commitments/PayeeBook.h"
#include "core/LetterMaps.h"
#include "core/Messages.h"
#include "core/data/Tdm.h"
#include "dbf/DbfError.h"

namespace orderpayees {

namespace {

QString textOf(int row, QStringView field)
{
    return dm().dxMemR_OTR.value(row, field).toString().trimmed();
}

bool hasPayeeColumns()
{
    const MemTable& payees = dm().dxMemR_OTR;
    return payees.fieldIndex(u"Scep") >= 0 && payees.fieldIndex(u"Kokpo") >= 0;
}

}  // namespace

bool LoadBankPayees(const QString& code, bool restoreMissing)
{
    const QString bank = code.trimmed().isEmpty() ? QStringLiteral("0") : code.trimmed();
    SqlQuery& query = dm().qrSelOtr;
    const qlonglong mfo = bank.toLongLong();
    const QString pattern = mfo == 0 ? QStringLiteral("UA%") : QStringLiteral("UA__") + bank + QLatin1Char('%');
    query.setParameter(QStringLiteral("paMfop"), mfo);
    query.setParameter(QStringLiteral("paMfop1"), mfo);
    query.setParameter(QStringLiteral("paScep"), pattern);
    query.setParameter(QStringLiteral("paScep1"), pattern);
    return payeebook::LoadPayees(restoreMissing, false);
}

void ShowPayeeBookMissing()
{
    ShowMessage(QStringLiteral("Файл Otrim.dbf не знайдено!\nПеревірте його існування в папці ...\\NDI"));
}

void ForgetPayees()
{
    dm().dxMemR_OTR.clear();
}

int FindPayee(const QString& account, const QString& code)
{
    if (!hasPayeeColumns())
        return -1;
    return dm().dxMemR_OTR.find({QStringLiteral("Scep"), QStringLiteral("Kokpo")}, {account, code});
}

int FindPayeeByAccount(const QString& account)
{
    if (!hasPayeeColumns())
        return -1;
    return dm().dxMemR_OTR.find({QStringLiteral("Scep")}, {account});
}

QString PayeeCode(int row)
{
    return textOf(row, u"Kokpo");
}

QString PayeeName(int row)
{
    return textOf(row, u"Polut");
}

bool NameDiffers(int row, const QString& name)
{
    return MapUkrLettersSimple(name.trimmed()) != MapUkrLettersSimple(textOf(row, u"Polut"));
}

bool RenamePayee(int row, const QString& name, bool memoryNameToo)
{
    MemTable& payees = dm().dxMemR_OTR;
    const QString stored = MapUkrLettersSimple(name);
    try {
        // The row is named by its own bank code: a payee listed for its IBAN
        // carries 0 there whatever bank the dialog shows.
        SqlQuery& update = dm().qrUpOTR;
        update.setParameter(QStringLiteral("MFOP"), payees.value(row, u"Mfop").toLongLong());
        update.setParameter(QStringLiteral("SCEP"), textOf(row, u"Scep"));
        update.setParameter(QStringLiteral("KOKPO"), textOf(row, u"Kokpo"));
        update.setParameter(QStringLiteral("POLUT"), stored);
        update.setParameter(QStringLiteral("NAME"), stored);
        update.execute();
    } catch (const DbfError& e) {
        ShowError(e.message());
        return false;
    }
    payees.setValue(row, payees.fieldIndex(u"Polut"), stored);
    if (memoryNameToo && payees.fieldIndex(u"Name") >= 0)
        payees.setValue(row, payees.fieldIndex(u"Name"), stored);
    return true;
}

bool AddPayee(const QString& bankCode, const QString& account, const QString& code, const QString& name)
{
    const qlonglong mfo = bankCode.trimmed().toLongLong();
    const QString stored = MapUkrLettersSimple(name);
    try {
        SqlQuery& insert = dm().qrInOTR;
        insert.setParameter(QStringLiteral("Mfop"), mfo);
        insert.setParameter(QStringLiteral("Scep"), account);
        insert.setParameter(QStringLiteral("Kokpo"), code);
        insert.setParameter(QStringLiteral("Polut"), stored);
        insert.setParameter(QStringLiteral("Name"), stored);
        insert.setParameter(QStringLiteral("Tag"), 0);
        insert.execute();
    } catch (const DbfError& e) {
        ShowError(e.message());
        return false;
    }
    MemTable& payees = dm().dxMemR_OTR;
    if (hasPayeeColumns()) {
        payees.append();
        payees.setFieldValue(u"Mfop", mfo);
        payees.setFieldValue(u"Scep", account);
        payees.setFieldValue(u"Kokpo", code);
        payees.setFieldValue(u"Polut", stored);
        if (payees.fieldIndex(u"Name") >= 0)
            payees.setFieldValue(u"Name", stored);
        if (payees.fieldIndex(u"Tag") >= 0)
            payees.setFieldValue(u"Tag", 0);
        payees.post();
    }
    return true;
}

}  // namespace orderpayees
