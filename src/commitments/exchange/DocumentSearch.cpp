#include "commitments/exchange/DocumentSearch.h"

#include "core/Messages.h"
#include "core/ProgramValues.h"
#include "core/Progress.h"
#include "core/TextRoutines.h"
#include "datamodule/Tdm.h"
#include "dbf/DbfError.h"

namespace {

using Masks = QList<QPair<QString, QString>>;

const char* const kProgress[] = {
    "Виконується завантаження юридичних зобов\"язань",
    "Виконується завантаження фінансових зобов\"язань",
    "Виконується завантаження платіжних документів",
};

bool isState(const QString& vidB)
{
    return vidB == QStringLiteral("ДБ");
}

// The payer account masks of the payment orders, with the masks of the same
// accounts in IBAN form at the servicing body's bank.
Masks orderMasks(const QString& vidB, const QString& mfoa, const QString& mfoca)
{
    const bool state = isState(vidB);
    const QString iban = QStringLiteral("UA__") + (state ? mfoca : mfoa);
    const QStringList plain = state ? QStringList{"351%", "352%", "37%", "31%", "44%", "44%"}
                                    : QStringList{"353%", "354%", "37%", "31%", "44%", "32%"};
    const QStringList inIban = state ? QStringList{"%00351%", "%00352%", "%0037%", "%0031%", "%0044%", "%0044%"}
                                     : QStringList{"%00353%", "%00354%", "%0037%", "%0031%", "%0044%", "%0032%"};
    Masks masks;
    for (int i = 0; i < 6; ++i)
        masks.push_back({QStringLiteral("pa%1NLSA").arg(i + 1), plain[i]});
    for (int i = 0; i < 6; ++i)
        masks.push_back({QStringLiteral("pa%1NLSA").arg(i + 11), iban + inIban[i]});
    return masks;
}

Masks commitmentMasks(const QString& vidB, const QString& mfoa, const QString& mfoca)
{
    if (isState(vidB)) {
        const QString iban = QStringLiteral("UA__") + mfoca;
        return {{"pa1NLSA", "351%"}, {"pa2NLSA", "352%"}, {"pa3NLSA", "37%"},
                {"pa11NLSA", iban + "%00351%"}, {"pa12NLSA", iban + "%00352%"}, {"pa13NLSA", iban + "%0037%"}};
    }
    const QString iban = QStringLiteral("UA__") + mfoa;
    return {{"pa1NLSA", "353%"}, {"pa2NLSA", "354%"}, {"pa3NLSA", "37%"},
            {"pa11NLSA", iban + "%00353%"}, {"pa12NLSA", iban + "%00354%"}, {"pa13NLSA", iban + "%0037%"}};
}

// The account list when the window opens: every fund's accounts of the
// budget's kind, in IBAN form at any bank code beginning with 8.
Masks openingAccountMasks(const QString& vidB)
{
    const bool state = isState(vidB);
    return {{"pa1NLSA", state ? "351%" : "353%"},
            {"pa2NLSA", state ? "352%" : "354%"},
            {"pa3NLSA", "37%"},
            {"pa4NLSA", "31%"},
            {"pa5NLSA", "44%"},
            {"pa6NLSA", state ? "44%" : "32%"},
            {"pa11NLSA", state ? "UA__8%351%" : "UA__8%353%"},
            {"pa12NLSA", state ? "UA__8%352%" : "UA__8%354%"},
            {"pa13NLSA", "UA__8%0037%"},
            {"pa14NLSA", "UA__8%0031%"},
            {"pa15NLSA", "UA__8%0044%"},
            {"pa16NLSA", state ? "UA__8%44%" : "UA__8%32%"}};
}

struct Condition {
    QString SearchFilters::*field;
    const char* text;
};

// Lines 6 and on of each kind's statements.
const std::vector<Condition>& conditions(DocumentPage kind)
{
    static const std::vector<Condition> legal = {
        {&SearchFilters::account, "and RRAX =:aAccount"},
        {&SearchFilters::payeeCode, "and EDRPOUK =:bCode"},
        {&SearchFilters::number, "and alltrim(NDOC) =:nDoc"},
        {&SearchFilters::sum, "and S =:Sum"},
        {&SearchFilters::kekv, "and KEKV =:pKekv"},
    };
    static const std::vector<Condition> financial = {
        {&SearchFilters::account, "and RRAX =:aAccount"},
        {&SearchFilters::payeeAccount, "and NLSK =:bAccount"},
        {&SearchFilters::payeeBank, "and MFOK =:bMfo"},
        {&SearchFilters::payeeCode, "and EDRPOUK =:bCode"},
        {&SearchFilters::number, "and alltrim(NDOC) =:nDoc"},
        {&SearchFilters::sum, "and S =:Sum"},
        {&SearchFilters::kekv, "and KEKV =:pKekv"},
    };
    static const std::vector<Condition> orders = {
        {&SearchFilters::account, "and NLSA =:aAccount"},
        {&SearchFilters::payeeAccount, "and NLSK =:bAccount"},
        {&SearchFilters::payeeBank, "and MFO =:bMfo"},
        {&SearchFilters::payeeCode, "and KOKPO =:bCode"},
        {&SearchFilters::number, "and alltrim(ND) =:nDoc"},
        {&SearchFilters::request, "and alltrim(NPD) =:nZp"},
        {&SearchFilters::sum, "and S =:Sum"},
    };
    switch (kind) {
    case DocumentPage::Legal: return legal;
    case DocumentPage::Financial: return financial;
    case DocumentPage::Payment: break;
    }
    return orders;
}

// A code typed into a field: a number where it is one, so that it meets
// the numeric column as a number; any other text as it is, matching nothing.
QVariant codeValue(const QString& text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(text.trimmed());
}

}  // namespace

