// The check and the two exports started from the registers' tool bars as a
// user starts them: the button clicked, the file dialog and the list of
// documents answered, and what they leave read back (the protocol as PDF
// text, the files on the medium, the messages).
#include "PlanOfUseFixture.h"

#include "PrintTestSupport.h"

#include "support/ExchangeSupport.h"
#include "support/CertificatePickerSupport.h"
#include "support/WidgetSupport.h"

#include "change_reports/ui/TfrmR_iPlanPidstava.h"
#include "core/settings/ProgramValues.h"
#include "core/ui/CommandBar.h"
#include "core/ui/MemGrid.h"
#include "datamodule/Tdm.h"
#include "plan_of_use/ui/TfrmR_PlanV.h"
#include "plan_of_use/ui/TfrmR_PlanvZm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

using testsupport::child;
using testsupport::markCertificates;
using testsupport::onNextModal;
using testsupport::readFile;

// The tool bar's button of a command, clicked with the mouse.
void clickToolButton(QWidget& window, const char* command)
{
    auto* bar = child<CommandBar>(window, "toolBar");
    auto* action = child<QAction>(window, command);
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
    ASSERT_NE(button, nullptr) << command;
    ASSERT_TRUE(button->isEnabled()) << command;
    QTest::mouseClick(button, Qt::LeftButton);
}

// The file dialog under `title`: remembers the name it proposes, then takes
// `path` as the user types it and confirms.
void answerSaveDialog(QWidget* window, const QString& title, QString& proposed, const QString& path)
{
    auto* dialog = qobject_cast<QFileDialog*>(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), title);
    auto* name = child<QLineEdit>(*dialog, "fileNameEdit");
    proposed = name->text();
    name->setText(path);
    QMetaObject::invokeMethod(dialog, "accept");
}

class PlanOfUseWindowCommands : public PlanOfUseChangeTest {
protected:
    PlanOfUseWindowCommands() { printtest::ensureApp(); }

    // The window shown and active, as the user's window is; false when the
    // platform gives it no focus.
    static bool opened(QWidget& window)
    {
        window.show();
        window.activateWindow();
        return testsupport::waitActive(&window);
    }

    // The register loaded with the KEKVB typed into its field.
    static void loadKekvb(QWidget& window, const QString& kekvb)
    {
        auto* field = child<QLineEdit>(window, "cxKekvb");
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, kekvb);
        child<MemGrid>(window, "cxGrid1")->view()->setFocus();
        child<QAction>(window, "acExec")->trigger();
    }

    // The text of the one document shown, by pdftotext, blanks squeezed; the
    // PDF stays in the test output folder.
    QString shownText(const QString& name)
    {
        if (presenter.documents.size() != 1u) {
            ADD_FAILURE() << presenter.documents.size() << " documents shown";
            return QString();
        }
        const QString path = QDir(printtest::outputFolder()).filePath(name + QStringLiteral(".pdf"));
        EXPECT_TRUE(presenter.documents.front().writePdf(path));
        return printtest::pdfText(path).replace(QRegularExpression(QStringLiteral("[ \\x{00A0}]+")),
                                                QStringLiteral(" "));
    }

    printtest::CapturingPresenter presenter;
    testsupport::TempFolder media;
};

