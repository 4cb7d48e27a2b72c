#include "excel/ExcelKitUi.h"

#include <cstdio>

namespace {

class StderrKitUi : public ExcelKitUi {
public:
    WarnChoice ask(QObject*, int, const QString& text) override
    {
        std::fprintf(stderr, "%s -> Відмовитись\n", qPrintable(text));
        return WarnChoice::Refuse;
    }
    void showLog(QObject*, const TLogMem&, const QString&) override {}
    void openWorkbook(const QString& path) override
    {
        std::fprintf(stderr, "workbook ready: %s\n", qPrintable(path));
    }
};

StderrKitUi g_default;
ExcelKitUi* g_ui = nullptr;

}  // namespace

void setExcelKitUi(ExcelKitUi* ui)
{
    g_ui = ui;
}

ExcelKitUi& excelKitUi()
{
    return g_ui ? *g_ui : g_default;
}

bool excelKitUiInstalled()
{
    return g_ui != nullptr;
}
