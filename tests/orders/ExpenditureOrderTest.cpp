// The expenditure order from its fields to PM.dbf: the road of one order,
// the commitment balance, the duplicate number within the year, the purpose
// questions, the stored codes, and what a failed write leaves.
#include "OrdersFixture.h"

#include "commitments/CommitmentBalanceTables.h"
#include "core/values/LetterMaps.h"
#include "core/settings/ProgramValues.h"
#include "core/tables/XBaseRoutines.h"
#include "datamodule/Tdm.h"
#include "documents/orders/CommitmentChoice.h"
#include "documents/orders/ExpenditureOrderEntry.h"

using testsupport::hryvnias;

namespace {

using ExpenditureOrder = OrdersTest;

class Entry : public ExpenditureOrderEntry {
public:
    using ExpenditureOrderEntry::ExpenditureOrderEntry;
};

// The payee of the book, a code and its sum, typed and left field by field.
void typeOrder(ExpenditureOrderEntry& entry, const QString& kekv, const char* sum, const QString& nDoc,
               const QString& purpose)
{
    PaymentOrderFields& f = entry.fields();
    OrdersTest::typePayee(entry);
    f.kekv[0] = kekv;
    EXPECT_FALSE(entry.kekvLeft(0));
    f.sums[0] = hryvnias(sum);
    EXPECT_FALSE(entry.sumLeft(0));
    f.nDoc = nDoc;
    if (!nDoc.isEmpty()) {
        EXPECT_FALSE(entry.nDocLeft());
    }
    f.notes = purpose;
}

TEST_F(ExpenditureOrder, TheRoadOfOneOrder)
{
    addFinCommitment(QStringLiteral("Ф-1"), 2240, 1000.00);
    prepareNew(DocumentKind::ExpenditureOrder);
    Entry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    entry.open(EditMode::Add, today.before());
    PaymentOrderFields& f = entry.fields();
    EXPECT_TRUE(entry.adding());
    EXPECT_EQ(f.number, QStringLiteral("1"));
    EXPECT_TRUE(today.is(f.baseDate));
    EXPECT_EQ(f.aAccount, account());
    EXPECT_EQ(f.aMfo, QStringLiteral("614053"));
    EXPECT_EQ(f.apMFO, Program().NameA);
    EXPECT_EQ(f.aCode, Program().EDRPOU);
    EXPECT_EQ(f.aName, Program().NameR);
    EXPECT_EQ(f.kpk, QStringLiteral("2301010"));
    EXPECT_EQ(f.kfk, QStringLiteral("0"));
    EXPECT_EQ(f.kvk, QStringLiteral("230"));
    EXPECT_EQ(f.kpol, QStringLiteral("104512"));

    typeOrder(entry, QStringLiteral("2240"), "600.00", QStringLiteral("Ф-1"), QStringLiteral("оплата"));
    EXPECT_EQ(f.bpMFO, QStringLiteral("АТ \"Банк Вересень\""));
    EXPECT_EQ(f.bCode, payeeCode());
    EXPECT_EQ(f.bName, MapUkrLettersSimple(QStringLiteral("ТОВ \"Світло-Постач\"")));
    EXPECT_EQ(f.amount, hryvnias("600.00"));
    EXPECT_EQ(entry.legalCommitmentNumber(), QStringLiteral("Д-Ф-1"));
    entry.sbCreate1Click();
    EXPECT_EQ(f.notes, QStringLiteral("2301010;2240;;в т.ч.ПДВ-100,00оплата"));

    const OrderSaveResult result = entry.save();
    EXPECT_TRUE(result.stored);
    EXPECT_FALSE(result.closes);
    EXPECT_EQ(result.focus, OrderField::BaseDate);
    const QStringList added = takeMessages();
    EXPECT_EQ(added, firstAdded(added));
    EXPECT_TRUE(sink.questions.isEmpty());

    const QStringList stored =
        rowsOf(QStringLiteral("PM.dbf"),
               {"OP",    "ND",   "DA",   "VZK",     "SK",    "S",        "S1",   "KEKV", "KEKV1", "S2",
                "RRAX",  "KPOL", "KVK",  "KPK",     "KFK",   "MFOP",     "NLSA", "MFO",  "NLSK",  "KOKPO",
                "POLUT", "NAZ",  "NDOC", "DATEDOC", "NDOCU", "DATEDOCU", "PRM2", "NREE"});
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0], today.expected(stored[0], [&](const QDate& day) {
        return QStringList({"OP=0",
                            "ND=         1",
                            "DA=" + day.toString(Qt::ISODate),
                            "VZK=6",
                            "SK=1",
                            "S=600.00",
                            "S1=600.00",
                            "KEKV=2240",
                            "KEKV1=0",
                            "S2=0.00",
                            "RRAX=000000104512",
                            "KPOL=104512",
                            "KVK=230",
                            "KPK=2301010",
                            "KFK=0",
                            "MFOP=614053",
                            "NLSA=" + account(),
                            "MFO=322313",
                            "NLSK=" + payeeAccount(),
                            "KOKPO=" + payeeCode(),
                            "POLUT=" + MapUkrLettersSimple(QStringLiteral("ТОВ \"Світло-Постач\"")),
                            "NAZ=2301010;2240;;в т.ч.ПДВ-100,00оплата",
                            "NDOC=Ф-1",
                            "DATEDOC=" + day.toString(Qt::ISODate),
                            "NDOCU=Д-Ф-1",
                            "DATEDOCU=" + today.before().addDays(-10).toString(Qt::ISODate),
                            "PRM2=0",
                            "NREE=0"})
            .join(QLatin1Char('|'));
    }));

    // Ready for the next order: number 2, the payee, purpose and sums
    // cleared, the dates, payer and codes kept, no legal commitment.
    EXPECT_EQ(f.number, QStringLiteral("2"));
    EXPECT_TRUE(f.bAccount.isEmpty() && f.bMFO.isEmpty() && f.bName.isEmpty() && f.notes.isEmpty());
    EXPECT_TRUE(f.kekv[0].isEmpty() && f.nDoc.isEmpty());
    EXPECT_EQ(f.amount, Money());
    EXPECT_EQ(f.kpk, QStringLiteral("2301010"));
    EXPECT_TRUE(today.is(f.baseDate));
    EXPECT_TRUE(entry.legalCommitmentNumber().isEmpty());
    ASSERT_EQ(documents.bufferOf(DocumentTable::PaymentOrders).rowCount(), 1);
    EXPECT_EQ(documents.bufferOf(DocumentTable::PaymentOrders).value(0, u"OP").toInt(), 0);
}

