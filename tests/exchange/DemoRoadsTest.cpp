// The demo database as torvenix-demodb writes it, taken road by road as a
// new user would: in each register a row added and saved through its form's
// logic, its print previewed and its exchange file written, on every budget
// of the demo the register serves. Each road must run to its end on the
// demo data alone: the orders, the distribution, the commitments and the
// payment orders, the estimate, the plan of use, and the changes by
// certificates of the Ministry of Finance and of the main fund manager.
#include "PrintTestSupport.h"

#include "app/BudgetChoice.h"
#include "budget/EstimateExport.h"
#include "budget/certificates/EstimateChangeBuilders.h"
#include "budget/certificates/prints/EstimateChangePrintAction.h"
#include "budget/ui/DataModuleBudgetSources.h"
#include "changes/AnnualChangeEntry.h"
#include "changes/ChangeExchange.h"
#include "changes/ChangeRegister.h"
#include "changes/ui/TfrmR_KoshtZm.h"
#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "datamodule/Tdm.h"
#include "db/MemTable.h"
#include "demodb/DemoCodes.h"
#include "demodb/DemoDatabase.h"
#include "demodb/DemoReferenceSet.h"
#include "budget/certificates/ChangeCertificateBuilders.h"
#include "budget/certificates/prints/ManagerChangePrints.h"
#include "commitments/CommitmentRegister.h"
#include "commitments/FinCommitmentEntry.h"
#include "commitments/LegalCommitmentEntry.h"
#include "commitments/exchange/DocumentExport.h"
#include "commitments/exchange/ExchangeFileViewer.h"
#include "commitments/exchange/ui/ExchangeDataModuleSources.h"
#include "distribution/DistributionRegister.h"
#include "distribution/SpendingUnitEntry.h"
#include "distribution/prints/DistributionPrints.h"
#include "documents/DocumentRegister.h"
#include "documents/orders/ExpenditureOrderEntry.h"
#include "documents/ui/DocumentDataModuleSources.h"
#include "print/payments/PaymentOrderPrint.h"
#include "support/Today.h"
#include "support/DemoAccounts.h"
#include "distribution/orders/OrderLineEntry.h"
#include "distribution/orders/OrderRegister.h"
#include "distribution/prints/OrderPrint.h"
#include "distribution/ui/DataModuleDistributionSources.h"
#include "estimates/AnnualEstimateEntry.h"
#include "estimates/EstimateRegister.h"
#include "estimates/prints/EstimatePrintActions.h"
#include "estimates/ui/TfrmR_Kosht.h"
#include "plan_of_use/PlanOfUseRegister.h"
#include "plan_of_use/PlanOfUseRowEntry.h"
#include "plan_of_use/PlanOfUseSummaryBuilders.h"
#include "plan_of_use/PlanOfUseTables.h"
#include "plan_of_use/exchange/PlanOfUseExchangeFiles.h"
#include "plan_of_use/prints/PlanOfUseSummaryPrints.h"
#include "plan_of_use/ui/PlanOfUseWindows.h"
#include "reference/ui/RowCodesDialog.h"
#include "support/ExchangeSupport.h"
#include "support/OpenedDemoFolder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

class DemoRoads : public ::testing::Test {
protected:
    DemoRoads()
    {
        printtest::ensureApp();
        writeDemoEstimates(demo.path(), today);
        writeDemoChanges(demo.path(), today);
        sink.shown.clear();
    }

    // The budget of that code chosen, as leaving the main window's budget
    // field chooses it.
    static void chooseBudget(const QString& code)
    {
        ASSERT_TRUE(dm().dxMemR_ZPBudg.locate(u"Code", code)) << code.toStdString();
        BudgetFieldLeft(dm());
    }

    // What was told since the last call, for a failure's message.
    QString told() { return sink.takeTexts().join(u'|'); }

