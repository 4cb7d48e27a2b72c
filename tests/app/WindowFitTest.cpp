// Every register, the export, the search and the viewer of exchange files
// opened from their entries on a 1024 x 768 screen: each asks for no more
// than the screen, opens within it, and the last button of its tool bar
// (the way out) lies within the window and the screen, shown. The pick
// lists of commitments show their last column, the balance, without
// scrolling. A window widened to its contents takes their width, within the
// screen.
#include "support/OpenedDemoFolder.h"
#include "support/WidgetSupport.h"

#include "change_reports/ui/TfrmR_iPlanPidstava.h"
#include "changes/ui/TfrmR_KoshtZm.h"
#include "commitments/exchange/ui/DocumentWindows.h"
#include "commitments/ui/CommitmentLists.h"
#include "commitments/ui/CommitmentWindows.h"
#include "core/settings/ProgramValues.h"
#include "core/ui/CommandBar.h"
#include "core/ui/MemGrid.h"
#include "core/ui/ProgressWindows.h"
#include "core/ui/RegisterWindow.h"
#include "core/ui/ScreenFit.h"
#include "core/ui/WindowOwner.h"
#include "distribution/ui/TfrmR_Distrib.h"
#include "distribution/ui/TfrmR_Order.h"
#include "documents/ui/TfrmR_Docum.h"
#include "estimates/ui/TfrmR_Kosht.h"
#include "estimates/ui/TfrmR_KoshtUz.h"
#include "plan_of_use/ui/PlanOfUseWindows.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

// The offscreen platform with one screen of 1024 x 768, before the
// application is made; every window fitted as the program fits them. Each
// test process writes its own description of the screen: the cases run as
// processes side by side, and one rewriting a shared file while another
// reads it stopped the reader with a parse error.
class SmallScreen : public testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const QString config = m_folder.filePath(QStringLiteral("screen-1024x768.json"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}],
                       "windowFrameMargins": false})");
        file.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
        testsupport::app();
        FitWindowsToScreen();
    }

private:
    QTemporaryDir m_folder;
};

const testing::Environment* const smallScreen = testing::AddGlobalTestEnvironment(new SmallScreen);

// The last shown button of the window's tool bar: the register's command
// bar, or the row of buttons of the document windows.
QWidget* lastToolButton(QWidget* window)
{
    if (auto* bar = window->findChild<CommandBar*>(QStringLiteral("toolBar"))) {
        QWidget* last = nullptr;
        for (QAction* action : bar->actions()) {
            QWidget* widget = bar->widgetForAction(action);
            if (widget && action->isVisible() && !action->isSeparator())
                last = widget;
        }
        return last;
    }
    return window->findChild<QToolButton*>(QStringLiteral("tbExit"));
}

struct Entry {
    const char* window;
    std::function<void()> open;
};

class WindowFit : public testing::TestWithParam<Entry> {
protected:
    testsupport::OpenedDemoFolder demo;
};

