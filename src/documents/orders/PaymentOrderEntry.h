#pragma once

#include "core/registers/EditMode.h"
#include "dbf/CodePage.h"
#include "documents/DocumentTypes.h"
#include "documents/orders/OrderFields.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class DocumentRegister;
class MemTable;
struct DocumentSources;

// What the four payment order dialogs share: opening for a new order or on
// the buffer's current order, the payer from the settings, the payee fields
// and the payee book, the purpose field with its book and repetition, and the
// write of the order into the buffer the orders' buffer it was given through the register's
// save routine. Each kind (ExpenditureOrderEntry, CashOrderEntry,
// TransferOrderEntry, OtherOrderEntry) adds its fields, checks and columns.
//
// The window binds its fields to fields() and calls a handler when a field
// is left or a button pressed: a handler shows its own messages and answers
// with the field to focus, if any. Pickers are passed in, so that the logic
// runs without a screen.
class PaymentOrderEntry {
public:
    // A dictionary picker: the code chosen, or the default text on cancel.
    using CodePicker = std::function<QString(const QString& defaultText)>;
    // The payee picker: the account chosen, nothing when cancelled; the chosen
    // payee stays current in the data module's dxMemR_OTR.
    using PayeePicker = std::function<std::optional<QString>(const QString& account)>;
    // The purpose book: the text chosen, nothing when cancelled.
    using PurposePicker = std::function<std::optional<QString>()>;
    // The financial commitment list: the number chosen (its row stays
    // current), or an empty text.
    using CommitmentPicker = std::function<QString(const QString& account, MemTable& choices)>;

    PaymentOrderEntry(DocumentRegister& documents, MemTable& orders);
    virtual ~PaymentOrderEntry();
    PaymentOrderEntry(const PaymentOrderEntry&) = delete;
    PaymentOrderEntry& operator=(const PaymentOrderEntry&) = delete;

    virtual DocumentKind kind() const = 0;

    // Mode 1 adds an order, 0 changes the buffer's current row, on `today`:
    // every date a new order starts with (its date unless the register shows
    // one day, the document date, the entry date) is that one day, so an
    // order opened as midnight passes carries no date of the day after. The
    // payees of the payee's bank are loaded; a failure is shown and the
    // window opens all the same.
    void open(EditMode mode, const QDate& today);
    bool adding() const { return m_adding; }

    PaymentOrderFields& fields() { return m_fields; }
    const PaymentOrderFields& fields() const { return m_fields; }

    // The window became active on `today`: the payer's bank, code and name
    // are taken from the settings again, and the entry date is that day, as
    // is the document date of the orders cleared from now on.
    void activated(const QDate& today);

    // ---- Payee --------------------------------------------------------------
    virtual OrderFocus bankLeft();            // bMFO
    void pickBank(const CodePicker& picker);  // SelectBank
    virtual OrderFocus pickPayee(const PayeePicker& picker);
    virtual OrderFocus accountLeft();  // bAccount
    OrderFocus codeLeft();             // bCode
    OrderFocus nameLeft();             // bName
    OrderFocus dopLeft();              // the passport

    // ---- Codes, sums and commitment (the kinds that have them) ----------------
    virtual OrderFocus kekvLeft(int position);
    void pickKekv(int position, const CodePicker& picker);
    virtual OrderFocus sumLeft(int position);
    virtual OrderFocus nDocLeft();
    virtual void pickCommitment(const CommitmentPicker& picker);

    // ---- Purpose ------------------------------------------------------------
    OrderFocus notesLeft();
    void repeatPurpose();                               // sbAdd
    void purposeFromBook(const PurposePicker& picker);  // sbOpen
    void purposeToBook();                               // sbSave
    // The generated lines of the kind's three buttons.
    virtual void sbCreate1Click() {}
    virtual void sbCreate2Click() {}
    virtual void sbCreateClick() {}

