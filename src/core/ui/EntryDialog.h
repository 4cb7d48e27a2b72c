#pragma once

#include "core/values/Money.h"

#include <QDate>
#include <QDialog>
#include <QPointer>

#include <functional>
#include <map>

class QAbstractButton;
class QAction;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QStatusBar;

// What the entry dialogs of every register share as windows (commitments,
// payment orders, plan of use rows): Enter moves to the next field and
// presses a focused button, a field's check runs when the focus leaves it
// for another control of the window (leaving for "Закрити" or for another
// window checks nothing), and a refused value puts the focus back without
// checking the field the focus is taken from; a click on "Зберегти" that
// left it then saves nothing, so the refusal is told once.
class EntryDialog : public QDialog {
    Q_OBJECT
protected:
    explicit EntryDialog(QWidget* parent);
    ~EntryDialog() override;

    // The buttons of an entry dialog: "Зберегти" and the save command acSave
    // (F4) run one save, the field being typed left first, so that its check
    // and what follows from it come before the row's; "Очистити"; "Закрити",
    // which also leaves a field without its check. A form gives acSave its
    // caption and hint (SetCommandTexts).
    void bindButtons(QPushButton* save, QPushButton* clear, QPushButton* close, std::function<void()> onSave,
                     std::function<void()> onClear);
    // A status bar at the foot of the window, showing the hints of the
    // fields and buttons under the mouse.
    void addStatusBar();

    void onLeave(QWidget* field, std::function<void()> check);
    void onEnter(QWidget* field, std::function<void()> action);
    void setCloseButton(QAbstractButton* button) { m_closeButton = button; }
    // The save button: a click on it that leaves a field whose check
    // refuses the value saves nothing (bindButtons sets it).
    void setSaveButton(QAbstractButton* button) { m_saveButton = button; }
    // Enter in any entry field of the window moves to the next control; the
    // date pickers get their empty text; a text put into a field the user
    // is not typing in shows from its start.
    void prepareFields();
    // Moves the focus without running the check of the field it leaves.
    void focusField(QWidget* field);
    // Runs the check of the field that holds the focus, as leaving it for a
    // button does: a save started by a key (F4) takes the value being typed
    // (TakeTypedValue) the way "Зберегти" does. False when the check refused
    // the value (it put the focus back or on another field).
    bool leaveFocusedField();

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

    QAction* acSave = nullptr;  // made by bindButtons

private:
    void focusChanged(QWidget* old, QWidget* now);

    std::map<QWidget*, std::function<void()>> m_leave;
    std::map<QWidget*, std::function<void()>> m_enter;
    QAbstractButton* m_closeButton = nullptr;
    QAbstractButton* m_saveButton = nullptr;
    // The save button whose press a refused leave check has cancelled.
    QPointer<QAbstractButton> m_refusedPress;
    QStatusBar* m_status = nullptr;
    bool m_moving = false;
    int m_focusMoves = 0;  // focusField calls, so that a check's refusal shows
};

// Restricts a field to text of a pattern (digits of a code, an account).
void AcceptOnly(QLineEdit* edit, const QString& pattern);

// Sums as the dialogs show them ("1 234.56") and read them back; text that
// is not a sum reads as 0.
QString MoneyFieldText(Money amount);
Money MoneyFromField(const QString& text);

// Date pickers of the window show a stored empty date as an empty field
// (their minimum date stands for it) and read it back as a null date.
void ShowDate(QDateEdit* edit, const QDate& date);
QDate DateOf(const QDateEdit* edit);

// A date picker or number box being typed in takes the text it shows, as
// leaving it does: a half-typed date ("03.1.2026") becomes the date shown,
// where the picker still holds the last whole date typed. Other widgets are
// left as they are.
void TakeTypedValue(QWidget* field);

// A date field that may stay empty ("dd.mm.yyyy" typed into a line edit).
void SetupOptionalDate(QLineEdit* edit);
void ShowOptionalDate(QLineEdit* edit, const QDate& date);
QDate OptionalDate(const QLineEdit* edit);