    // A row of a new certificate (register number nr, number nom) of a year's
    // allocations added to a change register by its annual form: the demo's
    // institution under code 2120.
    void addChangeRow(ChangeRegister& changes, int nr, const QString& nom, qint64 kopecks)
    {
        changes.setKindText(QStringLiteral("1 - асигнування"));
        ASSERT_TRUE(changes.load(ChangeRegister::allCertificates())) << told().toStdString();
        changes.prepareAnnualRow();
        told();
        AnnualChangeEntry entry(RowCodeDataModuleSources(), dm().ADOConnection2, changes, changes.dxMemZminv_gg);
        entry.open(EditMode::Add);
        ChangeCertificateFields& c = entry.certificate();
        c.nr = nr;
        c.nom = nom;
        c.dat = today;
        RowCodeFields& f = entry.fields();
        f.kpk = QStringLiteral("2301040");
        f.uor = QStringLiteral("10");
        f.kpol = QStringLiteral("104512");
        f.srk = QStringLiteral("3");
        f.kekv = QStringLiteral("2120");
        entry.amounts().sutvg = Money::fromKopecks(kopecks);
        ASSERT_TRUE(entry.save().saved) << told().toStdString();
        EXPECT_EQ(told(), QStringLiteral("Запис внесено в базу змін кошторисів !"));
    }

    // The certificate of that number chosen in the list a print offers.
    static CertificateChoice certificateNumbered(const QString& nom)
    {
        return [nom](MemTable& list) {
            for (int row = 0; row < list.rowCount(); ++row) {
                if (list.value(row, list.fieldIndex(u"NOM")).toString().trimmed() == nom) {
                    list.setCurrentRow(row);
                    return nom;
                }
            }
            return QString();
        };
    }

    // The register's changes of the year written into their file on the
    // medium, every certificate marked.
    void exportChanges(ChangeFamily family, ChangeRegister& changes)
    {
        MemTable certificates;
        const CertificateMarker markEvery = [](MemTable& list) {
            for (int r = 0; r < list.rowCount(); ++r)
                list.setValue(r, list.fieldIndex(u"OP"), 4);
            return true;
        };
        testsupport::SaveChooser chooser(media.path());
        EXPECT_TRUE(ExportChanges(family, {dm().ADOConnection2, ScheduleKind::Allocations, today},
                                  changes.dxMemZminv_gg, certificates, markEvery, Program().Vrosp,
                                  CurrentNetworkCode(dm()), chooser))
            << told().toStdString();
    }

    // A legal commitment "Д-1" of 1 000.00 under code 2240 and the
    // financial commitment "Ф-1" against it for the book's payee, entered
    // in their windows' logic on the register's day.
    void enterCommitments(DocumentRegister& documents, DocumentsOfRegister& access)
    {
        LegalCommitmentEntry legal(access, documents.bufferOf(DocumentTable::LegalCommitments));
        ASSERT_TRUE(legal.open(EditMode::Add, today)) << told().toStdString();
        LegalCommitmentFields& l = legal.fields();
        l.kekv = QStringLiteral("2240");
        ASSERT_FALSE(legal.kekvLeft()) << told().toStdString();
        l.nDoc = QStringLiteral("Д-1");
        ASSERT_FALSE(legal.nDocLeft()) << told().toStdString();
        l.amount = Money::fromKopecks(100000);
        ASSERT_FALSE(legal.amountLeft()) << told().toStdString();
        const QDate contract = l.dateDoc;
        ASSERT_TRUE(legal.save().saved) << told().toStdString();

        FinCommitmentEntry fin(access, documents.bufferOf(DocumentTable::FinCommitments));
        ASSERT_TRUE(fin.open(EditMode::Add, today)) << told().toStdString();
        FinCommitmentFields& c = fin.fields();
        c.kekv = QStringLiteral("2240");
        ASSERT_FALSE(fin.kekvLeft()) << told().toStdString();
        c.nDoc = QStringLiteral("Д-1");
        c.dateDoc = contract;
        ASSERT_FALSE(fin.nDocLeft()) << told().toStdString();
        c.nDocF = QStringLiteral("Ф-1");
        ASSERT_FALSE(fin.nDocFLeft()) << told().toStdString();
        c.amount = Money::fromKopecks(100000);
        ASSERT_FALSE(fin.amountLeft()) << told().toStdString();
        c.bMFO = QStringLiteral("322313");
        ASSERT_FALSE(fin.bankLeft()) << told().toStdString();
        c.bAccount = testsupport::payeeAccount();
        ASSERT_FALSE(fin.accountLeft()) << told().toStdString();
        c.bCode = testsupport::payeeCode();
        ASSERT_FALSE(fin.codeLeft()) << told().toStdString();
        c.bName = QStringLiteral("ТОВ \"Світло-Постач\"");
        ASSERT_FALSE(fin.nameLeft()) << told().toStdString();
        ASSERT_TRUE(fin.save().saved) << told().toStdString();
        const QString shown = told();
        EXPECT_EQ(shown, days.expected(shown, [](const QDate& day) {
            const QString added =
                QStringLiteral("Додано запис за №1 від %1.").arg(day.toString(QStringLiteral("dd.MM.yyyy")));
            return added + u'|' + added;
        }));
    }

