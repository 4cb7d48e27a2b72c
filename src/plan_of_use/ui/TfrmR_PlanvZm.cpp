#include "plan_of_use/ui/TfrmR_PlanvZm.h"

#include "ui_TfrmR_PlanvZm.h"

#include "core/settings/ProgramValues.h"
#include "core/ui/ExchangeSaveDialog.h"
#include "plan_of_use/exchange/PlanOfUseExchangeFiles.h"
#include "plan_of_use/prints/PlanOfUseIndividualPrints.h"
#include "plan_of_use/ui/PlanOfUseWindows.h"
#include "plan_of_use/ui/TfrmVplanMzm.h"
#include "plan_of_use/ui/TfrmVplanRzm.h"
#include "reference/ui/CertificatePickers.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalBlocker>

#include <iterator>

TfrmR_PlanvZm* frmR_PlanvZm = nullptr;

namespace {

QList<MemTableModel::Column> documentColumns()
{
    MemTableModel::Column nom;
    nom.field = QStringLiteral("NOM");
    nom.caption = QStringLiteral("№ довідки");
    MemTableModel::Column dat;
    dat.field = QStringLiteral("DAT");
    dat.caption = QStringLiteral("Дата дов.");
    return {nom, dat};
}

}  // namespace

TfrmR_PlanvZm::TfrmR_PlanvZm(const PlanOfUseSources& sources, MemTable& buffer, BasisQuestion askBasis,
                             const QDate& today, QWidget* parent)
    : PlanRegisterWindow(parent),
      ui(std::make_unique<Ui::TfrmR_PlanvZm>()),
      m_sources(sources),
      m_buffer(buffer),
      m_askBasis(std::move(askBasis)),
      m_register(sources, buffer, today),
      m_today(today)
{
    ui->setupUi(this);
    Design design;
    design.addAnnual = QStringLiteral("зміни річного плану використання");
    design.addMonthly = QStringLiteral("зміни помісячного плану використання");
    design.updateHint =
        QStringLiteral("Перегляд та зміна значень полів змін до річного/помісячного плану використання");
    design.exportName = "acSaveZmPv";
    design.exportHint = QStringLiteral(
        "Записати дані змін плану використання бюджетних коштів на змінний магнітний носій в форматі Dbf");
    design.printItems = {QStringLiteral("Довідка про зміни до плану використання "),
                         QStringLiteral("Довідка про зміни до поміс. плану використання ")};
    design.documentColumns = documentColumns();
    bindRegister(m_register, buffer, design);

    connect(ui->cxNom, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { m_register.setNumber(text); });
    connect(acSave, &QAction::triggered, this, [this] { acSaveZmPvExecute(); });
    // The notices of a document: annual, then monthly.
    using NoticeCommand = void (*)(const PlanOfUsePrintSources&, PlanOfUseNoticeBuilder&, const NoticePrintRequest&);
    const NoticeCommand notices[] = {printAnnualChangeNotices, printMonthlyChangeNotices};
    for (int item = 0; item < int(std::size(notices)); ++item) {
        enablePrintItem(item, [this, command = notices[item]] {
            const ProgramValues& program = Program();
            PlanOfUseNoticeBuilder builder(m_sources.database, m_register.yearTableName(), program.VidB);
            command(DataModulePlanPrintSources(m_today), builder,
                    {program.Vrosp, SelectCertificateByKpol, m_askBasis, program.BasisText});
        });
    }
    frmR_PlanvZm = this;
}

TfrmR_PlanvZm::~TfrmR_PlanvZm()
{
    if (frmR_PlanvZm == this)
        frmR_PlanvZm = nullptr;
}

void TfrmR_PlanvZm::registerOpened()
{
    const QSignalBlocker block(ui->cxNom);
    ui->cxNom->clear();
    ui->cxNom->addItems(m_register.numbers());
    ui->cxNom->setCurrentIndex(0);
    m_register.setNumber(ui->cxNom->currentText());
}

void TfrmR_PlanvZm::openForm(const PlanRowForm& form)
{
    if (form.kind == PlanRowForm::Annual)
        OpenPlanOfUseChangeRowForm(m_sources, m_register, m_buffer, form.mode);
    else
        OpenPlanOfUseMonthChangeRowForm(m_sources, m_register, m_buffer, form.mode);
}

void TfrmR_PlanvZm::acSaveZmPvExecute()
{
    ExchangeSaveDialog dialog(this, PlanOfUseSaveTitle());
    SavePlanOfUseChangeFile({m_sources.database, m_today}, m_buffer, m_register.dxMemNDov, MarkCertificates,
                            m_sources.budgets.fieldValue(u"Kpol").toString(), dialog);
}
