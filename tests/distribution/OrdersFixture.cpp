#include "OrdersFixture.h"

#include "app/BudgetChoice.h"
#include "datamodule/Tdm.h"
#include "demodb/DemoCodes.h"
#include "demodb/DemoReferenceSet.h"

#include <QFile>

OrdersTest::OrdersTest()
{
    QFile::remove(demo.file(QStringLiteral("Order.dbf")));
    QFile::copy(demo.file(QStringLiteral("Zorder.Dbf")), demo.file(QStringLiteral("Order.dbf")));
    chooseBudget(QStringLiteral("1051000000"));
}

void OrdersTest::chooseBudget(const QString& code)
{
    dm().dxMemR_ZPBudg.locate(u"Code", code);
    BudgetFieldLeft(dm());
}

QString OrdersTest::sourceAccount()
{
    return classicAccount(QLatin1String(kExpenditureBank), QStringLiteral("31420105100001"));
}

QString OrdersTest::managerCode()
{
    return edrpouOf("2231440");
}

QString OrdersTest::managerAccount()
{
    return classicAccount(QLatin1String(kExpenditureBank), QStringLiteral("35410061102151"));
}

QString OrdersTest::schoolAccount()
{
    return classicAccount(QLatin1String(kExpenditureBank), QStringLiteral("35320061102120"));
}

void OrdersTest::addLine(const QVariantMap& values)
{
    QVariantMap line{{QStringLiteral("KVKD"), 0},
                     {QStringLiteral("KVK"), 6},
                     {QStringLiteral("DAGL"), orderDate},
                     {QStringLiteral("NRGL"), QStringLiteral("3")},
                     {QStringLiteral("UOR"), 10},
                     {QStringLiteral("VOR"), 0},
                     {QStringLiteral("NOB"), QStringLiteral("ГУ Орвенти у Київській області")},
                     {QStringLiteral("DK"), 10},
                     {QStringLiteral("NLSA"), sourceAccount()},
                     {QStringLiteral("KOKPO"), managerCode()},
                     {QStringLiteral("KPOL"), 20451},
                     {QStringLiteral("POLUT"), QStringLiteral("Департамент освіти і науки")},
                     {QStringLiteral("NAZB"), QStringLiteral("Орвента України (видатки)")},
                     {QStringLiteral("MFO"), 614053},
                     {QStringLiteral("NLSK"), managerAccount()},
                     {QStringLiteral("KEKV"), 2111},
                     {QStringLiteral("TPKVKMB"), QStringLiteral("1021")},
                     {QStringLiteral("KPK"), 611021},
                     {QStringLiteral("S0"), 100.0},
                     {QStringLiteral("FN"), QStringLiteral("О. П. Коваленко")},
                     {QStringLiteral("PON"), QStringLiteral("Директор")},
                     {QStringLiteral("FB"), QStringLiteral("Н. В. Шевчук")},
                     {QStringLiteral("POB"), QStringLiteral("Головний бухгалтер")},
                     {QStringLiteral("RIV"), 2},
                     {QStringLiteral("SK"), 0},
                     {QStringLiteral("BUDGET"), QStringLiteral("1051000000")},
                     {QStringLiteral("MFOP"), 614053},
                     {QStringLiteral("NAMER"), QStringLiteral("Обласний центр медичної статистики")},
                     {QStringLiteral("KOKPOR"), 20451}};
    for (auto it = values.begin(); it != values.end(); ++it)
        line.insert(it.key(), it.value());
    testsupport::addRow(QStringLiteral("Order.dbf"), line);
}

QStringList OrdersTest::records(const QStringList& fields)
{
    return testsupport::recordsOf(demo.path(), QStringLiteral("Order.dbf"), fields);
}