TEST_P(WindowFit, OpensWithinTheScreenWithItsToolBarInReach)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1024, 768));
    bool opened = false;
    testsupport::onNextModal([&](QWidget* window) {
        opened = true;
        QApplication::processEvents();
        const QSize hint = window->sizeHint();
        const QRect frame = window->frameGeometry();
        std::printf("%s: size hint %dx%d, opened %dx%d at %d,%d\n", GetParam().window, hint.width(), hint.height(),
                    frame.width(), frame.height(), frame.x(), frame.y());
        EXPECT_LE(hint.width(), screen.width());
        EXPECT_LE(hint.height(), screen.height());
        EXPECT_TRUE(screen.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        QWidget* last = lastToolButton(window);
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(last->isVisible());
        const QRect button(last->mapToGlobal(QPoint(0, 0)), last->size());
        EXPECT_TRUE(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).contains(button));
        EXPECT_TRUE(screen.contains(button));
        // Nothing of the bar cuts the button off.
        EXPECT_EQ(last->visibleRegion().boundingRect().size(), last->size());
        window->close();
    });
    GetParam().open();
    EXPECT_TRUE(opened);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowFit,
                         testing::Values(Entry{"TfrmR_Docum",
                                               [] { ShowDocumentRegister(CommitmentWindowsOfRegister()); }},
                                         Entry{"TfrmR_Distrib", [] { ShowDistributionRegister(); }},
                                         Entry{"TfrmR_Order", [] { ShowOrdersRegister(); }},
                                         Entry{"TfrmR_Kosht", [] { ShowEstimateRegister(); }},
                                         Entry{"TfrmR_KoshtUz", [] { ShowRefinedEstimateRegister(); }},
                                         Entry{"TfrmR_KoshtZm", [] { ShowChangeRegister(AskBasisText); }},
                                         Entry{"TfrmR_KoshtZmGl", [] { ShowChangeRegisterGl(AskBasisText); }},
                                         Entry{"TfrmR_PlanV", [] { ShowPlanOfUseRegister(); }},
                                         Entry{"TfrmR_PlanvZm", [] { ShowPlanOfUseChangeRegister(AskBasisText); }},
                                         Entry{"TfrmExpR_Docum", [] { ShowDocumentExport(); }},
                                         Entry{"TfrmFndR_Docum", [] { ShowDocumentSearch(); }},
                                         Entry{"TfrmImR_Docum", [] { ShowExchangeFileViewer(); }}),
                         [](const testing::TestParamInfo<Entry>& info) { return std::string(info.param.window); });

// A window is widened to the width its layout asks for, as far as the
// screen allows, never to the screen itself: a small dialog stays small.
TEST(WidenToContents, AWindowTakesItsContentsWidthWithinTheScreen)
{
    // Contents that ask for a width of their own.
    class Contents : public QWidget {
    public:
        explicit Contents(int width) : m_width(width) {}
        QSize sizeHint() const override { return {m_width, 20}; }

    private:
        int m_width;
    };
    for (const int wanted : {300, 5000}) {
        QDialog dialog;
        auto* layout = new QHBoxLayout(&dialog);
        layout->addWidget(new Contents(wanted));
        dialog.resize(100, 60);
        const int asked = dialog.sizeHint().width();
        const int room = ScreenRoom(&dialog).width();
        ASSERT_EQ(room, 1024 - kTypicalFrame.left() - kTypicalFrame.right());
        WidenToContents(&dialog);
        EXPECT_EQ(dialog.width(), std::min(asked, room)) << wanted;
    }
}

// A register with nothing of its own: the frame every register shares.
class Register : public RegisterWindow {
public:
    explicit Register(QWidget* opener) : RegisterWindow(opener) {}
};

// A register opens centred over the window it was opened from, wherever
// that stands, its frame kept within the screen: the place is the
// program's own, asked of the desktop before the window is shown. Offscreen
// no window has a frame, so the register is placed and sized with the
// typical frame (kTypicalFrame) around it: its window stands 4 px left of
// and 15 px above a frameless one's place.
TEST(RegisterPlace, ARegisterOpensCentredOverItsOwnerWithinTheScreen)
{
    struct Case {
        QRect owner;
        QSize size;
        QRect opened;  // the register's window as it opens
    };
    const Case cases[] = {
        {{100, 80, 600, 400}, {300, 200}, {246, 165, 300, 200}},   // over the owner's middle
        {{0, 0, 200, 150}, {500, 300}, {0, 0, 500, 300}},          // held at the screen's top left
        {{800, 600, 224, 168}, {500, 300}, {516, 438, 500, 300}},  // held at its bottom right
        {{100, 80, 600, 400}, {1024, 768}, {0, 0, 1016, 738}},     // the screen less a frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.owner.x() << "," << c.owner.y() << " " << c.size.width());
        QWidget owner;
        owner.setGeometry(c.owner);
        owner.show();
        ASSERT_TRUE(testsupport::waitExposed(&owner));
        Register window(&owner);
        window.resize(c.size);
        bool shown = false;
        testsupport::onNextModal([&](QWidget* opened) {
            shown = true;
            EXPECT_EQ(opened->frameGeometry(), c.opened);
            opened->close();
        });
        window.exec();
        EXPECT_TRUE(shown);
    }
}

