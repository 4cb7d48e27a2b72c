#include "ManagerPrintsFixture.h"

#include "budget/YearTables.h"
#include "budget/certificates/BasisText.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"

using changereport::SourceRegister;

ManagerPrintsTest::ManagerPrintsTest()
{
    source = SourceRegister::MainManager;
    EXPECT_TRUE(CreateMissingYearTable(demo.path(), changeTable()));
    EXPECT_TRUE(CreateMissingYearTable(demo.path(), changebuild::OtherReceiptsTableName(source, today.before())));
}

ChangePrintEntries ManagerPrintsTest::recorder()
{
    const auto note = [this](const QString& call, const QStringList& table) {
        calls << call;
        tables << table;
    };
    const auto summary = [note, this](const char* name, bool plan) {
        return [note, this, name, plan](SourceRegister from) {
            note(QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(int(from)), plan ? planWorkRows() : workRows());
        };
    };
    const auto pair = [note](const char* name, const std::function<QStringList()>& table) {
        return [note, name, table](qint64 kpk, qint64 kfk, const CertificateBasis&) {
            note(QStringLiteral("%1 %2 %3").arg(QLatin1String(name)).arg(kpk).arg(kfk), table());
        };
    };
    ChangePrintEntries entries;
    entries.summaryEstimateChanges = summary("summaryEstimateChanges", false);
    entries.summarySpecialFundChanges = summary("summarySpecialFundChanges", false);
    entries.summaryPlanChanges = summary("summaryPlanChanges", true);
    entries.estimateChanges = [note, this] { note(QStringLiteral("estimateChanges"), workRows()); };
    entries.specialFundChanges = [note, this] { note(QStringLiteral("specialFundChanges"), workRows()); };
    entries.planChanges = [note, this] { note(QStringLiteral("planChanges"), planWorkRows()); };
    entries.estimateChangeCertificate = pair("estimateChangeCertificate", [] { return certificateRows(true); });
    entries.specialFundChangeSummary = [note] { note(QStringLiteral("specialFundChangeSummary"), {}); };
    entries.planChangeCertificate = pair("planChangeCertificate", &planRows);
    entries.specialFundPlanChangeCertificate = pair("specialFundPlanChangeCertificate", &specialFundPlanRows);
    return entries;
}

ChangePrintRequest ManagerPrintsTest::registerRequest(const char* vrosp, const CertificateChoice& choose,
                                                      const QString& kindText)
{
    const ProgramValues& p = Program();
    return {QString::fromUtf8(vrosp), kindText, p.VidB, p.BudgetKind, choose, SourceRegister::MainManager, recorder()};
}

CertificatePrintRequest ManagerPrintsTest::certificateRequest(const CertificateChoice& choose)
{
    const BasisQuestion ask = [this](EditMode editMode) {
        storedBasis = BasisTextOnShow(storedBasis, editMode);
        bases << QStringLiteral("%1: %2").arg(int(editMode)).arg(storedBasis);
        progressAtBasis << progress.visible;
        return storedBasis;
    };
    return {QStringLiteral("інд."), Program().VidB, choose, ask, recorder()};
}