    testsupport::OpenedDemoFolder demo;
    testsupport::RecordingSink sink;
    printtest::CapturingPresenter presenter;
    testsupport::TempFolder media;
    // The day the registers are opened on; the program dates what it adds
    // by the clock, which may have turned meanwhile.
    const testsupport::Today days;
    const QDate today = days.before();
};

// The orders register serves local budgets: on each of the demo's, a new
// order gets a line to the department of education, stored in Order.dbf,
// written into the order file and printed from it.
TEST_F(DemoRoads, TheOrdersOfEveryLocalBudget)
{
    // Each budget's main fund manager, its departmental code and the
    // account its lines are released to.
    const struct {
        const char* budget;
        const char* kpol;
        const char* kvk;
        const char* account;
        const char* programme;  // as the form shows the account's code
    } budgets[] = {{"1051000000", "20451", "6", "35410061102151", "0611021"},
                   {"1052100000", "31208", "1", "35410010016001", "160"}};
    for (const auto& b : budgets) {
        SCOPED_TRACE(b.budget);
        chooseBudget(QLatin1String(b.budget));
        const DistributionSources sources = DataModuleDistributionSources();
        OrderRegister orders(sources, Program().NameTer);
        orders.open();
        ASSERT_FALSE(orders.linesRefused()) << orders.linesRefused()->toStdString();
        orders.startNew(today);
        orders.setAccount(classicAccount(QLatin1String(kExpenditureBank), QStringLiteral("31420105100001")));
        orders.accountChanged();
        ASSERT_TRUE(orders.prepareNewLine()) << told().toStdString();

        DistribEntryPickers pickers;
        const auto keep = [](const QString& text) { return text; };
        pickers.kekv = pickers.mainUnit = pickers.kvkMb = pickers.creditAccount = keep;
        OrderLineEntry entry(orders, orders.dxMemR_OR, pickers);
        entry.open();
        DistribEntryFields& f = entry.fields();
        f.kpol = QLatin1String(b.kpol);
        ASSERT_FALSE(entry.leave(DistribField::Kpol)) << told().toStdString();
        f.kvk = QLatin1String(b.kvk);
        ASSERT_FALSE(entry.leave(DistribField::Kvk)) << told().toStdString();
        f.kekv = QStringLiteral("2111");
        ASSERT_FALSE(entry.leave(DistribField::Kekv)) << told().toStdString();
        f.nlsk = classicAccount(QLatin1String(kExpenditureBank), QLatin1String(b.account));
        ASSERT_FALSE(entry.leave(DistribField::Nlsk)) << told().toStdString();
        EXPECT_EQ(f.kfk, QLatin1String(b.programme));
        f.sum = Money::fromKopecks(1250050);
        ASSERT_TRUE(entry.save().saved) << told().toStdString();
        EXPECT_EQ(told(), QStringLiteral("Запис внесено в базу розпоряджень !"));
        EXPECT_EQ(testsupport::tableRows(QStringLiteral("Order.dbf"), {QStringLiteral("KOKPOR")},
                                         QStringLiteral("WHERE S0 = 12500.5 AND KPOL = %1").arg(QLatin1String(b.kpol))),
                  QStringList{QStringLiteral("KOKPOR=%1").arg(CurrentNetworkCode(dm()))});

        orders.markAll();
        testsupport::SaveChooser chooser(media.path());
        const ExchangeWriteResult written = orders.writeExchangeFile(chooser);
        ASSERT_EQ(written.status, ExchangeWriteStatus::Written) << told().toStdString();
        ASSERT_TRUE(QFileInfo::exists(written.path));
        EXPECT_EQ(told(), QStringLiteral("Файл розпорядження на виділення коштів %1 зформовано!")
                              .arg(QDir::toNativeSeparators(written.path)));

        presenter.documents.clear();
        PrintOrder([&written](const QString&, const QString&) { return written.path; });
        ASSERT_EQ(presenter.documents.size(), 1u) << told().toStdString();
        const QStringList texts = presenter.documents[0].pageTexts(0);
        EXPECT_TRUE(texts.join(u' ').contains(QRegularExpression(QStringLiteral("12\\D?500\\.50"))))
            << texts.join(u'|').toStdString();
        const QString toldAfterPrint = told();
        EXPECT_TRUE(toldAfterPrint.isEmpty()) << toldAfterPrint.toStdString();
        orders.close();
    }
}

