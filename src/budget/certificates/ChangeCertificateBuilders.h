#pragma once

#include "budget/YearTables.h"
#include "budget/certificates/EstimateChangeBuilders.h"
#include "budget/certificates/prints/ChangeReportFrame.h"
#include "core/registers/EditMode.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class MemTable;
class SqlConnection;

// The builders of the change certificates of one institution: the user
// picks a certificate of an institution from the change table of
// allocations, and for each pair of programme and function codes it
// changes, the builder fills the pair's work table and hands the pair to
// `print` (which asks for the basis and previews) before the next pair:
//   - acFormKoshtZmI2: the estimate change certificate, ZmnriTmp.dbf
//     (EstimateCertificateTable.h), from the annual rows;
//   - acFormPlanZmZFI2: the general-fund plan change certificate,
//     ZminmTmp.dbf, from the monthly rows of the general fund: one row for
//     each of the nine plan codes as the dictionary holds them, the code's
//     change rows on one line or zeros under the pair's keys;
//   - acFormPlanZmSFI2: the special-fund plan change certificate,
//     ZmmsiTmp.dbf (SfPlanCertificateTable.h), from the monthly rows
//     of the special fund.
// One certificate is printed per programme and function code, however many
// manager levels or departments its rows carry. The source register chooses
// the change tables (Zminv_, Zmink_, Zminp_ and Zmnvf_ of the Ministry of
// Finance, Zmglv_ ... and Zmnvg_ of the main fund manager), the basis mode of
// its certificates, how its list names an institution, which economic code
// rows are kept (changebuild::CodeRowsKept) and the wording of the estimate
// certificate's repayment heading.
//
// Only live change rows take part (departmental code not 0). A missing
// template stops the run with a message naming it, any other failure with
// the change reports' failure message; pairs already printed stay printed.

// The codes a certificate is printed for.
struct CertificatePair {
    qint64 kpk = 0;
    qint64 kfk = 0;
};
using PairPrint = std::function<void(const CertificatePair& pair)>;

class ChangeCertificateBuilder {
public:
    // `today` is the register's day: it names the year tables.
    ChangeCertificateBuilder(SqlConnection& connection, changereport::SourceRegister source, QDate today);

    // The EditMode of the basis dialog and of the prints of this register's
    // certificates: 1 the Ministry of Finance's, 11 the main fund manager's.
    EditMode basisMode() const;

    // `vidB` chooses the progress line ("ТКВМБ" names the function code);
    // `choose` is SelectCertificateByKpol over NR, NOM, DAT, SK, Kpol, Npor.
    BuildOutcome acFormKoshtZmI2(const QString& vidB, const CertificateChoice& choose, const PairPrint& print);
    BuildOutcome acFormPlanZmZFI2(const QString& vidB, const CertificateChoice& choose, const PairPrint& print);
    BuildOutcome acFormPlanZmSFI2(const QString& vidB, const CertificateChoice& choose, const PairPrint& print);

private:
    struct Pick {
        QVariant nr;
        QString nom;
        QDate dat;
        QVariant sk;
        QVariant kpol;
    };
    using PairBuild = std::function<void(const Pick& pick, const MemTable& pair)>;

    QString changeTable(ScheduleKind kind) const;
    // The tables, certificate and rules of a pair's certificate.
    changebuild::CertificatePairSource pairSource(const Pick& pick, const MemTable& pair) const;
    std::optional<Pick> pickCertificate(int sk, const CertificateChoice& choose);
    BuildOutcome run(int sk, const QString& vidB, const QString& progressText, const CertificateChoice& choose,
                     const PairBuild& build, const PairPrint& print);
    void buildEstimatePair(const Pick& pick, const MemTable& pair);
    void buildPlanPair(const Pick& pick, const MemTable& pair);
    void buildSpecialFundPlanPair(const Pick& pick, const MemTable& pair);

    SqlConnection& m_connection;
    changereport::SourceRegister m_source;
    QDate m_today;
};
