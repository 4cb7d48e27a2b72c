#include "support/ChildProcess.h"
#include "support/DemoFolder.h"
#include "support/MessagesOverProgress.h"
#include "support/WidgetSupport.h"

#include "app/CommandGuard.h"
#include "app/MainDispatch.h"
#include "app/TfrmMainForm.h"
#include "core/settings/IniFile.h"
#include "core/messages/Progress.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "demodb/DemoDatabase.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using testsupport::app;
using testsupport::child;
using testsupport::DemoFolder;
using testsupport::RecordingSink;

namespace {

QString iniValue(const QString& folder, const QString& section, const QString& key)
{
    IniFile ini(QDir(folder).filePath(QStringLiteral("DA2Zur.INI")));
    EXPECT_TRUE(ini.load());
    return ini.readString(section, key, QStringLiteral("(none)"));
}

}  // namespace

TEST(TfrmMainForm, StartsOnItsFolderAndWritesTheBudgetOnClosing)
{
    app();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    DemoFolder demo;
    QFile::remove(demo.file(QStringLiteral("DA2Zur.INI")));
    RecordingSink sink;
    {
        TfrmMainForm window(demo.path());
        window.show();
        EXPECT_TRUE(sink.shown.empty());
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Облік Велмарі"));
        // A fixed frame that offers no maximising.
        EXPECT_EQ(window.minimumSize(), window.maximumSize());
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::CustomizeWindowHint));
        EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_EQ(child<QLineEdit>(window, "edDir")->text(), QDir::toNativeSeparators(demo.path()));
        auto* budget = child<QLineEdit>(window, "cxBudget");
        EXPECT_EQ(budget->text(), QStringLiteral("9900000000-230-Державний бюджет"));
        EXPECT_EQ(budget->toolTip(), QStringLiteral("Державний бюджет"));
        const QList<QLabel*> panels = child<QStatusBar>(window, "sb")->findChildren<QLabel*>();
        ASSERT_EQ(panels.size(), 2);
        EXPECT_EQ(panels[0]->text(), QStringLiteral("Державний бюджет"));
        EXPECT_EQ(panels[1]->text(), QStringLiteral("v.1.2.3 build Облік Велмарі"));
        EXPECT_TRUE(window.close());
    }
    EXPECT_EQ(iniValue(demo.path(), QStringLiteral("DBConnection"), QStringLiteral("BUDG")),
              QStringLiteral("9900000000-230-ДБ-Державний бюджет"));
    EXPECT_EQ(iniValue(demo.path(), QStringLiteral("DBConnection"), QStringLiteral("SumK")), QStringLiteral("грн."));
    EXPECT_NE(iniValue(demo.path(), TfrmMainForm::placementSection(), QStringLiteral("Left")),
              QStringLiteral("(none)"));
    EXPECT_FALSE(dm().ADOConnection1.isOpen());
    EXPECT_FALSE(dm().ADOConnection2.isOpen());
}

TEST(TfrmMainForm, EveryCommandIsThereAndOpensOnlyWhatIsBuilt)
{
    app();
    DemoFolder demo;
    RecordingSink sink;
    TfrmMainForm window(demo.path());
    window.show();

    const char* column[] = {"Кошториси",
                            "Розпорядження (МБ)",
                            "Розподіл",
                            "Платіжні документи",
                            "Довідники",
                            "Пошук документів",
                            "Експорт документів",
                            "Документи на МД",
                            "Сервіс",
                            "Вихід"};
    const QList<QPushButton*> buttons = child<QWidget>(window, "buttonColumn")->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), int(std::size(column)));
    for (int i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->text(), QString::fromUtf8(column[i]));

    auto captions = [](QMenu* menu) {
        QStringList list;
        for (QAction* a : menu->actions())
            list << a->text();
        return list;
    };
    EXPECT_EQ(captions(window.estimatesMenu()),
              QStringList({"Кошторис та помісячний план", "Зміни кошторису та поміс. плану за довідками Мінфіну",
                           "Зміни кошторису та поміс. плану за довідками ГРК", "Уточнений кошторис",
                           "План використання бюджетних коштів ", "Зміни плану використання бюджетних коштів ",
                           "Налаштування параметрів", "Сервіс (стиснення бази кошторисів та поміс.планів) ",
                           "Сервіс (збереж. бази кошторисів та поміс.планів в архів)", "Призначення програми"}));
    EXPECT_EQ(captions(window.serviceMenu()),
              QStringList({"Стиснути базу документів", "Стиснути базу довідників", "Зберегти базу документів в архів",
                           "Очистити базу даних документів"}));
    EXPECT_EQ(captions(window.dictionariesMenu()),
              QStringList({"Бюджети", "Програми (ДБ)", "Функції", "Рахунки (розподіл-дебет)",
                           "Рахунки (розподіл-кредит)", "Рахунки (видатки)", "Мережа", "Економічна класифікація",
                           "Банки", "Призначення плажежу", "Отримувачі коштів", "Фонди", "Відомства (МБ)",
                           "Програми (МБ)", "Поновлення довідників"}));

    // A command is enabled exactly when its window exists.
    for (int c = int(MainCommand::OrdersRegister); c < int(MainCommand::PickBudget); ++c) {
        QAction* action = window.commandAction(MainCommand(c));
        ASSERT_NE(action, nullptr) << c;
        EXPECT_EQ(action->isEnabled(), mainEntry(MainCommand(c)) != nullptr) << action->text().toStdString();
    }
    EXPECT_EQ(buttons[2]->isEnabled(), window.commandAction(MainCommand::DistributionRegister)->isEnabled());
    EXPECT_TRUE(buttons[9]->isEnabled());
    EXPECT_TRUE(sink.shown.empty());
}