// The distribution register at the demo institution's network level: a new
// distribution after the demo's current one, a line paying the regional
// hospital added by the spending units' form, the distribution file written
// and printed from it.
TEST_F(DemoRoads, TheDistribution)
{
    DistributionRegister distribution(DataModuleDistributionSources());
    distribution.open(today);
    ASSERT_FALSE(distribution.currentUnreadable()) << told().toStdString();
    ASSERT_TRUE(distribution.startNew(today)) << told().toStdString();
    distribution.setAccount(classicAccount(QLatin1String(kRevenueBank), QStringLiteral("35110230107041")));
    distribution.accountChanged();
    ASSERT_EQ(distribution.prepareNewLine(), DistributionEntryForm::SpendingUnits) << told().toStdString();

    SpendingUnitEntry entry(distribution, distribution.dxMemR_DR, DistribEntryPickers{});
    entry.open();
    DistribEntryFields& f = entry.fields();
    f.financing = true;
    const struct {
        DistribField field;
        QString typed;
        QString DistribEntryFields::*into;
    } typing[] = {
        {DistribField::Kekv, QStringLiteral("2610"), &DistribEntryFields::kekv},
        {DistribField::Uor, QStringLiteral("10"), &DistribEntryFields::uor},
        {DistribField::Vor, QStringLiteral("0"), &DistribEntryFields::vor},
        {DistribField::Mfo, QLatin1String(kExpenditureBank), &DistribEntryFields::mfo},
        {DistribField::Nlsk, classicAccount(QLatin1String(kExpenditureBank), QStringLiteral("35120230107013")),
         &DistribEntryFields::nlsk},
        {DistribField::Kpol, QStringLiteral("104513"), &DistribEntryFields::kpol},
    };
    for (const auto& t : typing) {
        f.*t.into = t.typed;
        ASSERT_FALSE(entry.leave(t.field)) << t.typed.toStdString() << ": " << told().toStdString();
    }
    f.sum = Money::fromKopecks(4200050);
    f.naz = QStringLiteral("Фінансування за квітень");
    ASSERT_TRUE(entry.save().saved) << told().toStdString();
    EXPECT_EQ(told(), QStringLiteral("Запис внесено в базу розподілів !"));
    EXPECT_EQ(testsupport::tableRows(QStringLiteral("Vdd.dbf"), {QStringLiteral("KPOL"), QStringLiteral("S1")},
                                     QStringLiteral("WHERE NRGL = %1").arg(distribution.number())),
              QStringList{QStringLiteral("KPOL=104513|S1=42000.50")});

    distribution.markAll();
    testsupport::SaveChooser chooser(media.path());
    const ExchangeWriteResult written = distribution.writeExchangeFile(chooser);
    ASSERT_EQ(written.status, ExchangeWriteStatus::Written) << told().toStdString();
    told();

    PrintDistribution(DataModuleDistributionPrintSources(), Program().VidB, false,
                      [&written](const QString&, const QString&) { return written.path; });
    ASSERT_EQ(presenter.documents.size(), 1u) << told().toStdString();
    EXPECT_TRUE(
        presenter.documents[0].pageTexts(0).join(u' ').contains(QRegularExpression(QStringLiteral("42\\D?000\\.50"))))
        << presenter.documents[0].pageTexts(0).join(u'|').toStdString();
    const QString toldAfterPrint = told();
    EXPECT_TRUE(toldAfterPrint.isEmpty()) << toldAfterPrint.toStdString();
}

