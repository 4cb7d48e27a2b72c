#include "datamodule/Tdm.h"

#include "core/values/AccountMasks.h"
#include "core/tables/DataAccess.h"
#include "core/messages/Messages.h"
#include "core/writer/ProgramValuesWriter.h"
#include "core/messages/Progress.h"
#include "core/tables/WorkTables.h"
#include "dbf/DbfRecord.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<Tdm> g_dm;

const char* kSelKekv = "SELECT Kekv, Namek, Na, Prim FROM \"KLstt.dbf\"\n";

QString accountMasks(int first, int last)
{
    QStringList masks;
    for (int i = first; i <= last; ++i)
        masks << QStringLiteral("Account LIKE :pa%1NLSA").arg(i);
    return masks.join(QStringLiteral(" OR "));
}

}  // namespace

Tdm::Tdm()
    : qrSelUor(ADOConnection1, QStringLiteral("SELECT * FROM \"Uor.dbf\" WHERE Vor = 0")),
      qrSelBNK(ADOConnection1, QStringLiteral("SELECT Mfo, Naz, Ncks, rowid AS RECNO FROM \"BNK.dbf\"")),
      qrSelBudg(ADOConnection1, QStringLiteral("SELECT *, rowid AS RECNO FROM \"Budget.dbf\"")),
      qrBudgets(ADOConnection1, QStringLiteral("SELECT *, rowid AS RECNO FROM \"Budget.dbf\"")),
      qrKpkAll(ADOConnection1, QStringLiteral("SELECT Kpk, Kfk, Namek, Namep, Prim FROM \"Pklvid.dbf\"")),
      qrKfk(ADOConnection1, QStringLiteral("SELECT Kfk, Namek, Namep, Prim, rowid AS RECNO FROM \"Klvid.dbf\"")),
      qrKpkMb(ADOConnection1, QStringLiteral("SELECT *, rowid AS RECNO FROM \"PklvidMb.dbf\"")),
      qrTKpkMB(ADOConnection1, QStringLiteral("SELECT KTPK, Namek, Namep, Prim FROM \"TPKLVKMB.DBF\"")),
      qrKvkMbAll(ADOConnection1, QStringLiteral("SELECT Kvk, Namek, Namep FROM \"Kvk_mb.dbf\"")),
      qrSelKFB(ADOConnection1, QStringLiteral("SELECT Kfb, Namek, Namep, Tip FROM \"Klfin.dbf\"")),
      qrKKDAll(ADOConnection1,
               QStringLiteral("SELECT Kfk, sim1, Namek FROM \"Kldoh.dbf\" WHERE Kfk >= 10000000 ORDER BY kfk")),
      qrBudMF(ADOConnection1, QStringLiteral("SELECT obl, rvor, mf, Namek FROM \"Klbud_mf.dbf\" "
                                             "WHERE obl LIKE '%' AND mf IS NOT NULL ORDER BY obl, rvor, mf")),
      qrSelKFK(ADOConnection1, QStringLiteral("SELECT Kfk, Namek, Namep, Prim, rowid AS RECNO FROM \"Klvid.dbf\"")),
      qrSelKpkMb(ADOConnection1, QStringLiteral("SELECT *, rowid AS RECNO FROM \"PklvidMb.dbf\"")),
      qrSelKEKV(ADOConnection1, QStringLiteral("SELECT Kekv, Namek, Na, Prim, rowid AS RECNO FROM \"KLstt.dbf\"")),
      qrSelBnp(ADOConnection1, QStringLiteral("SELECT Nomg, Nom, Nap FROM \"Bnp.dbf\"")),
      qrSelRSK(ADOConnection1, QStringLiteral("SELECT Sk, Nsk, Tag, rowid AS RECNO FROM \"Rsk.dbf\"")),
      qrSelKPK(ADOConnection1,
               QStringLiteral("SELECT Kpk, Kfk, Namek, Namep, Prim, rowid AS RECNO FROM \"Pklvid.dbf\"\n"
                              "WHERE alltrim(str(Kpk)) LIKE :paKpk")),
      qrSelAccD(ADOConnection1, QStringLiteral("SELECT * FROM \"AccDistr.dbf\"")),
      qrSelAccKr(ADOConnection1, QStringLiteral("SELECT Sk, Uor, Vor, Mfop, Account, Naz, Kpk, Kpol, Kokpo, Tag "
                                                "FROM \"AccDisKr.dbf\" WHERE ")
                                     + accountMasks(1, 5) + QStringLiteral(" OR ") + accountMasks(11, 15)),
      qrSelVor(ADOConnection1, QStringLiteral("SELECT * FROM \"Uor.dbf\" WHERE Uor = :paUor")),
      qrSelTPklvkmb(ADOConnection1, QStringLiteral("SELECT Ktpk, Kfk, Namek, Namep, Prim FROM \"TPklvkmb.dbf\"")),
      qrSelKVK_MB(ADOConnection1, QStringLiteral("SELECT Kvk, Namek, Namep, rowid AS RECNO FROM \"Kvk_mb.dbf\"")),
      qrSelFpo(ADOConnection2, QStringLiteral("SELECT ips, kvk, kobl, kraj, ksel, kpol, uor, vor, srk, krk, npo, "
                                              "npop, kokpo FROM \"Fpo.dbf\"\nWHERE Uor = :paUor")),
      qrSelACC(ADOConnection1, QStringLiteral("SELECT Sk, Account, Naz, Kpk, Tag FROM \"Accounts.dbf\"\n"
                                              "WHERE Sk = :paSk AND Tag <> 3 AND (")
                                   + accountMasks(1, 6) + QStringLiteral(" OR ") + accountMasks(11, 16)
                                   + QStringLiteral(")")),
      qrInACC(ADOConnection1, QStringLiteral("INSERT INTO \"Accounts.dbf\" (SK, ACCOUNT, NAZ, KPK, TAG)\n"
                                             "VALUES (:SK, :ACCOUNT, :NAZ, :KPK, :TAG)")),
      qrSelOtr(ADOConnection1,
               QStringLiteral("SELECT Mfop, Scep, Kokpo, Polut, Name, Tag, rowid AS RECNO FROM \"Otrim.dbf\"\n"
                              "WHERE Mfop = :paMfop OR (Mfop = :paMfop1 AND Scep LIKE :paScep1)"
                              " OR (Mfop = 0 AND Scep LIKE :paScep)")),
      qrUpOTR(ADOConnection1,
              QStringLiteral("UPDATE \"OTRIM.dbf\" SET KOKPO = :NEWKOKPO, POLUT = :POLUT, NAME = :NAME\n"
                             "WHERE MFOP = :MFOP AND SCEP = :SCEP AND KOKPO = :KOKPO")),
      qrInOTR(ADOConnection1, QStringLiteral("INSERT INTO \"Otrim.dbf\" (Mfop, Scep, Kokpo, Polut, Name, Tag)\n"
                                             "VALUES (:Mfop, :Scep, :Kokpo, :Polut, :Name, :Tag)")),
      qrInBNP(ADOConnection1, QStringLiteral("INSERT INTO \"BNP.dbf\" (Nom, Nap, Nomg) VALUES (:Nom, :Nap, :Nomg)")),
      qrBnpNom(ADOConnection1, QStringLiteral("SELECT MAX(Nom) AS Nom1 FROM \"Bnp.dbf\"")),
      qrSelKekvSh(ADOConnection1,
                  QString::fromUtf8(kSelKekv)
                      + QStringLiteral("WHERE kekv IN (2110, 2120, 2220, 2230, 2270, 2281, 2282, 2700, 5000)")),
      qrSelKekvShPv(ADOConnection1, QString::fromUtf8(kSelKekv)
                                        + QStringLiteral("WHERE kekv IN (2110, 2120, 2220, 2230, 2270, 2700, 5000)")),
      qrSelKEKVpv(ADOConnection1,
                  QString::fromUtf8(kSelKekv) + QStringLiteral("WHERE kekv IN (2281, 2282, 3210, 2610, 4112, 4113)")),
      qrSelKekvCr(ADOConnection1,
                  QString::fromUtf8(kSelKekv) + QStringLiteral("WHERE INT(kekv/10) IN (400, 410, 411, 420, 421)")),
      qrSelKekvCrP(ADOConnection1,
                   QString::fromUtf8(kSelKekv) + QStringLiteral("WHERE INT(kekv/10) IN (400, 410, 412, 420, 422)")),
      qrSelKekvA(ADOConnection1, QString::fromUtf8(kSelKekv)
                                     + QStringLiteral("WHERE (kekv NOT IN (2110, 2270, 2280, 3120, 3130, 3140) "
                                                      "AND INT(kekv/1000) <> 4 AND mod(kekv,100) <> 0) "
                                                      "OR kekv = 2800 OR kekv = 9000")),
      qrSelKekvAPv(ADOConnection1, QString::fromUtf8(kSelKekv)
                                       + QStringLiteral("WHERE (kekv NOT IN (2110, 2270, 3120, 3130, 3140) "
                                                        "AND mod(kekv,100) <> 0) OR kekv = 2800 OR kekv = 9000")),
      qryTemp(localSql),
      qryTemp1(localSql)
{
    ADOConnection2.setScratchTables(IsWorkTable);
    // A unit whose level is blank has none: the entry forms refuse its rows.
    qrSelFpo.setBlankAsNull({QStringLiteral("SRK")});
}

