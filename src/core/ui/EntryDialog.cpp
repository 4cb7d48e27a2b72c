#include "core/ui/EntryDialog.h"

#include "core/ui/ButtonKeys.h"
#include "core/ui/Commands.h"
#include "core/ui/TypingLimit.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractSpinBox>
#include <QDateEdit>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QStatusTipEvent>

EntryDialog::EntryDialog(QWidget* parent) : QDialog(parent)
{
    connect(qApp, &QApplication::focusChanged, this, &EntryDialog::focusChanged);
    PressButtonsOnEnter(this);
}

EntryDialog::~EntryDialog() = default;

void EntryDialog::bindButtons(QPushButton* save, QPushButton* clear, QPushButton* close, std::function<void()> onSave,
                              std::function<void()> onClear)
{
    setCloseButton(close);
    setSaveButton(save);
    const auto startSave = [this, onSave] {
        if (leaveFocusedField())
            onSave();
    };
    connect(save, &QPushButton::clicked, this, startSave);
    acSave = NewCommand(this, "acSave", QString(), QString(), QKeySequence(Qt::Key_F4));
    connect(acSave, &QAction::triggered, this, startSave);
    connect(clear, &QPushButton::clicked, this, std::move(onClear));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void EntryDialog::addStatusBar()
{
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    layout()->addWidget(m_status);
}

bool EntryDialog::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip && m_status) {
        m_status->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

void EntryDialog::onLeave(QWidget* field, std::function<void()> check)
{
    m_leave[field] = std::move(check);
    field->installEventFilter(this);
}

void EntryDialog::onEnter(QWidget* field, std::function<void()> action)
{
    m_enter[field] = std::move(action);
    field->installEventFilter(this);
}

void EntryDialog::prepareFields()
{
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        field->installEventFilter(this);
        // A text put into a field the user is not typing in (a name found
        // for a code, a sum worked out) is shown from its start: a name
        // longer than its field would otherwise show only its tail.
        QWidget* owner = field->parentWidget();
        if (qobject_cast<QAbstractSpinBox*>(owner) || qobject_cast<QComboBox*>(owner))
            continue;
        connect(field, &QLineEdit::textChanged, field, [field] {
            if (!field->hasFocus())
                field->setCursorPosition(0);
        });
        // A text field of limited length measures the text as it is stored,
        // and a paste longer than the room left keeps what fits, with a
        // word, instead of being cut without one.
        constexpr int kUnlimited = 32767;  // QLineEdit's own maximum
        if (!field->validator() && !field->isReadOnly() && field->maxLength() < kUnlimited) {
            const int room = field->maxLength();
            field->setMaxLength(kUnlimited);
            new TypingLimit(field, room, false);
        }
    }
    for (QAbstractSpinBox* field : findChildren<QAbstractSpinBox*>())
        field->installEventFilter(this);
    for (QDateEdit* date : findChildren<QDateEdit*>())
        date->setSpecialValueText(QStringLiteral(" "));
}

void EntryDialog::focusField(QWidget* field)
{
    ++m_focusMoves;
    m_moving = true;
    field->setFocus(Qt::OtherFocusReason);
    m_moving = false;
}

bool EntryDialog::leaveFocusedField()
{
    // The window's own focus field: after a message box the window may not
    // be active again yet, and the application then names no focus widget.
    TakeTypedValue(focusWidget());
    const auto check = m_leave.find(focusWidget());
    if (check == m_leave.end())
        return true;
    const int before = m_focusMoves;
    check->second();
    return m_focusMoves == before;
}

void EntryDialog::focusChanged(QWidget* old, QWidget* now)
{
    if (m_moving)
        return;
    m_refusedPress = nullptr;
    const bool staysHere = now && now != m_closeButton && isAncestorOf(now);
    if (staysHere && old) {
        if (auto check = m_leave.find(old); check != m_leave.end()) {
            const int before = m_focusMoves;
            check->second();
            // The field refused its value and holds the focus again: the
            // press on "Зберегти" that took the focus saves nothing, so that
            // a save started with the mouse shows that one refusal, as F4
            // does.
            if (now == m_saveButton && m_focusMoves != before) {
                m_refusedPress = m_saveButton;
                m_saveButton->installEventFilter(this);
            }
        }
    }
    if (now && QApplication::focusWidget() == now) {
        if (auto enter = m_enter.find(now); enter != m_enter.end())
            enter->second();
    }
}

bool EntryDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_refusedPress
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        m_refusedPress = nullptr;
        return true;
    }
    if (event->type() == QEvent::KeyPress && !qobject_cast<QAbstractButton*>(watched)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QWidget*>(watched)) {
            focusNextChild();
            return true;
        }
        // A date picker showing its empty text has no sections to step
        // through and would keep Tab for ever: it moves on like any field.
        const auto* date = qobject_cast<QDateEdit*>(watched);
        if (date && (key == Qt::Key_Tab || key == Qt::Key_Backtab) && !DateOf(date).isValid()) {
            key == Qt::Key_Tab ? focusNextChild() : focusPreviousChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AcceptOnly(QLineEdit* edit, const QString& pattern)
{
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
}

QString MoneyFieldText(Money amount)
{
    return amount.toGroupedString(QLatin1Char(' '), QLatin1Char('.'));
}

Money MoneyFromField(const QString& text)
{
    return Money::parse(text.trimmed()).value_or(Money());
}

void ShowDate(QDateEdit* edit, const QDate& date)
{
    edit->setDate(date.isValid() ? date : edit->minimumDate());
}

QDate DateOf(const QDateEdit* edit)
{
    return edit->date() == edit->minimumDate() ? QDate() : edit->date();
}

void TakeTypedValue(QWidget* field)
{
    auto* box = qobject_cast<QAbstractSpinBox*>(field);
    if (!box && field)
        box = qobject_cast<QAbstractSpinBox*>(field->parentWidget());
    if (box)
        box->interpretText();
}

void SetupOptionalDate(QLineEdit* edit)
{
    edit->setInputMask(QStringLiteral("00.00.0000;_"));
}

void ShowOptionalDate(QLineEdit* edit, const QDate& date)
{
    edit->setText(date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString());
}

QDate OptionalDate(const QLineEdit* edit)
{
    return QDate::fromString(edit->text(), QStringLiteral("dd.MM.yyyy"));
}