// The payment documents register on the demo's general-fund account: a
// legal commitment and a financial one against it for a payee of the book,
// entered in their windows' logic; each exchange file written from the
// export and its register printed from the file.
TEST_F(DemoRoads, TheCommitments)
{
    DocumentRegister documents(DocumentDataModuleSources());
    DocumentsOfRegister access(documents);
    documents.open(today);
    documents.setAccount(testsupport::generalAccount());
    enterCommitments(documents, access);
    if (HasFatalFailure())
        return;

    DocumentExport exporter(ExchangeDataModuleSources());
    ASSERT_TRUE(exporter.load(testsupport::generalAccount(), today)) << told().toStdString();
    ExchangeFileViewer viewer(DataModuleRegisterNames());
    for (DocumentPage page : {DocumentPage::Legal, DocumentPage::Financial}) {
        SCOPED_TRACE(int(page));
        ASSERT_EQ(exporter.buffers().of(page).rowCount(), 1);
        exporter.markAll(page);
        testsupport::SaveChooser chooser(media.path());
        const ExchangeWriteResult written = exporter.write(page, chooser);
        ASSERT_EQ(written.status, ExchangeWriteStatus::Written) << told().toStdString();
        told();

        ASSERT_TRUE(viewer.open(page, written.path)) << told().toStdString();
        presenter.documents.clear();
        viewer.printRegister(page);
        ASSERT_EQ(presenter.documents.size(), 1u) << told().toStdString();
        EXPECT_TRUE(presenter.documents[0].pageTexts(0).join(u' ').contains(
            QRegularExpression(QStringLiteral("1\\D?000\\.00"))))
            << presenter.documents[0].pageTexts(0).join(u'|').toStdString();
        const QString toldAfterPrint = told();
        EXPECT_TRUE(toldAfterPrint.isEmpty()) << toldAfterPrint.toStdString();
    }
}

// The payment orders of the same register: an expenditure order settling
// the financial commitment, stored through the register's save, printed
// from the register and written into the payment orders' exchange file.
TEST_F(DemoRoads, ThePaymentOrders)
{
    DocumentRegister documents(DocumentDataModuleSources());
    DocumentsOfRegister access(documents);
    documents.open(today);
    documents.setAccount(testsupport::generalAccount());
    enterCommitments(documents, access);
    if (HasFatalFailure())
        return;

    ASSERT_TRUE(documents.prepareNewOrder(DocumentKind::ExpenditureOrder)) << told().toStdString();
    ExpenditureOrderEntry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    entry.open(EditMode::Add, today);
    PaymentOrderFields& f = entry.fields();
    f.bMFO = QStringLiteral("322313");
    ASSERT_FALSE(entry.bankLeft()) << told().toStdString();
    f.bAccount = testsupport::payeeAccount();
    ASSERT_FALSE(entry.accountLeft()) << told().toStdString();
    f.bCode = testsupport::payeeCode();
    ASSERT_FALSE(entry.codeLeft()) << told().toStdString();
    f.kekv[0] = QStringLiteral("2240");
    ASSERT_FALSE(entry.kekvLeft(0)) << told().toStdString();
    f.sums[0] = Money::fromKopecks(25050);
    ASSERT_FALSE(entry.sumLeft(0)) << told().toStdString();
    f.nDoc = QStringLiteral("Ф-1");
    ASSERT_FALSE(entry.nDocLeft()) << told().toStdString();
    f.notes = QStringLiteral("2301010 2240 оплата послуг згідно з договором Д-1");
    ASSERT_TRUE(entry.save().stored) << told().toStdString();
    const QString shown = told();
    EXPECT_EQ(shown, days.expected(shown, [](const QDate& day) {
        return QStringLiteral("Додано документ за №1 від %1.").arg(day.toString(QStringLiteral("dd.MM.yyyy")));
    }));

    ASSERT_TRUE(documents.load()) << told().toStdString();
    documents.setActiveTab(DocumentTable::PaymentOrders);
    ASSERT_TRUE(documents.bufferOf(DocumentTable::PaymentOrders).locate(u"NDOC", QStringLiteral("Ф-1")));
    ASSERT_TRUE(documents.openOrderForPrint()) << told().toStdString();
    PrintRegisterPaymentOrder(documents.qrSelR_ZP1().rows());
    ASSERT_EQ(presenter.documents.size(), 1u) << told().toStdString();
    EXPECT_TRUE(presenter.documents[0].pageTexts(0).join(u' ').contains(QStringLiteral("250,50")))
        << presenter.documents[0].pageTexts(0).join(u'|').toStdString();
    EXPECT_TRUE(told().isEmpty());

    DocumentExport exporter(ExchangeDataModuleSources());
    ASSERT_TRUE(exporter.load(testsupport::generalAccount(), today)) << told().toStdString();
    exporter.markAll(DocumentPage::Payment);
    testsupport::SaveChooser chooser(media.path());
    EXPECT_EQ(exporter.write(DocumentPage::Payment, chooser).status, ExchangeWriteStatus::Written)
        << told().toStdString();
}