TEST_F(ExpenditureOrder, TheSumMayTakeWhatTheCommitmentHasLeft)
{
    addFinCommitment(QStringLiteral("Ф-1"), 2240, 1000.00);
    // 400.00 of it paid already, in the second slot of an older order.
    addOrder(QStringLiteral("3"), 6,
             {{"KEKV", 2210},
              {"S1", 50.0},
              {"KEKV1", 2240},
              {"S2", 400.0},
              {"S", 450.0},
              {"NDOC", "Ф-1"},
              {"NLSK", payeeAccount()},
              {"DA", QDate::currentDate().addYears(-1)}});
    const QString refusal =
        QStringLiteral("УВАГА! Залишок коштiв фінзобов\"язання док.№ Ф-1 складає:\n    КЕКВ 2240:  600.00 грн.");
    struct Case {
        const char* sum;
        bool stored;
    };
    for (const Case& c : {Case{"600.01", false}, Case{"600.00", true}}) {
        prepareNew(DocumentKind::ExpenditureOrder);
        Entry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
        entry.open(EditMode::Add, today.before());
        typeOrder(entry, QStringLiteral("2240"), c.sum, QStringLiteral("Ф-1"), QStringLiteral("2301010 2240"));
        EXPECT_EQ(entry.save().stored, c.stored) << c.sum;
        const QStringList messages = takeMessages();
        ASSERT_EQ(messages.size(), 1);
        if (c.stored)
            EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Додано документ за №4")));
        else
            EXPECT_EQ(messages[0], refusal);
    }

    // Changing the order: its own stored sum counts as available.
    documents.period().setKind(PeriodKind::Year);
    ASSERT_TRUE(documents.load());
    documents.setActiveTab(DocumentTable::PaymentOrders);
    const int row =
        documents.bufferOf(DocumentTable::PaymentOrders).find({QStringLiteral("ND")}, {QStringLiteral("         4")});
    ASSERT_GE(row, 0);
    for (const Case& c : {Case{"600.01", false}, Case{"600.00", true}}) {
        documents.bufferOf(DocumentTable::PaymentOrders).setCurrentRow(row);
        ASSERT_EQ(documents.prepareChange(), RegisterDialog::PayOrder);
        Entry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
        entry.open(EditMode::Change, today.before());
        PaymentOrderFields& f = entry.fields();
        EXPECT_EQ(f.sums[0], hryvnias("600.00"));
        f.sums[0] = hryvnias(c.sum);
        entry.sumLeft(0);
        const OrderSaveResult result = entry.save();
        EXPECT_EQ(result.stored, c.stored) << c.sum;
        EXPECT_EQ(result.closes, c.stored);
        if (!c.stored) {
            EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("УВАГА! Залишок коштiв фінзобов\"язання док.№ Ф-1 "
                                                                 "складає:\n    КЕКВ 2240:  0.00 грн.")});
        }
    }
    EXPECT_EQ(takeMessages(), QStringList());
}

