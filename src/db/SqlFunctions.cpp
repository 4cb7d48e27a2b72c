#include "db/SqlFunctions.h"

#include "db/DecimalSum.h"
#include "db/MemTable.h"
#include "db/SqlText.h"
#include "db/TextOrder.h"
#include "dbf/CodePage.h"
#include "dbf/Decimal.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace sqlfunctions {
namespace {

int compareText(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    return textorder::compareUtf8(std::string_view(static_cast<const char*>(a), std::size_t(lengthA)),
                                  std::string_view(static_cast<const char*>(b), std::size_t(lengthB)));
}

bool isAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The text as a cp866 table keeps it; ASCII stays as it is there.
QString dosForm(std::string_view s)
{
    return codepage::nearest(TextCodec::Cp866, sqltext::fromEngine(s.data(), qsizetype(s.size())));
}

int compareDosForms(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    const std::string_view x(static_cast<const char*>(a), std::size_t(lengthA));
    const std::string_view y(static_cast<const char*>(b), std::size_t(lengthB));
    if (isAscii(x) && isAscii(y))
        return textorder::compareUtf8(x, y);
    return textorder::compare(dosForm(x), dosForm(y));
}

std::string_view textOf(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, std::size_t(sqlite3_value_bytes(v))) : std::string_view();
}

void resultText(sqlite3_context* ctx, std::string_view s)
{
    sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

void alltrimFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string_view s = textOf(argv[0]);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    resultText(ctx, s);
}

void trimFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string_view s = textOf(argv[0]);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    resultText(ctx, s);
}

// upper() and lower() of every letter the tables' pages hold, Cyrillic
// included, where the engine's own folds ASCII alone. Text of ASCII alone is
// folded in place, without a round trip through UTF-16.
void foldCase(sqlite3_context* ctx, sqlite3_value* value, bool upper)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const std::string_view s = textOf(value);
    if (isAscii(s)) {
        std::string folded(s);
        for (char& c : folded) {
            if (upper && c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
            else if (!upper && c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        }
        return resultText(ctx, folded);
    }
    const QString text = sqltext::fromEngine(s.data(), qsizetype(s.size()));
    const QByteArray folded = sqltext::toEngine(upper ? text.toUpper() : text.toLower());
    resultText(ctx, std::string_view(folded.constData(), std::size_t(folded.size())));
}

// Text as a cp866 table keeps it; any other value as it is.
void cp866Func(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT)
        return sqlite3_result_value(ctx, argv[0]);
    const std::string_view s = textOf(argv[0]);
    if (isAscii(s))
        return sqlite3_result_value(ctx, argv[0]);
    const QByteArray form = sqltext::toEngine(dosForm(s));
    resultText(ctx, std::string_view(form.constData(), std::size_t(form.size())));
}

// Text as it is set in order against a cp866 table's texts; any other value
// as it is.
void cp866OrderFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT)
        return sqlite3_result_value(ctx, argv[0]);
    const std::string_view s = textOf(argv[0]);
    if (isAscii(s))
        return sqlite3_result_value(ctx, argv[0]);
    const QByteArray form = sqltext::toEngine(
        textorder::comparedForm(TextCodec::Cp866, sqltext::fromEngine(s.data(), qsizetype(s.size())), true));
    resultText(ctx, std::string_view(form.constData(), std::size_t(form.size())));
}

void upperFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    foldCase(ctx, argv[0], true);
}

void lowerFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    foldCase(ctx, argv[0], false);
}

// The number as text with `decimals` decimals, rounded half away from zero.
bool formatNumber(bool integer, std::int64_t i, double d, int decimals, std::string& out)
{
    std::int64_t units = 0;
    if (integer) {
        if (!decimal::rescale(i, 0, decimals, units))
            return false;
    } else if (!decimal::fromDouble(d, decimals, units)) {
        return false;
    }
    out = decimal::format(units, decimals);
    return true;
}

void strFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const int width = argc > 1 ? int(sqlite3_value_int(argv[1])) : 10;
    const int wanted = argc > 2 ? int(sqlite3_value_int(argv[2])) : 0;
    if (!strArgumentsValid(width, wanted))
        return sqlite3_result_error(ctx, "str(): недопустима довжина або кількість знаків", -1);
    const bool integer = sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER;
    resultText(ctx, strText(integer, sqlite3_value_int64(argv[0]), sqlite3_value_double(argv[0]), width, wanted));
}

void intFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_numeric_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    default: {
        const double t = std::trunc(sqlite3_value_double(argv[0]));
        if (std::fabs(t) < 9.2e18)
            return sqlite3_result_int64(ctx, std::int64_t(t));
        return sqlite3_result_double(ctx, t);
    }
    }
}

void modFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int ta = sqlite3_value_numeric_type(argv[0]);
    const int tb = sqlite3_value_numeric_type(argv[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        const std::int64_t a = sqlite3_value_int64(argv[0]);
        const std::int64_t b = sqlite3_value_int64(argv[1]);
        if (b == 0)
            return sqlite3_result_null(ctx);
        if (b == -1)
            return sqlite3_result_int64(ctx, 0);
        std::int64_t r = a % b;
        if (r != 0 && ((r < 0) != (b < 0)))
            r += b;
        return sqlite3_result_int64(ctx, r);
    }
    const double a = sqlite3_value_double(argv[0]);
    const double b = sqlite3_value_double(argv[1]);
    if (b == 0)
        return sqlite3_result_null(ctx);
    double r = std::fmod(a, b);
    if (r != 0 && ((r < 0) != (b < 0)))
        r += b;
    sqlite3_result_double(ctx, r);
}

void nvlFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

}  // namespace

bool strArgumentsValid(int width, int decimals)
{
    return width >= 1 && width <= 255 && decimals >= 0 && decimals <= 18;
}

std::string strText(bool integer, std::int64_t i, double d, int width, int decimals)
{
    std::string text;
    for (int k = decimals; k >= 0; --k) {
        if (formatNumber(integer, i, d, k, text) && int(text.size()) <= width) {
            text.insert(0, std::size_t(width) - text.size(), ' ');
            return text;
        }
    }
    return std::string(std::size_t(width), '*');
}

bool registerAll(sqlite3* db)
{
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    struct Function {
        const char* name;
        int arguments;
        void (*call)(sqlite3_context*, int, sqlite3_value**);
    };
    const Function functions[] = {
        {"alltrim", 1, alltrimFunc},
        {"trim", 1, trimFunc},
        {"str", 1, strFunc},
        {"str", 2, strFunc},
        {"str", 3, strFunc},
        {"int", 1, intFunc},
        {"mod", 2, modFunc},
        {"nvl", 2, nvlFunc},
        {"upper", 1, upperFunc},
        {"lower", 1, lowerFunc},
        {kDosFormFunction, 1, cp866Func},
        {kDosOrderFunction, 1, cp866OrderFunc},
    };
    if (sqlite3_create_collation(db, kTextCollation, SQLITE_UTF8, nullptr, compareText) != SQLITE_OK
        || sqlite3_create_collation(db, kDosFormCollation, SQLITE_UTF8, nullptr, compareDosForms) != SQLITE_OK
        || !decimalsum::registerSum(db))
        return false;
    for (const Function& f : functions) {
        if (sqlite3_create_function(db, f.name, f.arguments, flags, nullptr, f.call, nullptr, nullptr) != SQLITE_OK)
            return false;
    }
    return sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace sqlfunctions