// The estimates register on the demo's estimate of the year: a row of the
// institution's programme added by the annual row form, the summary estimate
// printed over it, and the estimate exchange file written.
TEST_F(DemoRoads, TheEstimate)
{
    EstimateRegister estimates(EstimateDataModuleSources(), demo.path() + QLatin1Char('/'));
    estimates.setToday(today);
    estimates.setKindText(QStringLiteral("1 - асигнування"));
    ASSERT_TRUE(estimates.load()) << told().toStdString();
    ASSERT_TRUE(estimates.prepareAnnualRow()) << told().toStdString();
    Tdm& d = dm();
    const RowCodeSources codes{d.dxMemR_ZPBudg, d.dxMemR_ZPP, d.dxMemR_ZppMb, d.dxMemR_ZPF, d.dxMemR_ZPK,
                               d.dxMemR_Uor,    d.dxMemR_FPO, d.qrSelFpo,     d.qrSelKVK_MB};
    AnnualEstimateEntry entry(codes, d.ADOConnection2, estimates, estimates.dxMemZvdb_gg);
    entry.open(EditMode::Add);
    entry.fields().kpk = QStringLiteral("2301040");
    ASSERT_FALSE(entry.kpkLeft()) << told().toStdString();
    entry.fields().kpol = QStringLiteral("104512");
    ASSERT_FALSE(entry.kpolLeft()) << told().toStdString();
    entry.fields().kekv = QStringLiteral("2250");
    ASSERT_FALSE(entry.kekvLeft()) << told().toStdString();
    entry.setGeneralFund(Money::fromKopecks(7777700));
    ASSERT_TRUE(entry.save().saved) << told().toStdString();
    EXPECT_EQ(told(), QStringLiteral("Запис внесено в базу кошторисів !"));

    const EstimatePrintRequest request{{d.ADOConnection2, ScheduleKind::Allocations, today},
                                       Program().Vrosp,
                                       Program().VidB,
                                       Program().BudgetKind,
                                       EstimatePrintInputsOf(d)};
    PrintAnnualEstimate(request);
    ASSERT_GE(presenter.documents.size(), 1u) << told().toStdString();
    EXPECT_TRUE(
        presenter.documents[0].pageTexts(0).join(u' ').contains(QRegularExpression(QStringLiteral("77\\D?777"))));
    EXPECT_TRUE(told().isEmpty());

    sink.answers = {Answer::Yes};
    testsupport::SaveChooser chooser(media.path());
    EXPECT_TRUE(ExportEstimate({d.ADOConnection2, ScheduleKind::Allocations, today}, estimates.dxMemZvdb_gg,
                               Program().Vrosp, CurrentNetworkCode(d), chooser))
        << told().toStdString();
}