TEST_F(ExpenditureOrder, SumsThatAreNoBinaryFractionsSettleTheirCommitmentToTheKopeck)
{
    // Sums as the tables give them back, none of them exact in binary: the
    // list offers what is left of each commitment after the orders paid
    // under it, that is paid in full, and not one kopeck more.
    struct Case {
        const char* ndocF;
        double commitment;
        std::vector<double> paid;  // earlier orders, alternately in the first and the third slot
        const char* left;
    };
    const Case cases[] = {
        {"Ф-1", 8.70, {}, "8.70"},
        {"Ф-2", 0.59, {0.10, 0.20}, "0.29"},
        {"Ф-3", 8.40, {1.15, 4.35}, "2.90"},
        {"Ф-4", 21.20, {19.99, 0.07, 0.01}, "1.13"},
    };
    int number = 100;
    for (const Case& c : cases) {
        addFinCommitment(QString::fromUtf8(c.ndocF), 2240, c.commitment);
        for (std::size_t n = 0; n < c.paid.size(); ++n) {
            // Named as the dialog names the commitment it settles.
            QVariantMap values{{"NDOC", QString::fromUtf8(c.ndocF)},
                               {"NLSK", payeeAccount()},
                               {"DATEDOC", QDate::currentDate().addDays(-5)},
                               {"NDOCU", QStringLiteral("Д-") + QString::fromUtf8(c.ndocF)},
                               {"DATEDOCU", QDate::currentDate().addDays(-10)},
                               {"DA", QDate::currentDate().addYears(-1)}};
            if (n % 2 == 0)
                values.insert({{"KEKV", 2240}, {"S1", c.paid[n]}, {"S", c.paid[n]}});
            else
                values.insert(
                    {{"KEKV", 2210}, {"S1", 1.0}, {"KEKV2", 2240}, {"S3", c.paid[n]}, {"S", 1.0 + c.paid[n]}});
            addOrder(QString::number(number++), 6, values);
        }
    }
    for (const Case& c : cases) {
        const QString ndocF = QString::fromUtf8(c.ndocF);
        SCOPED_TRACE(c.ndocF);
        for (const bool oneKopeckMore : {true, false}) {
            prepareNew(DocumentKind::ExpenditureOrder);
            Entry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
            entry.open(EditMode::Add, today.before());
            PaymentOrderFields& f = entry.fields();
            entry.pickCommitment([&ndocF](const QString&, MemTable& choices) {
                choices.setCurrentRow(choices.find({QStringLiteral("NdocF"), QStringLiteral("Kekv")}, {ndocF, 2240}));
                return ndocF;
            });
            EXPECT_EQ(f.sums[0], hryvnias(c.left));
            if (oneKopeckMore)
                f.sums[0] += Money::fromKopecks(1);
            f.notes = QStringLiteral("2301010 2240");
            EXPECT_EQ(entry.save().stored, !oneKopeckMore);
            const QStringList messages = takeMessages();
            ASSERT_EQ(messages.size(), 1);
            if (oneKopeckMore) {
                EXPECT_EQ(messages[0], QStringLiteral("УВАГА! Залишок коштiв фінзобов\"язання док.№ %1 складає:\n"
                                                      "    КЕКВ 2240:  %2 грн.")
                                           .arg(ndocF, QLatin1String(c.left)));
            }
        }
        EXPECT_EQ(CommitmentBalanceByKekv(dm().ADOConnection2, account(), QStringLiteral("2240"), ndocF,
                                          payeeAccount()),
                  Money());
    }
}