Tdm::~Tdm() = default;

void Tdm::ADOCommand2Execute()
{
    ADOConnection2.execute(QStringLiteral("SET NULL OFF"));
}

void Tdm::ADOCommand1Execute()
{
    ADOConnection1.execute(QStringLiteral("SET NULL OFF"));
}

void Tdm::LoadStateProgrammes()
{
    ProgressAdd(QStringLiteral("Завантаження довідників ..."));
    try {
        qrSelKPK.close();
        qrSelKPK.setParameter(QStringLiteral("paKpk"),
                              dxMemR_ZPBudg.fieldValue(QStringLiteral("KVK")).toString().trimmed() + QLatin1Char('%'));
        qrSelKPK.open();
        dxMemR_ZPP.copyFrom(qrSelKPK.rows());
        dxMemR_ZPP.first();
    } catch (const DbfError&) {
        ShowMessage(QStringLiteral("Файл Pklvid.dbf не знайдено!\nПеревірте його існування в папці ...\\NDI"));
    }
}

bool Tdm::AccountExists(const QString& account, int fund)
{
    if (!tbAccPD.isOpen())
        return false;
    const QString wanted = account.trimmed();
    DbfFile& file = tbAccPD.file();
    file.refresh();  // accounts another handle added count too
    const int accountField = file.fieldIndex(u"ACCOUNT");
    const int fundField = file.fieldIndex(u"SK");
    const auto valueOf = [&file](int field, const char* record) {
        return field < 0 ? QVariant() : dbfvalue::readValue(file.fields()[std::size_t(field)], record, file.codec());
    };
    // Many records to a read, each checked only when it is reached: a damaged
    // record after the account found stands in its way no more than it would
    // record by record.
    const std::int64_t batch = std::max(1, (64 << 10) / file.recordLength());
    std::vector<char> records;
    for (std::int64_t first = 0; first < file.recordCount(); first += batch) {
        const std::int64_t count = std::min(batch, file.recordCount() - first);
        records.resize(std::size_t(count * file.recordLength()));
        file.readRecordsUnchecked(first, count, records.data());
        for (std::int64_t r = 0; r < count; ++r) {
            const char* record = records.data() + r * file.recordLength();
            if (record[0] == '*')
                continue;
            file.checkRecord(first + r, record);
            if (valueOf(accountField, record).toString().trimmed() == wanted
                && valueOf(fundField, record).toLongLong() == fund)
                return true;
        }
    }
    return false;
}