TEST(TfrmMainForm, DictionariesMenuFollowsTheNetworkLevel)
{
    app();
    DemoFolder demo;
    RecordingSink sink;
    TfrmMainForm window(demo.path());
    window.show();
    QAction* source = window.commandAction(MainCommand::SourceAccounts);
    QAction* recipient = window.commandAction(MainCommand::RecipientAccounts);
    WritableProgram().cxRiv = QStringLiteral("1");
    Q_EMIT window.dictionariesMenu()->aboutToShow();
    EXPECT_EQ(source->text(), QStringLiteral("Рахунки відкритих асигн."));
    EXPECT_FALSE(recipient->isVisible());
    WritableProgram().cxRiv = QStringLiteral("3");
    Q_EMIT window.dictionariesMenu()->aboutToShow();
    EXPECT_EQ(source->text(), QStringLiteral("Рахунки (розподіл-дебет)"));
    EXPECT_TRUE(recipient->isVisible());
}

TEST(TfrmMainForm, FolderChangesWhenTypingIsFinished)
{
    app();
    DemoFolder demo;
    testsupport::TempFolder second;
    writeDemoDatabase(second.path());
    RecordingSink sink;
    TfrmMainForm window(demo.path());
    window.show();
    QApplication::setActiveWindow(&window);
    auto* edDir = child<QLineEdit>(window, "edDir");
    edDir->setFocus();
    edDir->selectAll();

    // Every keystroke leaves the program where it was.
    QTest::keyClicks(edDir, QDir::toNativeSeparators(second.path()));
    EXPECT_EQ(Program().DbDir, demo.path() + QLatin1Char('/'));
    QTest::keyClick(edDir, Qt::Key_Return);
    EXPECT_EQ(Program().DbDir, second.path() + QLatin1Char('/'));
    EXPECT_EQ(QDir(dm().ADOConnection2.folder()), QDir(second.path()));
    EXPECT_TRUE(sink.shown.empty());

    // A folder that cannot be opened: told, and the field names the folder
    // the program stays on.
    edDir->selectAll();
    QTest::keyClicks(edDir, second.file(QStringLiteral("nothing")));
    QTest::keyClick(edDir, Qt::Key_Return);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(edDir->text(), QDir::toNativeSeparators(second.path()));
    EXPECT_EQ(Program().DbDir, second.path() + QLatin1Char('/'));
    EXPECT_EQ(QDir(dm().ADOConnection2.folder()), QDir(second.path()));
}

