#include "documents/ui/PaymentOrderDialog.h"

#include "core/settings/ProgramValues.h"
#include "core/ui/ButtonEdit.h"
#include "documents/orders/PaymentOrderEntry.h"
#include "reference/ui/Pickers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <array>
#include <utility>

namespace {

const char* const kKekvNames[] = {"KEKV1", "KEKV2", "KEKV3", "KEKV4"};
const char* const kSumNames[] = {"cS1", "cS2", "cS3", "cS4"};

// The text fields of the layouts by control name, for reading and showing.
std::array<std::pair<const char*, QString*>, 17> textFields(PaymentOrderFields& f)
{
    return {{{"aMfo", &f.aMfo},
             {"apMFO", &f.apMFO},
             {"aAccount", &f.aAccount},
             {"aCode", &f.aCode},
             {"aName", &f.aName},
             {"bMFO", &f.bMFO},
             {"bpMFO", &f.bpMFO},
             {"bAccount", &f.bAccount},
             {"bCode", &f.bCode},
             {"bName", &f.bName},
             {"KPK", &f.kpk},
             {"KFK", &f.kfk},
             {"Kpol", &f.kpol},
             {"kvk", &f.kvk},
             {"nDoc", &f.nDoc},
             {"Dop", &f.dop},
             {"bGorod", &f.bGorod}}};
}

// Texts are put into a control only when they differ, so that the control
// being typed in keeps its cursor.
void put(QLineEdit* edit, const QString& text)
{
    if (edit && edit->text() != text)
        edit->setText(text);
}

void put(QLabel* panel, const QString& text)
{
    if (panel)
        panel->setText(text);
}

QString textOf(const QWidget* control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* panel = qobject_cast<const QLabel*>(control))
        return panel->text();
    return QString();
}

void putText(QWidget* control, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        put(edit, text);
    else if (auto* panel = qobject_cast<QLabel*>(control))
        put(panel, text);
}

}  // namespace

PaymentOrderDialog::PaymentOrderDialog(PaymentOrderEntry& entry, QWidget* parent) : EntryDialog(parent), m_entry(entry)
{
}

PaymentOrderDialog::~PaymentOrderDialog() = default;

template <typename T>
T* PaymentOrderDialog::control(const char* name) const
{
    return findChild<T*>(QLatin1String(name));
}

void PaymentOrderDialog::bind()
{
    m_number = control<QSpinBox>("cxBaseNum");
    if (m_number)
        m_number->setRange(0, 999999999);
    // Up to the 14 digits of hryvnias an order's sum holds, grouped as shown
    // (18 characters).
    const QString money = QStringLiteral("[\\d ]{0,18}([.,]\\d{0,2})?");
    auto restrict = [this](const char* name, const QString& pattern) {
        if (auto* edit = control<QLineEdit>(name); edit && !edit->isReadOnly())
            AcceptOnly(edit, pattern);
    };
    restrict("bMFO", QStringLiteral("\\d{0,6}"));
    // Two letters or digits (the country of an IBAN), then digits.
    restrict("bAccount", QStringLiteral("[A-Za-z0-9]{0,2}\\d{0,27}"));
    restrict("Amount", money);
    for (int n = 0; n < 4; ++n) {
        restrict(kKekvNames[n], QStringLiteral("\\d{0,4}"));
        restrict(kSumNames[n], money);
    }
    // The widest sum of an order (N 17.2) as the field shows it, grouped:
    // one shown cut would be read back cut.
    const int shownWidth = int(MoneyFieldText(Money::fromKopecks(-9'999'999'999'999'999)).size());
    for (const char* name : {"Amount", "cS1", "cS2", "cS3", "cS4"}) {
        if (auto* sum = control<QLineEdit>(name))
            sum->setMaxLength(std::max(sum->maxLength(), shownWidth));
        if (auto* sum = control<QLineEdit>(name); sum && !sum->isReadOnly()) {
            m_sums << sum;
            sum->installEventFilter(this);
        }
    }
    prepareFields();
    setCloseButton(control<QAbstractButton>("bCancel"));
    setSaveButton(control<QAbstractButton>("bSave"));

    auto leave = [this](const char* name, std::function<OrderFocus()> handler) {
        QWidget* field = control<QWidget>(name);
        const auto* edit = qobject_cast<QLineEdit*>(field);
        if (field && !(edit && edit->isReadOnly()))
            onLeave(field, [this, handler] { handle(handler); });
    };
    PaymentOrderEntry& e = m_entry;
    leave("bMFO", [&e] { return e.bankLeft(); });
    leave("bAccount", [&e] { return e.accountLeft(); });
    leave("bCode", [&e] { return e.codeLeft(); });
    leave("bName", [&e] { return e.nameLeft(); });
    leave("Dop", [&e] { return e.dopLeft(); });
    leave("nDoc", [&e] { return e.nDocLeft(); });
    leave("Notes", [&e] { return e.notesLeft(); });
    // A typed total shows as a sum once it is left.
    leave("Amount", [] { return OrderFocus(); });
    for (int n = 0; n < 4; ++n) {
        leave(kKekvNames[n], [&e, n] { return e.kekvLeft(n); });
        leave(kSumNames[n], [&e, n] { return e.sumLeft(n); });
    }

    auto picker = [this](const char* name, std::function<void()> action) {
        if (auto* field = control<ButtonEdit>(name))
            connect(field, &ButtonEdit::buttonClicked, this, [this, action] { act(action); });
    };
    picker("bMFO", [&e] { e.pickBank(SelectBank); });
    for (int n = 0; n < 4; ++n)
        picker(kKekvNames[n], [&e, n] { e.pickKekv(n, SelectKekv); });
    if (auto* account = control<ButtonEdit>("bAccount")) {
        connect(account, &ButtonEdit::buttonClicked, this, [this, &e] {
            handle([&e] {
                return e.pickPayee([](const QString& defaultText) -> std::optional<QString> {
                    bool confirmed = false;
                    const QString chosen = SelectPayee(defaultText, &confirmed);
                    return confirmed ? std::optional<QString>(chosen) : std::nullopt;
                });
            });
        });
    }

    auto button = [this](const char* name, std::function<void()> action) {
        if (auto* b = control<QAbstractButton>(name))
            connect(b, &QAbstractButton::clicked, this, [this, action] { act(action); });
    };
    button("SpeedButton1", [this, &e] {
        if (m_pickCommitment)
            e.pickCommitment(m_pickCommitment);
    });
    button("sbOpen", [&e] { e.purposeFromBook(SelectPaymentPurpose); });
    button("sbAdd", [&e] { e.repeatPurpose(); });
    button("sbSave", [&e] { e.purposeToBook(); });
    button("sbCreate1", [&e] { e.sbCreate1Click(); });
    button("sbCreate2", [&e] { e.sbCreate2Click(); });
    button("sbCreate", [&e] { e.sbCreateClick(); });
    // The button and F4 run one save.
    if (auto* save = control<QAbstractButton>("bSave"))
        connect(save, &QAbstractButton::clicked, this, &PaymentOrderDialog::acSaveExecute);
    if (auto* clear = control<QAbstractButton>("bCut"))
        connect(clear, &QAbstractButton::clicked, this, &PaymentOrderDialog::acClearExecute);
    if (auto* close = control<QAbstractButton>("bCancel"))
        connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F4), this), &QShortcut::activated, this,
            &PaymentOrderDialog::acSaveExecute);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), this), &QShortcut::activated, this, [this] {
        if (auto* clear = control<QAbstractButton>("bCut"); clear && clear->isEnabled())
            acClearExecute();
    });
}

