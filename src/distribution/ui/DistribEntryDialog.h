#pragma once

#include "core/ui/EntryDialog.h"
#include "distribution/DistributionEntry.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>


// What the three entry forms of distribution lines and the order line form
// share as windows: the fields found by their names (cxNrgl, cxDagl,
// OperDate, cxAccount, cxkvk, cxBudget, cxKpk, cxKfk, Panel3, cxKekv, Panel4,
// cxUor, cxNob, cxVor, cxNra, cxMfo, bpMFO, cxNlsk, cxKpol, cxCode, cxPolut,
// cxS, cxNaz, cxKOD, pnlKKDName, cxMF, pnlNameMF, cxKvk, pnlKvkName,
// whichever the form has) read into and shown
// from its DistributionEntry, each field's check when the focus leaves it and
// its picker button, the typing limits of the columns, "Зберегти" (bSave and
// F4, the field being typed left first), "Очистити" (bClear) and "Закрити"
// (bCancel, Esc), and a status bar with the hints.
class DistribEntryDialog : public EntryDialog {
    Q_OBJECT
protected:
    explicit DistribEntryDialog(QWidget* parent);

    // Binds the fields and buttons once the layout is set up. A form whose
    // table holds a text in a narrower column than Vdd.dbf names the field
    // and its width in `narrower`.
    struct TextWidth {
        const char* name;
        int length;
    };
    void bindEntry(DistributionEntry& entry, std::initializer_list<TextWidth> narrower = {});
    // The entry filled for new lines, shown, the focus on `first`.
    void prepareEntry(QWidget* first);

    // The fields into the entry and back; a form adds its choices.
    virtual void readFields();
    virtual void showFields();
    QWidget* widgetOf(DistribField field) const;

    // A check or a pick between reading and showing the fields; the focus
    // goes to the field it names.
    void runCheck(const std::function<std::optional<DistribField>()>& check);

private:
    void acSaveExecute();
    void acClearExecute();

    DistributionEntry* m_entry = nullptr;
    std::map<DistribField, QWidget*> m_fields;
};

// The pickers of the forms: the dictionaries' windows.
DistribEntryPickers EntryFormPickers();
