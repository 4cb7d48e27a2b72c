#include "plan_of_use/ui/TfrmR_PlanV.h"

#include "ui_TfrmR_PlanV.h"

#include "core/settings/ProgramValues.h"
#include "core/ui/ExchangeSaveDialog.h"
#include "plan_of_use/exchange/PlanOfUseExchangeFiles.h"
#include "plan_of_use/prints/PlanOfUseIndividualPrints.h"
#include "plan_of_use/prints/PlanOfUsePrints.h"
#include "plan_of_use/prints/PlanOfUseSummaryPrints.h"
#include "plan_of_use/ui/PlanOfUseWindows.h"
#include "plan_of_use/ui/TfrmVPlanR.h"
#include "plan_of_use/ui/TfrmVPlanm.h"

#include <QAction>

#include <iterator>

TfrmR_PlanV* frmR_PlanV = nullptr;

TfrmR_PlanV::TfrmR_PlanV(const PlanOfUseSources& sources, MemTable& buffer, const QDate& today, QWidget* parent)
    : PlanRegisterWindow(parent),
      ui(std::make_unique<Ui::TfrmR_PlanV>()),
      m_sources(sources),
      m_buffer(buffer),
      m_register(sources, buffer, today),
      m_today(today)
{
    ui->setupUi(this);
    Design design;
    design.addAnnual = QStringLiteral("річний план використання");
    design.addMonthly = QStringLiteral("помісячний план використання");
    design.updateHint = QStringLiteral("Виправити");
    design.exportName = "acSavePvdb";
    design.exportHint = QStringLiteral("Записати дані в файл Dbf");
    design.printItems = {QStringLiteral("Зведений план використання "),
                         QStringLiteral("Зведений помісячний план використання"),
                         QStringLiteral("Зведений помісячний план використання СФ"),
                         QStringLiteral("План використання "),
                         QStringLiteral("Помісячний план використання "),
                         QStringLiteral("Помісячний план використання  СФ")};
    design.firstPrintKey = QKeySequence(Qt::CTRL | Qt::Key_P);
    design.checkCaption = QStringLiteral("Перевірка плану використання");
    design.checkHint =
        QStringLiteral("Перевірка відповідності показників річного та помісячного плану використання бюджетних коштів");
    bindRegister(m_register, buffer, design);
    connect(acCheckPv, &QAction::triggered, this,
            [this] { RunPlanOfUseCheck(m_sources.database, m_register.yearTableName()); });
    connect(acSave, &QAction::triggered, this, [this] { acSavePvdbExecute(); });
    // The summary prints, then the forms of one institution.
    using SummaryCommand = void (*)(const PlanOfUsePrintSources&, PlanOfUseSummaryBuilder&);
    const SummaryCommand summaries[] = {printAnnualSummary, printMonthlySummary, printMonthlySpecialFundSummary};
    for (int item = 0; item < int(std::size(summaries)); ++item) {
        enablePrintItem(item, [this, command = summaries[item]] {
            PlanOfUseSummaryBuilder builder = summaryBuilder();
            command(DataModulePlanPrintSources(m_today), builder);
        });
    }
    using IndividualCommand = void (*)(const PlanOfUsePrintSources&, PlanOfUseIndividualBuilder&, const QString&);
    const IndividualCommand individuals[] = {printAnnualIndividual, printMonthlyIndividual,
                                             printMonthlySpecialFundIndividual};
    for (int item = 0; item < int(std::size(individuals)); ++item) {
        enablePrintItem(int(std::size(summaries)) + item, [this, command = individuals[item]] {
            PlanOfUseIndividualBuilder builder(m_sources.database, m_register.yearTableName(), m_today, Program().VidB);
            command(DataModulePlanPrintSources(m_today), builder, Program().Vrosp);
        });
    }
    frmR_PlanV = this;
}

TfrmR_PlanV::~TfrmR_PlanV()
{
    if (frmR_PlanV == this)
        frmR_PlanV = nullptr;
}

void TfrmR_PlanV::openForm(const PlanRowForm& form)
{
    if (form.kind == PlanRowForm::Annual)
        OpenPlanOfUseRowForm(m_sources, m_register, m_buffer, form.mode);
    else
        OpenPlanOfUseMonthRowForm(m_sources, m_register, m_buffer, form.mode);
}

PlanOfUseSummaryBuilder TfrmR_PlanV::summaryBuilder()
{
    // The budget kinds as the settings give them at the time of printing.
    const ProgramValues& program = Program();
    return PlanOfUseSummaryBuilder(m_sources.database, m_register.yearTableName(), program.BudgetKind, program.VidB);
}

void TfrmR_PlanV::acSavePvdbExecute()
{
    ExchangeSaveDialog dialog(this, PlanOfUseSaveTitle());
    SavePlanOfUseFile({m_sources.database, m_today}, m_buffer, dialog);
}
