// The print menu of the main fund manager's change register driven offscreen
// over the demo database with its certificate "Г-3": the registers of changes
// through the certificate list, the certificates through the list by
// institution and the basis dialog of each page, and the previews.
#include "ChangesFixture.h"

#include "PrintTestSupport.h"

#include "budget/YearTables.h"
#include "change_reports/ui/TfrmR_iPlanPidstava.h"
#include "changes/ui/TfrmR_KoshtZm.h"
#include "core/settings/ProgramValues.h"
#include "core/ui/MemGrid.h"
#include "core/writer/ProgramValuesWriter.h"
#include "support/WidgetSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using testsupport::child;

class ManagerPrintMenu : public ChangesTest {
protected:
    ManagerPrintMenu()
    {
        testsupport::app();
        WritableProgram().SumK = QStringLiteral("грн.");
        WritableProgram().BasisText.clear();
        const QString changes = YearTableName(YearTableFamily::ManagerChange, ScheduleKind::Allocations, today());
        // Beside the demo's row of unit 104514 (2111, 8000): a row of the
        // special fund and the monthly rows of both funds.
        const QVariantMap unit{{"NOM", QStringLiteral("Г-3")},
                               {"DAT", QDate(2025, 4, 2)},
                               {"KPOL", 104514},
                               {"VOR", 1}};
        addChangeRow(changes, with(unit, {{"KEKV", 2210}, {"SUTVSG", 600.0}, {"SUTVS", 600.0}, {"S101", 600.0}}));
        addChangeRow(changes, with(unit, {{"KEKV", 2110}, {"SK", 11}, {"SUTVR", 300.0}, {"SUTV1", 300.0}}));
        addChangeRow(changes, with(unit, {{"KEKV", 2110}, {"SK", 12}, {"SUTVR", 40.0}, {"SUTV2", 40.0}}));
    }

    static QVariantMap with(QVariantMap values, const QVariantMap& more)
    {
        values.insert(more);
        return values;
    }

    // The print menu's item of that caption, as the menu drops down.
    static QAction* menuItem(QWidget& window, const QString& caption)
    {
        auto* menu = window.findChild<QMenu*>(QStringLiteral("PopupMenu2"));
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        emit menu->aboutToShow();
        for (QAction* item : menu->actions()) {
            if (item->text().startsWith(caption))
                return item;
        }
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }

    // Enter in the certificate list takes its first line.
    static void takeFirstCertificate()
    {
        testsupport::onNextModal([](QWidget* list) {
            QTest::keyClick(list->findChild<QAbstractItemView*>(), Qt::Key_Return);
        });
    }

    // The list by institution: its first line confirmed; then `bases` basis
    // dialogs are answered with what they offer.
    void takeFirstInstitution(int bases)
    {
        testsupport::onNextModal([this, bases](QWidget* list) {
            QTableView* view = child<MemGrid>(*list, "cxGrid1")->view();
            view->setCurrentIndex(view->model()->index(0, 1));
            child<QPushButton>(*list, "btnOk")->click();
            answerBases(bases);
        });
    }

    void answerBases(int remaining)
    {
        if (remaining == 0)
            return;
        testsupport::onNextModal([this, remaining](QWidget* window) {
            offered << child<QLineEdit>(*window, "edtPidstava")->text();
            child<QPushButton>(*window, "btnGoGo")->click();
            answerBases(remaining - 1);
        });
    }

    QString documentText(std::size_t document) const
    {
        return presenter.documents.size() > document ? presenter.documents[document].pageTexts(0).join(u'|')
                                                     : QString();
    }

    printtest::CapturingPresenter presenter;
    QStringList offered;
};

TEST_F(ManagerPrintMenu, TheRegistersOfChangesOfASummaryEstimate)
{
    WritableProgram().Vrosp = QStringLiteral("звед.");
    WritableProgram().VidB = QStringLiteral("ДБ");
    TfrmR_KoshtZmGl window(AskBasisText, today());
    window.show();

    // The summary register of the annual estimate, then its special-fund part.
    takeFirstCertificate();
    menuItem(window, QStringLiteral("Зміни річного кошторису"))->trigger();
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join(u'|').toStdString();
    ASSERT_EQ(presenter.documents.size(), 2u);
    EXPECT_TRUE(documentText(0).contains(QStringLiteral("( згідно з довідкою № Г-3 від 02 квітня 2025р.)")))
        << documentText(0).toStdString();
    EXPECT_TRUE(documentText(0).contains(QStringLiteral("8 000"))) << documentText(0).toStdString();
    EXPECT_TRUE(documentText(1).contains(QStringLiteral("600"))) << documentText(1).toStdString();
    // Both are dated with the window's day and name its year, whatever the
    // clock says.
    const struct {
        std::size_t document;
        const char* heading;
    } headings[] = {{0, "від 10 червня 2025р."},
                    {0, "розподілу показників зведених кошторисів на 2025 рік"},
                    {1, "від 10 червня 2025р."},
                    {1, "зведення показників спеціального фонду на 2025 рік"}};
    for (const auto& h : headings) {
        EXPECT_TRUE(documentText(h.document).contains(QString::fromUtf8(h.heading)))
            << h.heading << "\n"
            << documentText(h.document).toStdString();
    }

    // The monthly plan: the list offers each fund of the certificate.
    presenter.documents.clear();
    QAction* monthly = menuItem(window, QStringLiteral("Зміни помісячного плану"));
    ASSERT_NE(monthly, nullptr);
    ASSERT_TRUE(monthly->isEnabled());
    takeFirstCertificate();
    monthly->trigger();
    ASSERT_EQ(presenter.documents.size(), 1u);
    // The general fund's line: its 300 in January, not the special fund's 40.
    EXPECT_TRUE(documentText(0).contains(QStringLiteral("|2110|300|300|"))) << documentText(0).toStdString();
    EXPECT_FALSE(documentText(0).contains(QStringLiteral("|40|"))) << documentText(0).toStdString();
    window.close();
}