    // ---- Save and clear -----------------------------------------------------
    // "Зберегти": the checks in their order, stopping at the first failure;
    // then the row into the buffer and the register's save. A changed order
    // then closes the window; after a new one the number goes up by one and
    // the fields are cleared for the next.
    OrderSaveResult save();
    // "Очистити" (offered for new orders only; also run after every save).
    virtual void clear() = 0;

protected:
    // How a kind treats its payee fields.
    struct PayeeRules {
        bool restoresPayeeBook = true;   // bank code 0 makes a missing Otrim.dbf
        bool trimsForLookUp = true;      // code and account trimmed for the look-ups
        bool renamesMemoryName = true;   // a renamed payee's Name follows in memory
        bool emptiesWithoutBank = true;  // no bank code at opening: no payees
        OrderField accountRuleFocus = OrderField::bMFO;
        QString loadFailure;  // the message of a failed load at opening
    };

    virtual PayeeRules payeeRules() const;
    // Fills the fields from the buffer's current row (change) or for a new
    // order. The columns every kind has (the date, number and entry date,
    // the payee, the payer account and the purpose) are read before
    // fillFromRow; the payer and the number of a new order before fillNew.
    virtual void fillFromRow(const MemTable& row) = 0;
    virtual void fillNew() = 0;
    // The checks in their fixed order, after the number was looked up; false
    // stops the save with `focus`.
    virtual bool passesChecks(OrderFocus& focus) = 0;
    // The columns of the kind, into the buffer's edit row.
    virtual void writeColumns(MemTable& buffer) = 0;

    DocumentRegister& documents() const { return m_documents; }
    QString registerAccount() const;
    // The day the entry was opened or last activated on.
    const QDate& today() const { return m_today; }
    // The register's number already used: shown, focus to the number.
    bool refuseUsedNumber(OrderFocus& focus);

    // Checks 1 to 9: payer and payee present, the account rule, the purpose.
    bool passesPartyChecks(OrderFocus& focus, OrderField accountFocus);
    // The payee code "0000000000" needs a passport with "ф".
    bool passesPassportCheck();
    // The payee code of a person without an identification code, whose
    // passport goes with the order.
    static inline const QString kNoCode = QStringLiteral("0000000000");
    // The passport field follows the payee code.
    void followPayeeCode();
    // The typed payee (bank, name) with the account and code into the payee
    // book; the order dialogs keep its names through the letter map, in the
    // file and in memory alike.
    void addPayee(const QString& account, const QString& code);
    // The payer's bank, code and name from the settings; the entry date the
    // entry's day.
    void fillPayer();
    // The payer's bank from the settings: the revenue one for an account of
    // its IBAN code, the expenditure one otherwise.
    struct Bank {
        QString mfo;
        QString name;
    };
    Bank payerBank() const;
    // The chosen budget's departmental and network codes and the payer
    // account's programme (or functional) code, for a new order.
    void fillBudgetCodes();
    // KEKV and S1 carry the order's one code and sum; the other three slots
    // none.
    static void writeOneSlot(MemTable& buffer, const QVariant& kekv, Money sum);
    // The payee bank steps of bMFOExit; "Невірний код МФО" gives the focus.
    OrderFocus takeBankCode();
    // The bank name of an IBAN's bank code when the banks list has it.
    void takeIbanBank();
    // The payee's name as the order stores it (38 characters).
    QString storedPayeeName() const;
    // The code page PM.dbf keeps its text in.
    TextCodec ordersPage() const;

    // A code field as a number column takes it: 0 when empty.
    static QVariant codeValue(const QString& text);

    PaymentOrderFields m_fields;

private:
    void fillCommonFromRow(const MemTable& row);
    bool store(OrderSaveResult& result);
    void writeCommonColumns(MemTable& buffer);

    DocumentRegister& m_documents;
    MemTable& m_orders;
    bool m_adding = true;
    QDate m_today;
    // The number of a changed order when its dialog opened: the key it is
    // stored under.
    QString m_previousNumber;
    bool m_numberUsed = false;  // the number was found in the year
};

// The state programme's functional code (the state programmes' copy, which
// is moved to the programme), 0 when the programme is not there.
qlonglong FunctionOfStateProgramme(const DocumentSources& sources, const QString& kpk);
