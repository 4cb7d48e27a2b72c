#include "documents/ui/RegisterColumns.h"

using namespace Qt::StringLiterals;

QList<MemTableModel::Column> RegisterColumns(DocumentTable table)
{
    switch (table) {
    case DocumentTable::LegalCommitments:
        return {
            {QString(), u"*"_s, false},
            {u"NREE"_s, u"№ реєстру"_s, false},
            {u"NP"_s, u"№ з/п"_s, false},
            {u"DATER"_s, u"Дата реєстру"_s, false},
            {u"KEKV"_s, u"КЕКВ"_s, false},
            {u"DATEDOC"_s, u"Дата док-та"_s, false},
            {u"NDOC"_s, u"№ док-та"_s, false},
            {u"S"_s, u"Сума зобов\"язання"_s, true},
            {u"SO"_s, u"Сума поп. оплати"_s, true},
            {u"DATEPOCH"_s, u"Дата поч. дії договору"_s, false},
            {u"DATETERM"_s, u"Дата закінч. дії договору"_s, false},
            {u"OZNTN"_s, u"Проц.закуп."_s, false},
            {u"NOTE"_s, u"Інші суттєві умови"_s, false},
            {u"BUDGET"_s, u"Бюджет"_s, false},
            {u"KVK"_s, u"КВК"_s, false},
            {u"KPK"_s, u"КПК"_s, false},
            {u"KFK"_s, u"КФК"_s, false},
            {u"KPOL"_s, u"КПОЛ"_s, false},
        };
    case DocumentTable::FinCommitments:
        return {
            {QString(), u"*"_s, false},
            {u"NREE"_s, u"№ реєстру"_s, false},
            {u"NP"_s, u"№ з/п"_s, false},
            {u"DATER"_s, u"Дата реєстру"_s, false},
            {u"KEKV"_s, u"КЕКВ"_s, false},
            {u"DATEDOC"_s, u"Дата док-та"_s, false},
            {u"NDOC"_s, u"№ док-та"_s, false},
            {u"DATEDOCF"_s, u"Дата док.фінзобов."_s, false},
            {u"NDOCF"_s, u"№ док.фінзобов."_s, false},
            {u"S"_s, u"Сума зобов\"язання"_s, true},
            {u"SO"_s, u"Сума поп.оплати"_s, true},
            {u"NOTE"_s, u"Дата погашення"_s, false},
            {u"DATERZ"_s, u"Дата прийняття"_s, false},
            {u"EDRPOUK"_s, u"ЄДРПОУ_К"_s, false},
            {u"POLUT"_s, u"Назва організації одержувача"_s, false},
            {u"NAZB"_s, u"Назва банку"_s, false},
            {u"MFOK"_s, u"МФО_К"_s, false},
            {u"NLSK"_s, u"Рахунок_К"_s, false},
            {u"NPRZ"_s, u"№ з/п у реєстрі"_s, false},
            {u"BUDGET"_s, u"Бюджет"_s, false},
            {u"KVK"_s, u"КВК"_s, false},
            {u"KPK"_s, u"КПК"_s, false},
            {u"KFK"_s, u"КФК"_s, false},
            {u"KPOL"_s, u"КПОЛ"_s, false},
        };
    case DocumentTable::PaymentOrders:
        break;
    }
    return {
        {QString(), u"*"_s, false},
        {u"ND"_s, u"№ док-та"_s, false},
        {u"DA"_s, u"Дата док-та"_s, false},
        {u"DATERZ"_s, u"Дата введення"_s, false},
        {u"S"_s, u"Сума по документу"_s, true},
        {u"PRM2"_s, u"Поп.оплата"_s, false},
        {u"KOKPO"_s, u"ЄДРПОУ_К"_s, false},
        {u"POLUT"_s, u"Назва організації одержувача"_s, false},
        {u"MFO"_s, u"МФО_К"_s, false},
        {u"NAZB"_s, u"Назва банку"_s, false},
        {u"NLSK"_s, u"Рахунок_К"_s, false},
        {u"NAZ"_s, u"Призначення платежу"_s, false},
        {u"DATEDOC"_s, u"Дата док.фінзоб."_s, false},
        {u"NDOC"_s, u"№ док.фінзобов."_s, false},
        {u"DATEDOCU"_s, u"Дата док.зобов."_s, false},
        {u"NDOCU"_s, u"№ док.зобов. "_s, false},
        {u"KVK"_s, u"КВК"_s, false},
        {u"KPK"_s, u"КПК"_s, false},
        {u"KFK"_s, u"KФK"_s, false},
        {u"KPOL"_s, u"КПОЛ"_s, false},
        {u"KEKV"_s, u"КЕКВ1"_s, false},
        {u"S1"_s, u"Сума"_s, true},
        {u"KEKV1"_s, u"КЕКВ2"_s, false},
        {u"S2"_s, u"Сума"_s, true},
        {u"KEKV2"_s, u"KEKВ3"_s, false},
        {u"S3"_s, u"Сума"_s, true},
        {u"KEKV3"_s, u"KEKВ4"_s, false},
        {u"S4"_s, u"Сума"_s, true},
        {u"KOKPOR"_s, u"ЕДРПОУ_А"_s, false},
        {u"MFOP"_s, u"МФО_A"_s, false},
    };
}