TEST_F(ExpenditureOrder, RowsInTheDeletedStateCountInNoBalanceEvenWithoutTheTablesMark)
{
    // The register deletes by the state 3 first; a row whose deletion mark
    // never reached the table still reads, and must not count.
    addFinCommitment(QStringLiteral("Ф-1"), 2240, 500.00);
    addFinCommitment(QStringLiteral("Ф-1"), 2240, 1000.00, {{"OP", 3}});
    const QVariantMap settles{{"NDOC", "Ф-1"},
                              {"NLSK", payeeAccount()},
                              {"DATEDOC", QDate::currentDate().addDays(-5)},
                              {"NDOCU", "Д-Ф-1"},
                              {"DATEDOCU", QDate::currentDate().addDays(-10)}};
    QVariantMap live = settles;
    live.insert({{"KEKV", 2240}, {"S1", 200.0}, {"S", 200.0}});
    addOrder(QStringLiteral("7"), 6, live);
    QVariantMap deleted = settles;
    deleted.insert({{"OP", 3}, {"KEKV", 2240}, {"S1", 100.0}, {"KEKV2", 2240}, {"S3", 50.0}, {"S", 150.0}});
    addOrder(QStringLiteral("8"), 6, deleted);

    // The balance the order's check takes.
    EXPECT_EQ(CommitmentBalanceByKekv(dm().ADOConnection2, account(), QStringLiteral("2240"), QStringLiteral("Ф-1"),
                                      payeeAccount()),
              hryvnias("300.00"));
    // The list of commitments offers what is left.
    prepareNew(DocumentKind::ExpenditureOrder);
    Entry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    entry.open(EditMode::Add, today.before());
    QStringList offered;
    entry.pickCommitment([&offered](const QString&, MemTable& choices) {
        for (int r = 0; r < choices.rowCount(); ++r)
            offered << choices.value(r, u"NdocF").toString() + QLatin1Char(' ')
                           + Money::fromDouble(choices.value(r, u"Zs").toDouble()).toString();
        choices.setCurrentRow(0);
        return choices.fieldValue(u"NdocF").toString();
    });
    EXPECT_EQ(offered, QStringList{QStringLiteral("Ф-1 300.00")});
    EXPECT_EQ(entry.fields().sums[0], hryvnias("300.00"));
    // The balances window: the commitment and the live order only.
    CommitmentBalances balances(dm().ADOConnection2);
    ASSERT_TRUE(balances.build(CommitmentBalances::Tab::Financial, account(), QStringLiteral("2240"),
                               QDate::currentDate()));
    EXPECT_EQ(rowsOf(QStringLiteral("FinPmTmp.Dbf"), {"NDOCF", "SF", "ND", "SP", "ZSF"}),
              (QStringList{"NDOCF=Ф-1|SF=500.00|ND=|SP=0.00|ZSF=500.00",
                           "NDOCF=|SF=0.00|ND=         7|SP=200.00|ZSF=300.00"}));
    EXPECT_TRUE(takeMessages().isEmpty());
}

