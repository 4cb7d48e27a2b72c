// The document search: the count and sum of a period, fund and filter, the
// filters taken literally, accounts in IBAN form, the years offered and the
// accounts copy given back.
#include "ExchangeFixture.h"

#include "commitments/exchange/DocumentSearch.h"
#include "commitments/exchange/ui/ExchangeDataModuleSources.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "db/MemTable.h"
#include "dbf/TableLock.h"

#include <functional>
#include <new>

namespace {

const QString kPayer = QStringLiteral("35112002201011");

class DocumentSearchTest : public ExchangeFixture {
protected:
    void order(const QDate& day, int sk, const QString& nlsa, const char* nd, double s, const char* kokpo = "32048710")
    {
        insertRow(QStringLiteral("PM.dbf"), {{"OP", 0},
                                             {"ND", QString::fromLatin1(nd).rightJustified(10)},
                                             {"DA", day},
                                             {"NLSA", nlsa},
                                             {"SK", sk},
                                             {"S", s},
                                             {"S1", s},
                                             {"KOKPO", kokpo},
                                             {"NLSK", "26001234567890"},
                                             {"MFO", 322313}});
    }

    void legal(const QDate& day, const char* ndoc, double s, int kekv = 2240)
    {
        insertRow(QStringLiteral("URZB.dbf"), {{"OP", 0},
                                               {"NP", 1},
                                               {"DATER", day},
                                               {"RRAX", kPayer},
                                               {"SK", 1},
                                               {"NDOC", QString::fromUtf8(ndoc)},
                                               {"S", s},
                                               {"KEKV", kekv}});
    }

    QString search(DocumentPage kind, const PeriodDates& dates, SearchFilters filters,
                   std::optional<PeriodKind> period = PeriodKind::Custom)
    {
        if (filters.fund.isEmpty())
            filters.fund = QStringLiteral("1-Загальний фонд");
        QString status;
        EXPECT_TRUE(m_search.search(kind, period, dates, filters, status)) << messages().join('|').toStdString();
        return status;
    }

