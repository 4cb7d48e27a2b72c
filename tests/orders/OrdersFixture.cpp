#include "OrdersFixture.h"

#include "core/settings/ProgramValues.h"
#include "datamodule/Tdm.h"
#include "db/SqlQuery.h"
#include "demodb/DemoCodes.h"

OrdersTest::OrdersTest()
{
    documents.open(today.before());
    documents.setAccount(account());
    sink.shown.clear();
}

OrdersTest::~OrdersTest() = default;

void OrdersTest::typePayee(PaymentOrderEntry& entry)
{
    PaymentOrderFields& f = entry.fields();
    f.bMFO = QStringLiteral("322313");
    EXPECT_FALSE(entry.bankLeft());
    f.bAccount = payeeAccount();
    EXPECT_FALSE(entry.accountLeft());
    f.bCode = payeeCode();
    EXPECT_FALSE(entry.codeLeft());
}

void OrdersTest::addRow(const QString& fileName, const QVariantMap& values)
{
    testsupport::addRow(fileName, values);
}

void OrdersTest::addFinCommitment(const QString& ndocF, int kekv, double sum, const QVariantMap& more)
{
    QVariantMap values{{QStringLiteral("OP"), 0},
                       {QStringLiteral("NP"), 1},
                       {QStringLiteral("DATER"), today.before()},
                       {QStringLiteral("RRAX"), account()},
                       {QStringLiteral("KPK"), 2301010},
                       {QStringLiteral("KVK"), 230},
                       {QStringLiteral("KPOL"), 104512},
                       {QStringLiteral("KEKV"), kekv},
                       {QStringLiteral("DATEDOC"), today.before().addDays(-10)},
                       {QStringLiteral("NDOC"), QStringLiteral("Д-") + ndocF},
                       {QStringLiteral("DATEDOCF"), today.before().addDays(-5)},
                       {QStringLiteral("NDOCF"), ndocF},
                       {QStringLiteral("S"), sum},
                       {QStringLiteral("EDRPOUK"), payeeCode()},
                       {QStringLiteral("POLUT"), QStringLiteral("ТОВ \"Світло-Постач\"")},
                       {QStringLiteral("NAZB"), QStringLiteral("АТ \"Банк Вересень\"")},
                       {QStringLiteral("MFOK"), 322313},
                       {QStringLiteral("NLSK"), payeeAccount()},
                       {QStringLiteral("SK"), 1}};
    for (auto it = more.begin(); it != more.end(); ++it)
        values.insert(it.key(), it.value());
    addRow(QStringLiteral("FINZB.dbf"), values);
}

void OrdersTest::addOrder(const QString& number, int kind, const QVariantMap& more)
{
    testsupport::addDemoOrder(number, today.before(), kind, more);
}

QStringList OrdersTest::rowsOf(const QString& fileName, const QStringList& fields, const QString& where, bool reference)
{
    SqlQuery query(reference ? dm().ADOConnection1 : dm().ADOConnection2,
                   QStringLiteral("SELECT %1 FROM \"%2\"%3")
                       .arg(fields.join(u", "), fileName,
                            where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    query.open();
    QStringList rows;
    const MemTable& table = query.rows();
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < fields.size(); ++c) {
            const QVariant v = table.value(r, c);
            QString text;
            if (v.typeId() == QMetaType::QDate)
                text = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
            else if (v.typeId() == QMetaType::Double)
                text = QString::number(v.toDouble(), 'f', 2);
            else
                text = v.toString();
            cells << fields[c] + QLatin1Char('=') + text;
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList OrdersTest::firstAdded(const QStringList& shown) const
{
    return today.expected(shown, [](const QDate& day) {
        return QStringList{QStringLiteral("Додано документ за №1 від %1.").arg(day.toString(u"dd.MM.yyyy"))};
    });
}

QStringList OrdersTest::takeMessages()
{
    return sink.takeTexts();
}

void OrdersTest::prepareNew(DocumentKind kind)
{
    ASSERT_TRUE(documents.prepareNewOrder(kind));
}