TEST_F(PlanOfUseWindowCommands, TheCheckButtonPrintsTheProtocolOfTheWholePlan)
{
    if (!printtest::havePdfTools())
        GTEST_SKIP() << "pdftotext is not installed (poppler-utils)";
    addPlanRow({{"KEKV", 2111}, {"SUTVG", 1000.0}});
    addPlanRow({{"KEKV", 2112}, {"SUTVG", 500.0}});
    addPlanRow({{"KEKV", 2276}, {"SUTVG", 77.0}});  // in no group
    addPlanRow({{"KEKV", 2110}, {"SK", 11}, {"SUTVR", 1200.0}, {"SUTV1", 1200.0}});
    // Another KEKVB than the one loaded: the check reads the whole table.
    addPlanRow({{"KEKVB", 2610}, {"KEKV", 2120}, {"SUTVG", 40.0}});
    TfrmR_PlanV window(sources, buffer, today());
    if (!opened(window))
        GTEST_SKIP() << "the platform gives the window no focus";
    EXPECT_EQ(child<QAction>(window, "acCheckPv")->text(), QStringLiteral("Перевірка плану використання"));

    // Before anything is loaded, and again over a loaded code.
    clickToolButton(window, "acCheckPv");
    const QString before = shownText(QStringLiteral("plan-of-use-check-from-window"));
    presenter.documents.clear();
    loadKekvb(window, QStringLiteral("2282"));
    clickToolButton(window, "acCheckPv");
    EXPECT_EQ(shownText(QStringLiteral("plan-of-use-check-from-window-loaded")), before);
    EXPECT_TRUE(sink.takeTexts().isEmpty());
    for (const char* expected :
         {"ПРОТОКОЛ відхилень", "( загальний фонд )", "2282 104512 10 0 2301010 2110 1 500 1 200 300",
          "2610 104512 10 0 2301010 2120 40 0 40", "Всього: 1 540 1 200 340"})
        EXPECT_TRUE(before.contains(QString::fromUtf8(expected))) << expected << "\n" << before.toStdString();
    EXPECT_FALSE(before.contains(QStringLiteral("2276")));
    window.close();
}

TEST_F(PlanOfUseWindowCommands, TheExportButtonWritesTheWholePlanNamedAfterTheRowChosenInTheGrid)
{
    addPlanRow({{"KEKV", 2111}, {"SUTVG", 1000.0}});
    addPlanRow({{"KPOL", 104513}, {"KEKV", 2120}, {"SUTVG", 200.0}});
    addPlanRow({{"KEKV", 2110}, {"SK", 11}, {"SUTVR", 1100.0}, {"SUTV1", 1100.0}});  // 100 short
    addPlanRow({{"KPOL", 104514}, {"KEKVB", 2610}, {"KEKV", 2210}, {"SUTVG", 5.0}});
    TfrmR_PlanV window(sources, buffer, today());
    if (!opened(window))
        GTEST_SKIP() << "the platform gives the window no focus";

    // Nothing loaded yet: the message, no question, no dialog.
    clickToolButton(window, "acSavePvdb");
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Потрібно завантажити дані!")});
    EXPECT_TRUE(sink.questions.isEmpty());

    loadKekvb(window, QStringLiteral("2282"));
    QTableView* grid = child<MemGrid>(window, "cxGrid1")->view();
    ASSERT_EQ(grid->model()->rowCount(), 3);
    int row104513 = -1;
    for (int r = 0; r < buffer.rowCount(); ++r)
        if (buffer.value(r, u"KPOL").toLongLong() == 104513)
            row104513 = r;
    ASSERT_GE(row104513, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row104513, 3)).center());

    const QString path = media.file(QStringLiteral("plan.dbf"));
    QString proposed;
    sink.answers = {Answer::Yes};
    onNextModal([&](QWidget* dialog) {
        answerSaveDialog(dialog, QStringLiteral("Зберегти документи в файлі DBF "), proposed, path);
    });
    clickToolButton(window, "acSavePvdb");
    EXPECT_EQ(sink.questions.size(), 1);
    EXPECT_TRUE(sink.questions.value(0).contains(QStringLiteral("не відповідають сумам помісячного плану!")));
    EXPECT_EQ(proposed, QStringLiteral("Pvdb_26_104513.dbf"));
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Файл річного та помісячного плану використання "
                                                           "бюджетних коштів %1 зформовано!")
                                                .arg(QDir::toNativeSeparators(path))});
    EXPECT_EQ(readFile(path), readFile(demo.file(QStringLiteral("fPvdb_26_104513.dbf"))));
    EXPECT_EQ(testsupport::DbfColumn(path, QStringLiteral("KPOL")),
              (QStringList{"104512", "104513", "104512", "104514"}));

    // No to the question: no dialog, nothing more said.
    sink.questions.clear();
    sink.answers = {Answer::No};
    clickToolButton(window, "acSavePvdb");
    EXPECT_EQ(sink.questions.size(), 1);
    EXPECT_TRUE(sink.takeTexts().isEmpty());
    window.close();
}

