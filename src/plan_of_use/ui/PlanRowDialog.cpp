#include "plan_of_use/ui/PlanRowDialog.h"

#include "core/ui/ButtonEdit.h"
#include "plan_of_use/PlanChangeDocument.h"
#include "reference/Pickers.h"

#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>

PlanRowPickers DictionaryPickers()
{
    return {SelectKpk, SelectKpkMb, SelectKfk, SelectUor, SelectNetworkUnit, SelectKekv};
}

PlanRowDialog::PlanRowDialog(QWidget* parent) : EntryDialog(parent) {}

template <typename T>
T* PlanRowDialog::control(const char* name) const
{
    return findChild<T*>(QLatin1String(name));
}

void PlanRowDialog::bindCodes(PlanRowEntry& entry)
{
    m_entry = &entry;
    m_kvk = control<QLineEdit>("cxkvk");
    m_kvkName = control<QLineEdit>("Panel8");
    m_budget = control<QLineEdit>("cxBudget");
    m_budgetName = control<QLineEdit>("Panel2");
    m_kekvb = control<QLineEdit>("cxKekvb");
    m_kpk = control<ButtonEdit>("cxKpk");
    m_kfk = control<ButtonEdit>("cxKfk");
    m_codeName = control<QLineEdit>("Panel3");
    m_uor = control<ButtonEdit>("cxUor");
    m_uorName = control<QLineEdit>("cxNob");
    m_kpol = control<ButtonEdit>("cxKpol");
    m_srk = control<QLineEdit>("cxSrk");
    m_kekv = control<ButtonEdit>("cxKekv");
    m_kekvName = control<QLineEdit>("Panel4");
    m_kpkLabel = control<QLabel>("lblKpk");
    m_kfkLabel = control<QLabel>("lblKfk");
    bSave = control<QPushButton>("bSave");
    bCut = control<QPushButton>("bCut");
    bCancel = control<QPushButton>("bCancel");

    const auto digits = [this](QLineEdit* edit, int count) {
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("\\d{0,%1}").arg(count)), edit));
    };
    digits(m_kpk, 7);
    digits(m_kfk, 6);
    digits(m_uor, 2);
    digits(m_kekv, 4);
    // The network code may be typed with blanks; they are removed on leaving.
    m_kpol->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\d \\x{00A0}]{0,8}")), m_kpol));

    const std::pair<ButtonEdit*, std::optional<PlanField> (PlanRowEntry::*)()> checks[] = {
        {m_uor, &PlanRowEntry::uorLeft}, {m_kpol, &PlanRowEntry::kpolLeft}, {m_kpk, &PlanRowEntry::kpkLeft},
        {m_kfk, &PlanRowEntry::kfkLeft}, {m_kekv, &PlanRowEntry::kekvLeft}};
    for (const auto& [field, check] : checks)
        onLeave(field, [this, check] { runCheck([this, check] { return (m_entry->*check)(); }); });

    const PlanRowPickers pickers = DictionaryPickers();
    const std::pair<ButtonEdit*, void (PlanRowCodes::*)(const PlanRowPickers&)> buttons[] = {
        {m_kpk, &PlanRowCodes::pickKpk}, {m_kfk, &PlanRowCodes::pickKfk}, {m_uor, &PlanRowCodes::pickUor},
        {m_kpol, &PlanRowCodes::pickKpol}, {m_kekv, &PlanRowCodes::pickKekv}};
    for (const auto& [field, pick] : buttons) {
        connect(field, &ButtonEdit::buttonClicked, this, [this, pick, pickers] {
            readFields();
            (m_entry->codes().*pick)(pickers);
            showFields();
        });
    }

    setCloseButton(bCancel);
    // The button and F4 run one save: the field being typed is left first, as
    // in every entry dialog, so its check and what follows from it (the level
    // of the unit typed) come before the row is checked.
    const auto startSave = [this] {
        if (leaveFocusedField())
            acSaveExecute();
    };
    connect(bSave, &QPushButton::clicked, this, startSave);
    connect(new QShortcut(QKeySequence(Qt::Key_F4), this), &QShortcut::activated, this, startSave);
    connect(bCut, &QPushButton::clicked, this, [this] { acClearExecute(); });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);

    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    layout()->addWidget(m_status);
    prepareFields();
}

