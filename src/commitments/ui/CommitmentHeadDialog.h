#pragma once

#include "core/ui/EntryDialog.h"

#include <functional>

class ButtonEdit;
class QLabel;
class QPushButton;
struct CommitmentFields;

// What the legal and the financial commitment windows share beyond the
// window behaviour: the widgets of the commitment's head (CommitmentFields),
// filled and read alike, and the flow of a field check, of "&Зберегти" and
// of "Очистити". Each window adds its own fields and binds its own checks.
class CommitmentHeadDialog : public EntryDialog {
    Q_OBJECT
protected:
    // The head's widgets, named as in both layouts.
    struct HeadWidgets {
        QDateEdit* OperDate = nullptr;
        QLineEdit* BaseNum = nullptr;
        QLineEdit* aCode = nullptr;
        QLineEdit* aName = nullptr;
        QLineEdit* kvk = nullptr;
        QLineEdit* aAccount = nullptr;
        QLineEdit* aBal = nullptr;
        QLabel* lblBal = nullptr;
        QLineEdit* Kpol = nullptr;
        QDateEdit* BaseDate = nullptr;
        QLineEdit* Np = nullptr;
        QLineEdit* KPK = nullptr;
        QLabel* lblKpk = nullptr;
        QLineEdit* KFK = nullptr;
        QLabel* lblKfk = nullptr;
        ButtonEdit* KEKV = nullptr;
        QLineEdit* Budget = nullptr;
        QDateEdit* DateDoc = nullptr;
        QLineEdit* nDoc = nullptr;
        QLineEdit* Amount = nullptr;
        QLineEdit* cS1 = nullptr;
    };

    explicit CommitmentHeadDialog(QWidget* parent) : EntryDialog(parent) {}

    // Binds the head (KEKV takes four digits and opens the economic codes)
    // and the buttons: "&Зберегти" (also F4), "Очистити" (also Ctrl+Del),
    // "Закрити".
    void bindHead(const HeadWidgets& head, QPushButton* save, QPushButton* clear, QPushButton* close);
    // KPK or KFK by the budget kind; the register number is typed for a new
    // commitment, the registration date and the balance belong to a change.
    void prepareHead(bool adding);
    void readHead(CommitmentFields& f) const;
    void showHead(const CommitmentFields& f);

    // A field check between reading and showing the fields; the focus goes
    // to the widget it names (none: it stays).
    void runCheck(const std::function<QWidget*()>& check);
    // After a save: a saved change closes the window; otherwise the fields
    // show again, the focus on the document date after a new commitment was
    // saved, or on the refused field.
    void finishSave(bool saved, bool adding, QWidget* refused);
    // After "Очистити" took the fields of the commitment away.
    void showCleared();

    virtual void readFields() = 0;
    virtual void showFields() = 0;
    virtual void acSaveExecute() = 0;
    virtual void acClearExecute() = 0;

private:
    HeadWidgets m_head;
};
