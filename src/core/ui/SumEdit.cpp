#include "core/ui/SumEdit.h"

#include "core/SumFormat.h"
#include "core/TextRoutines.h"
#include "dbf/Decimal.h"
#include "layouts/TableLayouts.h"

#include <QRegularExpressionValidator>

#include <algorithm>
#include <stdexcept>

namespace {

QRegularExpression sumPattern(bool withKopecks, bool inThousands)
{
    if (inThousands)
        return QRegularExpression(QStringLiteral("-?[\\d \\x{00A0}]{0,13}([.,]\\d{0,3})?"));
    // In whole hryvnias the point may be typed, the kopecks after it not:
    // "12.34" keeps 12, where a refused point ran the digits on into 1234.
    return QRegularExpression(withKopecks ? QStringLiteral("-?[\\d \\x{00A0}]{0,16}([.,]\\d{0,2})?")
                                          : QStringLiteral("-?[\\d \\x{00A0}]{0,16}[.,]?"));
}

}  // namespace

// The shape of a sum as typed, and, once a column is given, whether the sum
// still fits it as the table would store it: rounded to the column's
// decimals and written with its sign and point.
class SumValidator : public QValidator {
public:
    explicit SumValidator(QObject* parent) : QValidator(parent), m_shape(sumPattern(false, false)) {}

    void setShape(const QRegularExpression& pattern, int typedScale)
    {
        m_shape.setRegularExpression(pattern);
        m_typedScale = typedScale;
    }
    void setColumn(int length, int decimals)
    {
        m_length = length;
        m_decimals = decimals;
    }

    State validate(QString& input, int& pos) const override
    {
        const State shape = m_shape.validate(input, pos);
        if (shape == Invalid || m_length <= 0)
            return shape;
        const QByteArray bytes = RemoveBlanks(input).replace(QLatin1Char(','), QLatin1Char('.')).toLatin1();
        std::int64_t units = 0;
        if (!decimal::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())), m_typedScale, units)) {
            // "-" or "." on the way to a sum; digits beyond what any sum holds.
            const bool anyDigit = std::any_of(bytes.begin(), bytes.end(), [](char c) { return c >= '0' && c <= '9'; });
            return anyDigit ? Invalid : shape;
        }
        std::int64_t stored = 0;
        if (!decimal::rescale(units, m_typedScale, m_decimals, stored))
            return Invalid;
        return int(decimal::format(stored, m_decimals).size()) <= m_length ? shape : Invalid;
    }

private:
    QRegularExpressionValidator m_shape;
    int m_typedScale = 2;  // the units of the typed number: kopecks, or hryvnias in thousands
    int m_length = 0;
    int m_decimals = 0;
};

SumEdit::SumEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_validator = new SumValidator(this);
    setValidator(m_validator);
    setValue(Money());
    // Any text put in other than by setValue is the sum from now on.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_showing)
            m_value = valueOfText();
    });
    // Typing signals textEdited before textChanged.
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_value = valueOfText();
        emit valueEdited(m_value);
    });
}

void SumEdit::setWithKopecks(bool withKopecks)
{
    const Money shown = value();
    m_withKopecks = withKopecks;
    setPattern();
    setValue(shown);
}

void SumEdit::setInThousands(bool inThousands)
{
    const Money shown = value();
    m_inThousands = inThousands;
    setPattern();
    setValue(shown);
}

void SumEdit::setColumnWidth(int length, int decimals)
{
    m_validator->setColumn(length, decimals);
}

void SumEdit::setPattern()
{
    m_validator->setShape(sumPattern(m_withKopecks, m_inThousands), m_inThousands ? 3 : 2);
}

QString SumEdit::textOf(Money amount) const
{
    return m_inThousands ? ThousandsText(amount) : SumText(amount, m_withKopecks);
}

Money SumEdit::valueOfText() const
{
    return (m_inThousands ? ParseThousands(text()) : Money::parse(text())).value_or(Money());
}

Money SumEdit::value() const
{
    return m_value;
}

void SumEdit::setValue(Money amount)
{
    m_value = amount;
    m_showing = true;
    setText(textOf(amount));
    m_showing = false;
}

void SumEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!isReadOnly())
        setValue(value());
}

namespace {

const layouts::TableLayout& requireLayout(QStringView tableFile)
{
    const layouts::TableLayout* layout = layouts::findLayout(tableFile);
    if (!layout)
        throw std::invalid_argument("no layout for the table " + tableFile.toString().toStdString());
    return *layout;
}

const DbfFieldDef* columnOf(const layouts::TableLayout& layout, QStringView field)
{
    for (const DbfFieldDef& def : layout.fields) {
        if (def.type == DbfType::Numeric && field.compare(def.name, Qt::CaseInsensitive) == 0)
            return &def;
    }
    return nullptr;
}

}  // namespace

void SetSumColumns(QWidget& form, QStringView tableFile)
{
    const layouts::TableLayout& layout = requireLayout(tableFile);
    for (SumEdit* sum : form.findChildren<SumEdit*>()) {
        const QString name = sum->objectName();
        if (!name.startsWith(QLatin1String("cx")))
            continue;
        if (const DbfFieldDef* def = columnOf(layout, QStringView(name).mid(2)))
            sum->setColumnWidth(def->length, def->decimals);
    }
}

void SetSumColumn(SumEdit& sum, QStringView tableFile, QStringView field)
{
    const DbfFieldDef* def = columnOf(requireLayout(tableFile), field);
    if (!def)
        throw std::invalid_argument("no sum column " + field.toString().toStdString() + " in "
                                    + tableFile.toString().toStdString());
    sum.setColumnWidth(def->length, def->decimals);
}