    DocumentSearch m_search{ExchangeDataModuleSources()};
    const PeriodDates march{QDate(2024, 3, 1), QDate(2024, 3, 31)};
};

TEST_F(DocumentSearchTest, CountAndSumOfAPeriodFundAndFilter)
{
    order(QDate(2024, 3, 5), 1, kPayer, "1", 1500.50);
    order(QDate(2024, 3, 31), 1, kPayer, "2", 10.00);
    order(QDate(2024, 3, 20), 1, kPayer, "3", 99.99, "11111111");
    order(QDate(2024, 4, 1), 1, kPayer, "4", 7.00);                            // after the period
    order(QDate(2024, 3, 6), 7, kPayer, "5", 8.00);                            // another fund
    order(QDate(2024, 3, 6), 1, QStringLiteral("34312230104012"), "6", 9.00);  // an account of today's plan

    EXPECT_EQ(search(DocumentPage::Payment, march, {}), QStringLiteral("Кількість документів- 4 на суму- 1619.49"));
    EXPECT_EQ(m_search.buffers().of(DocumentPage::Payment).rowCount(), 4);

    SearchFilters byPayee;
    byPayee.payeeCode = QStringLiteral("32048710");
    EXPECT_EQ(search(DocumentPage::Payment, march, byPayee), QStringLiteral("Кількість документів- 3 на суму- 1519.5"));

    // The payee's bank and account, each on its own: an order of another
    // bank and account beside them.
    insertRow(QStringLiteral("PM.dbf"), {{"OP", 0},
                                         {"ND", QStringLiteral("        10")},
                                         {"DA", QDate(2024, 3, 8)},
                                         {"NLSA", kPayer},
                                         {"SK", 1},
                                         {"S", 0.5},
                                         {"MFO", 614053},
                                         {"NLSK", QStringLiteral("UA213223130000026007233566001")}});
    struct Payee {
        QString SearchFilters::*field;
        const char* value;
        const char* status;
    };
    const Payee payees[] = {
        {&SearchFilters::payeeBank, "614053", "Кількість документів- 1 на суму- 0.5"},
        {&SearchFilters::payeeBank, "322313", "Кількість документів- 4 на суму- 1619.49"},
        {&SearchFilters::payeeAccount, "UA213223130000026007233566001", "Кількість документів- 1 на суму- 0.5"},
        {&SearchFilters::payeeAccount, "26001234567890", "Кількість документів- 4 на суму- 1619.49"},
        {&SearchFilters::payeeAccount, "26001234567891", "Кількість документів- 0 на суму- 0"},
    };
    for (const Payee& payee : payees) {
        SearchFilters filters;
        filters.*payee.field = QString::fromLatin1(payee.value);
        EXPECT_EQ(search(DocumentPage::Payment, march, filters), QString::fromUtf8(payee.status)) << payee.value;
    }

    SearchFilters bySum;
    bySum.sum = QStringLiteral("99.99");
    EXPECT_EQ(search(DocumentPage::Payment, march, bySum), QStringLiteral("Кількість документів- 1 на суму- 99.99"));

    // A number with blanks around it; the stored number is right-aligned.
    SearchFilters byNumber;
    byNumber.number = QStringLiteral(" 2 ");
    EXPECT_EQ(search(DocumentPage::Payment, march, byNumber), QStringLiteral("Кількість документів- 1 на суму- 10"));

    // The request number, which only another program fills in.
    insertRow(QStringLiteral("PM.dbf"), {{"OP", 0},
                                         {"ND", QStringLiteral("         7")},
                                         {"NPD", QStringLiteral("77")},
                                         {"DA", QDate(2024, 3, 7)},
                                         {"NLSA", kPayer},
                                         {"SK", 1},
                                         {"S", 3.00}});
    SearchFilters byRequest;
    byRequest.request = QStringLiteral("77");
    EXPECT_EQ(search(DocumentPage::Payment, march, byRequest), QStringLiteral("Кількість документів- 1 на суму- 3"));

    // A day takes the first date only.
    EXPECT_EQ(search(DocumentPage::Payment, {QDate(2024, 3, 5), QDate(2024, 3, 31)}, {}, PeriodKind::Day),
              QStringLiteral("Кількість документів- 1 на суму- 1500.5"));
    EXPECT_EQ(search(DocumentPage::Payment, {QDate(2025, 1, 1), QDate(2025, 1, 31)}, {}),
              QStringLiteral("Кількість документів- 0 на суму- 0"));
    EXPECT_TRUE(m_search.buffers().of(DocumentPage::Payment).isEmpty());
}

TEST_F(DocumentSearchTest, FilterTextsAreTakenLiterally)
{
    legal(QDate(2024, 3, 5), "Д'5%", 1.00);
    legal(QDate(2024, 3, 5), "Д'5x", 2.00);
    legal(QDate(2024, 3, 5), "Д'5%1", 4.00);
    legal(QDate(2024, 3, 5), "Д'", 8.00);

    SearchFilters filters;
    filters.number = QStringLiteral("Д'5%");
    EXPECT_EQ(search(DocumentPage::Legal, march, filters), QStringLiteral("Кількість документів- 1 на суму- 1"));
    ASSERT_EQ(m_search.buffers().of(DocumentPage::Legal).rowCount(), 1);
    EXPECT_EQ(m_search.buffers().of(DocumentPage::Legal).value(0, u"NDOC").toString(), QStringLiteral("Д'5%"));

    filters.number = QStringLiteral("%");
    EXPECT_EQ(search(DocumentPage::Legal, march, filters), QStringLiteral("Кількість документів- 0 на суму- 0"));
    filters.number = QStringLiteral("x' OR '1'='1");
    EXPECT_EQ(search(DocumentPage::Legal, march, filters), QStringLiteral("Кількість документів- 0 на суму- 0"));
}

TEST_F(DocumentSearchTest, APayerAccountInIbanFormIsFound)
{
    const QString iban = testsupport::iban(QStringLiteral("563317"), QStringLiteral("0000035112002201011"));
    order(QDate(2024, 3, 5), 1, iban, "1", 5.00);
    order(QDate(2024, 3, 5), 1, kPayer, "2", 7.00);
    EXPECT_EQ(search(DocumentPage::Payment, march, {}), QStringLiteral("Кількість документів- 2 на суму- 12"));
    SearchFilters byAccount;
    byAccount.account = iban;
    EXPECT_EQ(search(DocumentPage::Payment, march, byAccount), QStringLiteral("Кількість документів- 1 на суму- 5"));
}

TEST_F(DocumentSearchTest, BadInputIsReported)
{
    const struct {
        std::optional<PeriodKind> period;
        const char* fund;
        const char* sum;
        const char* message;
    } cases[] = {
        {std::nullopt, "1", "", "Потрібно задати період або дату для пошуку документів!"},
        {PeriodKind::Month, "1", "12,3,4", "Неможливо загрузити файл \nпомилкова структура"},
        {PeriodKind::Month, " ", "", "Неможливо загрузити файл \nпомилкова структура"},
    };
    for (const auto& c : cases) {
        sink.shown.clear();
        SearchFilters filters;
        filters.fund = QString::fromUtf8(c.fund);
        filters.sum = QString::fromUtf8(c.sum);
        QString status;
        EXPECT_FALSE(m_search.search(DocumentPage::Legal, c.period, march, filters, status));
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
    }
}

// The fund's accounts that cannot be loaded: memory, a file the system
// refused and a table another program keeps are told in their own words,
// only a table of a wrong structure as the load's failure, followed by what
// was found wrong with it.
TEST_F(DocumentSearchTest, EachKindOfFailureOfTheAccountsIsToldInItsOwnWords)
{
    const struct {
        const char* what;
        std::function<void()> fail;
        const char* text;
    } cases[] = {
        {"memory", [] { throw std::bad_alloc(); }, "Недостатньо пам'яті: дію не виконано."},
        {"a file the system refused", [] { throw DbfError(QStringLiteral("Файл Accounts.dbf: на диску немає місця")); },
         "Файл Accounts.dbf: на диску немає місця"},
        {"a table another program keeps", [] { throw TableBusy(QStringLiteral("/db/Accounts.dbf")); },
         "Файл /db/Accounts.dbf зайнято іншою програмою; спробуйте ще раз пізніше"},
        {"a damaged table", [] { throw DbfError(QStringLiteral("Файл Accounts.dbf пошкоджено"), DbfDamage::Header); },
         "Неможливо загрузити файл \nпомилкова структура\nФайл Accounts.dbf пошкоджено"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExchangeSources sources = ExchangeDataModuleSources();
        sources.loadOwnAccounts = [&](int) { c.fail(); };
        DocumentSearch search(sources);
        // An emptied fund field loads the accounts of no fund.
        EXPECT_EQ(search.fundLeft(QString()), QStringLiteral("0"));
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.text)});
        sink.shown.clear();
    }
}

