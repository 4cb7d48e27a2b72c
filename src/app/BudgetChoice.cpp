#include "app/BudgetChoice.h"

#include "core/ProgramValues.h"
#include "core/Settings.h"
#include "core/TextRoutines.h"
#include "core/XBaseRoutines.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"
#include "reference/ReferenceChecks.h"
#include "reference/ReferenceCopies.h"

#include <optional>

namespace {

QString field(const char* name)
{
    return dm().dxMemR_ZPBudg.fieldValue(QString::fromLatin1(name)).toString();
}

QString kvkText()
{
    return QString::number(dm().dxMemR_ZPBudg.fieldValue(QStringLiteral("Kvk")).toLongLong());
}

QString chosenName()
{
    return field("Name").trimmed();
}

BudgetField chosenField()
{
    return {ChosenBudgetText(), chosenName()};
}

}  // namespace

QString ChosenBudgetText()
{
    return field("Code") + QLatin1Char('-') + kvkText() + QLatin1Char('-') + field("Name");
}

QString ChosenBudgetSettingsText()
{
    return field("Code") + QLatin1Char('-') + kvkText() + QLatin1Char('-') + field("Vidb").trimmed()
           + QLatin1Char('-') + field("Name");
}

BudgetField ShowChosenBudget()
{
    MemTable& budgets = dm().dxMemR_ZPBudg;
    if (budgets.isEmpty())
        return {QStringLiteral("Заповніть довідник бюджетів"), QString()};
    PositionOnBudgetField(Program().BUDG);
    Program().BudgetKpol = field("Kpol").trimmed();
    return chosenField();
}

QString BudgetFieldLeft()
{
    Tdm& d = dm();
    ProgramValues& p = Program();
    if (d.dxMemR_ZPBudg.isEmpty())
        return QString();
    p.BUDG = ChosenBudgetText();
    p.VidB = field("Vidb").trimmed();
    if (field("Code") == QLatin1String("9900000000")) {
        p.BudgetKind = QStringLiteral("ДБ");
        d.LoadStateProgrammes();
    } else {
        p.BudgetKind = QStringLiteral("МБ");
        if (tablefiles::find(NdiFolder(), QStringLiteral("Kvk_mb.dbf")))
            ReopenReferenceQuery(d.qrSelKVK_MB, QStringLiteral("Kvk_mb.dbf"));
    }
    if (IsLocalClassification(p.VidB))
        ReopenReferenceQuery(d.qrSelTPklvkmb, QStringLiteral("TPklvkmb.dbf"));
    return chosenName();
}

BudgetField BudgetPicked()
{
    Program().BUDG = ChosenBudgetText();
    return chosenField();
}

void PositionOnBudgetField(const QString& fieldText)
{
    MemTable& budgets = dm().dxMemR_ZPBudg;
    if (budgets.isEmpty())
        return;
    bool numeric = false;
    const int kvk = BudgetKvkPart(fieldText).toInt(&numeric);
    if (numeric)
        budgets.locate({QStringLiteral("Code"), QStringLiteral("Kvk")}, {BudgetCodePart(fieldText), kvk});
}

BudgetField BudgetsDictionaryClosed()
{
    if (dm().dxMemR_ZPBudg.isEmpty())
        return {QStringLiteral("Заповніть довідник бюджетів"), QString()};
    Program().VidB = field("Vidb").trimmed();
    SetBudgetKind(field("Code"));
    return chosenField();
}

QString BudgetStatusText()
{
    const QString& budg = Program().BUDG;
    return budg.count(QLatin1Char('-')) < 2 ? QString() : budg.section(QLatin1Char('-'), 2);
}

void SaveBudgetOnClose()
{
    Tdm& d = dm();
    std::optional<QString> budget;
    if (!d.dxMemR_ZPBudg.isEmpty())
        budget = ChosenBudgetSettingsText();
    SaveClosingSettings(budget);
    d.qrSelBudg.close();
    d.qrSelTPklvkmb.close();
}
