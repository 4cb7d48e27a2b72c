#pragma once

#include "distribution/TransferEntry.h"
#include "distribution/ui/DistribEntryDialog.h"

#include <memory>

class MemTable;

namespace Ui {
class TfrmDistribT;
}

// "Введення розподілу міжбюджетних трансфертів": binds its fields, the fund
// and the buttons to TransferEntry.
class TfrmDistribT : public DistribEntryDialog {
    Q_OBJECT
public:
    TfrmDistribT(DistributionDocument& document, MemTable& lines, QWidget* parent = nullptr);
    ~TfrmDistribT() override;

    void prepare();
    TransferEntry& entry() { return m_entry; }

protected:
    void readFields() override;
    void showFields() override;

private:
    std::unique_ptr<Ui::TfrmDistribT> ui;
    TransferEntry m_entry;
};
