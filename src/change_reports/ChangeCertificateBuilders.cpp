#include "change_reports/ChangeCertificateBuilders.h"

#include "change_reports/BasisText.h"
#include "change_reports/EstimateCertificateTable.h"
#include "core/Progress.h"
#include "core/WorkTables.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "dbf/TableFiles.h"


using changereport::SourceRegister;

namespace {

const QString kEstimateLine = QStringLiteral("%1: %2. Формування даних для звіту про зміни індивідуального кошторису ...");
const QString kPlanLine =
    QStringLiteral("%1: %2. Формування даних для звіту про зміни плану асигнувань загального фонду бюджету ...");

const QString kPlanCertificate = QStringLiteral("ZminmTmp.dbf");

// The rows of the pair: one certificate, institution, programme and
// function code and a row code; only live rows.
const QString kPairRows = rollup::CertificatePairRows();

// The economic codes the general-fund plan is held by (5000 stands for every
// code not named apart).
const QList<int> kPlanCodes{2110, 2120, 2220, 2230, 2270, 2281, 2282, 2700, 5000};

QString quoted(const QString& fileName)
{
    return QLatin1Char('"') + fileName + QLatin1Char('"');
}

std::optional<QString> existing(const QString& folder, const QString& fileName)
{
    if (tablefiles::find(folder, fileName))
        return fileName;
    return std::nullopt;
}

}  // namespace

ChangeCertificateBuilder::ChangeCertificateBuilder(SqlConnection& connection, SourceRegister source, QDate today)
    : m_connection(connection), m_source(source), m_today(today)
{
}

int ChangeCertificateBuilder::basisMode() const
{
    return m_source == SourceRegister::Ministry ? kMinistryBasisMode : kMainManagerBasisMode;
}

QString ChangeCertificateBuilder::changeTable(ScheduleKind kind) const
{
    const YearTableFamily family =
        m_source == SourceRegister::Ministry ? YearTableFamily::Change : YearTableFamily::ManagerChange;
    return YearTableName(family, kind, m_today);
}

std::optional<ChangeCertificateBuilder::Pick> ChangeCertificateBuilder::pickCertificate(int sk,
                                                                                        const CertificateChoice& choose)
{
    SqlQuery list(m_connection,
                  QStringLiteral("SELECT DISTINCT z.Nr, z.Nom, z.Dat, z.Sk, z.Kpol, f.Npo AS Npor FROM %1 z "
                                 "LEFT JOIN \"Fpo.dbf\" f ON f.Kpol = z.Kpol AND f.Uor = z.Uor "
                                 "WHERE z.Sk = :paSk1 OR z.Sk = :paSk2 ORDER BY z.Nr, z.Nom, z.Dat, z.Kpol")
                      .arg(m_connection.tableName(changeTable(ScheduleKind::Allocations))));
    list.setParameter(QStringLiteral("paSk1"), sk);
    list.setParameter(QStringLiteral("paSk2"), sk);
    list.open();
    MemTable& rows = list.rows();
    rows.first();
    if (choose(rows).isEmpty())
        return std::nullopt;
    return Pick{rows.fieldValue(u"Nom").toString(), changereport::DateOf(rows.fieldValue(u"Dat")), rows.fieldValue(u"Sk"),
                rows.fieldValue(u"Kpol")};
}

BuildOutcome ChangeCertificateBuilder::run(int sk, const QString& vidB, const QString& progressText,
                                           const CertificateChoice& choose, const PairBuild& build,
                                           const PairPrint& print)
{
    return changebuild::Guarded([&] {
        const std::optional<Pick> pick = pickCertificate(sk, choose);
        if (!pick)
            return BuildOutcome::Cancelled;
        SqlQuery pairs(m_connection,
                       QStringLiteral("SELECT DISTINCT Budget, Srk, Kvk, Uor, Vor, Kpk, Kfk FROM %1 "
                                      "WHERE Sk = :paSk AND Nom = :paNom AND Kpol = :paKpol AND Kvk <> 0 "
                                      "ORDER BY Kpk, Kfk, Budget, Srk, Kvk, Uor, Vor")
                           .arg(m_connection.tableName(changeTable(ScheduleKind::Allocations))));
        pairs.setParameter(QStringLiteral("paSk"), pick->sk);
        pairs.setParameter(QStringLiteral("paNom"), pick->nom);
        pairs.setParameter(QStringLiteral("paKpol"), pick->kpol);
        pairs.open();
        MemTable list;
        list.copyFrom(pairs.rows());
        const bool byFunction = vidB == QStringLiteral("ТКВМБ");
        for (int row = 0; row < list.rowCount(); ++row) {
            list.setCurrentRow(row);
            const CertificatePair pair{list.fieldValue(u"Kpk").toLongLong(), list.fieldValue(u"Kfk").toLongLong()};
            ProgressShow(progressText.arg(byFunction ? QStringLiteral("КФК") : QStringLiteral("КПК"),
                                          QString::number(byFunction ? pair.kfk : pair.kpk)));
            build(*pick, list);
            print(pair);
        }
        return BuildOutcome::Built;
    });
}

BuildOutcome ChangeCertificateBuilder::acFormKoshtZmI2(const QString& vidB, const CertificateChoice& choose,
                                                       const PairPrint& print)
{
    return run(10, vidB, kEstimateLine, choose,
               [this](const Pick& pick, const MemTable& pair) { buildEstimatePair(pick, pair); }, print);
}

