#include "core/ui/SumEdit.h"

#include "core/SumFormat.h"

#include <QRegularExpressionValidator>

namespace {

QRegularExpression sumPattern(bool withKopecks)
{
    return QRegularExpression(withKopecks ? QStringLiteral("-?[\\d \\x{00A0}]{0,16}([.,]\\d{0,2})?")
                                          : QStringLiteral("-?[\\d \\x{00A0}]{0,16}"));
}

}  // namespace

SumEdit::SumEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_validator = new QRegularExpressionValidator(sumPattern(false), this);
    setValidator(m_validator);
    setValue(Money());
    // Any text put in other than by setValue is the sum from now on.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_showing)
            m_value = Money::parse(text()).value_or(Money());
    });
    // Typing signals textEdited before textChanged.
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_value = Money::parse(text()).value_or(Money());
        emit valueEdited(m_value);
    });
}

void SumEdit::setWithKopecks(bool withKopecks)
{
    const Money shown = value();
    m_withKopecks = withKopecks;
    m_validator->setRegularExpression(sumPattern(withKopecks));
    setValue(shown);
}

Money SumEdit::value() const
{
    return m_value;
}

void SumEdit::setValue(Money amount)
{
    m_value = amount;
    m_showing = true;
    setText(SumText(amount, m_withKopecks));
    m_showing = false;
}

void SumEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!isReadOnly())
        setValue(value());
}
