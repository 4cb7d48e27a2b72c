#pragma once

#include "estimates/RollUps.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class MemTable;
class SqlConnection;

// The steps every builder of a print work table shares, whether it serves
// the change registers or the plan of use: the certificate chosen from a
// list, a work table rebuilt from its template, and a build whose failure is
// shown once and reported as Failed, so that nothing is printed from a table
// the build did not finish.

// Shows the list of certificates (rows NR, NOM, DAT, SK) and returns the
// chosen NOM, the chosen row left current; empty when the user closes it.
using CertificateChoice = std::function<QString(MemTable& certificates)>;

enum class BuildOutcome {
    Built,      // the work table holds what the print needs
    Cancelled,  // no certificate chosen: nothing built after the choice
    Failed,     // the failure was shown; the work table must not be printed
};

// The certificate list's current row as the builders use it.
rollup::Certificate CertificateOfRow(const MemTable& list);

// The message every build and print shows when it fails.
QString ChangeReportFailureText();

namespace changebuild {

// Runs a build; any failure hides the progress window, is shown and gives
// Failed: a file that cannot be used (a missing template, a reference copy
// that cannot be written) by its own message naming it, any other failure as
// ChangeReportFailureText().
BuildOutcome Guarded(const std::function<BuildOutcome()>& build);

// Copies the template over the work table in the connection's folder.
// Throws DbfError naming a template that is missing or unreadable, which
// Guarded shows once the progress window is hidden.
void RebuildWorkTable(SqlConnection& connection, const QString& templateName, const QString& workName);

// Opens the certificate list `sql` (its parameters bound) and lets `choice`
// pick one; nothing when the user closes the list. Throws DataError.
std::optional<rollup::Certificate> ChooseCertificate(SqlConnection& connection, const QString& sql,
                                                          const QVariantMap& parameters, const CertificateChoice& choice);

// The number of institutions with live change rows (departmental code not
// 0) in a change table of the connection's folder. Throws DataError.
int InstitutionCount(SqlConnection& connection, const QString& changeTable);

// The condition of a live change row.
inline constexpr const char* kLiveRows = "(Kvk <> 0)";

}  // namespace changebuild