void PlanRowDialog::bindDocument(PlanChangeDocument& document, std::function<std::optional<PlanField>()> numberLeft,
                                 std::function<std::optional<PlanField>()> dateLeft)
{
    m_document = &document;
    m_number = control<QLineEdit>("cxNdov");
    m_date = control<QDateEdit>("Dat");
    m_kpolName = control<QLineEdit>("Panel7");
    ShowDate(m_date, QDate());
    onLeave(m_number, [this, numberLeft] { runCheck(numberLeft); });
    onLeave(m_date, [this, dateLeft] { runCheck(dateLeft); });
    connect(control<QToolButton>("bToday"), &QToolButton::clicked, this,
            [this] { m_date->setDate(QDate::currentDate()); });
}

void PlanRowDialog::showFunctionCode()
{
    const bool function = PlanRowCodes::usesFunctionCode();
    m_kfk->setVisible(function);
    m_kfk->setEnabled(function);
    m_kfkLabel->setVisible(function);
    m_kpk->setVisible(!function);
    m_kpkLabel->setVisible(!function);
}

void PlanRowDialog::readCodes()
{
    PlanRowCodeFields& f = m_entry->fields();
    f.kpk = m_kpk->text();
    f.kfk = m_kfk->text();
    f.uor = m_uor->text();
    f.kpol = m_kpol->text();
    f.kekv = m_kekv->text();
    if (m_document) {
        m_document->setNumber(m_number->text());
        m_document->setDate(DateOf(m_date));
    }
}

void PlanRowDialog::showCodes()
{
    const PlanRowCodeFields& f = m_entry->fields();
    m_kvk->setText(f.kvk);
    m_kvkName->setText(f.kvkName);
    m_budget->setText(f.budget);
    m_budgetName->setText(f.budgetName);
    m_kekvb->setText(f.kekvb);
    m_kpk->setText(f.kpk);
    m_kfk->setText(f.kfk);
    m_codeName->setText(f.codeName);
    m_uor->setText(f.uor);
    m_uorName->setText(f.uorName);
    m_kpol->setText(f.kpol);
    m_srk->setText(f.srk);
    m_kekv->setText(f.kekv);
    m_kekvName->setText(f.kekvName);
    if (m_document) {
        m_number->setText(m_document->number());
        ShowDate(m_date, m_document->date());
        m_kpolName->setText(f.kpolName);
        m_kpolName->setCursorPosition(0);  // a long name shows its beginning
    }
}

QWidget* PlanRowDialog::codeField() const
{
    return PlanRowCodes::usesFunctionCode() ? static_cast<QWidget*>(m_kfk) : m_kpk;
}

QWidget* PlanRowDialog::widgetOf(PlanField field) const
{
    switch (field) {
    case PlanField::Kpk:
        return m_kpk;
    case PlanField::Kfk:
        return m_kfk;
    case PlanField::Uor:
        return m_uor;
    case PlanField::Kpol:
        return m_kpol;
    case PlanField::Kekv:
        return m_kekv;
    case PlanField::Number:
        return m_number;
    case PlanField::Date:
        return m_date;
    case PlanField::Sum1:
    case PlanField::Sum2:
    case PlanField::Month:
        break;
    }
    return codeField();
}

void PlanRowDialog::runCheck(const std::function<std::optional<PlanField>()>& check)
{
    readFields();
    const std::optional<PlanField> refused = check();
    showFields();
    if (refused)
        focusField(widgetOf(*refused));
}

void PlanRowDialog::acSaveExecute()
{
    readFields();
    const PlanRowSave result = m_entry->save();
    if (result.saved && !m_entry->adding()) {
        accept();
        return;
    }
    showFields();
    if (result.focus)
        focusField(widgetOf(*result.focus));
}

void PlanRowDialog::acClearExecute()
{
    readFields();
    m_entry->clear();
    showFields();
    focusField(codeField());
}

bool PlanRowDialog::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip && m_status) {
        m_status->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return EntryDialog::event(event);
}
