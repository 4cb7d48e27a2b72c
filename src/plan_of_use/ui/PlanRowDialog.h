#pragma once

#include "core/ProgramValues.h"
#include "core/ui/EntryDialog.h"
#include "plan_of_use/PlanRowEntry.h"

#include <QApplication>

#include <functional>
#include <optional>

class ButtonEdit;
class PlanChangeDocument;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// What the annual and monthly row forms of the plan of use share as windows:
// the code fields bound by their names (cxkvk, Panel8, cxBudget, Panel2,
// cxKekvb, cxKpk, cxKfk, Panel3, cxUor, cxNob, cxKpol, cxSrk, cxKekv, Panel4)
// to the form's PlanRowEntry, the KPK/KFK switch by VidB, their checks on
// leaving and their pickers, the save (F4, bSave) and "Очистити" (bCut) with
// what follows them, "Закрити" (bCancel), and a status bar with the hints.
// Each form adds its sums and totals.
class PlanRowDialog : public EntryDialog {
    Q_OBJECT
protected:
    explicit PlanRowDialog(QWidget* parent);

    // Binds the code fields and the buttons once the layout is set up.
    void bindCodes(PlanRowEntry& entry);
    // The change forms: the document's number cxNdov and date Dat (with the
    // button bToday) read and shown with the codes, each checked when left;
    // and the unit's name Panel7 beside KPOL.
    void bindDocument(PlanChangeDocument& document, std::function<std::optional<PlanField>()> numberLeft,
                      std::function<std::optional<PlanField>()> dateLeft);
    // VidB "ТКВМБ": KFK shown and enabled in place of KPK.
    void showFunctionCode();

    void readCodes();
    void showCodes();
    // The first entry field: KPK, or KFK under "ТКВМБ".
    QWidget* codeField() const;
    virtual QWidget* widgetOf(PlanField field) const;

    // A field check between reading and showing the fields; the focus goes to
    // the field it names.
    void runCheck(const std::function<std::optional<PlanField>()>& check);

    virtual void readFields() = 0;
    virtual void showFields() = 0;

    // "&Зберегти", F4: a stored change closes the window; a new row shows the
    // cleared form with the focus where the save asks.
    void acSaveExecute();
    // "Очистити".
    void acClearExecute();

    QPushButton* bSave = nullptr;
    QPushButton* bCut = nullptr;
    QPushButton* bCancel = nullptr;

private:
    template <typename T>
    T* control(const char* name) const;

    PlanRowEntry* m_entry = nullptr;
    PlanChangeDocument* m_document = nullptr;
    QLineEdit *m_number = nullptr, *m_kpolName = nullptr;
    QDateEdit* m_date = nullptr;
    QLineEdit *m_kvk = nullptr, *m_kvkName = nullptr, *m_budget = nullptr, *m_budgetName = nullptr;
    QLineEdit *m_kekvb = nullptr, *m_codeName = nullptr, *m_uorName = nullptr, *m_srk = nullptr;
    QLineEdit* m_kekvName = nullptr;
    ButtonEdit *m_kpk = nullptr, *m_kfk = nullptr, *m_uor = nullptr, *m_kpol = nullptr, *m_kekv = nullptr;
    QLabel *m_kpkLabel = nullptr, *m_kfkLabel = nullptr;
};

// The pickers of the code fields: the dictionaries' windows.
PlanRowPickers DictionaryPickers();

// Opens a row form over the register's buffer in mode 1 (add) or 0 (change)
// and shows it modally; the mode is also left in EditMode for the code that
// reads it.
template <typename Form>
void OpenRowForm(const PlanOfUseSources& sources, PlanRowRegister& reg, MemTable& rowBuffer, int mode)
{
    Form form(sources, reg, rowBuffer, QApplication::activeWindow());
    Program().EditMode = mode;
    form.prepare(mode);
    form.exec();
}