void PaymentOrderDialog::prepare(EditMode mode)
{
    m_openedOn = QDate::currentDate();
    m_entry.open(mode, m_openedOn);
    m_prepared = true;
    const bool byFunction = Program().VidB == QStringLiteral("ТКВМБ");
    for (const char* name : {"KPK", "lblKPK"}) {
        if (auto* w = control<QWidget>(name))
            w->setVisible(!byFunction);
    }
    for (const char* name : {"KFK", "lblKFK"}) {
        if (auto* w = control<QWidget>(name))
            w->setVisible(byFunction);
    }
    if (auto* clear = control<QAbstractButton>("bCut"))
        clear->setEnabled(m_entry.adding());
    // A new order's payer is the settings' and is not typed.
    for (const char* name : {"aMfo", "aCode", "aName"}) {
        if (auto* w = control<QLineEdit>(name)) {
            w->setEnabled(!m_entry.adding());
            w->setBackgroundRole(QPalette::Button);
        }
    }
    showFields();
    if (auto* first = control<QWidget>("BaseDate"))
        first->setFocus(Qt::OtherFocusReason);
}

int PaymentOrderDialog::run(EditMode mode)
{
    prepare(mode);
    return exec();
}

bool PaymentOrderDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A sum field entered shows its sum selected, so that typing replaces it.
    if (event->type() == QEvent::FocusIn) {
        if (auto* sum = qobject_cast<QLineEdit*>(watched); sum && m_sums.contains(sum))
            QTimer::singleShot(0, sum, &QLineEdit::selectAll);
    }
    return EntryDialog::eventFilter(watched, event);
}

void PaymentOrderDialog::changeEvent(QEvent* event)
{
    EntryDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_prepared) {
        // The first activation belongs to the opening and keeps its day; a
        // later one (the user came back) is a day of its own.
        const QDate today = m_openedOn.isValid() ? m_openedOn : QDate::currentDate();
        m_openedOn = QDate();
        act([this, today] { m_entry.activated(today); });
    }
}

// ---- Fields ------------------------------------------------------------------

