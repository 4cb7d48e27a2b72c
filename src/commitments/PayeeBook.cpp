#include "commitments/PayeeBook.h"

#include "commitments/WorkTables.h"
#include "core/LetterMaps.h"
#include "core/Messages.h"
#include "core/XBaseRoutines.h"
#include "core/data/Tdm.h"
#include "dbf/TableFiles.h"

namespace payeebook {

BankCheck SelectPayeesOfBank(const QString& code, QString* bankName)
{
    const QString bank = code.trimmed();
    SqlQuery& query = dm().qrSelOtr;
    MemTable& banks = dm().dxMemR_ZPB;
    bool isNumber = false;
    const qint64 mfo = bank.toLongLong(&isNumber);
    if (isNumber && banks.fieldIndex(u"MFO") >= 0 && banks.locate(u"MFO", mfo)) {
        if (bankName)
            *bankName = FixUkrLetters(banks.fieldValue(u"Naz").toString().trimmed());
        query.setParameter(QStringLiteral("paMfop"), mfo);
        query.setParameter(QStringLiteral("paMfop1"), mfo);
        query.setParameter(QStringLiteral("paScep"), QStringLiteral("UA__") + bank + QLatin1Char('%'));
        query.setParameter(QStringLiteral("paScep1"), QStringLiteral("UA__") + bank + QLatin1Char('%'));
        return BankCheck::Known;
    }
    if (!bank.isEmpty() && bank != QLatin1String("0"))
        return BankCheck::Refused;
    query.setParameter(QStringLiteral("paMfop"), 0);
    query.setParameter(QStringLiteral("paMfop1"), 0);
    query.setParameter(QStringLiteral("paScep"), QStringLiteral("UA%"));
    query.setParameter(QStringLiteral("paScep1"), QStringLiteral("UA%"));
    return BankCheck::NoBank;
}

bool LoadPayees(bool createMissing, bool report)
{
    try {
        const QString ndi = NdiFolder();
        if (createMissing && !tablefiles::find(ndi, QStringLiteral("Otrim.dbf")))
            CopyTableFromTemplate(ndi, QStringLiteral("ZOtrim.Dbf"), QStringLiteral("Otrim.dbf"));
        SqlQuery& query = dm().qrSelOtr;
        query.close();
        query.open();
        dm().dxMemR_OTR.copyFrom(query.rows());
        dm().dxMemR_OTR.first();
        query.close();
        return true;
    } catch (const DbfError&) {
        if (report)
            ShowError(QStringLiteral("Файл Otrim.dbf не знайдено!\nПеревірте його існування в папці ...\\NDI"));
        return false;
    }
}

int FindPayee(const QString& scep, const QString& kokpo)
{
    const MemTable& payees = dm().dxMemR_OTR;
    if (payees.fieldIndex(u"Scep") < 0 || payees.fieldIndex(u"Kokpo") < 0)
        return -1;
    return payees.find({QStringLiteral("Scep"), QStringLiteral("Kokpo")}, {scep.trimmed(), kokpo.trimmed()});
}

QString PayeeName(int row)
{
    return dm().dxMemR_OTR.value(row, u"Polut").toString().trimmed();
}

bool RenamePayee(int row, qint64 mfo, const QString& name)
{
    MemTable& payees = dm().dxMemR_OTR;
    const QString repaired = FixUkrLetters(name);
    try {
        dm().ADOCommand1Execute();
        SqlQuery& update = dm().qrUpOTR;
        update.setParameter(QStringLiteral("MFOP"), mfo);
        update.setParameter(QStringLiteral("SCEP"), payees.value(row, u"Scep").toString().trimmed());
        update.setParameter(QStringLiteral("KOKPO"), payees.value(row, u"Kokpo").toString().trimmed());
        update.setParameter(QStringLiteral("POLUT"), repaired);
        update.setParameter(QStringLiteral("NAME"), repaired);
        update.execute();
    } catch (const DbfError& e) {
        ShowError(e.message());
        return false;
    }
    payees.setValue(row, payees.fieldIndex(u"Polut"), name);
    return true;
}

bool AddPayee(qint64 mfo, const QString& scep, const QString& kokpo, const QString& name)
{
    const QString repaired = FixUkrLetters(name);
    try {
        dm().ADOCommand1Execute();
        SqlQuery& insert = dm().qrInOTR;
        insert.setParameter(QStringLiteral("Mfop"), mfo);
        insert.setParameter(QStringLiteral("Scep"), scep);
        insert.setParameter(QStringLiteral("Kokpo"), kokpo);
        insert.setParameter(QStringLiteral("Polut"), repaired);
        insert.setParameter(QStringLiteral("Name"), repaired);
        insert.setParameter(QStringLiteral("Tag"), 0);
        insert.execute();
    } catch (const DbfError& e) {
        ShowError(e.message());
        return false;
    }
    MemTable& payees = dm().dxMemR_OTR;
    if (payees.fieldCount() > 0) {
        payees.append();
        payees.setFieldValue(u"Mfop", mfo);
        payees.setFieldValue(u"Scep", scep);
        payees.setFieldValue(u"Kokpo", kokpo);
        payees.setFieldValue(u"Polut", name);
        payees.setFieldValue(u"Tag", 0);
        payees.post();
    }
    return true;
}

}  // namespace payeebook