BuildOutcome ChangeCertificateBuilder::acFormPlanZmZFI2(const QString& vidB, const CertificateChoice& choose,
                                                        const PairPrint& print)
{
    return run(11, vidB, kPlanLine, choose,
               [this](const Pick& pick, const MemTable& pair) { buildPlanPair(pick, pair); }, print);
}

void ChangeCertificateBuilder::buildEstimatePair(const Pick& pick, const MemTable& pair)
{
    const QString folder = m_connection.folder();
    EstimateCertificatePair source;
    source.allocations = changeTable(ScheduleKind::Allocations);
    source.lending = existing(folder, changeTable(ScheduleKind::LoansGiven));
    source.repayment = existing(folder, changeTable(ScheduleKind::LoansRepaid));
    source.otherReceipts = YearTableName(m_source == SourceRegister::Ministry ? YearTableFamily::ChangeOtherReceipts
                                                                              : YearTableFamily::ManagerChangeOtherReceipts,
                                         ScheduleKind::Allocations, m_today);
    source.nom = pick.nom;
    source.dat = pick.dat;
    source.kpol = pick.kpol;
    source.kpk = pair.fieldValue(u"Kpk");
    source.kfk = pair.fieldValue(u"Kfk");
    BuildEstimateCertificate(m_connection, source);
}

void ChangeCertificateBuilder::buildPlanPair(const Pick& pick, const MemTable& pair)
{
    const QString folder = m_connection.folder();
    RefreshReferenceCopy(folder, QStringLiteral("Klstt.Dbf"));
    const QString table = m_connection.tableName(changeTable(ScheduleKind::Allocations));
    QVariantMap parameters{{QStringLiteral("paSk"), pick.sk},
                           {QStringLiteral("paNom"), pick.nom},
                           {QStringLiteral("paKpk"), pair.fieldValue(u"Kpk")},
                           {QStringLiteral("paKfk"), pair.fieldValue(u"Kfk")},
                           {QStringLiteral("paKpol"), pick.kpol}};
    // The pair's first change row keys the rows of zeros.
    SqlQuery first(m_connection, QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY rowid LIMIT 1").arg(table, kPairRows));
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        first.setParameter(it.key(), it.value());
    first.open();
    QVariantMap keys;
    for (const char* column : {"BUDGET", "SRK", "NR", "NOM", "DAT", "KVK", "KPOL", "UOR", "VOR", "KPK", "KFK", "SK"})
        keys.insert(QString::fromLatin1(column), first.value(QString::fromLatin1(column)));

    CopyTableFromTemplate(folder, QStringLiteral("Zzminm.Dbf"), kPlanCertificate);

    // The nine codes as the reference folder's dictionary holds them.
    QStringList codeNames;
    QVariantMap codes;
    for (int i = 0; i < kPlanCodes.size(); ++i) {
        codeNames << QStringLiteral(":c%1").arg(i);
        codes.insert(QStringLiteral("c%1").arg(i), kPlanCodes[i]);
    }
    SqlQuery dictionary(m_connection, QStringLiteral("SELECT Kekv FROM \"\\NDI\\KLstt.dbf\" WHERE Kekv IN (%1) ORDER BY rowid")
                                          .arg(codeNames.join(QStringLiteral(", "))));
    for (auto it = codes.begin(); it != codes.end(); ++it)
        dictionary.setParameter(it.key(), it.value());
    dictionary.open();

    const QString columns = QStringLiteral("BUDGETR, SRKR, NR, NOM, DAT, KVKR, KPOLR, UORR, VORR, KPKR, KFKR, KEKVR, SKR, "
                                           "SUTVRR, SUTV1R, SUTV2R, SUTV3R, SUTV4R, SUTV5R, SUTV6R, SUTV7R, SUTV8R, "
                                           "SUTV9R, SUTV10R, SUTV11R, SUTV12R");
    const MemTable& codeRows = dictionary.rows();
    for (int row = 0; row < codeRows.rowCount(); ++row) {
        QVariantMap withCode = parameters;
        withCode.insert(QStringLiteral("paKekv"), codeRows.value(row, 0));
        // The code's first change row as it stands (the change dialog keeps
        // one row per code), else a row of zeros.
        const int written = m_connection.execute(
            QStringLiteral("INSERT INTO %1 (%2) SELECT Budget, Srk, Nr, Nom, Dat, Kvk, Kpol, Uor, Vor, Kpk, Kfk, Kekv, Sk, "
                           "Sutvr, Sutv1, Sutv2, Sutv3, Sutv4, Sutv5, Sutv6, Sutv7, Sutv8, Sutv9, Sutv10, Sutv11, Sutv12 "
                           "FROM %3 WHERE %4 AND Kekv = :paKekv ORDER BY rowid LIMIT 1")
                .arg(quoted(kPlanCertificate), columns, table, kPairRows),
            withCode);
        if (written > 0)
            continue;
        QVariantMap zero = keys;
        zero.insert(QStringLiteral("KEKV"), codeRows.value(row, 0));
        m_connection.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (:BUDGET, :SRK, :NR, :NOM, :DAT, :KVK, :KPOL, "
                                            ":UOR, :VOR, :KPK, :KFK, :KEKV, :SK, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)")
                                 .arg(quoted(kPlanCertificate), columns),
                             zero);
    }
}