TEST_F(ExpenditureOrder, ATotalOfNothingIsRefused)
{
    // The sum changed to nothing without leaving its field, as F4 finds it.
    for (const char* sum : {"0.00", "0.01"}) {
        prepareNew(DocumentKind::ExpenditureOrder);
        Entry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
        entry.open(EditMode::Add, today.before());
        typeOrder(entry, QStringLiteral("2620"), "25.00", QString(), QStringLiteral("2301010;2620"));
        entry.fields().sums[0] = hryvnias(sum);
        const bool nothing = QByteArray(sum) == "0.00";
        EXPECT_EQ(entry.save().stored, !nothing) << sum;
        const QStringList messages = takeMessages();
        ASSERT_EQ(messages.size(), 1);
        if (nothing) {
            EXPECT_EQ(messages[0], QStringLiteral("Не вірно вказано суму документа."));
        }
    }
    EXPECT_EQ(rowsOf(QStringLiteral("PM.dbf"), {"ND", "S", "S1"}), QStringList{"ND=         1|S=0.01|S1=0.01"});
}

TEST_F(ExpenditureOrder, BalanceLinesNameEachCodeThatDoesNotFit)
{
    addFinCommitment(QStringLiteral("Ф-2"), 2210, 100.00);
    addFinCommitment(QStringLiteral("Ф-2"), 2240, 100.00);
    prepareNew(DocumentKind::ExpenditureOrder);
    Entry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    entry.open(EditMode::Add, today.before());
    typeOrder(entry, QStringLiteral("2210"), "100.00", QStringLiteral("Ф-2"), QStringLiteral("2301010 2210 2240"));
    PaymentOrderFields& f = entry.fields();
    f.kekv[2] = QStringLiteral("2240");
    f.sums[2] = hryvnias("100.01");
    EXPECT_FALSE(entry.sumLeft(2));
    EXPECT_FALSE(entry.save().stored);
    // The first code fits: the list begins with an empty line.
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("УВАГА! Залишок коштiв фінзобов\"язання док.№ Ф-2 складає:\n"
                                                         "\n    КЕКВ 2240:  100.00 грн.")});
}

TEST_F(ExpenditureOrder, NumbersAreLookedUpAmongEveryKindWithinTheYear)
{
    const QDate lastYear(QDate::currentDate().year() - 1, 12, 31);
    addOrder(QStringLiteral("50"), 2);
    addOrder(QStringLiteral("51"), 5);
    addOrder(QStringLiteral("52"), 7);
    addOrder(QStringLiteral("53"), 6, {{"DA", lastYear}});
    struct Case {
        const char* number;
        bool stored;
    };
    for (const Case& c : {Case{"50", false}, Case{"51", false}, Case{"52", false}, Case{"53", true}}) {
        prepareNew(DocumentKind::ExpenditureOrder);
        Entry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
        entry.open(EditMode::Add, today.before());
        entry.fields().number = QString::fromLatin1(c.number);
        typeOrder(entry, QStringLiteral("2620"), "10.00", QString(), QStringLiteral("2301010;2620"));
        const OrderSaveResult result = entry.save();
        EXPECT_EQ(result.stored, c.stored) << c.number;
        const QStringList messages = takeMessages();
        ASSERT_EQ(messages.size(), 1);
        if (!c.stored) {
            EXPECT_EQ(result.focus, OrderField::Number);
            EXPECT_EQ(messages[0], QStringLiteral("Документ за №%1, рахунок %2 раніше введено в базу документів!")
                                       .arg(QLatin1String(c.number), account()));
        }
    }
}

