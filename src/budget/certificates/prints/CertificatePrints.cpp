#include "budget/certificates/prints/CertificatePrints.h"

#include "budget/certificates/prints/EstimateCertificateForms.h"
#include "budget/certificates/prints/PlanCertificateForm.h"
#include "budget/prints/EstimatePrintSources.h"
#include "budget/prints/EstimatePrints.h"
#include "print/PrintEntry.h"

namespace changereport {
namespace {

// The institution of a row of the work table read as "zr"; subqueries, so
// that a network listing a unit twice does not print its rows twice.
const QString kInstitution =
    QStringLiteral("(SELECT MAX(f.Npop) FROM \"fpo.dbf\" f WHERE f.Kpol = zr.Kpolr AND f.Kvk = zr.Kvkr) AS N_kpol, "
                   "(SELECT MAX(f.Kokpo) FROM \"fpo.dbf\" f WHERE f.Kpol = zr.Kpolr AND f.Kvk = zr.Kvkr) AS N_kokpo ");

QString emptyPairMessage(qint64 kpk, qint64 kfk)
{
    return QStringLiteral("По КПК: %1; КФК: %2 інформація відсутня !").arg(kpk).arg(kfk);
}

}  // namespace

QString EstimateCertificateQuery()
{
    return QStringLiteral(
               "SELECT zr.Budgetr, zr.Srkr, zr.Nrr, zr.Nomr, zr.Datr, zr.Kvkr, zr.Kpolr, zr.Uorr, zr.Vorr, zr.Kpkr, "
               "zr.Kfkr, zr.Kekvr, zr.Skr, zr.Sutvgr, zr.Sutvsgr, zr.Sutvtgr, zr.Nkekvr, ")
           + kInstitution
           + QStringLiteral("FROM \"ZmnriTmp.dbf\" zr WHERE NOT (zr.Kekvr IN (11, 36, 9000)) ORDER BY zr.rowid");
}

QString SpecialFundSummaryQuery()
{
    return QStringLiteral(
               "SELECT zr.Budgetr, zr.Srkr, zr.Kvkr, zr.Kpolr, zr.Uorr, zr.Vorr, zr.Kpkr, zr.Kfkr, zr.Kekvr, zr.Skr, "
               "zr.Sutvgr, zr.Sutvsgr, zr.Sutvsr, zr.S101r, zr.S102r, zr.S103r, zr.S104r, zr.Sutvdr, zr.S201r, "
               "zr.S202r, zr.S203r, zr.S204r, zr.Sutvir, zr.Nkekvr, ")
           + kInstitution
           + QStringLiteral("FROM \"ZmnriTmp.dbf\" zr WHERE zr.Kvkr <> 0 AND NOT (zr.Kekvr IN (14, 15, 18)) "
                            "AND LENGTH(alltrim(str(zr.Kekvr))) IN (2, 4) ORDER BY zr.rowid");
}

QString PlanCertificateQuery()
{
    return QStringLiteral(
               "SELECT zr.Budgetr, zr.Srkr, zr.Nr, zr.Nom, zr.Dat, zr.Kvkr, zr.Kpolr, zr.Uorr, zr.Vorr, zr.Kpkr, "
               "zr.Kfkr, zr.Kekvr, zr.Skr, zr.Sutvrr, zr.Sutv1r, zr.Sutv2r, zr.Sutv3r, zr.Sutv4r, zr.Sutv5r, "
               "zr.Sutv6r, zr.Sutv7r, zr.Sutv8r, zr.Sutv9r, zr.Sutv10r, zr.Sutv11r, zr.Sutv12r, ")
           + kInstitution
           + QStringLiteral(", (SELECT MAX(s.Na) FROM \"klstt.dbf\" s WHERE s.Kekv = zr.Kekvr) AS Nkekvr "
                            "FROM \"ZminmTmp.dbf\" zr WHERE zr.Kvkr IS NOT NULL AND zr.Kvkr <> 0 ORDER BY zr.rowid");
}

QString SpecialFundPlanCertificateQuery()
{
    QStringList months;
    for (int month = 1; month <= 12; ++month)
        months << QStringLiteral("zr.Sutvf%1r").arg(month);
    return QStringLiteral("SELECT zr.Budgetr, zr.Srkr, zr.Nrr, zr.Nomr, zr.Datr, zr.Kvkr, zr.Kpolr, zr.Uorr, zr.Vorr, "
                          "zr.Kpkr, zr.Kfkr, zr.Kodr, zr.Skr, zr.Sutvfr, %1, zr.Nkodr, ")
               .arg(months.join(QStringLiteral(", ")))
           + kInstitution
           + QStringLiteral("FROM \"ZmmsiTmp.dbf\" zr WHERE zr.Kvkr IS NOT NULL AND zr.Kvkr <> 0 ORDER BY zr.rowid");
}

}  // namespace changereport

using namespace changereport;

void PrintEstimateChangeCertificate(const EstimatePrintInputs& d, const QDate& day, qint64 kpk, qint64 kfk,
                                    const CertificateBasis& basis)
{
    GuardedDataPrint([&] {
        PreviewPrintOrTell<TfrmR_ikoshtZmPr2>(
            d.database, EstimateCertificateQuery(),
            QStringLiteral("Формування даних для довідки про зміни індивідуального кошторису ..."),
            emptyPairMessage(kpk, kfk), d.names(), basis, day);
    });
}

void PrintSpecialFundChangeSummary(const EstimatePrintInputs& d, const QDate& day)
{
    GuardedDataPrint([&d, &day] {
        PreviewPrintOrTell<TfrmR_ikoshtZMzsfPr2>(d.database, SpecialFundSummaryQuery(), QString(), QString(), d.names(),
                                                 day);
    });
}

void PrintPlanChangeCertificate(const EstimatePrintInputs& d, const QDate& day, qint64 kpk, qint64 kfk,
                                const CertificateBasis& basis)
{
    GuardedDataPrint([&] {
        PreviewPrintOrTell<TfrmR_iplanZmPr2>(
            d.database, PlanCertificateQuery(),
            QStringLiteral("Формування даних для довідки про зміни індивідуального плану асигнувань загального фонду "
                           "бюджету ..."),
            emptyPairMessage(kpk, kfk), d.names(), basis, day);
    });
}

void PrintSpecialFundPlanChangeCertificate(const EstimatePrintInputs& d, const QDate& day, qint64 kpk, qint64 kfk,
                                           const CertificateBasis& basis)
{
    GuardedDataPrint([&] {
        PreviewPrintOrTell<TfrmR_iplanZmPr2S>(d.database, SpecialFundPlanCertificateQuery(), QString(),
                                              emptyPairMessage(kpk, kfk), d.names(), basis, day);
    });
}
