// The change certificates of one institution, driven as the change
// register's print menu drives them, read back from the PDF they print.
#include "ChangeCertificatesFixture.h"

#include "budget/certificates/BasisText.h"
#include "budget/certificates/prints/CertificatePrintActions.h"
#include "budget/certificates/prints/CertificatePrints.h"
#include "budget/prints/EstimatePrintSources.h"
#include "budget/ui/DataModuleBudgetSources.h"
#include "core/settings/ProgramValues.h"
#include "core/tables/WorkTables.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "layouts/TableLayouts.h"

#include <QDate>

#include <algorithm>

namespace {

class ChangeCertificatePrints : public ChangeCertificatesTest {
protected:
    ChangeCertificatePrints() { WritableProgram().SumK = QStringLiteral("грн."); }

    // The register's request; the basis dialog answered by `typed` (the
    // offered text when empty), each answer noted with the number of
    // documents previewed before it.
    CertificatePrintRequest request(const char* vrosp, const QString& nom = QStringLiteral("15"),
                                    QString typed = QString())
    {
        return {QString::fromUtf8(vrosp), Program().VidB, pickOf(nom),
                [this, typed](EditMode editMode) {
                    storedBasis = typed.isEmpty() ? BasisTextOnShow(storedBasis, editMode) : typed;
                    asked << int(presenter.documents.size());
                    askedModes << editMode;
                    return storedBasis;
                },
                ChangePrintEntries::over(EstimatePrintInputsOf(dm()), today.before())};
    }

    void addFeesCertificate(const char* nom = "15")
    {
        addChange({.nom = nom, .kpk = 2301040, .kekv = 2111, .sums = {{"SUTVG", 1000}}});
        addChange({.nom = nom,
                   .kpk = 2301040,
                   .kekv = 2112,
                   .sums = {{"SUTVG", 200}, {"SUTVSG", 300}, {"SUTVS", 300}, {"S101", 100}, {"S103", 200}}});
        addOtherReceipt({.nom = nom, .kfb = 602100, .sutvf = 40});
    }

