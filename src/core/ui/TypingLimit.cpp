#include "core/ui/TypingLimit.h"

#include <QLineEdit>

#include <algorithm>

namespace {

qsizetype nonDigits(const QString& text)
{
    return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return !c.isDigit(); });
}

}  // namespace

TypingLimit::TypingLimit(QLineEdit* field, int maxLength, bool digitsOnly)
    : QValidator(field), m_text(field->text()), m_maxLength(maxLength), m_digitsOnly(digitsOnly)
{
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { m_text = text; });
    field->setValidator(this);
}

QValidator::State TypingLimit::validate(QString& input, int&) const
{
    if (input.size() > m_maxLength && input.size() > m_text.size())
        return Invalid;
    if (m_digitsOnly && nonDigits(input) > nonDigits(m_text))
        return Invalid;
    return Acceptable;
}
