#include "dbf/ExactNumber.h"

#include "dbf/Decimal.h"

#include <QString>

#include <mutex>

namespace exactnumber {
namespace {

double toDouble(const ExactNumber& n)
{
    return double(n.units) / double(decimal::pow10(n.scale));
}

// Every QVariant of an ExactNumber is made here, so the conversions are in
// place before any is asked for.
void registerConversions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QMetaType::registerConverter<ExactNumber, double>(toDouble);
        QMetaType::registerConverter<ExactNumber, qlonglong>([](const ExactNumber& n) {
            std::int64_t whole = 0;
            decimal::rescale(n.units, n.scale, 0, whole);
            return qlonglong(whole);
        });
        QMetaType::registerConverter<ExactNumber, QString>([](const ExactNumber& n) {
            return QString::fromStdString(decimal::format(n.units, n.scale));
        });
    });
}

}  // namespace

QVariant variant(std::int64_t units, int scale)
{
    if (units > -kInDouble && units < kInDouble)
        return QVariant(double(units) / double(decimal::pow10(scale)));
    registerConversions();
    return QVariant::fromValue(ExactNumber{units, scale});
}

bool holds(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<ExactNumber>();
}

bool units(const QVariant& value, int scale, std::int64_t& out)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (holds(value)) {
        const auto n = value.value<ExactNumber>();
        return decimal::rescale(n.units, n.scale, scale, out);
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return decimal::rescale(value.toLongLong(), 0, scale, out);
    case QMetaType::Double:
    case QMetaType::Float:
        return decimal::fromDouble(value.toDouble(), scale, out);
    default: {
        const QByteArray text = value.toString().toLatin1();
        return !text.trimmed().isEmpty()
               && decimal::parse(std::string_view(text.constData(), std::size_t(text.size())), scale, out);
    }
    }
}

}  // namespace exactnumber
