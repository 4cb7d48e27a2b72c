#include "core/ui/MemGrid.h"
#include "support/WidgetSupport.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTableView>

#include <gtest/gtest.h>

using testsupport::app;

namespace {

MemTable* payments()
{
    auto* t = new MemTable(MemFields{{QStringLiteral("ND"), MemFieldType::Text, 10, 0},
                                     {QStringLiteral("S"), MemFieldType::Number, 15, 2}});
    for (int i = 1; i <= 3; ++i)
        t->appendRow({QString::number(i).rightJustified(10), 100.10 * i});
    t->first();
    return t;
}

}  // namespace

TEST(MemGrid, GridAndTableShareTheCurrentRowAndTheFooterSums)
{
    app();
    std::unique_ptr<MemTable> table(payments());
    MemGrid grid;
    grid.setTable(table.get(), {{QStringLiteral("ND"), QStringLiteral("№"), false},
                                {QStringLiteral("S"), QStringLiteral("Сума"), true}});
    EXPECT_EQ(grid.view()->currentIndex().row(), 0);

    table->setCurrentRow(2);
    EXPECT_EQ(grid.view()->currentIndex().row(), 2);

    grid.view()->selectionModel()->setCurrentIndex(grid.view()->model()->index(1, 1), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(table->currentRow(), 1);

    EXPECT_EQ(grid.model()->footerText(1).remove(QLatin1Char(' ')).replace(QLatin1Char(','), QLatin1Char('.')),
              QStringLiteral("600.60"));
    int activated = -1;
    QObject::connect(&grid, &MemGrid::activated, [&](int row) { activated = row; });
    Q_EMIT grid.view()->doubleClicked(grid.view()->model()->index(1, 0));
    EXPECT_EQ(activated, 1);
}