TEST_F(PlanOfUseWindowCommands, TheChangeExportWritesTheDocumentsMarkedInTheList)
{
    addChangeRow({{"NOM", QStringLiteral("16")}, {"DAT", QDate(2026, 3, 2)}, {"KEKV", 2111}});
    addChangeRow({{"NOM", QStringLiteral("17")}, {"KEKV", 2120}});
    addChangeRow({{"NOM", QStringLiteral("17")}, {"KEKV", 2210}, {"KEKVB", 2610}});
    addChangeRow({{"NOM", QStringLiteral("1'8")}, {"KEKV", 2240}});
    addChangeRow({{"NOM", QStringLiteral("17")}, {"KEKV", 2250}, {"KVK", 0}});  // being deleted
    TfrmR_PlanvZm window(sources, changeBuffer, AskBasisText, today());
    if (!opened(window))
        GTEST_SKIP() << "the platform gives the window no focus";
    EXPECT_EQ(child<QAction>(window, "acSaveZmPv")->statusTip(),
              QStringLiteral("Записати дані змін плану використання бюджетних коштів на змінний магнітний носій в "
                             "форматі Dbf"));

    clickToolButton(window, "acSaveZmPv");
    EXPECT_EQ(sink.takeTexts(),
              QStringList{QStringLiteral("Потрібно завантажити зміни до плану використання бюджетних коштів !")});

    loadKekvb(window, QStringLiteral("2282"));
    const QString path = media.file(QStringLiteral("Zmpv_26.dbf"));
    QString proposed;
    QStringList listed;
    onNextModal([&](QWidget* picker) {
        onNextModal([&](QWidget* dialog) {
            answerSaveDialog(dialog, QStringLiteral("Зберегти документи в файлі DBF "), proposed, path);
        });
        listed = testsupport::rowTexts(window.changeRegister().dxMemNDov, {"NOM"});
        markCertificates(picker, {QStringLiteral("17"), QStringLiteral("1'8")});
    });
    clickToolButton(window, "acSaveZmPv");
    EXPECT_EQ(listed.size(), 3) << listed.join(u' ').toStdString();
    EXPECT_EQ(proposed, QStringLiteral("Zmpv_26.dbf"));
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Файл змін до плану використання бюджетних коштів %1 "
                                                           "зформовано!")
                                                .arg(QDir::toNativeSeparators(path))});
    EXPECT_EQ(testsupport::DbfColumn(path, QStringLiteral("KEKV")), (QStringList{"2120", "2210", "2240"}));
    EXPECT_EQ(readFile(path), readFile(demo.file(QStringLiteral("fZmpv_26.dbf"))));

    // The name proposed, taken in the database folder, is the live change
    // table: refused, and the table stays as it was.
    const QString live = demo.file(changeTable());
    const QByteArray changes = readFile(live);
    bool replaceAsked = false;
    onNextModal([&](QWidget* picker) {
        onNextModal([&](QWidget* dialog) {
            // The dialog asks before it replaces a file; the user says yes.
            onNextModal([&](QWidget* replace) {
                auto* box = qobject_cast<QMessageBox*>(replace);
                ASSERT_NE(box, nullptr);
                replaceAsked = true;
                box->button(QMessageBox::Yes)->click();
            });
            answerSaveDialog(dialog, QStringLiteral("Зберегти документи в файлі DBF "), proposed, live);
        });
        markCertificates(picker, {QStringLiteral("16")});
    });
    clickToolButton(window, "acSaveZmPv");
    EXPECT_TRUE(replaceAsked);
    const QStringList texts = sink.takeTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("не записано"))) << texts[0].toStdString();
    EXPECT_EQ(readFile(live), changes);
    window.close();
}

}  // namespace
