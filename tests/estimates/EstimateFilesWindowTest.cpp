// The checks and exchange files of the estimates register started from its
// window offscreen, over the demo database with this year's estimate and
// schedule: each command reaches its logic with the register's kind and
// rows, and its protocols and dialogs.
#include "estimates/ui/TfrmR_Kosht.h"

#include "PrintTestSupport.h"

#include "budget/YearTables.h"
#include "core/settings/ProgramValues.h"
#include "core/ui/MemGrid.h"
#include "core/writer/ProgramValuesWriter.h"
#include "demodb/DemoDatabase.h"
#include "support/Today.h"
#include "support/OpenedDemoFolder.h"
#include "support/TestSupport.h"
#include "support/WidgetSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using testsupport::child;

using testsupport::onNextModal;

// Types a file's path into a file dialog and confirms it.
void choose(QFileDialog* dialog, const QString& path)
{
    auto* name = child<QLineEdit>(*dialog, "fileNameEdit");
    name->setText(path);
    QMetaObject::invokeMethod(dialog, "accept");
}

namespace {

class EstimateFilesWindowTest : public ::testing::Test {
protected:
    EstimateFilesWindowTest()
    {
        writeDemoEstimates(demo.path(), today.before());
        // The register works on the day the demo's year tables were written
        // for: the clock may turn to another year during the test.
        window.estimates().setToday(today.before());
        window.show();
        window.activateWindow();
        EXPECT_TRUE(testsupport::waitActive(&window));
    }

    void run(const char* action) { child<QAction>(window, action)->trigger(); }
    // The captions of the documents previewed so far.
    QStringList previewed()
    {
        QStringList captions;
        for (const ReportDocument& d : presenter.documents)
            captions << d.pageTexts(0).join(u' ');
        presenter.documents.clear();
        return captions;
    }

    // Read before the demo is written.
    const testsupport::Today today;
    QApplication& application = testsupport::app();
    testsupport::OpenedDemoFolder demo;
    testsupport::RecordingSink messages;
    printtest::CapturingPresenter presenter;
    TfrmR_Kosht window;
};

TEST_F(EstimateFilesWindowTest, TheChecksPrintTheirProtocolsForTheChosenKind)
{
    run("acCheckRv");
    EXPECT_EQ(messages.takeTexts(), QStringList{"Потрібно завантажити дані!"}) << "nothing loaded yet";
    run("acExec");

    run("acCheckZf");
    QStringList shown = previewed();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("( загальний фонд )"))) << shown[0].toStdString();

    // The demo state budget has no special-fund schedule.
    run("acCheckSf");
    shown = previewed();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("( спеціальний фонд )"))) << shown[0].toStdString();
    EXPECT_EQ(messages.takeTexts(), QStringList{"Перевірка кошторису на відповідність розпису витрат не можлива через "
                                                "відсутність файла розпису витрат СФ!"});

    run("acCheckRv");
    shown = previewed();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Протокол відхилень кошторису від розпису")))
        << shown[0].toStdString();
    EXPECT_TRUE(messages.takeTexts().isEmpty());
}

TEST_F(EstimateFilesWindowTest, TheEstimateLeavesAndComesBackThroughTheDialogs)
{
    WritableProgram().Vrosp = QStringLiteral("звед.");
    run("acExec");
    const QString suffix = YearSuffix(today.before());
    const QString name = QStringLiteral("Zvdb_%1.dbf").arg(suffix);
    testsupport::TempFolder media;

    // The demo plan lacks the plan of one code: the user writes all the same.
    messages.answers = {Answer::Yes};
    QString title;
    QString proposed;
    onNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        proposed = dialog->selectedFiles().value(0);
        choose(dialog, media.file(name));
    });
    run("acSaveZvdb");
    EXPECT_EQ(title, QStringLiteral("Запис кошторису на змінний магнітний носій "));
    // The file is proposed under the year it is written in.
    const QString proposedName = QFileInfo(proposed).fileName();
    EXPECT_EQ(proposedName, today.expected(proposedName, [](const QDate& day) {
        return QStringLiteral("Zvdb_%1.dbf").arg(YearSuffix(day));
    })) << proposed.toStdString();
    EXPECT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(messages.takeTexts(),
              QStringList{QStringLiteral("Файл річного кошторису та помісячного плану %1 зформовано!")
                              .arg(QDir::toNativeSeparators(media.file(name)))});

    // The file back in: the open dialog starts in the folder used last.
    QString folder;
    onNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        choose(dialog, media.file(name));
    });
    run("acAddllAll");
    EXPECT_EQ(title, QStringLiteral("Файл кошторису та плану асигнувань в форматі Dbf"));
    EXPECT_EQ(folder, QDir(media.path()).absolutePath());
    EXPECT_EQ(messages.takeTexts(), QStringList{"Дані з магнітного носія дописано в БД кошторису !"});
    EXPECT_EQ(child<MemGrid>(window, "gridZ")->model()->rowCount(), 6) << "every row matched and the tab reloaded";
    EXPECT_TRUE(QFile::exists(demo.file(QStringLiteral("Zvdb_%1.bak").arg(suffix))));
}

TEST_F(EstimateFilesWindowTest, TheIndividualFileOfTheManagerChosenInItsPicker)
{
    run("acExec");
    QString caption;
    onNextModal([&](QWidget* w) {
        caption = w->windowTitle();
        QTableView* view = child<MemGrid>(*w, "cxGrid1")->view();
        for (int row = 0; row < view->model()->rowCount(); ++row)
            if (view->model()->index(row, 0).data().toString() == QStringLiteral("104513"))
                view->setCurrentIndex(view->model()->index(row, 0));
        child<QPushButton>(*w, "btnOk")->click();
    });
    run("acPartAll");
    EXPECT_EQ(caption, QStringLiteral("Вибір розпорядника коштів "));
    // The file is named by the year it is made in.
    const auto tempOf = [this](const QDate& day) {
        return demo.file(QStringLiteral("TEMP/Zvdb_%1_104513.dbf").arg(YearSuffix(day)));
    };
    const auto shownFor = [](const QString& temp) {
        return QStringList{
            QStringLiteral("Індивідуальний кошторис %1 зформовано!").arg(QDir::toNativeSeparators(temp))};
    };
    const QStringList shown = messages.takeTexts();
    const QString temp = tempOf(today.matching([&](const QDate& day) { return shown == shownFor(tempOf(day)); }));
    EXPECT_EQ(shown, shownFor(temp));
    EXPECT_TRUE(QFile::exists(temp));
}

}  // namespace
