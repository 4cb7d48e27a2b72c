#pragma once

#include "budget/RollUps.h"
#include "budget/YearTables.h"
#include "budget/certificates/ChangeBuildSteps.h"

#include <QDate>
#include <QString>

#include <optional>

class SqlConnection;

// The builders of the change registers that fill the work table of the
// registers of changes to the annual estimate, ZminrTmp.dbf, for one
// certificate the user picks: the summary register over every institution
// (roll-up rows of the budget, its code groups, programmes and programme and
// economic codes, then the change rows), its special-fund part, and the
// register of one institution. The register window passes what the builders
// need of it (the kind of schedule of its combo, the budget kinds, the
// certificate picker); they read the change year tables of the database
// folder of `connection` and rebuild the work tables there.
//
// Only live change rows take part: a row whose departmental code is 0 is
// being deleted and belongs to no certificate, so the roll-ups add up to the
// changes listed. A missing template, year table or failing statement is
// shown and the build reports Failed; the caller prints nothing then.

class EstimateChangeBuilder {
public:
    // `today` is the register's day: it names the year tables; `source` is
    // the register whose change tables are read: by certificates of the
    // Ministry of Finance, or of the main fund manager, whose registers are
    // built by the same rules but for the code groups of the special-fund
    // register of a local budget kept by programme.
    EstimateChangeBuilder(SqlConnection& connection, QDate today,
                          changereport::SourceRegister source = changereport::SourceRegister::Ministry);

    // The summary builder: every live change row of the year of the kind
    // (estimate rows, and the annual rows of loans given for kinds 1 and 2)
    // into ZminrTm.dbf, a certificate chosen from them, then the code groups
    // by `vidB` and ZminrTmp.dbf.
    BuildOutcome acFormKoshtZmFV2(ScheduleKind kind, const QString& vidB, const CertificateChoice& choose);
    // The special-fund part over the same ZminrTm.dbf and certificate: only
    // rows with a special-fund amount. Cancelled when no certificate was chosen.
    BuildOutcome acFormKoshtZmFV2Sf(const QString& vidB);
    // One institution's register from the year table of the kind, the code
    // groups by `budgetKind` ("ДБ" or "МБ").
    BuildOutcome acFormKoshtZmFI(ScheduleKind kind, const QString& budgetKind, const CertificateChoice& choose);

    // The number of institutions with live change rows in the year table of
    // the kind (the individual register serves exactly one). Throws DataError.
    int InstitutionCount(ScheduleKind kind);

    // The certificate the summary builder was given, for its special-fund part.
    const std::optional<rollup::Certificate>& pickedCertificate() const { return m_picked; }

private:
    QString changeTable(ScheduleKind kind) const;
    void fillSummary(const QString& vidB, bool specialFund);

    SqlConnection& m_connection;
    QDate m_today;
    changereport::SourceRegister m_source;
    std::optional<rollup::Certificate> m_picked;
};
