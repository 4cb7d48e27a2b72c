#include "reference/ui/RevenueCodePicker.h"

#include "db/MemTable.h"
#include "core/ui/HelpWindow.h"
#include "reference/OtherReceiptsHelpTexts.h"
#include "reference/ui/RowListPicker.h"

namespace {

const RowListDescription& revenueCodes()
{
    static const RowListDescription d = [] {
        RowListDescription d;
        d.windowClass = QStringLiteral("TfrmDoh");
        d.caption = QStringLiteral("Довідник класифікації доходів (фінансування)");
        MemTableModel::Column code{QStringLiteral("Kr"), QStringLiteral("Код")};
        code.alignment = Qt::AlignCenter;
        d.columns = {code, {QStringLiteral("Namep"), QStringLiteral("Назва доходів ( фінансування )")}};
        return d;
    }();
    return d;
}

}  // namespace

qlonglong SelectRevenueCode(MemTable& codes, qlonglong defaultCode)
{
    if (!PickFromRows(revenueCodes(), codes) || codes.currentRow() < 0)
        return defaultCode;
    return codes.fieldValue(u"Kr").toLongLong();
}

void ShowOtherReceiptsHelp()
{
    ShowHelpWindow(QStringLiteral("TfrmSutvfHlp"), OtherReceiptsHelpText());
}
