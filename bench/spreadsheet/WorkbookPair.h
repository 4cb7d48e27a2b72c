#pragma once

#include "excel/ExcelKitUi.h"
#include "excel/ExcelRowSource.h"

#include <QString>
#include <QStringList>

// The payment register's workbook made twice from the same rows: by the
// report kit, filling the register template, and by libxlsxwriter writing
// the same cells with the same styles (their cells are read back by
// WorkbookCells.h).
namespace bench {

// The kit's questions answered without a window.
class SilentUi : public ExcelKitUi {
public:
    WarnChoice ask(QObject*, int, const QString& text) override;
    void showLog(QObject*, const TLogMem&, const QString&) override {}
    void openWorkbook(const QString&) override {}
};

// `n` payment orders with all 37 columns of PM.dbf, as the register's
// buffer holds them.
ExcelRowTable registerRows(int n);
// The columns the register's sheet of payment orders shows, in its order.
QStringList registerColumns();

struct KitExport {
    double seconds = 0;
    QString workbook;  // empty when none was saved
};
// The kit's export into `folder` (the template beside the program).
KitExport runKit(const ExcelRowTable& rows, const QString& folder);

#ifdef TORVENIX_HAVE_XLSXWRITER
// libxlsxwriter's workbook at `path`; its seconds.
double runXlsxWriter(const ExcelRowTable& rows, const QString& path);
#endif

}  // namespace bench