TEST_F(ManagerPrintMenu, TheRegistersOfChangesOfOneInstitution)
{
    WritableProgram().Vrosp = QStringLiteral("інд.");
    WritableProgram().BudgetKind = QStringLiteral("ДБ");
    TfrmR_KoshtZmGl window(AskBasisText, today());
    window.show();

    // The register of the annual estimate, then its special-fund part.
    takeFirstCertificate();
    menuItem(window, QStringLiteral("Зміни річного кошторису"))->trigger();
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join(u'|').toStdString();
    ASSERT_EQ(presenter.documents.size(), 2u);
    // Whole hryvnias by the register's design mask, thousands grouped.
    EXPECT_TRUE(documentText(0).contains(QStringLiteral("|2301040|2111|8 000|"))) << documentText(0).toStdString();
    EXPECT_TRUE(documentText(1).contains(QStringLiteral("600"))) << documentText(1).toStdString();

    // A second institution in the table, in another certificate: both
    // registers are refused before any list is shown.
    addChangeRow(YearTableName(YearTableFamily::ManagerChange, ScheduleKind::Allocations, today()),
                 {{"NOM", QStringLiteral("Г-4")}, {"KPOL", 104513}, {"SUTVG", 1.0}});
    presenter.documents.clear();
    for (const QString& caption :
         {QStringLiteral("Зміни річного кошторису"), QStringLiteral("Зміни помісячного плану")})
        menuItem(window, caption)->trigger();
    const QString refusal =
        QStringLiteral("Зміни річного кошторису містить дані по 2 розпорядниках коштів. Звіт формуватися не буде!");
    EXPECT_EQ(sink.texts(), (QStringList{refusal, refusal}));
    EXPECT_TRUE(presenter.documents.empty());
    window.close();
}

TEST_F(ManagerPrintMenu, TheCertificatesOfAnIndividualEstimateAskTheManagersBasis)
{
    WritableProgram().Vrosp = QStringLiteral("інд.");
    WritableProgram().VidB = QStringLiteral("ДБ");
    TfrmR_KoshtZmGl window(AskBasisText, today());
    window.show();

    QAction* estimate = menuItem(window, QStringLiteral("Довідка про зміни кошторису"));
    QAction* plan = menuItem(window, QStringLiteral("Довідка про зміни плану асигнувань ЗФ"));
    QAction* specialFund = menuItem(window, QStringLiteral("Довідка про зміни до плану СФ"));
    ASSERT_TRUE(estimate && plan && specialFund);
    for (QAction* item : {estimate, plan, specialFund}) {
        EXPECT_TRUE(item->isVisible()) << item->text().toStdString();
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    }
    EXPECT_EQ(estimate->statusTip(), QStringLiteral("Друк довідки про зміни індивідуального кошторису"));
    EXPECT_EQ(plan->statusTip(),
              QStringLiteral("Друк довідки про зміни індивідуального плану асигнувань загального фонду бюджету"));
    EXPECT_EQ(specialFund->statusTip(),
              QStringLiteral("Друк довідки про зміни індивідуального плану спеціального фонду бюджету"));

    takeFirstInstitution(1);
    estimate->trigger();
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join(u'|').toStdString();
    EXPECT_EQ(offered, QStringList{QStringLiteral("Згідно довідки головного розпорядника")});
    ASSERT_EQ(presenter.documents.size(), 2u);  // the certificate, its special-fund summary
    EXPECT_TRUE(
        documentText(0).contains(QStringLiteral("Згідно довідки головного розпорядника № Г-3 від 02 квітня 2025р.")))
        << documentText(0).toStdString();
    EXPECT_TRUE(documentText(0).contains(QStringLiteral("2301040")));
    EXPECT_TRUE(documentText(1).contains(QStringLiteral("600"))) << documentText(1).toStdString();

    presenter.documents.clear();
    offered.clear();
    takeFirstInstitution(1);
    plan->trigger();
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_EQ(offered, QStringList{QStringLiteral("Згідно довідки головного розпорядника")});
    EXPECT_TRUE(documentText(0).contains(QStringLiteral("300"))) << documentText(0).toStdString();

    // The special-fund plan certificate: the February change of 2110.
    presenter.documents.clear();
    offered.clear();
    takeFirstInstitution(1);
    specialFund->trigger();
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join(u'|').toStdString();
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_EQ(offered, QStringList{QStringLiteral("Згідно довідки головного розпорядника")});
    for (const QString& expected : {QStringLiteral("про зміни до плану спеціального фонду бюджету"),
                                    QStringLiteral("Згідно довідки головного розпорядника № Г-3 від 02 квітня 2025р."),
                                    QStringLiteral("ІНШІ НАДХОДЖЕННЯ - усього"), QStringLiteral("|40|")})
        EXPECT_TRUE(documentText(0).contains(expected)) << expected.toStdString() << "\n"
                                                        << documentText(0).toStdString();

    // A summary estimate hides the three certificates.
    WritableProgram().Vrosp = QStringLiteral("звед.");
    menuItem(window, QStringLiteral("Зміни річного кошторису"));
    for (QAction* item : {estimate, plan, specialFund})
        EXPECT_FALSE(item->isVisible()) << item->text().toStdString();
    window.close();
}

}  // namespace