TEST_F(DocumentSearchTest, StatementsCarryOnlyTheFilledConditions)
{
    SearchFilters filters;
    const QStringList empty = SearchSql(DocumentPage::Payment, false, filters).split(QLatin1Char('\n'));
    ASSERT_EQ(empty.size(), 11);
    EXPECT_EQ(empty[1], QStringLiteral("PM.dbf"));
    for (int line = 4; line < 11; ++line)
        EXPECT_TRUE(empty[line].isEmpty()) << line;
    filters.kekv = QStringLiteral("2240");  // no such condition for payment orders
    filters.request = QStringLiteral("77");
    const QStringList lines = SearchSql(DocumentPage::Payment, true, filters).split(QLatin1Char('\n'));
    EXPECT_EQ(lines[0], QStringLiteral("SELECT SUM(S)  as vSum, COUNT(*) as vCnt FROM"));
    EXPECT_EQ(lines[9], QStringLiteral("and alltrim(NPD) =:nZp"));
    EXPECT_FALSE(lines.join(QLatin1Char(' ')).contains(QStringLiteral("KEKV =")));
}

TEST_F(DocumentSearchTest, YearsRunFromTheEarliestDocumentToTheCurrentYear)
{
    const QDate today(2031, 6, 15);
    EXPECT_EQ(m_search.yearChoices(today), QStringList{QStringLiteral("2031")});
    legal(QDate(2027, 1, 10), "1", 1.0);
    order(QDate(2026, 12, 31), 1, kPayer, "1", 1.0);
    const QStringList years = m_search.yearChoices(today);
    EXPECT_EQ(years, (QStringList{"2026", "2027", "2028", "2029", "2030", "2031"}));
    const PeriodView thisYear = PeriodOfKind(PeriodKind::Year, today, years, YearReach::ToToday);
    EXPECT_EQ(thisYear.chosen, 5);
    EXPECT_EQ(thisYear.start, QDate(2031, 1, 1));
    EXPECT_EQ(thisYear.end, today);
    // A list without the current year shows its last entry.
    EXPECT_EQ(PeriodOfKind(PeriodKind::Year, QDate(2032, 1, 5), years, YearReach::ToToday).chosen, 5);
    const PeriodDates year = PeriodOfChoice(PeriodKind::Year, 1, years, today);
    EXPECT_EQ(year.start, QDate(2027, 1, 1));
    EXPECT_EQ(year.end, QDate(2027, 12, 31));
    EXPECT_EQ(PeriodOfKind(PeriodKind::Quarter, today, years, YearReach::ToToday).start, QDate(2031, 4, 1));
    EXPECT_EQ(PeriodOfChoice(PeriodKind::Month, 1, years, today).end, QDate(2031, 2, 28));
    EXPECT_EQ(PeriodChoices(PeriodKind::Quarter, years).value(3), QStringLiteral("\u0406V квартал"));
}

