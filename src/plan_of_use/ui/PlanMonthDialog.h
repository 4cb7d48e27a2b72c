#pragma once

#include "plan_of_use/PlanMonthEntry.h"
#include "plan_of_use/ui/PlanRowDialog.h"

#include <array>

class QRadioButton;
class QLineEdit;
class SumEdit;

// What the monthly row forms of the plan of use and of its changes share as
// windows: the fund (rbGeneral, rbSpecial) with its code cxSk, the twelve
// months cxSUTV1 to cxSUTV12 and the year total cxSUTVR, bound to the form's
// PlanMonthEntry. Each form shows its own totals.
class PlanMonthDialog : public PlanRowDialog {
    Q_OBJECT
protected:
    explicit PlanMonthDialog(QWidget* parent);

    // Binds the codes, the fund and the months once the layout is set up.
    void bindMonths(PlanMonthEntry& entry);
    virtual void showTotals() = 0;

    void readFields() override;
    void showFields() override;
    QWidget* widgetOf(PlanField field) const override;

private:
    void cxRadioGroup1PropertiesChange();

    PlanMonthEntry* m_entry = nullptr;
    QRadioButton *m_general = nullptr, *m_special = nullptr;
    QLineEdit* m_sk = nullptr;
    SumEdit* m_yearTotal = nullptr;
    std::array<SumEdit*, 12> m_months{};
};
