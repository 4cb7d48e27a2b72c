#pragma once

#include "plan_of_use/PlanAnnualEntry.h"
#include "plan_of_use/ui/PlanRowDialog.h"

class SumEdit;

// What the annual row forms of the plan of use and of its changes share as
// windows: the two sums cxSUTVG and cxSUTVSG bound to the form's
// PlanAnnualEntry, with the totals following what is typed. Each form shows
// its own totals.
class PlanAnnualDialog : public PlanRowDialog {
    Q_OBJECT
protected:
    explicit PlanAnnualDialog(QWidget* parent);

    // Binds the codes and the sums once the layout is set up.
    void bindAnnual(PlanAnnualEntry& entry);
    virtual void showTotals() = 0;

    void readFields() override;
    void showFields() override;
    QWidget* widgetOf(PlanField field) const override;

private:
    PlanAnnualEntry* m_entry = nullptr;
    SumEdit *m_sutvg = nullptr, *m_sutvsg = nullptr;
};
