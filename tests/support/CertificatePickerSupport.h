#pragma once

#include "core/ui/MemGrid.h"
#include "support/WidgetSupport.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QTest>

namespace testsupport {

// Marks the rows of the certificate list "TfrmNdovW" whose "№ довідки" is
// among `numbers` by a double click, as a user marks them, then confirms
// with "OK".
inline void markCertificates(QWidget* picker, const QStringList& numbers)
{
    EXPECT_EQ(picker->objectName(), QStringLiteral("TfrmNdovW"));
    QTableView* view = child<MemGrid>(*picker, "cxGrid1")->view();
    QAbstractItemModel* model = view->model();
    int nomColumn = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == QStringLiteral("№ довідки"))
            nomColumn = c;
    ASSERT_GE(nomColumn, 0);
    for (int r = 0; r < model->rowCount(); ++r) {
        if (!numbers.contains(model->index(r, nomColumn).data().toString().trimmed()))
            continue;
        const QPoint at = view->visualRect(model->index(r, nomColumn)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    child<QPushButton>(*picker, "btnOk")->click();
}

}  // namespace testsupport