// A second copy started on the folder another copy holds: the progress
// window of the start is down before the refusal's box, and the folder
// field names no folder, as before any folder was opened.
TEST(TfrmMainForm, ASecondCopyIsRefusedWithNothingOverTheBoxAndNoFolderShown)
{
    app();
    DemoFolder demo;
    QProcess first;
    first.start(testsupport::binDir() + QStringLiteral("/app_folder_child"), {demo.path()});
    ASSERT_TRUE(testsupport::Started(first));
    ASSERT_TRUE(testsupport::Says(first, QStringLiteral("opened")));

    testsupport::RecordingProgress progress;
    testsupport::MessagesOverProgress sink(progress);
    {
        TfrmMainForm window(demo.path());
        window.show();
        EXPECT_EQ(progress.lines, QStringList{QStringLiteral("Завантаження модулів програми ...")});
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("відкрито в іншій копії програми")))
            << sink.shown[0].text.toStdString();
        EXPECT_EQ(sink.progressUp, std::vector<bool>{false});
        EXPECT_FALSE(window.databaseFolderState().isOpen());
        EXPECT_EQ(child<QLineEdit>(window, "edDir")->text(), QString());
        EXPECT_EQ(child<QLineEdit>(window, "cxBudget")->text(), QString());

        // Leaving the empty field for a command, by its menu, its button or
        // the settings: nothing runs, and the user is told why, the folder
        // held by the other copy named; the field still names none.
        sink.shown.clear();
        auto* edDir = child<QLineEdit>(window, "edDir");
        const struct {
            const char* what;
            std::function<void()> run;
            QString command;
        } commands[] = {
            {"menu", [&] { window.commandAction(MainCommand::PaymentDocuments)->trigger(); },
             window.commandAction(MainCommand::PaymentDocuments)->text()},
            {"button", [&] { QTest::mouseClick(child<QPushButton>(window, "cxButton9"), Qt::LeftButton); },
             window.commandAction(MainCommand::OrdersRegister)->text()},
            {"settings", [&] { QTest::mouseClick(child<QPushButton>(window, "btNastr"), Qt::LeftButton); },
             QStringLiteral("Налаштування")},
        };
        for (const auto& c : commands) {
            SCOPED_TRACE(c.what);
            emit edDir->editingFinished();
            c.run();
            ASSERT_EQ(sink.shown.size(), 1u);
            const QString& told = sink.shown[0].text;
            EXPECT_TRUE(told.startsWith(QStringLiteral("Команду «%1» не виконано: базу даних не відкрито.")
                                            .arg(QString(c.command).remove(QLatin1Char('&')))))
                << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("відкрито в іншій копії програми"))) << told.toStdString();
            EXPECT_FALSE(told.contains(QStringLiteral("Не вказано каталог"))) << told.toStdString();
            EXPECT_EQ(edDir->text(), QString());
            sink.shown.clear();
        }
        EXPECT_TRUE(window.close());
    }
    first.closeWriteChannel();
    EXPECT_TRUE(testsupport::Ended(first));
}

// The "?" button without a help file installed says so, naming the folder
// it looked in.
TEST(TfrmMainForm, HelpWithoutItsFileSaysSo)
{
    app();
    DemoFolder demo;
    RecordingSink sink;
    TfrmMainForm window(demo.path());
    window.show();
    ASSERT_FALSE(QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/help.chm")));
    QTest::mouseClick(child<QWidget>(window, "dxfPictureButton1"), Qt::LeftButton);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Information);
    EXPECT_EQ(sink.shown[0].text,
              QStringLiteral("Файл допомоги help.chm не встановлено: його немає в каталозі програми\n%1")
                  .arg(QDir::toNativeSeparators(QCoreApplication::applicationDirPath())));
}

TEST(CommandGuard, AnEscapedExceptionBecomesAMessage)
{
    RecordingSink sink;
    RunCommand([] { throw std::runtime_error("В налаштуванні не задано код УОР !"); });
    RunCommand([] { throw 42; });
    // Memory that ran out names the command, not the library's exception,
    // and takes down the progress window of the work it stopped.
    RunCommand([] { throw std::bad_alloc(); }, QStringLiteral("Кошторис"));
    RunCommand([] {
        ProgressShow(QStringLiteral("Формування уточненого кошторису ..."));
        throw std::bad_alloc();
    });
    ASSERT_EQ(sink.shown.size(), 4u);
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("В налаштуванні не задано код УОР !"));
    EXPECT_EQ(sink.shown[1].text, QStringLiteral("Невідома помилка: команду не виконано."));
    EXPECT_EQ(sink.shown[2].text, QStringLiteral("Недостатньо пам'яті: дію «Кошторис» не виконано."));
    EXPECT_EQ(sink.shown[3].text,
              QStringLiteral("Недостатньо пам'яті: дію «Формування уточненого кошторису» не виконано."));
    EXPECT_TRUE(ProgressAction().isEmpty());
}
