#pragma once

#include "plan_of_use/PlanOfUseRegister.h"
#include "plan_of_use/PlanOfUseSummaryBuilders.h"
#include "plan_of_use/ui/PlanRegisterWindow.h"

#include <memory>

namespace Ui {
class TfrmR_PlanV;
}

// The plan of use register "План використання бюджетних коштів": the
// register window over PlanOfUseRegister with the annual and monthly row
// forms, the check of the plan, its exchange file and its summary prints. While the register is
// open, frmR_PlanV points to it.
class TfrmR_PlanV : public PlanRegisterWindow {
    Q_OBJECT
public:
    TfrmR_PlanV(const PlanOfUseSources& sources, MemTable& buffer, const QDate& today = QDate::currentDate(),
                QWidget* parent = nullptr);
    ~TfrmR_PlanV() override;

    PlanOfUseRegister& planRegister() { return m_register; }

private:
    void openForm(const PlanRowForm& form) override;
    void acSavePvdbExecute();
    PlanOfUseSummaryBuilder summaryBuilder();

    std::unique_ptr<Ui::TfrmR_PlanV> ui;
    PlanOfUseSources m_sources;
    MemTable& m_buffer;
    PlanOfUseRegister m_register;
    QDate m_today;
};

// The open register, or null.
extern TfrmR_PlanV* frmR_PlanV;
