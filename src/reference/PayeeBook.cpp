#include "reference/PayeeBook.h"

#include "core/LetterMaps.h"
#include "core/Messages.h"
#include "core/WorkTables.h"
#include "core/XBaseRoutines.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"

namespace payeebook {

namespace {

const QString kBookMissing =
    QStringLiteral("Файл Otrim.dbf не знайдено!\nПеревірте його існування в папці ...\\NDI");

QString textOf(const Tdm& data, int row, QStringView field)
{
    return data.dxMemR_OTR.value(row, field).toString().trimmed();
}

bool hasPayeeColumns(const Tdm& data)
{
    const MemTable& payees = data.dxMemR_OTR;
    return payees.fieldIndex(u"Scep") >= 0 && payees.fieldIndex(u"Kokpo") >= 0;
}

// The parameters of qrSelOtr for a bank code of digits: the payees with the
// code and those without one whose IBAN carries it; 0 stands for every payee
// without a bank code.
void pointAtBank(Tdm& data, const QString& bank)
{
    SqlQuery& query = data.qrSelOtr;
    const qint64 mfo = bank.toLongLong();
    const QString pattern = mfo == 0 ? QStringLiteral("UA%") : QStringLiteral("UA__") + bank + QLatin1Char('%');
    query.setParameter(QStringLiteral("paMfop"), mfo);
    query.setParameter(QStringLiteral("paMfop1"), mfo);
    query.setParameter(QStringLiteral("paScep"), pattern);
    query.setParameter(QStringLiteral("paScep1"), pattern);
}

}  // namespace

BankCheck SelectPayeesOfBank(Tdm& data, const QString& code, QString* bankName)
{
    const QString bank = code.trimmed();
    MemTable& banks = data.dxMemR_ZPB;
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

bool LoadPayees(Tdm& data, bool createMissing, bool report)
{
    try {
        const QString ndi = NdiFolder();
        if (createMissing && !tablefiles::find(ndi, QStringLiteral("Otrim.dbf")))
            CopyTableFromTemplate(ndi, QStringLiteral("ZOtrim.Dbf"), QStringLiteral("Otrim.dbf"));
        SqlQuery& query = data.qrSelOtr;
        query.close();
        query.open();
        data.dxMemR_OTR.copyFrom(query.rows());
        data.dxMemR_OTR.first();
        query.close();
        return true;
    } catch (const DbfError&) {
        if (report)
            ShowError(kBookMissing);
        return false;
    }
}

bool LoadBankPayees(Tdm& data, const QString& code, bool restoreMissing)
{
    pointAtBank(data, code.trimmed().isEmpty() ? QStringLiteral("0") : code.trimmed());
    return LoadPayees(data, restoreMissing, false);
}

void ShowPayeeBookMissing()
{
    ShowMessage(kBookMissing);
}

void ForgetPayees(Tdm& data)
{
    data.dxMemR_OTR.clear();
}

int FindPayee(const Tdm& data, const QString& scep, const QString& kokpo)
{
    if (!hasPayeeColumns(data))
        return -1;
    return data.dxMemR_OTR.find({QStringLiteral("Scep"), QStringLiteral("Kokpo")}, {scep, kokpo});
}

int FindPayeeByAccount(const Tdm& data, const QString& scep)
{
    if (!hasPayeeColumns(data))
        return -1;
    return data.dxMemR_OTR.find({QStringLiteral("Scep")}, {scep});
}

QString PayeeCode(const Tdm& data, int row)
{
    return textOf(data, row, u"Kokpo");
}

QString PayeeName(const Tdm& data, int row)
{
    return textOf(data, row, u"Polut");
}

bool RenamePayee(Tdm& data, int row, const QString& storedName, const QString& shownName, bool memoryNameToo)
{
    return UpdatePayee(data, row, textOf(data, row, u"Kokpo"), storedName, shownName, memoryNameToo);
}

bool UpdatePayee(Tdm& data, int row, const QString& kokpo, const QString& storedName, const QString& shownName,
                 bool memoryNameToo)
{
    MemTable& payees = data.dxMemR_OTR;
    try {
        data.ADOCommand1Execute();
        SqlQuery& update = data.qrUpOTR;
        update.setParameter(QStringLiteral("MFOP"), payees.value(row, u"Mfop").toLongLong());
        update.setParameter(QStringLiteral("SCEP"), textOf(data, row, u"Scep"));
        update.setParameter(QStringLiteral("KOKPO"), textOf(data, row, u"Kokpo"));
        update.setParameter(QStringLiteral("NEWKOKPO"), kokpo);
        update.setParameter(QStringLiteral("POLUT"), storedName);
        update.setParameter(QStringLiteral("NAME"), storedName);
        update.execute();
    } catch (const DbfError& e) {
        ShowError(e.message());
        return false;
    }
    payees.setValue(row, payees.fieldIndex(u"Kokpo"), kokpo);
    payees.setValue(row, payees.fieldIndex(u"Polut"), shownName);
    if (memoryNameToo && payees.fieldIndex(u"Name") >= 0)
        payees.setValue(row, payees.fieldIndex(u"Name"), shownName);
    return true;
}

bool AddPayee(Tdm& data, qint64 mfo, const QString& scep, const QString& kokpo, const QString& storedName,
              const QString& shownName)
{
    try {
        data.ADOCommand1Execute();
        SqlQuery& insert = data.qrInOTR;
        insert.setParameter(QStringLiteral("Mfop"), mfo);
        insert.setParameter(QStringLiteral("Scep"), scep);
        insert.setParameter(QStringLiteral("Kokpo"), kokpo);
        insert.setParameter(QStringLiteral("Polut"), storedName);
        insert.setParameter(QStringLiteral("Name"), storedName);
        insert.setParameter(QStringLiteral("Tag"), 0);
        insert.execute();
    } catch (const DbfError& e) {
        ShowError(e.message());
        return false;
    }
    MemTable& payees = data.dxMemR_OTR;
    if (hasPayeeColumns(data)) {
        payees.append();
        payees.setFieldValue(u"Mfop", mfo);
        payees.setFieldValue(u"Scep", scep);
        payees.setFieldValue(u"Kokpo", kokpo);
        payees.setFieldValue(u"Polut", shownName);
        if (payees.fieldIndex(u"Name") >= 0)
            payees.setFieldValue(u"Name", shownName);
        if (payees.fieldIndex(u"Tag") >= 0)
            payees.setFieldValue(u"Tag", 0);
        payees.post();
    }
    return true;
}

}  // namespace payeebook