TEST_F(DocumentSearchTest, EveryDocumentOfTheDemoAccountsIsFoundByNumberMonthAndFund)
{
    // Documents of the demo's own accounts (IBANs of the expenditure bank
    // and a classic number), of two funds and several months, on each page.
    struct Document {
        DocumentPage kind;
        const char* number;
        QDate day;
        int fund;
        const char* account;
        double sum;
    };
    // One reading of the clock: the documents and the months looked in are of one year.
    const QDate today = QDate::currentDate();
    const int year = today.year();
    const Document documents[] = {
        {DocumentPage::Payment, "41", QDate(year, 12, 3), 1, "UA036140530343122301010000012", 700.00},
        {DocumentPage::Payment, "42", QDate(year, 12, 28), 2, "UA676140530355222301010000013", 12.50},
        {DocumentPage::Payment, "7", QDate(year, 2, 1), 1, "34312230104012", 3.00},
        {DocumentPage::Payment, "8", QDate(year, 12, 31), 1, "UA646140530344220010116000031", 1.10},
        {DocumentPage::Financial, "Ф-1", QDate(year, 12, 1), 1, "UA036140530343122301010000012", 900.00},
        {DocumentPage::Financial, "Ф-2", QDate(year, 11, 30), 2, "UA676140530355222301010000013", 5.00},
        {DocumentPage::Legal, "Д-1", QDate(year, 12, 10), 1, "UA036140530343122301010000012", 1000.00},
        {DocumentPage::Legal, "Д-2", QDate(year, 6, 15), 2, "34312230104012", 20.00},
    };
    for (const Document& d : documents) {
        const QString number = QString::fromUtf8(d.number);
        if (d.kind == DocumentPage::Payment) {
            insertRow(QStringLiteral("PM.dbf"), {{"OP", 0},
                                                 {"ND", number.rightJustified(10)},
                                                 {"DA", d.day},
                                                 {"NLSA", d.account},
                                                 {"SK", d.fund},
                                                 {"S", d.sum},
                                                 {"S1", d.sum}});
        } else {
            QVariantMap row{{"OP", 0},      {"NP", 1},        {"DATER", d.day}, {"RRAX", d.account},
                            {"SK", d.fund}, {"NDOC", number}, {"S", d.sum},     {"KEKV", 2240}};
            if (d.kind == DocumentPage::Financial)
                row.insert(QStringLiteral("NDOCF"), number);
            insertRow(d.kind == DocumentPage::Legal ? QStringLiteral("URZB.dbf") : QStringLiteral("FINZB.dbf"), row);
        }
    }
    const QStringList months = PeriodChoices(PeriodKind::Month, {});
    const auto numbersFound = [this](DocumentPage kind) {
        QStringList found;
        const MemTable& buffer = m_search.buffers().of(kind);
        for (int r = 0; r < buffer.rowCount(); ++r)
            found << buffer.value(r, kind == DocumentPage::Payment ? u"ND" : u"NDOC").toString().trimmed();
        return found;
    };
    for (const Document& d : documents) {
        const QString number = QString::fromUtf8(d.number);
        SCOPED_TRACE(d.number);
        const PeriodDates month = PeriodOfChoice(PeriodKind::Month, d.day.month() - 1, {}, today);
        SearchFilters filters;
        filters.fund = QString::number(d.fund);
        // By its month and fund.
        search(d.kind, month, filters, PeriodKind::Month);
        EXPECT_TRUE(numbersFound(d.kind).contains(number)) << months.value(d.day.month() - 1).toStdString();
        // By its number: only itself.
        filters.number = number;
        EXPECT_EQ(search(d.kind, month, filters, PeriodKind::Month),
                  QStringLiteral("Кількість документів- 1 на суму- %1").arg(PlainSumText(Money::fromDouble(d.sum))));
        EXPECT_EQ(numbersFound(d.kind), QStringList{number});
        // Not under the other fund.
        filters.fund = QString::number(3 - d.fund);
        search(d.kind, month, filters, PeriodKind::Month);
        EXPECT_TRUE(numbersFound(d.kind).isEmpty());
    }
    EXPECT_TRUE(sink.shown.empty()) << messages().join(u'|').toStdString();
}

