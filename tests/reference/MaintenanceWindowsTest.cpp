// The maintenance entries of the dictionaries menu, driven offscreen: the
// fund codes edited in the grid, the banks, the help window, the reloads.
#include "ReferenceFixture.h"
#include "WindowDriver.h"

#include "core/tables/StoredText.h"
#include "core/ui/ButtonEdit.h"
#include "core/ui/MemGrid.h"
#include "datamodule/Tdm.h"
#include "reference/ui/Dictionaries.h"
#include "reference/ui/MaintenanceEntries.h"
#include "reference/ui/TfrmDictionary.h"
#include "reference/ui/TfrmNdiHlp.h"
#include "support/WidgetSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>

using reftest::ReferenceFolder;
using testsupport::RecordingSink;

namespace {

QAction* toolbarAction(TfrmDictionary* window, const QString& caption)
{
    for (QAction* a : window->toolBar()->actions()) {
        if (a->text() == caption)
            return a;
    }
    ADD_FAILURE() << "no toolbar button " << caption.toStdString();
    return nullptr;
}

// Types a value into a cell and confirms it with Enter.
void typeIntoCell(QTableView* view, int row, int column, const QString& text)
{
    const QModelIndex index = view->model()->index(row, column);
    view->setCurrentIndex(index);
    QTest::keyClick(view, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(index));
    ASSERT_NE(editor, nullptr);
    editor->clear();
    // Key by key, each with its text: QTest::keyClicks knows only Latin-1.
    // Events in between, as between a person's keystrokes: a refused one is
    // told before the next.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCoreApplication::processEvents();
    }
    QTest::keyClick(editor, Qt::Key_Return);
}

// Pastes a text into a cell's editor, as Ctrl+V does; the editor stays open.
QLineEdit* pasteIntoCell(QTableView* view, int row, int column, const QString& text)
{
    const QModelIndex index = view->model()->index(row, column);
    view->setCurrentIndex(index);
    QTest::keyClick(view, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(index));
    if (!editor)
        return nullptr;
    editor->selectAll();
    QApplication::clipboard()->setText(text);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    return editor;
}

}  // namespace

