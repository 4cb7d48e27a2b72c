#pragma once

#include "core/registers/EditMode.h"
#include "core/ui/EntryDialog.h"
#include "documents/orders/OrderFields.h"

#include <QDate>

#include <functional>

class MemTable;
class PaymentOrderEntry;
class QLineEdit;
class QSpinBox;

// What the four payment order windows share: the controls of the layouts
// bound to the entry's fields by their names (cxBaseNum, BaseDate, OperDate,
// aMfo, apMFO, aAccount, aCode, aName, bMFO, bpMFO, bAccount, bCode, bName,
// Notes, Amount, KPK, KFK, Kpol, kvk, KEKV1 to KEKV4, cS1 to cS4, DateDoc,
// nDoc, Dop, cxCheckBox1, bGorod), the handlers of leaving a field and of
// the buttons (SpeedButton1, the purpose buttons sbAdd, sbOpen, sbSave,
// sbCreate1, sbCreate2, sbCreate, and bSave, bCut, bCancel with F4,
// Ctrl+Del and Esc). A layout holds the controls of its kind; those it lacks
// are left out.
class PaymentOrderDialog : public EntryDialog {
    Q_OBJECT
public:
    ~PaymentOrderDialog() override;

    // Fills the window for mode 1 (add) or 0 (change the buffer's current
    // order) and shows it modally.
    int run(EditMode mode);
    // The same without showing: the window is ready for show().
    void prepare(EditMode mode);
    // The list SpeedButton1 picks a financial commitment from; without one
    // the button does nothing.
    void setCommitmentPicker(std::function<QString(const QString& account, MemTable& choices)> picker)
    {
        m_pickCommitment = std::move(picker);
    }

protected:
    PaymentOrderDialog(PaymentOrderEntry& entry, QWidget* parent);

    // Connects the controls of the layout; called once the layout is set up.
    void bind();

    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <typename T>
    T* control(const char* name) const;

    void readFields();
    void showFields();
    void handle(const std::function<OrderFocus()>& handler);
    void act(const std::function<void()>& action);
    void moveTo(const OrderFocus& focus);
    QWidget* widgetOf(OrderField field) const;

    void acSaveExecute();
    void acClearExecute();

    PaymentOrderEntry& m_entry;
    QSpinBox* m_number = nullptr;
    QList<QLineEdit*> m_sums;  // sum fields: typing replaces the shown sum
    bool m_prepared = false;
    // The day the dialog was prepared on, until the activation that comes
    // with its showing has taken it: the opening reads the clock once.
    QDate m_openedOn;
    std::function<QString(const QString& account, MemTable& choices)> m_pickCommitment;
};