int DefaultPeriodChoice(PeriodKind kind, const QStringList& years, const QDate& today)
{
    switch (kind) {
    case PeriodKind::Month: return today.month() - 1;
    case PeriodKind::Quarter: return (today.month() - 1) / 3;
    case PeriodKind::Year: {
        const int at = int(years.indexOf(QString::number(today.year())));
        return at >= 0 ? at : int(years.size()) - 1;
    }
    default: return -1;
    }
}

PeriodDates SearchPeriodDates(PeriodKind kind, const QDate& today)
{
    switch (kind) {
    case PeriodKind::Month: return {FirstDayOfMonth(today), LastDayOfMonth(today)};
    case PeriodKind::Quarter: {
        const int quarter = (today.month() - 1) / 3 + 1;
        return {FirstDayOfQuarter(today.year(), quarter), LastDayOfQuarter(today.year(), quarter)};
    }
    case PeriodKind::Year: return {QDate(today.year(), 1, 1), today};
    default: return {today, today};
    }
}

QString SearchSql(DocumentPage kind, bool count, const SearchFilters& filters)
{
    static const char* const tables[] = {"URZB.dbf", "FINZB.dbf", "PM.dbf"};
    const QString column = kind == DocumentPage::Payment ? QStringLiteral("NLSA") : QStringLiteral("RRAX");
    const QString date = DocumentDateField(kind);
    QStringList lines;
    lines << (count ? QStringLiteral("SELECT SUM(S)  as vSum, COUNT(*) as vCnt FROM") : QStringLiteral("SELECT * FROM"));
    lines << QString::fromLatin1(tables[int(kind)]);
    lines << QStringLiteral("where %1 >= :stDA and %1 <= :finDA").arg(date);
    lines << QStringLiteral("and SK = :cbSK");
    const auto like = [&](int n) { return QStringLiteral("%1 like :pa%2NLSA").arg(column).arg(n); };
    if (kind == DocumentPage::Payment) {
        lines << QStringLiteral("and (%1 or %2 or %3").arg(like(1), like(2), like(3));
        lines << QStringLiteral("or %1 or %2 or %3 or %4 or %5 or %6 or %7 or %8 or %9)")
                     .arg(like(4), like(5), like(6), like(11), like(12), like(13), like(14), like(15), like(16));
    } else {
        lines << QStringLiteral("and (%1 or %2 or %3").arg(like(1), like(2), like(3));
        lines << QStringLiteral("or %1 or %2 or %3)").arg(like(11), like(12), like(13));
    }
    for (const Condition& c : conditions(kind))
        lines << ((filters.*c.field).trimmed().isEmpty() ? QString() : QString::fromUtf8(c.text));
    return lines.join(QLatin1Char('\n'));
}

QVariantMap SearchParameters(DocumentPage kind, const PeriodDates& dates, const SearchFilters& filters,
                             const QString& vidB, const QString& mfoa, const QString& mfoca)
{
    QVariantMap p;
    p.insert(QStringLiteral("stDA"), dates.start);
    p.insert(QStringLiteral("finDA"), dates.end);
    const QString fund = filters.fund.trimmed();
    if (fund.isEmpty() || !fund.at(0).isDigit())
        throw DbfError(QStringLiteral("Не задано фонд"));
    p.insert(QStringLiteral("cbSK"), fund.at(0).digitValue());
    const Masks masks = kind == DocumentPage::Payment ? orderMasks(vidB, mfoa, mfoca)
                                                      : commitmentMasks(vidB, mfoa, mfoca);
    for (const auto& [name, mask] : masks)
        p.insert(name, mask);
    p.insert(QStringLiteral("aAccount"), filters.account.trimmed());
    p.insert(QStringLiteral("bAccount"), filters.payeeAccount.trimmed());
    p.insert(QStringLiteral("bCode"), filters.payeeCode.trimmed());
    p.insert(QStringLiteral("bMfo"), codeValue(filters.payeeBank));
    p.insert(QStringLiteral("pKekv"), codeValue(filters.kekv));
    p.insert(QStringLiteral("nDoc"), filters.number.trimmed());
    p.insert(QStringLiteral("nZp"), filters.request.trimmed());
    if (!filters.sum.trimmed().isEmpty()) {
        const auto sum = Money::parse(filters.sum);
        if (!sum)
            throw DbfError(QStringLiteral("Сума \"%1\" не є числом").arg(filters.sum));
        p.insert(QStringLiteral("Sum"), sum->toDouble());
    }
    return p;
}