// The window a new window belongs to: the one that opens it while that is
// shown, else the one the user works in while that is a shown window or
// dialog, else the main window. A window that counts as active after it
// closed (a question box whose activation the desktop has not handed back
// yet), a hidden window and a progress (tool) window own nothing.
TEST(RegisterPlace, AWindowBelongsToAShownWindowNeverToAHiddenOrClosedOne)
{
    QMainWindow main;
    main.setGeometry(40, 30, 240, 160);
    main.show();
    ASSERT_TRUE(testsupport::waitExposed(&main));
    QWidget shownRegister(nullptr, Qt::Window);
    shownRegister.show();
    QWidget closedRegister(nullptr, Qt::Window);
    closedRegister.show();
    closedRegister.close();
    QMessageBox question(QMessageBox::Question, QString(), QStringLiteral("Продовжити?"),
                         QMessageBox::Yes | QMessageBox::No, &main);
    question.show();
    question.close();
    QDialog dialog(&main);
    dialog.show();
    QWidget progress(&main, Qt::Tool);
    progress.show();
    ASSERT_TRUE(testsupport::waitExposed(&dialog));

    const struct Case {
        const char* what;
        QWidget* opener;
        QWidget* active;  // what counts as the active window
        QWidget* owner;
    } cases[] = {
        {"a shown opener", &shownRegister, &main, &shownRegister},
        {"a closed opener", &closedRegister, &main, &main},
        {"a closed question box counting as active", nullptr, &question, &main},
        {"a closed question box as the opener", &question, &question, &main},
        {"the progress window counting as active", nullptr, &progress, &main},
        {"a shown dialog counting as active", nullptr, &dialog, &dialog},
        {"nothing active", nullptr, nullptr, &main},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::setActiveWindow(c.active);
        EXPECT_EQ(OwnerWindow(c.opener), c.owner);
    }
    QApplication::setActiveWindow(&main);
}

