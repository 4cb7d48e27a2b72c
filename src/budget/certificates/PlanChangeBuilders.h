#pragma once

#include "budget/YearTables.h"
#include "budget/certificates/ChangeBuildSteps.h"

#include <QDate>
#include <QString>

class SqlConnection;

// The builders of the change registers that fill the work table of the
// registers of changes to the monthly plans, ZminmTmp.dbf, for
// one certificate the user picks among the monthly rows of the kind of
// schedule (its general-fund and its special-fund row code are two
// certificates): the summary register over every institution (roll-up rows
// of the code groups, programmes and programme and economic codes, then the
// change rows) and the register of one institution (its own codes on the
// group and programme rows, the certificate's number and date on every row).
// The register window passes what the builders need of it; they read the
// change year tables of the database folder of `connection` and rebuild
// KpkTmp.Dbf and ZminmTmp.dbf there. The main fund manager's register reads
// its own change tables and rolls its summary register up by the code groups
// of its annual one, writing only the groups that sum a change row.
//
// Only live change rows take part (departmental code not 0). A missing
// template, year table or failing statement is shown and the build reports
// Failed; the caller prints nothing then.

// The work table of the monthly registers.
inline constexpr const char* kPlanChangeWorkTable = "ZminmTmp.dbf";

class PlanChangeBuilder {
public:
    // `today` is the register's day: it names the year tables; `source` is
    // the register whose change tables are read.
    PlanChangeBuilder(SqlConnection& connection, QDate today,
                      changereport::SourceRegister source = changereport::SourceRegister::Ministry);

    // The summary register; code groups by `vidB` ("ДБ", "ПКВМБ", "ТКВМБ").
    BuildOutcome acFormPlanZmZf(ScheduleKind kind, const QString& vidB, const CertificateChoice& choose);
    // One institution's register; code groups by `budgetKind` ("ДБ", "МБ").
    BuildOutcome acFormPlanZmZfI(ScheduleKind kind, const QString& budgetKind, const CertificateChoice& choose);

    // The number of institutions with live change rows in the year table of
    // the kind, over every certificate and row code. Throws DataError.
    int InstitutionCount(ScheduleKind kind);

private:
    // The certificate chosen, the progress shown and the work tables
    // rebuilt with the code groups: what a build goes on with.
    struct Opened {
        rollup::RollUpBuild build;
        std::vector<rollup::CodeGroup> groups;
    };
    BuildOutcome open(ScheduleKind kind, rollup::RowKeys keys, const CertificateChoice& choose,
                      const std::optional<rollup::CodeGroupScheme>& scheme, Opened& opened);
    BuildOutcome mainManagerSummary(ScheduleKind kind, const QString& vidB, const CertificateChoice& choose);
    QString changeTable(ScheduleKind kind) const;

    SqlConnection& m_connection;
    QDate m_today;
    changereport::SourceRegister m_source;
};
