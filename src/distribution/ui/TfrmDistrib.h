#pragma once

#include "distribution/SpendingUnitEntry.h"
#include "distribution/ui/DistribEntryDialog.h"

#include <memory>

class MemTable;

namespace Ui {
class TfrmDistrib;
}

// "Введення розподілу" of an institution of the network levels 2 and 3:
// binds its fields, the payment type and the buttons to SpendingUnitEntry.
class TfrmDistrib : public DistribEntryDialog {
    Q_OBJECT
public:
    TfrmDistrib(DistributionDocument& document, MemTable& lines, QWidget* parent = nullptr);
    ~TfrmDistrib() override;

    // The form filled for new lines of the document.
    void prepare();
    SpendingUnitEntry& entry() { return m_entry; }

protected:
    void readFields() override;
    void showFields() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmDistrib> ui;
    SpendingUnitEntry m_entry;
};
