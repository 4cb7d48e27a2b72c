// Every window the program builds from its layouts (src/forms), opened as
// the program opens it on a 1024 x 768 screen, at its own size: it lies
// within the screen with room for the frame a desktop draws round it, and
// every code field shows the longest code of its kind whole (a programme
// code of seven digits, an IBAN of 29 characters, ...), so that the code a
// user typed is the code she sees, and every label and panel that shows
// data (a budget's name, the budget in the status bar) its longest demo
// value. The list names every window; a layout of
// src/forms without a window in it fails the test.
#include "support/DemoAccounts.h"
#include "support/OpenedDemoFolder.h"
#include "support/WidgetSupport.h"

#include "app/TfrmMainForm.h"
#include "app/TfrmNastr.h"
#include "app/service/ServiceActions.h"
#include "budget/YearTables.h"
#include "change_reports/ui/TfrmR_iPlanPidstava.h"
#include "changes/ui/TfrmR_KoshtZm.h"
#include "commitments/exchange/ui/DocumentHelp.h"
#include "commitments/exchange/ui/DocumentWindows.h"
#include "commitments/ui/CommitmentLists.h"
#include "commitments/ui/CommitmentWindows.h"
#include "core/settings/ProgramValues.h"
#include "core/messages/Progress.h"
#include "core/ui/ProgressWindows.h"
#include "core/ui/ScreenFit.h"
#include "core/ui/SumEdit.h"
#include "core/ui/TypingLimit.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "db/MemTable.h"
#include "demodb/DemoDatabase.h"
#include "distribution/DistributionRegister.h"
#include "distribution/ui/DistribEntryForms.h"
#include "distribution/ui/TfrmOrder.h"
#include "distribution/ui/TfrmR_Distrib.h"
#include "distribution/ui/TfrmR_Order.h"
#include "documents/ui/TfrmR_Docum.h"
#include "estimates/ui/EstimateHelp.h"
#include "estimates/ui/EstimateRowForms.h"
#include "estimates/ui/TfrmConfsum.h"
#include "estimates/ui/TfrmR_Kosht.h"
#include "estimates/ui/TfrmR_KoshtUz.h"
#include "plan_of_use/ui/PlanOfUseWindows.h"
#include "reference/OtherReceipts.h"
#include "reference/ui/CertificatePickers.h"
#include "reference/ui/ItemEntries.h"
#include "reference/ui/MaintenanceEntries.h"
#include "reference/ui/Pickers.h"
#include "reference/ui/TfrmNdiHlp.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

// The screen is the 1024 x 768 one of WindowFitTest.cpp, which this test
// shares its program with.

// The longest code of each kind, by the names of the fields that hold it
// (compared without regard to case).
struct CodeKind {
    const char* longest;
    QStringList fields;
};

const QList<CodeKind>& codeKinds()
{
    static const QList<CodeKind> kinds = {
        {"2301040", {"kpk", "cxKpk"}},                                                         // programme code
        {"0160", {"cxTKpk"}},                                                                  // typical programme code
        {"1090000", {"kfk", "cxKfk"}},                                                         // functional code
        {"2282", {"kekv", "cxKekv", "pKekv", "KEKV1", "KEKV2", "KEKV3", "KEKV4", "cxKekvb"}},  // economic code
        {"104512", {"kpol", "cxKpol"}},                  // network code of an institution
        {"230", {"kvk", "cxkvk", "cxKVKed"}},            // departmental code
        {"9900000000", {"Budget", "cxBudget", "cxMF"}},  // budget code
        {"UA213052990000026001234567890", {"aAccount", "bAccount", "cxAccount", "cxNlsk"}},  // IBAN
        {"322313", {"aMfo", "bMfo", "cxMfo", "MFOA", "edtMFOCA"}},                           // bank code
        {"3204871012", {"aCode", "bCode", "cxCode", "Edrpou", "EdrpouK", "edtEdrpouCA"}},    // identification code
        {"26", {"cxUor", "cxVor", "cxObl"}},  // departments of the servicing body
        {"25010100", {"cxKOD"}},              // revenue code
        {"10", {"cxSk", "cbSK"}},             // fund code
    };
    return kinds;
}

// The room a field gives what is typed: its own limit, or that of the
// length check that measures the stored form in its place.
int roomOf(const QLineEdit& field)
{
    const auto* limit = qobject_cast<const TypingLimit*>(field.validator());
    return limit ? limit->maxLength() : field.maxLength();
}