    ChangeCertificateBuilder builder{dm().ADOConnection2, changereport::SourceRegister::Ministry, today.before()};
    QList<int> asked;
    QList<EditMode> askedModes;
    QString storedBasis;  // the basis the dialog keeps for the run
};

TEST_F(ChangeCertificatePrints, TheEstimateCertificateAndItsSpecialFundSummary)
{
    REQUIRE_PDF_TOOLS();
    addFeesCertificate(" 12 ");
    PrintEstimateChangeCertificates(builder, request("інд.", QStringLiteral("12")));
    ASSERT_EQ(presenter.documents.size(), 2u);
    EXPECT_EQ(asked, QList<int>{0});
    EXPECT_EQ(askedModes, QList<EditMode>{EditMode::Add});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_FALSE(progress.visible);
    EXPECT_EQ(
        progress.lines,
        (QStringList{QStringLiteral("КПК: 2301040. Формування даних для звіту про зміни індивідуального кошторису ..."),
                     QStringLiteral("Формування даних для довідки про зміни індивідуального кошторису ...")}));

    const QString text = capturedText(QStringLiteral("estimate-change-certificate"));
    for (const QString& expected :
         {QStringLiteral("ЗАТВЕРДЖЕНО"), QStringLiteral("ДОВІДКА"), QStringLiteral("про зміни до кошторису"),
          QStringLiteral("на %1 рік").arg(printedYear(text)),
          QStringLiteral("Згідно довідки Мінфіну № 12 від 05 березня 2024р."), QStringLiteral("державний бюджет"),
          QStringLiteral("01993322 Обласний центр медичної статистики"),
          QStringLiteral("230 Міністерство охорони здоров'я України"),
          QStringLiteral("2301040 Медична статистика та інформаційне забезпечення закладів охорони здоров'я"),
          QStringLiteral("НАДХОДЖЕННЯ - усього 1 200 300 1 500"),
          QStringLiteral("25010300 Плата за оренду майна бюджетних установ x 200 200"),  // no general fund
          QStringLiteral("доходи (розписати за кодами класифікації доходів бюджету) x 0 0"),
          QStringLiteral("602100 На початок періоду x 40 40"),
          QStringLiteral("ВИДАТКИ ТА НАДАННЯ КРЕДИТІВ-усього 1 200 300 1 500"),
          QStringLiteral("2112 Грошове забезпечення військовослужбовців 200 300 500"),
          QStringLiteral("Головний бухгалтер"), QStringLiteral("вносяться зміни."), QStringLiteral("Стор. 1")}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    }
    // "у тому числі:" shows no amounts; rows 11 and 36 belong to the summary.
    EXPECT_TRUE(text.contains(QStringLiteral("у тому числі:")));
    EXPECT_FALSE(text.contains(QStringLiteral("у тому числі: 0")));
    EXPECT_FALSE(text.contains(QStringLiteral("Надходження коштів до спеціального фонду")));
    EXPECT_FALSE(text.contains(QStringLiteral("Фінансування****")));

    const QString summary = capturedText(QStringLiteral("special-fund-change-summary"), 1);
    for (const QString& expected :
         {QStringLiteral("Зведення показників спеціального фонду кошторису на %1 рік").arg(printedYear(summary)),
          QStringLiteral("НАДХОДЖЕННЯ - усього x 300 300 100 0 200 0 0 0 0 0 0 0"),
          QStringLiteral("Надходження коштів до спеціального"),
          QStringLiteral("Фінансування**** x 40 x x x x x x x x x x 40"),
          QStringLiteral("ВИДАТКИ ТА НАДАННЯ КРЕДИТІВ-"), QStringLiteral("Заробітна плата 2111 0"),
          QStringLiteral("25010100"),  // the column heading
          QStringLiteral("Стор. 1")}) {
        EXPECT_TRUE(summary.contains(expected)) << expected.toStdString() << "\n" << summary.toStdString();
    }
    // Rows 10, 11 (the special fund without its other receipts) and 17.
    EXPECT_EQ(Occurrences(summary, QStringLiteral("x 300 300 100 0 200 0 0 0 0 0 0 0")), 3);
    // Receipt, revenue and financing code rows and the headings 14, 15, 18
    // are not on the summary.
    for (const char* absent : {"Плата за оренду", "доходи (розписати", "На початок періоду", "у тому числі:"})
        EXPECT_FALSE(summary.contains(QString::fromUtf8(absent))) << absent;
}

TEST_F(ChangeCertificatePrints, ATypedBasisPrintsAsTypedAndEachPairAsksAgain)
{
    addFeesCertificate();
    addChange({.kpk = 2301070, .kekv = 2111, .sums = {{"SUTVG", 7}}});
    PrintEstimateChangeCertificates(builder,
                                    request("інд.", QStringLiteral("15"), QStringLiteral("Лист Мінфіну 04-1/15")));
    ASSERT_EQ(presenter.documents.size(), 4u);
    // The basis before each pair's two previews.
    EXPECT_EQ(asked, (QList<int>{0, 2}));
    for (int document : {0, 2}) {
        EXPECT_TRUE(
            presenter.documents[std::size_t(document)].pageTexts(0).contains(QStringLiteral("Лист Мінфіну 04-1/15")))
            << document;
    }
    EXPECT_TRUE(presenter.documents[2].pageTexts(0).contains(QStringLiteral("2301070")));
    EXPECT_EQ(storedBasis, QStringLiteral("Лист Мінфіну 04-1/15"));
}

TEST_F(ChangeCertificatePrints, SummaryEstimatesPrintNoCertificates)
{
    addFeesCertificate();
    addChange({.kpk = 2301040, .kekv = 2110, .sk = 11, .sums = {{"SUTVR", 5}, {"SUTV1", 5}}});
    PrintEstimateChangeCertificates(builder, request("звед."));
    PrintGeneralFundPlanChangeCertificates(builder, request("звед."));
    EXPECT_TRUE(shownLists.isEmpty());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(presenter.documents.empty());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(ChangeCertificatePrints, ThePlanCertificate)
{
    REQUIRE_PDF_TOOLS();
    WritableProgram().SumK = QStringLiteral("коп.");
    addChange(
        {.kpk = 2301040, .kekv = 2110, .sk = 11, .sums = {{"SUTVR", 3000.25}, {"SUTV1", 1500}, {"SUTV2", 1500.25}}});
    addChange({.kpk = 2301040, .kekv = 2120, .sk = 11, .sums = {{"SUTVR", -200}, {"SUTV2", -200}}});
    addChange({.kpk = 2301040, .kekv = 2210, .sk = 11, .sums = {{"SUTVR", 90}, {"SUTV1", 90}}});
    PrintGeneralFundPlanChangeCertificates(builder, request("інд."));
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_EQ(asked, QList<int>{0});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(progress.lines.value(1),
              QStringLiteral("Формування даних для довідки про зміни індивідуального плану асигнувань "
                             "загального фонду бюджету ..."));

    const QString text = capturedText(QStringLiteral("plan-change-certificate"));
    for (const QString& expected :
         {QStringLiteral("ЗАТВЕРДЖУЮ"),
          QStringLiteral(
              "про зміни до плану асигнувань (за винятком надання кредитів з бюджету) загального фонду бюджету"),
          QStringLiteral("на %1 рік").arg(printedYear(text)),
          QStringLiteral("Згідно довідки Мінфіну № 15 від 05 березня 2024р."),
          QStringLiteral("2110 Оплата праці 1 500 1 500.25 0 0 0 0 0 0 0 0 0 0 3 000.25"),
          QStringLiteral("2120 Нарахування на оплату праці 0 -200 0 0 0 0 0 0 0 0 0 0 -200"),
          QStringLiteral("5000* Інші видатки 0 0 0"),
          QStringLiteral("УСЬОГО 1 500 1 300.25 0 0 0 0 0 0 0 0 0 0 2 800.25"), QStringLiteral("* Технічний код"),
          QStringLiteral("Стор. 1")}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("2210")));
    EXPECT_TRUE(presenter.documents[0].pageTexts(0).contains(QStringLiteral(" 5000*")));
}

TEST_F(ChangeCertificatePrints, TheSpecialFundPlanCertificate)
{
    REQUIRE_PDF_TOOLS();
    // No other receipts, no repayment table; changes on 2111 and 2112, and
    // on 2210 money moved between months with no change of the year.
    addChange({.kpk = 2301040, .kekv = 2111, .sk = 12, .sums = {{"SUTVR", 1200}, {"SUTV1", 1000}, {"SUTV2", 200}}});
    addChange({.kpk = 2301040, .kekv = 2112, .sk = 12, .sums = {{"SUTVR", 300}, {"SUTV3", 300}}});
    addChange({.kpk = 2301040, .kekv = 2210, .sk = 12, .sums = {{"SUTV1", -50}, {"SUTV4", 50}}});
    PrintSpecialFundPlanChangeCertificates(builder, request("інд."));
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_EQ(asked, QList<int>{0});
    EXPECT_EQ(askedModes, QList<EditMode>{EditMode::Add});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_FALSE(progress.visible);
    // The print adds no line of its own.
    EXPECT_EQ(progress.lines,
              QStringList{QStringLiteral(
                  "КПК: 2301040. Формування даних для звіту про зміни до плану спеціального фонду бюджету ...")});

    const QString text = capturedText(QStringLiteral("special-fund-plan-change-certificate"));
    const QString zeros = QStringLiteral(" 0 0 0 0 0 0 0 0 0 0 0 0 0");
    // The rows in the order written; totals, headings and "у тому числі:"
    // without a code; the stored Latin I and "·" read as І and ї.
    const QStringList rows{
        QStringLiteral("\n ІНШІ НАДХОДЖЕННЯ - усього") + zeros,
        QStringLiteral("\n у тому числі:") + zeros,
        QStringLiteral("\n Доходи (розписати за кодами класифікації доходів"),
        QStringLiteral("\n Фінансування(розписати за кодами класифікації"),
        QStringLiteral("\n повернення кредитів до бюджету (розписати за"),
        QStringLiteral("кредитування бюджету, класифікації кредитування"),  // the longer wording
        QStringLiteral("\n ВИДАТКИ ТА НАДАННЯ КРЕДИТІВ - усього 950 200 300 50 0 0 0 0 0 0 0 0 1 500"),
        QStringLiteral("\n у тому числі:") + zeros,
        QStringLiteral("\n 2000 Поточні видатки 950 200 300 50 0 0 0 0 0 0 0 0 1 500"),
        QStringLiteral("\n 2100 Оплата праці і нарахування на заробітну плату 1 000 200 300 0 0 0 0 0 0 0 0 0 1 500"),
        QStringLiteral("\n 2111 Заробітна плата 1 000 200 0 0 0 0 0 0 0 0 0 0 1 200"),
        QStringLiteral("\n 2112 Грошове забезпечення військовослужбовців 0 0 300 0 0 0 0 0 0 0 0 0 300"),
        QStringLiteral("М.П.**")};
    qsizetype at = 0;
    for (const QString& row : rows) {
        const qsizetype found = text.indexOf(row, at);
        EXPECT_GE(found, 0) << row.toStdString() << "\n" << text.toStdString();
        at = std::max(at, found);
    }
    // 2210 changed no year: neither it nor its groups of its own.
    for (const char* absent : {"2210", "2200", "IНШI", "класифікаці·", "УСЬОГО"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
    expectAll(text, {QStringLiteral("про зміни до плану спеціального фонду бюджету (за винятком власних надходжень "
                                    "бюджетних установ та"),
                     QStringLiteral("Згідно довідки Мінфіну № 15 від 05 березня 2024р."),
                     QStringLiteral("кредитування бюджету"), QStringLiteral("місцевих бюджетів)1"),
                     QStringLiteral("М.П.*"), QStringLiteral("Головний бухгалтер Н. В. Шевчук"),
                     QStringLiteral("* Заповнюється розпорядниками нижчого рівня"),
                     QStringLiteral("тільки за якими вносяться зміни")});
    // The last row and the signatures share a page.
    const ReportDocument& document = presenter.documents[0];
    const QStringList last = document.pageTexts(document.pageCount() - 1);
    EXPECT_TRUE(last.contains(QStringLiteral("Грошове забезпечення військовослужбовців")))
        << last.join(u'|').toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("Головний бухгалтер")) || last.contains(QStringLiteral("Н. В. Шевчук")));
}

TEST_F(ChangeCertificatePrints, TheSpecialFundPlanCertificateInKopecks)
{
    WritableProgram().SumK = QStringLiteral("коп.");
    addChange({.kpk = 2301040, .kekv = 2111, .sk = 12, .sums = {{"SUTVR", 1500.25}, {"SUTV1", 1500}, {"SUTV2", 0.25}}});
    PrintSpecialFundPlanChangeCertificates(builder, request("інд."));
    ASSERT_EQ(presenter.documents.size(), 1u);
    QStringList texts;
    for (int page = 0; page < presenter.documents[0].pageCount(); ++page)
        texts << presenter.documents[0].pageTexts(page);
    const qsizetype row = texts.indexOf(QStringLiteral("Заробітна плата"));
    ASSERT_GE(row, 1) << texts.join(u'|').toStdString();
    EXPECT_EQ(texts[row - 1], QStringLiteral("2111"));
    // A whole amount without decimals, one with kopecks with two; zeros as 0.
    EXPECT_EQ(texts.mid(row + 1, 4), (QStringList{QStringLiteral("1 500 "), QStringLiteral("0.25 "),
                                                  QStringLiteral("0 "), QStringLiteral("0 ")}));
    EXPECT_EQ(texts.value(row + 13), QStringLiteral("1 500.25 "));
}

TEST_F(ChangeCertificatePrints, EmptyWorkTablesSayWhichPair)
{
    for (const char* table : {"ZmnriTmp.dbf", "ZminmTmp.dbf", "ZmmsiTmp.dbf"})
        layouts::createEmptyTable(*layouts::findLayout(QString::fromLatin1(table)), demo.path(),
                                  QString::fromLatin1(table));
    // A plan row without a departmental code is not printed.
    testsupport::addRow(QStringLiteral("ZminmTmp.dbf"), {{"BUDGETR", QStringLiteral("9900000000")},
                                                         {"KVKR", 0},
                                                         {"KPOLR", 104512},
                                                         {"KPKR", 2301040},
                                                         {"KEKVR", 2110},
                                                         {"SUTVRR", 5}});
    // Nor a special-fund plan row whose departmental code is 0 or empty.
    testsupport::addRow(QStringLiteral("ZmmsiTmp.dbf"), {{"KVKR", 0},
                                                         {"KPOLR", 104512},
                                                         {"KPKR", 2301040},
                                                         {"KODR", 2111},
                                                         {"SUTVFR", 5},
                                                         {"NKODR", QStringLiteral("нуль")}});
    testsupport::addRow(
        QStringLiteral("ZmmsiTmp.dbf"),
        {{"KPOLR", 104512}, {"KPKR", 2301040}, {"KODR", 2112}, {"SUTVFR", 6}, {"NKODR", QStringLiteral("порожньо")}});
    PrintSpecialFundPlanChangeCertificate(EstimatePrintInputsOf(dm()), today.before(), 2301040, 0, {});
    PrintEstimateChangeCertificate(EstimatePrintInputsOf(dm()), today.before(), 2301040, 0, {});
    PrintSpecialFundChangeSummary(EstimatePrintInputsOf(dm()), today.before());
    // The plan certificate names its rows from the database folder's copy of
    // the economic codes: without it the print fails.
    PrintPlanChangeCertificate(EstimatePrintInputsOf(dm()), today.before(), 0, 10160, {});
    RefreshReferenceCopy(demo.path(), ReferenceCopy::EconomicCodes);
    PrintPlanChangeCertificate(EstimatePrintInputsOf(dm()), today.before(), 0, 10160, {});
    EXPECT_TRUE(presenter.documents.empty());
    EXPECT_EQ(messages.texts(),
              (QStringList{QStringLiteral("По КПК: 2301040; КФК: 0 інформація відсутня !"),
                           QStringLiteral("По КПК: 2301040; КФК: 0 інформація відсутня !"),
                           QStringLiteral("Неможливо загрузити файл\n помилкова структура або невірні дані!"),
                           QStringLiteral("По КПК: 0; КФК: 10160 інформація відсутня !")}));
    EXPECT_FALSE(progress.visible);
}

TEST_F(ChangeCertificatePrints, TitlesMakeRoomForLongNames)
{
    // A department of 170 characters takes three lines on the certificate; a
    // programme of 250 three lines on the plan certificate.
    const QString department =
        QStringLiteral("Міністерство охорони здоров'я України ").repeated(4) + QStringLiteral("Кінецьвідомства");
    const QString programme = QStringLiteral("Медична статистика та інформаційне забезпечення ").repeated(5)
                              + QStringLiteral("Кінецьпрограми");
    ASSERT_GE(department.size(), 160);
    ASSERT_GE(programme.size(), 220);
    MemTable& programmes = dm().dxMemR_ZPP;
    programmes.setValue(programmes.find({QStringLiteral("Kpk")}, {2300000}),
                        programmes.fieldIndex(QStringLiteral("Namep")), department);
    programmes.setValue(programmes.find({QStringLiteral("Kpk")}, {2301040}),
                        programmes.fieldIndex(QStringLiteral("Namep")), programme);
    addFeesCertificate();
    addChange({.kpk = 2301040, .kekv = 2110, .sk = 11, .sums = {{"SUTVR", 5}, {"SUTV1", 5}}});
    PrintEstimateChangeCertificates(builder, request("інд."));
    PrintGeneralFundPlanChangeCertificates(builder, request("інд."));
    ASSERT_EQ(presenter.documents.size(), 3u);
    const QString certificate = presenter.documents[0].pageTexts(0).join(QLatin1Char(' '));
    EXPECT_TRUE(certificate.contains(QStringLiteral("Кінецьвідомства"))) << certificate.toStdString();
    const QString plan = presenter.documents[2].pageTexts(0).join(QLatin1Char(' '));
    EXPECT_TRUE(plan.contains(QStringLiteral("Кінецьпрограми"))) << plan.toStdString();
    EXPECT_TRUE(plan.contains(QStringLiteral("Кінецьвідомства"))) << plan.toStdString();
}

}  // namespace