TEST(FundCodesWindow, AddAndDeleteInTheGridShowTheDeletionIcon)
{
    reftest::app();
    ReferenceFolder folder;
    RecordingSink sink;
    dm().ADOConnection1.execute(QStringLiteral("DELETE FROM \"Rsk.dbf\" WHERE Sk = 3"));

    reftest::onNextModal([&](QWidget* w) {
        auto* window = qobject_cast<TfrmDictionary*>(w);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->objectName(), QStringLiteral("TfrmRSK"));
        EXPECT_TRUE(window->toolBar()->isVisible());
        // The toolbar's hints name the keys of the two commands.
        EXPECT_EQ(toolbarAction(window, QStringLiteral("Додати"))->toolTip(), QStringLiteral("Додати запис (Ins)"));
        EXPECT_EQ(toolbarAction(window, QStringLiteral("Вилучити"))->toolTip(),
                  QStringLiteral("Вилучити запис (Ctrl+Del)"));
        MemTable& funds = window->rows();
        EXPECT_EQ(funds.find({QStringLiteral("Sk")}, {3}), -1);  // reloaded by the entry
        QTableView* view = window->grid()->view();

        // Ins appends a row in state 50 and puts the focus on its code.
        QTest::keyClick(view, Qt::Key_Insert);
        const int row = funds.rowCount() - 1;
        EXPECT_EQ(funds.currentRow(), row);
        EXPECT_EQ(view->currentIndex().column(), 1);
        typeIntoCell(view, row, 1, QStringLiteral("3"));
        EXPECT_EQ(view->currentIndex().column(), 2);  // Enter moved on to the name
        typeIntoCell(view, row, 2, QStringLiteral("Fond 3"));
        EXPECT_EQ(funds.value(row, QStringLiteral("Tag")).toInt(), 50);

        // OK stores it and keeps the window.
        window->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(funds.value(row, QStringLiteral("Tag")).toInt(), 0);
        const auto stored = folder.rows(QStringLiteral("Rsk.dbf"), QStringLiteral("WHERE Sk = 3"));
        EXPECT_EQ(stored.size(), 1);
        EXPECT_EQ(stored.value(0).value(QStringLiteral("NSK")).toString(), QStringLiteral("Fond 3"));
        EXPECT_EQ(stored.value(0).value(QStringLiteral("TAG")).toInt(), 0);

        // Ctrl+Del, answered Yes: the row is marked and shows the icon.
        sink.answers = {Answer::Yes};
        view->setCurrentIndex(view->model()->index(row, 1));
        QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(sink.questions.size(), 1);
        EXPECT_EQ(funds.value(row, QStringLiteral("Tag")).toInt(), 3);
        const QVariant icon = view->model()->index(row, 0).data(Qt::DecorationRole);
        EXPECT_FALSE(icon.value<QIcon>().isNull());
        EXPECT_TRUE(view->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
        window->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
    ShowFundDictionary();

    const auto records = reftest::fileRecords(folder.ndi(QStringLiteral("Rsk.dbf")));
    ASSERT_FALSE(records.isEmpty());
    EXPECT_EQ(records.last().values.value(QStringLiteral("SK")).toInt(), 3);
    EXPECT_TRUE(records.last().deleted);
    EXPECT_EQ(records.last().values.value(QStringLiteral("TAG")).toInt(), 3);
    EXPECT_EQ(sink.shown.size(), 1u);  // "Фонд внесено в довідник !"
}

TEST(FundCodesWindow, CellChangesAreWrittenAndADoubleClickCloses)
{
    reftest::app();
    ReferenceFolder folder;
    RecordingSink sink;
    reftest::onNextModal([&](QWidget* w) {
        auto* window = qobject_cast<TfrmDictionary*>(w);
        ASSERT_NE(window, nullptr);
        QTableView* view = window->grid()->view();
        const int row = window->rows().find({QStringLiteral("Sk")}, {7});
        view->setCurrentIndex(view->model()->index(row, 2));
        typeIntoCell(view, row, 2, QStringLiteral("Special"));
        // An empty name is refused with its message.
        typeIntoCell(view, row, 2, QString());
        EXPECT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(window->rows().value(row, QStringLiteral("Nsk")).toString(), QStringLiteral("Special"));
        Q_EMIT view->doubleClicked(view->model()->index(row, 1));
    });
    ShowFundDictionary();
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("Не вказано назву фонду!"));
    EXPECT_EQ(
        folder.rows(QStringLiteral("Rsk.dbf"), QStringLiteral("WHERE Sk = 7")).value(0).value(QStringLiteral("NSK")),
        QStringLiteral("Special"));
}

// A new row is confirmed the same way whether "OK" is pressed or the grid
// double-clicked: one without its name is refused with the message and the
// window stays, one typed whole is stored and the window stays for the next.
TEST(FundCodesWindow, ANewRowIsCheckedAndStoredByOkAndByADoubleClickAlike)
{
    reftest::app();
    struct Road {
        const char* how;
        std::function<void(TfrmDictionary& window, int row)> confirm;
    };
    const Road roads[] = {
        {"OK", [](TfrmDictionary& window, int) { window.findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click(); }},
        {"a double click",
         [](TfrmDictionary& window, int row) {
             QTableView* view = window.grid()->view();
             // As the system delivers one: a click, then the second press.
             const QPoint cell = view->visualRect(view->model()->index(row, 1)).center();
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
             QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.how);
        ReferenceFolder folder;
        RecordingSink sink;
        dm().ADOConnection1.execute(QStringLiteral("DELETE FROM \"Rsk.dbf\" WHERE Sk = 3"));
        bool stayed = false;
        reftest::onNextModal([&](QWidget* w) {
            auto* window = qobject_cast<TfrmDictionary*>(w);
            ASSERT_NE(window, nullptr);
            QTableView* view = window->grid()->view();
            MemTable& funds = window->rows();

            QTest::keyClick(view, Qt::Key_Insert);
            const int row = funds.rowCount() - 1;
            typeIntoCell(view, row, 1, QStringLiteral("3"));
            road.confirm(*window, row);
            QCoreApplication::processEvents();
            EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Не вказано назву фонду!")});
            ASSERT_TRUE(window->isVisible());
            EXPECT_EQ(funds.value(row, QStringLiteral("Tag")).toInt(), 50);
            EXPECT_TRUE(folder.rows(QStringLiteral("Rsk.dbf"), QStringLiteral("WHERE Sk = 3")).isEmpty());

            typeIntoCell(view, row, 2, QStringLiteral("Fond 3"));
            road.confirm(*window, row);
            QCoreApplication::processEvents();
            ASSERT_TRUE(window->isVisible());
            EXPECT_EQ(funds.value(row, QStringLiteral("Tag")).toInt(), 0);
            stayed = true;
            window->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        });
        ShowFundDictionary();
        EXPECT_TRUE(stayed);
        const auto stored = folder.rows(QStringLiteral("Rsk.dbf"), QStringLiteral("WHERE Sk = 3"));
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored.value(0).value(QStringLiteral("NSK")).toString(), QStringLiteral("Fond 3"));
    }
}

// A fund code changed to one another row holds is refused once; moving on
// to another row, by the keyboard or the mouse, abandons the refused value
// without refusing it again.
TEST(FundCodesWindow, ADuplicateCodeIsRefusedOnceNotAgainWhenTheUserMovesOn)
{
    reftest::app();
    ReferenceFolder folder;
    RecordingSink sink;
    reftest::onNextModal([&](QWidget* w) {
        auto* window = qobject_cast<TfrmDictionary*>(w);
        ASSERT_NE(window, nullptr);
        QTableView* view = window->grid()->view();
        MemTable& funds = window->rows();
        ASSERT_GE(funds.rowCount(), 3);
        const int taken = funds.find({QStringLiteral("Sk")}, {7});
        ASSERT_GE(taken, 0);
        const int row = taken == 1 ? 0 : 1;
        const QVariant own = funds.value(row, QStringLiteral("Sk"));
        struct Move {
            const char* how;
            std::function<void(QWidget* editor)> move;
        };
        const Move moves[] = {
            {"Down", [](QWidget* editor) { QTest::keyClick(editor, Qt::Key_Down); }},
            {"a click on another row",
             [&](QWidget*) {
                 const QModelIndex other = view->model()->index(row == 0 ? 2 : 0, 2);
                 QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(other).center());
             }},
        };
        for (const Move& m : moves) {
            SCOPED_TRACE(m.how);
            typeIntoCell(view, row, 1, QStringLiteral("7"));
            QWidget* editor = view->indexWidget(view->model()->index(row, 1));
            ASSERT_NE(editor, nullptr);  // the refused value stays to be corrected
            m.move(editor);
            QCoreApplication::processEvents();
            EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Фонд раніше вже внесено в довідник !")});
            EXPECT_EQ(funds.value(row, QStringLiteral("Sk")), own);
            EXPECT_NE(view->currentIndex().row(), row);
        }
        window->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
    ShowFundDictionary();
    EXPECT_EQ(folder.rows(QStringLiteral("Rsk.dbf"), QStringLiteral("WHERE Sk = 7")).size(), 1);
}

TEST(BanksWindow, AddsThroughItsDialogAndChangesInTheGrid)
{
    reftest::app();
    ReferenceFolder folder;
    RecordingSink sink;
    reftest::onNextModal([&](QWidget* w) {
        auto* window = qobject_cast<TfrmDictionary*>(w);
        ASSERT_NE(window, nullptr);
        MemTable& banks = window->rows();
        const int rows = banks.rowCount();
        // The grid's own add and delete do nothing here.
        QTest::keyClick(window->grid()->view(), Qt::Key_Insert);
        EXPECT_EQ(banks.rowCount(), rows);

        reftest::onNextModal([&](QWidget* dialog) {
            EXPECT_EQ(dialog->objectName(), QStringLiteral("TfrmItemsAddBnk"));
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Банки"));
            dialog->findChild<QLineEdit*>(QStringLiteral("Mfo"))->setText(QStringLiteral("351005"));
            dialog->findChild<QLineEdit*>(QStringLiteral("Naz"))->setText(QStringLiteral("Bank Pivden"));
            dialog->findChild<QLineEdit*>(QStringLiteral("Ncks"))->setText(QStringLiteral("3510"));
            dialog->findChild<QPushButton*>(QStringLiteral("btOK"))->click();
            EXPECT_TRUE(dialog->isVisible());
            dialog->findChild<QPushButton*>(QStringLiteral("btClose"))->click();
        });
        toolbarAction(window, QStringLiteral("Додати"))->trigger();
        EXPECT_EQ(banks.rowCount(), rows + 1);
        EXPECT_EQ(banks.fieldValue(QStringLiteral("Mfo")).toLongLong(), 351005);
        // In its place among the codes, not at the bottom.
        const int at = banks.currentRow();
        EXPECT_LT(at, banks.rowCount() - 1);
        for (int r = 1; r < banks.rowCount(); ++r)
            EXPECT_LE(banks.value(r - 1, u"Mfo").toLongLong(), banks.value(r, u"Mfo").toLongLong()) << r;

        QTableView* view = window->grid()->view();
        view->setCurrentIndex(view->model()->index(banks.currentRow(), 2));
        typeIntoCell(view, banks.currentRow(), 2, QStringLiteral("3511"));
        window->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
    ShowBankDictionary();
    const auto rows = folder.rows(QStringLiteral("Bnk.dbf"), QStringLiteral("WHERE MFO = 351005"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("NAZ")).toString(), QStringLiteral("Bank Pivden"));
    EXPECT_EQ(rows[0].value(QStringLiteral("NCKS")).toString(), QStringLiteral("3511"));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("Банк внесено в довідник!"));
}

TEST(MaintenanceEntries, AMissingTableIsReportedAndTheWindowStaysShut)
{
    reftest::app();
    ReferenceFolder folder;
    RecordingSink sink;
    ASSERT_TRUE(QFile::remove(folder.ndi(QStringLiteral("Bnk.dbf"))));
    ShowBankDictionary();  // returns at once: no window to drive
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text,
              QStringLiteral("Файл Bnk.dbf не знайдено!\nПеревірте його існування в папці ...\\NDI"));

    // The departmental codes open all the same, with the rows they had.
    ASSERT_TRUE(QFile::remove(folder.ndi(QStringLiteral("Kvk_mb.dbf"))));
    const int rows = dm().dxMemKvkMB.rowCount();
    int shown = -1;
    reftest::onNextModal([&](QWidget* w) {
        shown = qobject_cast<TfrmDictionary*>(w)->rows().rowCount();
        w->close();
    });
    ShowKvkMbDictionary();
    EXPECT_EQ(shown, rows);
    EXPECT_EQ(sink.shown.back().text,
              QStringLiteral("Файл Kvk_MB.dbf не знайдено!\nПеревірте його існування в папці ...\\NDI"));
}

TEST(MaintenanceEntries, HelpAndTheLocalProgrammesDelete)
{
    reftest::app();
    ReferenceFolder folder;
    RecordingSink sink;
    reftest::onNextModal([&](QWidget* w) {
        auto* window = qobject_cast<TfrmDictionary*>(w);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->objectName(), QStringLiteral("TfrmKpkMb"));
        QStringList buttons;
        for (QAction* a : window->toolBar()->actions())
            buttons << a->text();
        EXPECT_EQ(buttons,
                  (QStringList{QStringLiteral("Додати"), QStringLiteral("Змінити"), QStringLiteral("Вилучити")}));
        QStringList menu;
        for (QAction* a : window->contextMenu()->actions())
            menu << a->text() + QLatin1Char(' ') + a->shortcut().toString();
        EXPECT_EQ(menu, (QStringList{QStringLiteral("Додати запис Ins"), QStringLiteral("Клонувати запис Ctrl+Ins"),
                                     QStringLiteral("Змінити запис Ctrl+Return")}));
        ASSERT_TRUE(window->rows().locate(QStringLiteral("Kpk"), 611021));
        toolbarAction(window, QStringLiteral("Вилучити"))->trigger();
        EXPECT_EQ(window->rows().find({QStringLiteral("Kpk")}, {611021}), -1);
        w->close();
    });
    ShowKpkMbDictionary();
    EXPECT_TRUE(folder.rows(QStringLiteral("PklvidMb.dbf"), QStringLiteral("WHERE KPK = 611021")).isEmpty());
    EXPECT_TRUE(sink.shown.empty());

    reftest::onNextModal([&](QWidget* w) {
        auto* window = qobject_cast<TfrmDictionary*>(w);
        ASSERT_NE(window, nullptr);
        reftest::onNextModal([](QWidget* help) {
            EXPECT_EQ(help->objectName(), QStringLiteral("TfrmNdiHlp"));
            EXPECT_EQ(help->windowTitle(), QStringLiteral("Допомога"));
            EXPECT_TRUE(qobject_cast<TfrmNdiHlp*>(help)->text().contains(QStringLiteral("\"Вилучити\"")));
            help->close();
        });
        toolbarAction(window, QStringLiteral("Допомога"))->trigger();
        w->close();
    });
    ShowFundDictionary();
}

TEST(DictionaryWindow, CellPickersAndListsThatIgnoreADoubleClick)
{
    reftest::app();
    ReferenceFolder folder;
    RecordingSink sink;
    // A dictionary described with a picker in a cell and without the double
    // click, as the accounts and the network lists are.
    DictionaryDescription description = FundCodes();
    description.chooseOnDoubleClick = false;
    QString pickerGot;
    description.cellPickers.insert(QStringLiteral("Nsk"), [&pickerGot](const QString& text) {
        pickerGot = text;
        return QStringLiteral("Picked");
    });
    TfrmDictionary window(description, DictionaryMode::Maintenance);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(testsupport::waitActive(&window));

    QTableView* view = window.grid()->view();
    const int row = window.rows().find({QStringLiteral("Sk")}, {1});
    const QModelIndex name = view->model()->index(row, 2);
    view->setCurrentIndex(name);
    QTest::keyClick(view, Qt::Key_F2);
    auto* editor = qobject_cast<ButtonEdit*>(view->indexWidget(name));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_F4);
    EXPECT_EQ(pickerGot, window.rows().value(row, QStringLiteral("Nsk")).toString());
    EXPECT_EQ(editor->text(), QStringLiteral("Picked"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(
        folder.rows(QStringLiteral("Rsk.dbf"), QStringLiteral("WHERE Sk = 1")).value(0).value(QStringLiteral("NSK")),
        QStringLiteral("Picked"));

    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(name).center());
    EXPECT_TRUE(window.isVisible());
    EXPECT_NE(window.result(), QDialog::Accepted);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// A name typed into the payee grid is kept as the table stores it and shown
// so at once; one the table cannot keep whole is refused, named by the
// grid's caption, and neither the table nor the grid changes.
TEST(PayeesWindow, ANameIsShownAsStoredOrRefusedUnderItsCaption)
{
    reftest::app();
    ReferenceFolder folder;
    RecordingSink sink;
    struct Case {
        QString typed;
        QString shown;        // the grid and the table afterwards; empty: refused, as before
        const char* refusal;  // the message shown; nullptr: none
    };
    const Case cases[] = {
        {QStringLiteral("ТОВ «Дар’я» – м’ясо"), QStringLiteral("ТОВ \"Дар'я\" - м'ясо"), nullptr},
        // The ellipsis that would make the stored name too long is refused
        // where it is typed, told why; the rest of the name goes in.
        {QString(36, QChar(0x0416)) + QStringLiteral("…Я"), QString(36, QChar(0x0416)) + QStringLiteral("Я"),
         "Текст у полі «Назва одержувача» задовгий: вміщується не більше 38 знаків. "
         "Знак «…» зберігається як три крапки."},
        {QStringLiteral("Кав’ярня ☕"), QString(),
         "Запис не збережено:\nСимвол «☕» не можна зберегти в полі «Назва одержувача». Замініть його іншим."},
    };
    reftest::onNextModal([&](QWidget* w) {
        auto* window = qobject_cast<TfrmDictionary*>(w);
        ASSERT_NE(window, nullptr);
        QTableView* view = window->grid()->view();
        MemTable& payees = window->rows();
        ASSERT_GT(payees.rowCount(), 0);
        const QString account = payees.value(0, QStringLiteral("Scep")).toString().trimmed();
        const auto storedName = [&] {
            return folder.rows(QStringLiteral("Otrim.dbf"), QStringLiteral("WHERE SCEP = '%1'").arg(account))
                .value(0)
                .value(QStringLiteral("POLUT"))
                .toString();
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed.toStdString());
            sink.shown.clear();
            const QString before = payees.value(0, QStringLiteral("Polut")).toString();
            typeIntoCell(view, 0, 4, c.typed);
            if (!c.shown.isEmpty()) {
                EXPECT_EQ(sink.texts(), c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList{});
                EXPECT_EQ(payees.value(0, QStringLiteral("Polut")).toString(), c.shown);
                EXPECT_EQ(view->model()->index(0, 4).data().toString(), c.shown);
                EXPECT_EQ(storedName(), c.shown);
                continue;
            }
            // Expected, not asserted: the window must still be closed below.
            EXPECT_EQ(sink.shown.size(), 1u);
            if (!sink.shown.empty()) {
                EXPECT_EQ(sink.shown[0].text, QString::fromUtf8(c.refusal));
            }
            EXPECT_EQ(payees.value(0, QStringLiteral("Polut")).toString(), before);
            EXPECT_EQ(storedName(), before);
        }
        window->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
    ShowPayeeDictionary();
}

// A name pasted into the payee grid that is longer than the table's column
// keeps what fits, and the user is told what was kept; a letter given as
// its base and a combining mark counts as the one letter it is stored as.
TEST(PayeesWindow, APasteLongerThanTheNameKeepsWhatFitsAndSaysSo)
{
    reftest::app();
    ReferenceFolder folder;
    RecordingSink sink;
    const QString longName = QStringLiteral("Товариство з обмеженою відповідальністю «Київські ліки-2024.»");
    ASSERT_EQ(longName.size(), 61);
    // Thirty-eight letters, the й of them given as и and a breve.
    const QString decomposed =
        QString(19, QChar(0x0439)).normalized(QString::NormalizationForm_D) + QString(19, QChar(0x0416));
    ASSERT_EQ(decomposed.size(), 57);
    reftest::onNextModal([&](QWidget* w) {
        auto* window = qobject_cast<TfrmDictionary*>(w);
        ASSERT_NE(window, nullptr);
        QTableView* view = window->grid()->view();
        MemTable& payees = window->rows();
        const QString account = payees.value(0, QStringLiteral("Scep")).toString().trimmed();
        const auto storedName = [&] {
            return folder.rows(QStringLiteral("Otrim.dbf"), QStringLiteral("WHERE SCEP = '%1'").arg(account))
                .value(0)
                .value(QStringLiteral("POLUT"))
                .toString();
        };

        QLineEdit* editor = pasteIntoCell(view, 0, 4, longName);
        ASSERT_NE(editor, nullptr);
        const QString kept = longName.left(38);
        EXPECT_EQ(editor->text(), kept);
        EXPECT_EQ(sink.takeTexts(),
                  QStringList{
                      QStringLiteral("Текст у полі «Назва одержувача» задовгий: вміщується не більше 38 знаків. "
                                     "Із вставленого тексту залишено «%1».")
                          .arg(kept)});
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(storedName(), StoredText(kept, TextCodec::Cp866));

        editor = pasteIntoCell(view, 0, 4, decomposed);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), decomposed);
        EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(storedName(), QString(19, QChar(0x0439)) + QString(19, QChar(0x0416)));
        window->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
    ShowPayeeDictionary();
}