// The longest code the field may hold, or nothing when it holds no code:
// the longest of its kind, as far as the field's limit takes it.
QString longestCode(const QLineEdit& field)
{
    for (const CodeKind& kind : codeKinds()) {
        for (const QString& name : kind.fields) {
            if (name.compare(field.objectName(), Qt::CaseInsensitive) == 0)
                return QString::fromLatin1(kind.longest).left(roomOf(field));
        }
    }
    return {};
}

// The labels and panels that show data rather than captions, by their
// names, with the longest value of each the demo folder gives them.
struct DataKind {
    const char* longest;
    QStringList fields;
};

const QList<DataKind>& dataKinds()
{
    static const QList<DataKind> kinds = {
        // The main window's budget panel: the kind and name of the demo's
        // longest budget, as the settings file gives them.
        {"ТКВМБ-Бюджет Фастівської міської територіальної громади", {"budgetPanel"}},
        {"Бюджет Фастівської міської територіальної громади", {"Panel2"}},  // a budget's name
        {"Департамент освіти і науки облдержадміністрації", {"Panel8"}},    // a department's name
        {"Білоцерківське управління Орвенти", {"cxNob"}},                   // a department of Orventa
        {"Київська область", {"cxTer"}},  // where the servicing body stands, in the orders register
    };
    return kinds;
}

QString longestData(const QWidget& widget)
{
    for (const DataKind& kind : dataKinds()) {
        if (kind.fields.contains(widget.objectName()))
            return QString::fromUtf8(kind.longest);
    }
    return {};
}

// The width a field needs to show `text` whole with the cursor after it: what
// its size hint asks for seventeen "x" (Qt's own measure of a line edit,
// frame, margins and the picker button included), with the text in their
// place.
int widthToShow(const QLineEdit& field, const QString& text)
{
    const QFontMetrics metrics(field.font());
    return field.sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x')) + metrics.horizontalAdvance(text)
           + 1;
}

// What every window is checked for, at the size it opened with.
void checkWindow(QWidget* window, const QString& name)
{
    QApplication::processEvents();
    EXPECT_EQ(window->objectName(), name);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << name.toStdString() << " opened " << frame.width() << "x" << frame.height()
                                        << " at " << frame.x() << "," << frame.y();
    // The offscreen screen draws no frame; a desktop's takes room of its own.
    const QSize framed = frame.size().grownBy(kTypicalFrame);
    EXPECT_TRUE(framed.width() <= screen.width() && framed.height() <= screen.height())
        << name.toStdString() << " opened " << frame.width() << "x" << frame.height() << ", framed " << framed.width()
        << "x" << framed.height();
    QStringList fields;
    for (const QLineEdit* field : window->findChildren<QLineEdit*>()) {
        if (!field->isVisibleTo(window) || qobject_cast<const SumEdit*>(field) || field->window() != window)
            continue;
        const QString code = longestCode(*field);
        if (code.isEmpty())
            continue;
        fields << field->objectName();
        EXPECT_GE(field->width(), widthToShow(*field, code))
            << name.toStdString() << "." << field->objectName().toStdString() << " cuts " << code.toStdString() << ": "
            << field->width() << " px of " << widthToShow(*field, code);
    }
    // Each label and panel that shows data shows its longest value whole.
    QStringList panels;
    for (QWidget* panel : window->findChildren<QWidget*>()) {
        const QString value = longestData(*panel);
        if (value.isEmpty() || !panel->isVisibleTo(window) || panel->window() != window)
            continue;
        auto* edit = qobject_cast<QLineEdit*>(panel);
        auto* label = qobject_cast<QLabel*>(panel);
        if (!edit && !label)
            continue;
        panels << panel->objectName();
        edit ? edit->setText(value) : label->setText(value);
        if (edit)
            edit->setCursorPosition(0);
        QApplication::processEvents();  // the layout gives the text the room it may
        const int needed = edit ? widthToShow(*edit, value)
                                : QFontMetrics(label->font()).horizontalAdvance(value) + label->contentsMargins().left()
                                      + label->contentsMargins().right() + 2 * label->margin();
        EXPECT_GE(panel->width(), needed) << name.toStdString() << "." << panel->objectName().toStdString() << " cuts "
                                          << value.toStdString() << ": " << panel->width() << " px of " << needed;
    }
    std::printf("%s: %dx%d, code fields %s, data %s\n", qUtf8Printable(name), frame.width(), frame.height(),
                qUtf8Printable(fields.join(QStringLiteral(", "))), qUtf8Printable(panels.join(QStringLiteral(", "))));
}