void Tdm::LoadOwnAccounts(int fund)
{
    const ProgramValues& p = Program();
    const QVariantMap masks = AccountMasks(p.VidB, p.MFOA, p.MFOCA);
    try {
        qrSelACC.close();
        qrSelACC.setParameter(QStringLiteral("paSk"), fund);
        for (auto it = masks.cbegin(); it != masks.cend(); ++it)
            qrSelACC.setParameter(it.key(), it.value());
        qrSelACC.open();
        dxMemR_ACC.takeFrom(qrSelACC.rows());
        qrSelACC.close();
    } catch (const DbfError&) {
        qrSelACC.close();
        throw;
    }
}

bool Tdm::LoadNetworkUnits(const QVariant& department, bool report)
{
    // The department column holds numbers: a code that reads as one is given as one.
    bool numeric = false;
    const qlonglong code = department.toString().trimmed().toLongLong(&numeric);
    const QVariant value = numeric ? QVariant(code) : QVariant(department.toString());
    if (report)
        return LoadQueryToMem(qrSelFpo, dxMemR_FPO, QStringLiteral("paUor"), value);
    try {
        qrSelFpo.close();
        qrSelFpo.setParameter(QStringLiteral("paUor"), value);
        qrSelFpo.open();
        dxMemR_FPO.takeFrom(qrSelFpo.rows());
        qrSelFpo.close();
        return true;
    } catch (...) {
        qrSelFpo.close();
        throw;
    }
}

Tdm& dm()
{
    Q_ASSERT(g_dm);
    return *g_dm;
}

void createDataModule()
{
    g_dm = std::make_unique<Tdm>();
}

void destroyDataModule()
{
    g_dm.reset();
}

void SetBudgetKind(const QString& code)
{
    if (code.trimmed() == QLatin1String("9900000000")) {
        WritableProgram().BudgetKind = QStringLiteral("ДБ");
        dm().LoadStateProgrammes();
    } else {
        WritableProgram().BudgetKind = QStringLiteral("МБ");
    }
}

QString CurrentNetworkCode(const Tdm& data)
{
    const MemTable& budgets = data.dxMemR_ZPBudg;
    if (budgets.currentRow() < 0 || budgets.fieldIndex(u"KPOL") < 0)
        return QString();
    return QString::number(budgets.fieldValue(u"KPOL").toLongLong());
}
