#include "documents/ui/RegisterColumns.h"


QList<MemTableModel::Column> RegisterColumns(DocumentTable table)
{
    switch (table) {
    case DocumentTable::LegalCommitments:
        return {
            {QString(), QStringLiteral("*"), false},
            {QStringLiteral("NREE"), QStringLiteral("№ реєстру"), false},
            {QStringLiteral("NP"), QStringLiteral("№ з/п"), false},
            {QStringLiteral("DATER"), QStringLiteral("Дата реєстру"), false},
            {QStringLiteral("KEKV"), QStringLiteral("КЕКВ"), false},
            {QStringLiteral("DATEDOC"), QStringLiteral("Дата док-та"), false},
            {QStringLiteral("NDOC"), QStringLiteral("№ док-та"), false},
            {QStringLiteral("S"), QStringLiteral("Сума зобов\"язання"), true},
            {QStringLiteral("SO"), QStringLiteral("Сума поп. оплати"), true},
            {QStringLiteral("DATEPOCH"), QStringLiteral("Дата поч. дії договору"), false},
            {QStringLiteral("DATETERM"), QStringLiteral("Дата закінч. дії договору"), false},
            {QStringLiteral("OZNTN"), QStringLiteral("Проц.закуп."), false},
            {QStringLiteral("NOTE"), QStringLiteral("Інші суттєві умови"), false},
            {QStringLiteral("BUDGET"), QStringLiteral("Бюджет"), false},
            {QStringLiteral("KVK"), QStringLiteral("КВК"), false},
            {QStringLiteral("KPK"), QStringLiteral("КПК"), false},
            {QStringLiteral("KFK"), QStringLiteral("КФК"), false},
            {QStringLiteral("KPOL"), QStringLiteral("КПОЛ"), false},
        };
    case DocumentTable::FinCommitments:
        return {
            {QString(), QStringLiteral("*"), false},
            {QStringLiteral("NREE"), QStringLiteral("№ реєстру"), false},
            {QStringLiteral("NP"), QStringLiteral("№ з/п"), false},
            {QStringLiteral("DATER"), QStringLiteral("Дата реєстру"), false},
            {QStringLiteral("KEKV"), QStringLiteral("КЕКВ"), false},
            {QStringLiteral("DATEDOC"), QStringLiteral("Дата док-та"), false},
            {QStringLiteral("NDOC"), QStringLiteral("№ док-та"), false},
            {QStringLiteral("DATEDOCF"), QStringLiteral("Дата док.фінзобов."), false},
            {QStringLiteral("NDOCF"), QStringLiteral("№ док.фінзобов."), false},
            {QStringLiteral("S"), QStringLiteral("Сума зобов\"язання"), true},
            {QStringLiteral("SO"), QStringLiteral("Сума поп.оплати"), true},
            {QStringLiteral("NOTE"), QStringLiteral("Дата погашення"), false},
            {QStringLiteral("DATERZ"), QStringLiteral("Дата прийняття"), false},
            {QStringLiteral("EDRPOUK"), QStringLiteral("ЄДРПОУ_К"), false},
            {QStringLiteral("POLUT"), QStringLiteral("Назва організації одержувача"), false},
            {QStringLiteral("NAZB"), QStringLiteral("Назва банку"), false},
            {QStringLiteral("MFOK"), QStringLiteral("МФО_К"), false},
            {QStringLiteral("NLSK"), QStringLiteral("Рахунок_К"), false},
            {QStringLiteral("NPRZ"), QStringLiteral("№ з/п у реєстрі"), false},
            {QStringLiteral("BUDGET"), QStringLiteral("Бюджет"), false},
            {QStringLiteral("KVK"), QStringLiteral("КВК"), false},
            {QStringLiteral("KPK"), QStringLiteral("КПК"), false},
            {QStringLiteral("KFK"), QStringLiteral("КФК"), false},
            {QStringLiteral("KPOL"), QStringLiteral("КПОЛ"), false},
        };
    case DocumentTable::PaymentOrders:
        break;
    }
    return {
        {QString(), QStringLiteral("*"), false},
        {QStringLiteral("ND"), QStringLiteral("№ док-та"), false},
        {QStringLiteral("DA"), QStringLiteral("Дата док-та"), false},
        {QStringLiteral("DATERZ"), QStringLiteral("Дата введення"), false},
        {QStringLiteral("S"), QStringLiteral("Сума по документу"), true},
        {QStringLiteral("PRM2"), QStringLiteral("Поп.оплата"), false},
        {QStringLiteral("KOKPO"), QStringLiteral("ЄДРПОУ_К"), false},
        {QStringLiteral("POLUT"), QStringLiteral("Назва організації одержувача"), false},
        {QStringLiteral("MFO"), QStringLiteral("МФО_К"), false},
        {QStringLiteral("NAZB"), QStringLiteral("Назва банку"), false},
        {QStringLiteral("NLSK"), QStringLiteral("Рахунок_К"), false},
        {QStringLiteral("NAZ"), QStringLiteral("Призначення платежу"), false},
        {QStringLiteral("DATEDOC"), QStringLiteral("Дата док.фінзоб."), false},
        {QStringLiteral("NDOC"), QStringLiteral("№ док.фінзобов."), false},
        {QStringLiteral("DATEDOCU"), QStringLiteral("Дата док.зобов."), false},
        {QStringLiteral("NDOCU"), QStringLiteral("№ док.зобов. "), false},
        {QStringLiteral("KVK"), QStringLiteral("КВК"), false},
        {QStringLiteral("KPK"), QStringLiteral("КПК"), false},
        {QStringLiteral("KFK"), QStringLiteral("KФK"), false},
        {QStringLiteral("KPOL"), QStringLiteral("КПОЛ"), false},
        {QStringLiteral("KEKV"), QStringLiteral("КЕКВ1"), false},
        {QStringLiteral("S1"), QStringLiteral("Сума"), true},
        {QStringLiteral("KEKV1"), QStringLiteral("КЕКВ2"), false},
        {QStringLiteral("S2"), QStringLiteral("Сума"), true},
        {QStringLiteral("KEKV2"), QStringLiteral("KEKВ3"), false},
        {QStringLiteral("S3"), QStringLiteral("Сума"), true},
        {QStringLiteral("KEKV3"), QStringLiteral("KEKВ4"), false},
        {QStringLiteral("S4"), QStringLiteral("Сума"), true},
        {QStringLiteral("KOKPOR"), QStringLiteral("ЕДРПОУ_А"), false},
        {QStringLiteral("MFOP"), QStringLiteral("МФО_A"), false},
    };
}
