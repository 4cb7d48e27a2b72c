#include "change_reports/ChangeBuildSteps.h"

#include "change_reports/prints/ChangeReportFrame.h"
#include "core/Messages.h"
#include "core/Progress.h"
#include "core/WorkTables.h"
#include "db/DataError.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "estimates/prints/EstimatePrints.h"

#include <exception>

using rollup::Certificate;

QString ChangeReportFailureText()
{
    return EstimateLoadFailureText();
}

Certificate CertificateOfRow(const MemTable& list)
{
    Certificate c;
    c.nr = list.fieldValue(u"NR");
    c.nom = list.fieldValue(u"NOM").toString();
    c.dat = changereport::DateOf(list.fieldValue(u"DAT"));
    c.sk = list.fieldValue(u"SK");
    return c;
}

namespace changebuild {

BuildOutcome Guarded(const std::function<BuildOutcome()>& build)
{
    try {
        return build();
    } catch (const DataError&) {
        ProgressHide();
        ShowMessage(ChangeReportFailureText());
    } catch (const DbfError& e) {
        // A template missing, or a reference copy that could not be written:
        // the message names the file.
        ProgressHide();
        ShowError(e.message());
    } catch (const std::exception&) {
        ProgressHide();
        ShowMessage(ChangeReportFailureText());
    }
    return BuildOutcome::Failed;
}

void RebuildWorkTable(SqlConnection& connection, const QString& templateName, const QString& workName)
{
    CopyTableFromTemplate(connection.folder(), templateName, workName);
}

std::optional<Certificate> ChooseCertificate(SqlConnection& connection, const QString& sql,
                                             const QVariantMap& parameters, const CertificateChoice& choice)
{
    SqlQuery list(connection, sql);
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        list.setParameter(it.key(), it.value());
    list.open();
    MemTable& rows = list.rows();
    rows.first();
    if (choice(rows).isEmpty())
        return std::nullopt;
    return CertificateOfRow(rows);
}

int InstitutionCount(SqlConnection& connection, const QString& changeTable)
{
    SqlQuery query(connection, QStringLiteral("SELECT COUNT(DISTINCT Kpol) FROM %1 WHERE %2")
                                   .arg(connection.tableName(changeTable), QLatin1String(kLiveRows)));
    query.open();
    return int(query.rows().value(0, 0).toLongLong());
}

}  // namespace changebuild