TEST_F(ExpenditureOrder, ChangingTheNumberLooksItUp)
{
    addOrder(QStringLiteral("1"), 2);
    addOrder(QStringLiteral("2"), 6,
             {{"KEKV", 2620},
              {"NAZ", "2301010;2620"},
              {"KPK", 2301010},
              {"KPOL", 104512},
              {"MFO", 322313},
              {"NLSK", payeeAccount()},
              {"KOKPO", payeeCode()},
              {"POLUT", "ТОВ"},
              {"NAZB", "Банк"}});
    documents.period().setKind(PeriodKind::Year);
    ASSERT_TRUE(documents.load());
    documents.setActiveTab(DocumentTable::PaymentOrders);
    const int row =
        documents.bufferOf(DocumentTable::PaymentOrders).find({QStringLiteral("ND")}, {QStringLiteral("         2")});
    for (const char* number : {"1", "2"}) {
        documents.bufferOf(DocumentTable::PaymentOrders).setCurrentRow(row);
        ASSERT_EQ(documents.prepareChange(), RegisterDialog::PayOrder);
        Entry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
        entry.open(EditMode::Change, today.before());
        entry.fields().number = QString::fromLatin1(number);
        const bool stored = entry.save().stored;
        EXPECT_EQ(stored, QLatin1String(number) == QLatin1String("2")) << number;
    }
    EXPECT_EQ(takeMessages(),
              QStringList{
                  QStringLiteral("Документ за №1, рахунок %1 раніше введено в базу документів!").arg(account())});
    EXPECT_EQ(rowsOf(QStringLiteral("PM.dbf"), {"ND", "VZK"}),
              (QStringList{"ND=         1|VZK=2", "ND=         2|VZK=6"}));
}

TEST_F(ExpenditureOrder, PurposeQuestionsStopOnYesAndGoOnOnNo)
{
    prepareNew(DocumentKind::ExpenditureOrder);
    Entry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    entry.open(EditMode::Add, today.before());
    typeOrder(entry, QStringLiteral("2620"), "10.00", QString(), QStringLiteral("оплата"));
    const QString kekvQuestion = QStringLiteral(
        "В призначенні платежу помилкове або відсутнє значення КЕКВ: \n     2620 \nВи бажаєте виправити його?");
    const QString kpkQuestion = QStringLiteral(
        "В призначенні платежу помилкове або відсутнє значення КПКВК: 2301010\nВи бажаєте виправити його?");

    sink.answers = {Answer::Yes};
    OrderSaveResult result = entry.save();
    EXPECT_FALSE(result.stored);
    EXPECT_EQ(result.focus, OrderField::Notes);
    EXPECT_EQ(sink.questions, QStringList{kekvQuestion});

    sink.questions.clear();
    sink.answers = {Answer::No, Answer::Yes};
    result = entry.save();
    EXPECT_FALSE(result.stored);
    EXPECT_EQ(result.focus, OrderField::Notes);
    EXPECT_EQ(sink.questions, (QStringList{kekvQuestion, kpkQuestion}));

    sink.questions.clear();
    sink.answers = {Answer::No, Answer::No};
    EXPECT_TRUE(entry.save().stored);
    EXPECT_EQ(sink.questions.size(), 2);
}

