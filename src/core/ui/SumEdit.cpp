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
    connect(this, &QLineEdit::textEdited, this, [this] { emit valueEdited(value()); });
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
    return Money::parse(text()).value_or(Money());
}

void SumEdit::setValue(Money amount)
{
    setText(SumText(amount, m_withKopecks));
}

void SumEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!isReadOnly())
        setValue(value());
}