QString PlainSumText(Money sum)
{
    QString text = sum.toString();
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

DocumentSearch::DocumentSearch()
{
    m_savedAccounts.copyFrom(dm().dxMemR_ACC);
    CloseDocumentBuffers();
}

DocumentSearch::~DocumentSearch()
{
    CloseDocumentBuffers();
    dm().dxMemR_ACC.copyFrom(m_savedAccounts);
}

QStringList DocumentSearch::yearChoices(const QDate& today) const
{
    int first = today.year();
    const std::pair<const char*, const char*> sources[] = {
        {"URZB.dbf", "DATER"}, {"FINZB.dbf", "DATER"}, {"PM.dbf", "DA"}};
    for (const auto& [table, column] : sources) {
        try {
            SqlQuery query(dm().ADOConnection2, QStringLiteral("SELECT MIN(%1) AS Earliest FROM \"%2\"")
                                                    .arg(QLatin1String(column), QLatin1String(table)));
            query.open();
            const int year = query.value(u"Earliest").toString().left(4).toInt();
            if (year > 0 && year < first)
                first = year;
        } catch (const DbfError&) {
            // A missing table offers no years; the search reports it.
        }
    }
    QStringList years;
    for (int year = first; year <= today.year(); ++year)
        years << QString::number(year);
    return years;
}

bool DocumentSearch::loadAccounts(int fund, const Masks& masks)
{
    SqlQuery& query = dm().qrSelACC;
    try {
        query.close();
        query.setParameter(QStringLiteral("paSk"), fund);
        for (const auto& [name, mask] : masks)
            query.setParameter(name, mask);
        query.open();
        dm().dxMemR_ACC.copyFrom(query.rows());
        query.close();
        return true;
    } catch (const DbfError&) {
        query.close();
        ShowError(QStringLiteral("Неможливо загрузити файл \nпомилкова структура"));
        return false;
    }
}

QString DocumentSearch::openingFund()
{
    const MemTable& funds = dm().dxMemR_SK;
    if (funds.currentRow() < 0 || funds.fieldIndex(u"SK") < 0)
        return QString();
    const QString code = funds.fieldValue(u"SK").toString().trimmed();
    loadAccounts(code.toInt(), openingAccountMasks(Program().VidB));
    return code + QLatin1Char('-') + funds.fieldValue(u"NSK").toString().trimmed();
}

QString DocumentSearch::fundLeft(const QString& text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return QStringLiteral("0");
    if (!typed.at(0).isDigit())
        return text;
    const QString code = typed.left(1);
    MemTable& funds = dm().dxMemR_SK;
    if (funds.fieldIndex(u"SK") < 0 || !funds.locate(u"SK", code.toInt()))
        return text;
    const ProgramValues& p = Program();
    loadAccounts(code.toInt(), orderMasks(p.VidB, p.MFOA, p.MFOCA));
    return code + QLatin1Char('-') + funds.fieldValue(u"NSK").toString().trimmed();
}

bool DocumentSearch::search(DocumentPage kind, std::optional<PeriodKind> period, PeriodDates dates,
                            const SearchFilters& filters, QString& statusText)
{
    if (!period) {
        ShowMessage(QStringLiteral("Потрібно задати період або дату для пошуку документів!"));
        return false;
    }
    ProgressShow(QString::fromUtf8(kProgress[int(kind)]));
    if (period == PeriodKind::Day)
        dates.end = dates.start;
    try {
        const ProgramValues& p = Program();
        const QVariantMap parameters = SearchParameters(kind, dates, filters, p.VidB, p.MFOA, p.MFOCA);
        SqlQuery count(dm().ADOConnection2, SearchSql(kind, true, filters));
        SqlQuery list(dm().ADOConnection2, SearchSql(kind, false, filters));
        for (auto it = parameters.begin(); it != parameters.end(); ++it) {
            if (count.hasParameter(it.key()))
                count.setParameter(it.key(), it.value());
            if (list.hasParameter(it.key()))
                list.setParameter(it.key(), it.value());
        }
        count.open();
        const Money sum = Money::fromDouble(count.value(u"vSum").toDouble());
        statusText = QStringLiteral("Кількість документів- %1 на суму- %2")
                         .arg(count.value(u"vCnt").toLongLong())
                         .arg(PlainSumText(sum));
        list.open();
        MemTable& buffer = DocumentBuffer(kind);
        buffer.copyFrom(list.rows());
        buffer.first();
    } catch (const DbfError&) {
        ProgressHide();
        ShowError(QStringLiteral("Неможливо загрузити файл \nпомилкова структура"));
        return false;
    }
    ProgressHide();
    return true;
}