using Check = std::function<void(QWidget*)>;

// Runs the check on the next modal window `open` opens and closes it.
void modal(const Check& check, const std::function<void()>& open)
{
    bool opened = false;
    testsupport::onNextModal([&](QWidget* window) {
        opened = true;
        check(window);
        // Closed as Esc closes it: a window that asks before it closes
        // (a row form with changes) is not asked.
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    });
    open();
    EXPECT_TRUE(opened);
}

// Opens a register through its entry and, within it, what `inside` opens.
void within(const std::function<void()>& openRegister, const std::function<void(QWidget*)>& inside)
{
    modal(inside, openRegister);
}

// The command of a window that opens a modal window.
void command(QWidget* window, const char* action, const Check& check)
{
    modal(check, [&] { testsupport::child<QAction>(*window, action)->trigger(); });
}

struct Form {
    const char* layout;  // the layout of src/forms the window is built from
    const char* window;  // its name as the program gives it
    std::function<void(const Check&)> open;
};

// Every window, by the command that opens it.
const std::vector<Form>& everyForm()
{
    static const std::vector<Form> forms = {
        {"TfrmMainForm", "TfrmMainForm",
         [](const Check& check) {
             TfrmMainForm window(Program().DbDir);
             window.show();
             ASSERT_TRUE(testsupport::waitExposed(&window));
             // The longest budget of the demo, as the settings give it after
             // a start, shown when the window is next activated.
             WritableProgram().BUDG =
                 QStringLiteral("1052100000-1-ТКВМБ-Бюджет Фастівської міської територіальної громади");
             ASSERT_TRUE(testsupport::waitActive(&window));
             QEvent activation(QEvent::ActivationChange);
             QApplication::sendEvent(&window, &activation);
             check(&window);
         }},
        {"TfrmNastr", "TfrmNastr", [](const Check& check) { modal(check, [] { ShowSettingsDialog(); }); }},
        {"TfrmConfsum", "TfrmConfsum", [](const Check& check) { modal(check, [] { ShowEstimateSettings(); }); }},
        {"TfrmClear", "TfrmClear",
         [](const Check& check) { modal(check, [] { service::ShowClearWindow(dm(), Program().DbDir); }); }},
        {"TfrmNDI", "TfrmNDI", [](const Check& check) { modal(check, [] { ShowReferenceUpdate(); }); }},
        {"TfrmNdiHlp", "TfrmNdiHlp", [](const Check& check) { modal(check, [] { ShowDictionaryHelp(); }); }},
        {"HelpWindow", "TfrmR_DistrHlp", [](const Check& check) { modal(check, [] { ShowDistribHelp(); }); }},
        {"HelpWindow", "TfrmR_KoshtHlp", [](const Check& check) { modal(check, [] { ShowEstimateRegisterHelp(); }); }},
        {"HelpWindow", "TfrmR_ZPHlp", [](const Check& check) { modal(check, [] { ShowPaymentOrdersHelp(); }); }},
        {"TfrmGauge", "TfrmGauge",
         [](const Check& check) {
             ProgressWindows windows;
             setProgressSink(&windows);
             ProgressShow(QStringLiteral("Формування уточненого кошторису ..."));
             for (QWidget* shown : QApplication::topLevelWidgets())
                 if (shown->isVisible() && shown->objectName() == QLatin1String("TfrmGauge"))
                     check(shown);
             ProgressHide();
             setProgressSink(nullptr);
         }},
        {"TfrmGauge1", "TfrmGauge1",
         [](const Check& check) {
             ProgressWindows windows;
             setProgressSink(&windows);
             GaugeStart(0, 100, 1, QStringLiteral("Стиснення бази документів"));
             for (QWidget* shown : QApplication::topLevelWidgets())
                 if (shown->isVisible() && shown->objectName() == QLatin1String("TfrmGauge1"))
                     check(shown);
             GaugeHide();
             setProgressSink(nullptr);
         }},

        // The payment documents and their dialogs.
        {"TfrmR_Docum", "TfrmR_Docum",
         [](const Check& check) { modal(check, [] { ShowDocumentRegister(CommitmentWindowsOfRegister()); }); }},
        {"TfrmPayOrder", "TfrmPayOrder",
         [](const Check& check) {
             within([] { ShowDocumentRegister(CommitmentWindowsOfRegister()); },
                    [&](QWidget* r) {
                        testsupport::child<QLineEdit>(*r, "aAccount")->setText(testsupport::generalAccount());
                        command(r, "acInsertItem", check);
                    });
         }},
        {"TfrmPayCash", "TfrmPayCash",
         [](const Check& check) {
             within([] { ShowDocumentRegister(CommitmentWindowsOfRegister()); },
                    [&](QWidget* r) {
                        testsupport::child<QLineEdit>(*r, "aAccount")->setText(testsupport::generalAccount());
                        command(r, "acInsertItem1", check);
                    });
         }},
        {"TfrmPayOther", "TfrmPayOther",
         [](const Check& check) {
             within([] { ShowDocumentRegister(CommitmentWindowsOfRegister()); },
                    [&](QWidget* r) {
                        testsupport::child<QLineEdit>(*r, "aAccount")->setText(testsupport::generalAccount());
                        command(r, "acInsertItem2", check);
                    });
         }},
        {"TfrmPaySubv", "TfrmPaySubv",
         [](const Check& check) {
             within([] { ShowDocumentRegister(CommitmentWindowsOfRegister()); },
                    [&](QWidget* r) {
                        testsupport::child<QLineEdit>(*r, "aAccount")->setText(testsupport::transferAccount());
                        command(r, "acInsertItem3", check);
                    });
         }},
        {"TfrmCommitUr", "TfrmCommitUr",
         [](const Check& check) {
             within([] { ShowDocumentRegister(CommitmentWindowsOfRegister()); },
                    [&](QWidget* r) {
                        testsupport::child<QLineEdit>(*r, "aAccount")->setText(testsupport::generalAccount());
                        testsupport::child<QTabWidget>(*r, "cxGrid1")->setCurrentIndex(0);
                        command(r, "acInsertItemUF", check);
                    });
         }},
        {"TfrmCommitFin", "TfrmCommitFin",
         [](const Check& check) {
             within([] { ShowDocumentRegister(CommitmentWindowsOfRegister()); },
                    [&](QWidget* r) {
                        testsupport::child<QLineEdit>(*r, "aAccount")->setText(testsupport::generalAccount());
                        testsupport::child<QTabWidget>(*r, "cxGrid1")->setCurrentIndex(1);
                        command(r, "acInsertItemUF", check);
                    });
         }},
        {"TfrmR_ZalDoc", "TfrmR_ZalDoc",
         [](const Check& check) {
             within([] { ShowDocumentRegister(CommitmentWindowsOfRegister()); },
                    [&](QWidget* r) {
                        testsupport::child<QLineEdit>(*r, "aAccount")->setText(testsupport::generalAccount());
                        command(r, "acZal", check);
                    });
         }},
        {"TfrmCommitList", "TfrmFinzb",
         [](const Check& check) {
             MemTable rows;
             modal(check, [&] { SelectFinCommitment(testsupport::generalAccount(), rows); });
         }},
        {"TfrmCommitList", "TfrmDoc",
         [](const Check& check) {
             MemTable rows;
             modal(check, [&] { SelectLegalCommitment(testsupport::generalAccount(), rows); });
         }},
        {"TfrmExpR_Docum", "TfrmExpR_Docum", [](const Check& check) { modal(check, [] { ShowDocumentExport(); }); }},
        {"TfrmFndR_Docum", "TfrmFndR_Docum", [](const Check& check) { modal(check, [] { ShowDocumentSearch(); }); }},
        {"TfrmImR_Docum", "TfrmImR_Docum", [](const Check& check) { modal(check, [] { ShowExchangeFileViewer(); }); }},

        // Distributions and orders.
        {"TfrmR_Distrib", "TfrmR_Distrib",
         [](const Check& check) { modal(check, [] { ShowDistributionRegister(); }); }},
        {"TfrmDistrib", "TfrmDistrib",
         [](const Check& check) {
             within([] { ShowDistributionRegister(); },
                    [&](QWidget*) {
                        modal(check, [] {
                            ShowDistribEntry(DistributionEntryForm::SpendingUnits,
                                             frmR_Distrib->distribution().dxMemR_DR);
                        });
                    });
         }},
        {"TfrmDistribR", "TfrmDistribR",
         [](const Check& check) {
             within([] { ShowDistributionRegister(); },
                    [&](QWidget*) {
                        modal(check, [] {
                            ShowDistribEntry(DistributionEntryForm::MainManager,
                                             frmR_Distrib->distribution().dxMemR_DR);
                        });
                    });
         }},
        {"TfrmDistribT", "TfrmDistribT",
         [](const Check& check) {
             within([] { ShowDistributionRegister(); },
                    [&](QWidget*) {
                        modal(check, [] {
                            ShowDistribEntry(DistributionEntryForm::Transfer, frmR_Distrib->distribution().dxMemR_DR);
                        });
                    });
         }},
        {"TfrmR_Order", "TfrmR_Order", [](const Check& check) { modal(check, [] { ShowOrdersRegister(); }); }},
        {"TfrmOrder", "TfrmOrder",
         [](const Check& check) {
             within([] { ShowOrdersRegister(); },
                    [&](QWidget*) {
                        modal(check, [] { OpenOrderLineForm(frmR_Order->orders().dxMemR_OR, EditMode::Add); });
                    });
         }},

        // Estimates, their row forms and settings.
        {"TfrmR_Kosht", "TfrmR_Kosht", [](const Check& check) { modal(check, [] { ShowEstimateRegister(); }); }},
        {"TfrmKosht", "TfrmKosht",
         [](const Check& check) {
             within([] { ShowEstimateRegister(); }, [&](QWidget* r) { command(r, "acInsertItem", check); });
         }},
        {"TfrmPlan", "TfrmPlan",
         [](const Check& check) {
             within([] { ShowEstimateRegister(); }, [&](QWidget* r) { command(r, "acInsertItem1", check); });
         }},
        {"OtherReceiptsDialog", "TfrmSutvf",
         [](const Check& check) {
             const QString table =
                 YearTableName(YearTableFamily::OtherReceipts, ScheduleKind::Allocations, QDate::currentDate());
             ASSERT_TRUE(CreateMissingYearTable(Program().DbDir, table));
             // The revenue code names the dialog shows, as the estimates
             // register makes them on opening.
             RefreshCodeNameCopies(Program().DbDir);
             modal(check, [&] { OpenOtherReceiptsForm(table, OtherReceiptsKey{}, Money()); });
         }},
        {"RowListPicker", "TfrmKpol",
         [](const Check& check) {
             MemTable managers;
             managers.setFields(MemFields{{QStringLiteral("Kpol"), MemFieldType::Integer, 6, 0},
                                          {QStringLiteral("Npopr"), MemFieldType::Text, 60, 0},
                                          {QStringLiteral("Kvk"), MemFieldType::Integer, 3, 0},
                                          {QStringLiteral("Uor"), MemFieldType::Integer, 2, 0},
                                          {QStringLiteral("Vor"), MemFieldType::Integer, 2, 0}});
             managers.appendRow({104512, QStringLiteral("Установа"), 230, 26, 0});
             modal(check, [&] { SelectKpol(managers); });
         }},
        {"TfrmR_KoshtUz", "TfrmR_KoshtUz",
         [](const Check& check) { modal(check, [] { ShowRefinedEstimateRegister(); }); }},

        // Changes.
        {"TfrmR_KoshtZm", "TfrmR_KoshtZm",
         [](const Check& check) { modal(check, [] { ShowChangeRegister(AskBasisText); }); }},
        {"TfrmR_KoshtZm", "TfrmR_KoshtZmGl",
         [](const Check& check) { modal(check, [] { ShowChangeRegisterGl(AskBasisText); }); }},
        {"TfrmKoshtZmf", "TfrmKoshtZmf",
         [](const Check& check) {
             within([] { ShowChangeRegister(AskBasisText); }, [&](QWidget* r) { command(r, "acInsertItem", check); });
         }},
        {"TfrmPlanZmf", "TfrmPlanZmf",
         [](const Check& check) {
             within([] { ShowChangeRegister(AskBasisText); }, [&](QWidget* r) { command(r, "acInsertItem1", check); });
         }},
        {"TfrmDovKoshtZmf", "TfrmDovKoshtZmf",
         [](const Check& check) {
             within([] { ShowChangeRegister(AskBasisText); },
                    [&](QWidget* r) {
                        testsupport::child<QTabWidget>(*r, "cxGrid1")->setCurrentIndex(0);
                        command(r, "acInsertItemDov", check);
                    });
         }},
        {"TfrmDovplanZmf", "TfrmDovplanZmf",
         [](const Check& check) {
             within([] { ShowChangeRegister(AskBasisText); },
                    [&](QWidget* r) {
                        testsupport::child<QTabWidget>(*r, "cxGrid1")->setCurrentIndex(1);
                        command(r, "acInsertItemDov", check);
                    });
         }},
        {"TfrmR_iPlanPidstava", "TfrmR_iPlanPidstava",
         [](const Check& check) { modal(check, [] { AskBasisText(EditMode::Add); }); }},

        // The plan of use.
        {"TfrmR_PlanV", "TfrmR_PlanV", [](const Check& check) { modal(check, [] { ShowPlanOfUseRegister(); }); }},
        {"TfrmVPlanR", "TfrmVPlanR",
         [](const Check& check) {
             within([] { ShowPlanOfUseRegister(); },
                    [&](QWidget* r) {
                        // A row is added under the allocations' economic code typed.
                        testsupport::child<QLineEdit>(*r, "cxKekvb")->setText(QStringLiteral("2282"));
                        command(r, "acInsertItem", check);
                    });
         }},
        {"TfrmVPlanm", "TfrmVPlanm",
         [](const Check& check) {
             within([] { ShowPlanOfUseRegister(); },
                    [&](QWidget* r) {
                        // A row is added under the allocations' economic code typed.
                        testsupport::child<QLineEdit>(*r, "cxKekvb")->setText(QStringLiteral("2282"));
                        command(r, "acInsertItem1", check);
                    });
         }},
        {"TfrmR_PlanvZm", "TfrmR_PlanvZm",
         [](const Check& check) { modal(check, [] { ShowPlanOfUseChangeRegister(AskBasisText); }); }},
        {"TfrmVplanRzm", "TfrmVplanRzm",
         [](const Check& check) {
             within([] { ShowPlanOfUseChangeRegister(AskBasisText); },
                    [&](QWidget* r) {
                        testsupport::child<QLineEdit>(*r, "cxKekvb")->setText(QStringLiteral("2282"));
                        command(r, "acInsertItem", check);
                    });
         }},
        {"TfrmVplanMzm", "TfrmVplanMzm",
         [](const Check& check) {
             within([] { ShowPlanOfUseChangeRegister(AskBasisText); },
                    [&](QWidget* r) {
                        testsupport::child<QLineEdit>(*r, "cxKekvb")->setText(QStringLiteral("2282"));
                        command(r, "acInsertItem1", check);
                    });
         }},

        // The dictionaries, as pickers, and their dialogs.
        {"TfrmDictionary", "TfrmKfk", [](const Check& check) { modal(check, [] { SelectKfk({}); }); }},
        {"TfrmDictionary", "TfrmKPK", [](const Check& check) { modal(check, [] { SelectKpk({}); }); }},
        {"TfrmDictionary", "TfrmKpkMb", [](const Check& check) { modal(check, [] { SelectKpkMb({}); }); }},
        {"TfrmDictionary", "TfrmKEKVn", [](const Check& check) { modal(check, [] { SelectKekv({}); }); }},
        {"TfrmDictionary", "TfrmKvkmb", [](const Check& check) { modal(check, [] { SelectKvkMb({}); }); }},
        {"TfrmDictionary", "TfrmRSK", [](const Check& check) { modal(check, [] { SelectFund({}); }); }},
        {"TfrmDictionary", "TfrmBNK", [](const Check& check) { modal(check, [] { SelectBank({}); }); }},
        {"TfrmDictionary", "TfrmKLFIN", [](const Check& check) { modal(check, [] { SelectKfb({}); }); }},
        {"TfrmDictionary", "TfrmKKD", [](const Check& check) { modal(check, [] { SelectKkd({}); }); }},
        {"TfrmDictionary", "TfrmBudMFn",
         [](const Check& check) { modal(check, [] { SelectBudgetMf({}, QStringLiteral("26")); }); }},
        {"TfrmDictionary", "TfrmUor", [](const Check& check) { modal(check, [] { SelectUor({}); }); }},
        {"TfrmDictionary", "TfrmVor", [](const Check& check) { modal(check, [] { SelectVor({}); }); }},
        {"TfrmDictionary", "TfrmAcc", [](const Check& check) { modal(check, [] { SelectAccount({}); }); }},
        {"TfrmDictionary", "TfrmOTRIM", [](const Check& check) { modal(check, [] { SelectPayee({}); }); }},
        {"TfrmDictionary", "TfrmBnp", [](const Check& check) { modal(check, [] { SelectPaymentPurpose(); }); }},
        {"TfrmDictionary", "TfrmBudg", [](const Check& check) { modal(check, [] { SelectBudget({}); }); }},
        {"TfrmDictionary", "TfrmFpo", [](const Check& check) { modal(check, [] { SelectNetworkUnit({}); }); }},
        {"TfrmDictionary", "TfrmAccKr", [](const Check& check) { modal(check, [] { SelectCreditAccount({}); }); }},
        {"TfrmDictionary", "TfrmAccD", [](const Check& check) { modal(check, [] { SelectSourceAccount({}); }); }},
        {"TfrmDictionary", "TfrmKfk", [](const Check& check) { modal(check, [] { ShowKfkDictionary(); }); }},
        {"TfrmItemsAdd", "TfrmItemsAddKfk",
         [](const Check& check) { modal(check, [] { EditKfkItem(dm().dxMemR_ZPF, EditMode::Add); }); }},
        {"TfrmItemsAdd", "TfrmItemsAddKpk",
         [](const Check& check) { modal(check, [] { EditKpkItem(dm().dxMemR_ZPP, EditMode::Add); }); }},
        {"TfrmItemsAdd", "TfrmItemsAddkekv",
         [](const Check& check) { modal(check, [] { EditKekvItem(dm().dxMemR_ZPK, EditMode::Add); }); }},
        {"TfrmItemsAdd", "TfrmItemsAddKvkMb",
         [](const Check& check) { modal(check, [] { EditKvkMbItem(dm().dxMemKvkMB, EditMode::Add); }); }},
        {"TfrmItemsAdd", "TfrmItemsAddBnk",
         [](const Check& check) { modal(check, [] { EditBankItem(dm().dxMemR_ZPB, EditMode::Add); }); }},
        {"TfrmItemsAddKpkMb", "TfrmItemsAddKpkMb",
         [](const Check& check) {
             // A local budget chosen: its departmental code has two digits.
             MemTable& budgets = dm().dxMemR_ZPBudg;
             ASSERT_GE(budgets.currentRow(), 0);
             budgets.setValue(budgets.currentRow(), budgets.fieldIndex(QStringLiteral("KVK")), QStringLiteral("26"));
             modal(check, [] { EditKpkMbItem(dm().dxMemR_ZppMb, EditMode::Add); });
         }},
    };
    return forms;
}