// The main window's commands open their registers over the window that
// counts as active the moment the command runs. After a load under the
// progress window none does for a while, and after a question the closed
// box may still do: the register belongs to the main window all the same,
// away from the screen's middle as that stands, and opens centred over it.
TEST(RegisterPlace, ARegisterOfTheMainWindowOpensOverItWhateverCountsAsActive)
{
    class SmallRegister : public Register {
    public:
        explicit SmallRegister(QWidget* opener) : Register(opener) { resize(200, 120); }
    };
    QMainWindow main;
    main.setGeometry(40, 30, 240, 160);
    main.show();
    ASSERT_TRUE(testsupport::waitExposed(&main));
    ProgressWindows progressWindows;
    const struct Case {
        const char* what;
        std::function<void()> before;
    } cases[] = {
        {"nothing before", [] {}},
        {"a load under the progress window",
         [&] {
             setProgressSink(&progressWindows);
             ProgressShow(QStringLiteral("Завантаження даних ..."));
             ProgressHide();
             setProgressSink(nullptr);
         }},
        {"a question",
         [&] {
             QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("Продовжити?"),
                             QMessageBox::Yes | QMessageBox::No, &main);
             testsupport::onNextModal([](QWidget* opened) { static_cast<QDialog*>(opened)->accept(); });
             box.exec();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main.activateWindow();
        ASSERT_TRUE(testsupport::waitActive(&main));
        c.before();
        const QWidget* owner = nullptr;
        QRect frame;
        testsupport::onNextModal([&](QWidget* opened) {
            owner = opened->parentWidget();
            frame = opened->frameGeometry();
            opened->close();
        });
        SmallRegister* instance = nullptr;
        ShowRegisterWindow(instance, QApplication::activeWindow());
        EXPECT_EQ(owner, &main);
        // Its frame, the typical one around it, centred on the main
        // window's middle (159, 109).
        EXPECT_EQ(frame, QRect(56, 35, 200, 120));
    }
}

// The financial commitments of an account as the payment order dialog
// gives them: creditors' IBANs and sums of millions.
void fillFinBalances(MemTable& rows)
{
    const auto money = [](const char* name) {
        return MemField{QString::fromLatin1(name), MemFieldType::Number, 15, 2};
    };
    rows.setFields(MemFields{{QStringLiteral("DateDoc"), MemFieldType::Date, 8, 0},
                             {QStringLiteral("Ndoc"), MemFieldType::Text, 16, 0},
                             {QStringLiteral("DateDocr"), MemFieldType::Date, 8, 0},
                             {QStringLiteral("NdocF"), MemFieldType::Text, 16, 0},
                             {QStringLiteral("Kekv"), MemFieldType::Integer, 4, 0},
                             {QStringLiteral("Edrpoukr_"), MemFieldType::Text, 14, 0},
                             {QStringLiteral("Nlsk"), MemFieldType::Text, 34, 0},
                             money("SOf_"),
                             money("Sf_"),
                             money("Zs")});
    rows.appendRow({QDate(2024, 2, 28), "12/2024-ЮЗ", QDate(2024, 3, 4), "12/2024-ФЗ-1", 2240, "32048710",
                    "UA213052990000026001234567890", 125000.0, 12480350.75, 11935210.40});
    rows.appendRow({QDate(2024, 2, 20), "13/2024-ЮЗ", QDate(2024, 3, 6), "13/2024-ФЗ-2", 2282, "2345678901",
                    "UA523052990000026007233566001", 0.0, 3500000.0, 3500000.0});
}

void fillLegalBalances(MemTable& rows)
{
    const auto money = [](const char* name) {
        return MemField{QString::fromLatin1(name), MemFieldType::Number, 15, 2};
    };
    rows.setFields(MemFields{{QStringLiteral("Datedocr"), MemFieldType::Date, 8, 0},
                             {QStringLiteral("Ndoc"), MemFieldType::Text, 16, 0},
                             {QStringLiteral("Kekv"), MemFieldType::Integer, 4, 0},
                             money("SOr"),
                             money("Zso"),
                             money("Sr"),
                             money("Zs")});
    rows.appendRow({QDate(2024, 2, 28), "12/2024-ЮЗ", 2240, 125000.0, 125000.0, 12480350.75, 11935210.40});
}

struct PickList {
    const char* window;
    void (*fill)(MemTable&);
    QString (*select)(const QString&, MemTable&);
};

class PickListFit : public testing::TestWithParam<PickList> {};

TEST_P(PickListFit, ShowsItsBalanceWithoutScrollingWithinTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    MemTable rows;
    GetParam().fill(rows);
    bool opened = false;
    testsupport::onNextModal([&](QWidget* window) {
        opened = true;
        QApplication::processEvents();
        EXPECT_TRUE(screen.contains(window->frameGeometry()));
        QTableView* view = window->findChild<MemGrid*>()->view();
        const int last = view->model()->columnCount() - 1;
        EXPECT_EQ(view->columnViewportPosition(0), 0);
        EXPECT_LE(view->columnViewportPosition(last) + view->columnWidth(last), view->viewport()->width())
            << "the window is " << window->width() << " wide";
        // Every cell shows whole: no account or sum is cut to "…".
        for (int c = 0; c <= last; ++c) {
            const QModelIndex cell = view->model()->index(0, c);
            QStyleOptionViewItem option;
            option.initFrom(view);
            EXPECT_LE(view->itemDelegate()->sizeHint(option, cell).width(), view->columnWidth(c))
                << cell.data().toString().toStdString();
        }
        window->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
    });
    GetParam().select(QStringLiteral("UA213052990000035421001002003"), rows);
    EXPECT_TRUE(opened);
}

INSTANTIATE_TEST_SUITE_P(Lists, PickListFit,
                         testing::Values(PickList{"TfrmFinzb", fillFinBalances, SelectFinCommitment},
                                         PickList{"TfrmDoc", fillLegalBalances, SelectLegalCommitment}),
                         [](const testing::TestParamInfo<PickList>& info) { return std::string(info.param.window); });

}  // namespace