void PaymentOrderDialog::readFields()
{
    PaymentOrderFields& f = m_entry.fields();
    if (m_number)
        f.number = QString::number(m_number->value());
    if (auto* d = control<QDateEdit>("BaseDate"))
        f.baseDate = DateOf(d);
    if (auto* d = control<QDateEdit>("OperDate"))
        f.operDate = DateOf(d);
    if (auto* d = control<QDateEdit>("DateDoc"))
        f.dateDoc = DateOf(d);
    for (const auto& [name, value] : textFields(f)) {
        if (const QWidget* w = control<QWidget>(name))
            *value = textOf(w);
    }
    if (auto* notes = control<QPlainTextEdit>("Notes"))
        f.notes = notes->toPlainText();
    if (auto* amount = control<QLineEdit>("Amount"))
        f.amount = MoneyFromField(amount->text());
    for (int n = 0; n < 4; ++n) {
        if (auto* code = control<QLineEdit>(kKekvNames[n]))
            f.kekv[std::size_t(n)] = code->text();
        if (auto* sum = control<QLineEdit>(kSumNames[n]))
            f.sums[std::size_t(n)] = MoneyFromField(sum->text());
    }
    if (auto* box = control<QCheckBox>("cxCheckBox1"))
        f.prepayment = box->isChecked();
}

void PaymentOrderDialog::showFields()
{
    PaymentOrderFields& f = m_entry.fields();
    if (m_number)
        m_number->setValue(f.number.trimmed().toInt());
    if (auto* d = control<QDateEdit>("BaseDate"))
        ShowDate(d, f.baseDate);
    if (auto* d = control<QDateEdit>("OperDate"))
        ShowDate(d, f.operDate);
    if (auto* d = control<QDateEdit>("DateDoc"))
        ShowDate(d, f.dateDoc);
    for (const auto& [name, value] : textFields(f)) {
        if (QWidget* w = control<QWidget>(name))
            putText(w, *value);
    }
    if (auto* notes = control<QPlainTextEdit>("Notes"); notes && notes->toPlainText() != f.notes)
        notes->setPlainText(f.notes);
    if (auto* amount = control<QLineEdit>("Amount")) {
        // The total that follows the sums shows as "0.00"; a typed one grouped.
        put(amount, amount->isReadOnly() ? f.amount.toString(QLatin1Char('.')) : MoneyFieldText(f.amount));
    }
    for (int n = 0; n < 4; ++n) {
        put(control<QLineEdit>(kKekvNames[n]), f.kekv[std::size_t(n)]);
        if (auto* sum = control<QLineEdit>(kSumNames[n]))
            put(sum, MoneyFieldText(f.sums[std::size_t(n)]));
    }
    if (auto* dop = control<QLineEdit>("Dop"))
        dop->setEnabled(f.dopEnabled);
    if (auto* box = control<QCheckBox>("cxCheckBox1"))
        box->setChecked(f.prepayment);
}

// ---- Handlers ------------------------------------------------------------------

void PaymentOrderDialog::handle(const std::function<OrderFocus()>& handler)
{
    readFields();
    const OrderFocus focus = handler();
    showFields();
    moveTo(focus);
}

void PaymentOrderDialog::act(const std::function<void()>& action)
{
    readFields();
    action();
    showFields();
}

void PaymentOrderDialog::moveTo(const OrderFocus& focus)
{
    if (!focus)
        return;
    if (QWidget* target = widgetOf(*focus))
        focusField(target);
}

QWidget* PaymentOrderDialog::widgetOf(OrderField field) const
{
    switch (field) {
    case OrderField::Number:
        return m_number;
    case OrderField::BaseDate:
        return control<QWidget>("BaseDate");
    case OrderField::bMFO:
        return control<QWidget>("bMFO");
    case OrderField::bAccount:
        return control<QWidget>("bAccount");
    case OrderField::bCode:
        return control<QWidget>("bCode");
    case OrderField::bName:
        return control<QWidget>("bName");
    case OrderField::Notes:
        return control<QWidget>("Notes");
    case OrderField::Amount:
        return control<QWidget>("Amount");
    case OrderField::nDoc:
        return control<QWidget>("nDoc");
    case OrderField::Dop:
        return control<QWidget>("Dop");
    case OrderField::Kekv1:
    case OrderField::Kekv2:
    case OrderField::Kekv3:
    case OrderField::Kekv4:
        return control<QWidget>(kKekvNames[int(field) - int(OrderField::Kekv1)]);
    case OrderField::Sum1:
    case OrderField::Sum2:
    case OrderField::Sum3:
    case OrderField::Sum4:
        return control<QWidget>(kSumNames[int(field) - int(OrderField::Sum1)]);
    }
    return nullptr;
}

void PaymentOrderDialog::acSaveExecute()
{
    // The value being typed is taken as leaving its field takes it; a value
    // the field's check refuses stops the save there.
    if (!leaveFocusedField())
        return;
    readFields();
    const OrderSaveResult result = m_entry.save();
    if (result.stored && result.closes) {
        accept();
        return;
    }
    showFields();
    moveTo(result.focus);
}

void PaymentOrderDialog::acClearExecute()
{
    act([this] { m_entry.clear(); });
    moveTo(OrderField::BaseDate);
}