class EveryForm : public testing::TestWithParam<Form> {
protected:
    EveryForm() { writeDemoEstimates(demo.path(), QDate::currentDate()); }

    testsupport::OpenedDemoFolder demo;
    testsupport::RecordingSink sink;
};

TEST_P(EveryForm, FitsTheScreenAndShowsEveryCodeWhole)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1024, 768));
    bool checked = false;
    GetParam().open([&](QWidget* window) {
        checked = true;
        checkWindow(window, QString::fromLatin1(GetParam().window));
    });
    EXPECT_TRUE(checked) << sink.texts().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, EveryForm, testing::ValuesIn(everyForm()),
                         [](const testing::TestParamInfo<Form>& info) {
                             return std::to_string(info.index) + "_" + info.param.window;
                         });

// A layout added to src/forms is a window the list must open.
TEST(EveryFormListed, EveryLayoutHasAWindowInTheList)
{
    QSet<QString> listed;
    for (const Form& form : everyForm())
        listed.insert(QString::fromLatin1(form.layout));
    const QDir forms(QStringLiteral(TORVENIX_SOURCE_DIR "/src/forms"));
    const QStringList layouts = forms.entryList({QStringLiteral("*.ui")}, QDir::Files);
    ASSERT_FALSE(layouts.isEmpty()) << forms.path().toStdString();
    for (const QString& layout : layouts)
        EXPECT_TRUE(listed.contains(QFileInfo(layout).completeBaseName())) << layout.toStdString();
}

}  // namespace
