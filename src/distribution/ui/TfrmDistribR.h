#pragma once

#include "distribution/MainManagerEntry.h"
#include "distribution/ui/DistribEntryDialog.h"

#include <memory>

class MemTable;

namespace Ui {
class TfrmDistribR;
}

// "Введення розподілу" of a main fund manager (network level 1): binds its
// fields, the source of financing and the buttons to MainManagerEntry.
class TfrmDistribR : public DistribEntryDialog {
    Q_OBJECT
public:
    TfrmDistribR(DistributionDocument& document, MemTable& lines, QWidget* parent = nullptr);
    ~TfrmDistribR() override;

    void prepare();
    MainManagerEntry& entry() { return m_entry; }

private:
    void sourceClicked(int kind);

    std::unique_ptr<Ui::TfrmDistribR> ui;
    MainManagerEntry m_entry;
};