// The plan of use, whose tables its register makes: an annual row of the
// institution added, the summary annual plan printed and the plan's file
// written.
TEST_F(DemoRoads, ThePlanOfUse)
{
    ASSERT_TRUE(CreateYearTable(PlanOfUseTable(), demo.path(), today));
    const PlanOfUseSources sources = DataModuleSources();
    MemTable buffer;
    PlanOfUseRegister plan(sources, buffer, today);
    plan.open();
    plan.setKekvb(QStringLiteral("2282"));
    ASSERT_TRUE(plan.kekvbLeft()) << told().toStdString();
    ASSERT_TRUE(plan.load()) << told().toStdString();
    plan.prepareAnnualRow();
    PlanOfUseRowEntry entry(sources, plan, buffer);
    entry.open(EditMode::Add);
    entry.fields().kpk = QStringLiteral("2301040");
    ASSERT_FALSE(entry.kpkLeft()) << told().toStdString();
    entry.fields().kpol = QStringLiteral("104512");
    ASSERT_FALSE(entry.kpolLeft()) << told().toStdString();
    entry.fields().kekv = QStringLiteral("2111");
    ASSERT_FALSE(entry.kekvLeft()) << told().toStdString();
    entry.setSums(Money::fromKopecks(3300050), Money());
    ASSERT_TRUE(entry.save().saved) << told().toStdString();
    told();

    PlanOfUseSummaryBuilder builder(dm().ADOConnection2, YearTableName(PlanOfUseTable(), today), Program().BudgetKind,
                                    Program().VidB);
    printAnnualSummary(DataModulePlanPrintSources(today), builder);
    ASSERT_EQ(presenter.documents.size(), 1u) << told().toStdString();
    EXPECT_TRUE(
        presenter.documents[0].pageTexts(0).join(u' ').contains(QRegularExpression(QStringLiteral("33\\D?000"))));

    sink.answers = {Answer::Yes};
    testsupport::SaveChooser chooser(media.path());
    EXPECT_EQ(SavePlanOfUseFile({dm().ADOConnection2, today}, buffer, chooser).status, ExchangeWriteStatus::Written)
        << told().toStdString();
}

// The register of changes by certificates of the Ministry of Finance over
// the demo's changes of the year: a row of a new certificate added, the
// summary register of that certificate printed and the changes' file
// written.
TEST_F(DemoRoads, TheChangesByCertificatesOfTheMinistry)
{
    ChangeRegister ministry(ChangeFamily::Ministry, ChangeDataModuleSources(), today);
    addChangeRow(ministry, 4, QStringLiteral("31"), 4400000);

    EstimateChangeBuilder builder(dm().ADOConnection2, today);
    const ProgramValues& p = Program();
    PrintAnnualEstimateChanges(builder,
                               {p.Vrosp, QStringLiteral("1 - асигнування"), p.VidB, p.BudgetKind,
                                certificateNumbered(QStringLiteral("31")), changereport::SourceRegister::Ministry,
                                ChangePrintEntries::over(EstimatePrintInputsOf(dm()), today)});
    ASSERT_GE(presenter.documents.size(), 1u) << told().toStdString();
    EXPECT_TRUE(
        presenter.documents[0].pageTexts(0).join(u' ').contains(QRegularExpression(QStringLiteral("44\\D?000"))));
    told();

    exportChanges(ChangeFamily::Ministry, ministry);
}

// The register of changes by certificates of the main fund manager over the
// demo's changes of the year: a row of a new certificate added, the summary
// register of that certificate printed and the changes' file written.
TEST_F(DemoRoads, TheChangesByCertificatesOfTheMainManager)
{
    ChangeRegister manager(ChangeFamily::MainManager, ChangeDataModuleSources(), today);
    addChangeRow(manager, 2, QStringLiteral("Г-4"), 5500000);

    EstimateChangeBuilder builder(dm().ADOConnection2, today, changereport::SourceRegister::MainManager);
    ChangeCertificateBuilder certificates(dm().ADOConnection2, changereport::SourceRegister::MainManager, today);
    ManagerChangePrints prints(builder, certificates);
    const ProgramValues& p = Program();
    prints.printAnnualEstimateChanges(
        {p.Vrosp, QStringLiteral("1 - асигнування"), p.VidB, p.BudgetKind, certificateNumbered(QStringLiteral("Г-4")),
         changereport::SourceRegister::MainManager, ChangePrintEntries::over(EstimatePrintInputsOf(dm()), today)});
    ASSERT_GE(presenter.documents.size(), 1u) << told().toStdString();
    EXPECT_TRUE(
        presenter.documents[0].pageTexts(0).join(u' ').contains(QRegularExpression(QStringLiteral("55\\D?000"))))
        << presenter.documents[0].pageTexts(0).join(u'|').toStdString();
    told();

    exportChanges(ChangeFamily::MainManager, manager);
}

}  // namespace