TEST(DocumentSearchAccounts, AnEmptiedFundFieldTakesTheFundsAccountsAway)
{
    testsupport::DemoFolder demo;
    testsupport::RecordingSink sink;
    ProgramValues& p = WritableProgram();
    p.VidB = QStringLiteral("ДБ");
    p.MFOA = QStringLiteral("614053");
    p.MFOCA = QStringLiteral("563317");
    dm().qrSelRSK.open();
    dm().dxMemR_SK.copyFrom(dm().qrSelRSK.rows());
    dm().dxMemR_SK.locate(u"SK", 1);
    DocumentSearch search{ExchangeDataModuleSources()};
    MemTable& accounts = dm().dxMemR_ACC;
    // The demo's own accounts of the fund, as the register lists them.
    EXPECT_TRUE(search.openingFund().startsWith(QStringLiteral("1-")));
    EXPECT_TRUE(accounts.locate(u"Account", QStringLiteral("UA036140530343122301010000012")));
    EXPECT_TRUE(search.fundLeft(QStringLiteral("2")).startsWith(QStringLiteral("2-")));
    EXPECT_TRUE(accounts.locate(u"Account", QStringLiteral("UA676140530355222301010000013")));
    EXPECT_FALSE(accounts.locate(u"Account", QStringLiteral("UA036140530343122301010000012")));
    // Emptied: no name and no accounts of the fund before.
    EXPECT_EQ(search.fundLeft(QStringLiteral("  ")), QStringLiteral("0"));
    EXPECT_EQ(accounts.rowCount(), 0);
    EXPECT_TRUE(sink.shown.empty());
}

TEST(DocumentSearchAccounts, TheAccountsCopyIsGivenBackWhenTheWindowCloses)
{
    testsupport::DemoFolder demo;
    testsupport::RecordingSink sink;
    WritableProgram().VidB = QStringLiteral("МБ");
    MemTable& accounts = dm().dxMemR_ACC;
    accounts.assign({{QStringLiteral("ACCOUNT"), MemFieldType::Text}}, {MemRow{QStringLiteral("register's account")}});
    dm().qrSelRSK.open();
    dm().dxMemR_SK.copyFrom(dm().qrSelRSK.rows());
    dm().dxMemR_SK.locate(u"SK", 1);
    {
        DocumentSearch search{ExchangeDataModuleSources()};
        EXPECT_TRUE(search.openingFund().startsWith(QStringLiteral("1-")));
        EXPECT_NE(accounts.fieldIndex(u"NAZ"), -1);
        EXPECT_EQ(search.fundLeft(QString()), QStringLiteral("0"));
        EXPECT_EQ(search.fundLeft(QStringLiteral("x")), QStringLiteral("x"));
        EXPECT_TRUE(search.fundLeft(QStringLiteral("1")).startsWith(QStringLiteral("1-")));
    }
    ASSERT_EQ(accounts.rowCount(), 1);
    EXPECT_EQ(accounts.value(0, 0).toString(), QStringLiteral("register's account"));
    EXPECT_TRUE(sink.shown.empty());
}

}  // namespace