TEST_F(ExpenditureOrder, StoredCodesFollowTheClassificationKind)
{
    struct Case {
        const char* kpk;
        const char* kpol;
        const char* stored;
    };
    const Case cases[] = {
        {"1234567", "4567", "KVK=123|KPK=1234567|KFK=0|RRAX=000000004567|KPOL=4567"},
        {"12345", "104512", "KVK=1|KPK=12345|KFK=0|RRAX=000000104512|KPOL=104512"},
    };
    int number = 1;
    for (const Case& c : cases) {
        prepareNew(DocumentKind::ExpenditureOrder);
        Entry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
        entry.open(EditMode::Add, today.before());
        entry.fields().kpk = QString::fromLatin1(c.kpk);
        entry.fields().kpol = QString::fromLatin1(c.kpol);
        typeOrder(entry, QStringLiteral("2620"), "10.00", QString(),
                  QStringLiteral("%1;2620").arg(QLatin1String(c.kpk)));
        // A second code with a sum of 0 is stored as none.
        entry.fields().kekv[1] = QStringLiteral("2210");
        ASSERT_TRUE(entry.save().stored) << takeMessages().join(u'\n').toStdString();
        EXPECT_EQ(rowsOf(QStringLiteral("PM.dbf"), {"KVK", "KPK", "KFK", "RRAX", "KPOL"},
                         QStringLiteral("ND = '%1'").arg(QString::number(number).rightJustified(10, QLatin1Char(' ')))),
                  QStringList{QString::fromLatin1(c.stored)});
        EXPECT_EQ(rowsOf(QStringLiteral("PM.dbf"), {"KEKV1", "S2"},
                         QStringLiteral("ND = '%1'").arg(QString::number(number).rightJustified(10, QLatin1Char(' ')))),
                  QStringList{"KEKV1=0|S2=0.00"});
        ++number;
    }
}

TEST_F(ExpenditureOrder, AnOrderWithoutCommitmentCarriesNoLegalCommitmentOfAnother)
{
    addFinCommitment(QStringLiteral("Ф-1"), 2240, 1000.00);
    {
        prepareNew(DocumentKind::ExpenditureOrder);
        Entry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
        entry.open(EditMode::Add, today.before());
        typeOrder(entry, QStringLiteral("2240"), "100.00", QStringLiteral("Ф-1"), QStringLiteral("2301010;2240"));
        ASSERT_TRUE(entry.save().stored);
        // The same dialog, the next order without a commitment.
        typeOrder(entry, QStringLiteral("2620"), "10.00", QString(), QStringLiteral("2301010;2620"));
        ASSERT_TRUE(entry.save().stored);
    }
    // A new dialog starts without one too.
    prepareNew(DocumentKind::ExpenditureOrder);
    Entry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    entry.open(EditMode::Add, today.before());
    EXPECT_TRUE(entry.legalCommitmentNumber().isEmpty());
    EXPECT_FALSE(entry.legalCommitmentDate().isValid());
    typeOrder(entry, QStringLiteral("2620"), "20.00", QString(), QStringLiteral("2301010;2620"));
    ASSERT_TRUE(entry.save().stored);
    EXPECT_EQ(
        rowsOf(QStringLiteral("PM.dbf"), {"ND", "NDOC", "NDOCU", "DATEDOCU"}),
        (QStringList{"ND=         1|NDOC=Ф-1|NDOCU=Д-Ф-1|DATEDOCU=" + today.before().addDays(-10).toString(Qt::ISODate),
                     "ND=         2|NDOC=|NDOCU=|DATEDOCU=", "ND=         3|NDOC=|NDOCU=|DATEDOCU="}));
}

TEST_F(ExpenditureOrder, AFailedWriteIsReportedAndKeepsTheDialogAsItWas)
{
    prepareNew(DocumentKind::ExpenditureOrder);
    Entry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    entry.open(EditMode::Add, today.before());
    typeOrder(entry, QStringLiteral("2620"), "10.00", QString(), QStringLiteral("2301010;2620"));
    // A table that can be searched for the number but not written.
    ASSERT_TRUE(CreateDbTable(QStringLiteral("PM.dbf"), QStringLiteral("ND;C;10;0;\nNLSA;C;29;0;\nDA;D;8;0;"), 1));

    const OrderSaveResult result = entry.save();
    EXPECT_FALSE(result.stored);
    const QStringList messages = takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Документ за №1 не збережено в базі платіжних документів:")))
        << messages[0].toStdString();
    EXPECT_EQ(entry.fields().number, QStringLiteral("1"));
    EXPECT_EQ(entry.fields().bAccount, payeeAccount());
    EXPECT_EQ(entry.fields().amount, hryvnias("10.00"));
    EXPECT_EQ(documents.bufferOf(DocumentTable::PaymentOrders).rowCount(), 0);
}

}  // namespace
