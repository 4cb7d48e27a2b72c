#include "KitTestSupport.h"

#include "excel/TExcelReport.h"

#include "support/Today.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

using kittest::cellOf;
using kittest::hasName;
using kittest::nameText;
using kittest::RecordingKitUi;

namespace {

const QString kCodeStyle = QStringLiteral("0|False|False|thin|center");
const QString kTextStyle = QStringLiteral("General|False|True|thin|None");
const QString kMoneyStyle = QStringLiteral("#,##0.00|False|False|thin|None");

QJsonArray cell(const QString& address, const QJsonValue& value, const QString& style)
{
    return QJsonArray{address, value, style};
}

// A sheet "Аркуш1" with a title, a Date cell, captions in row 3, a Data block
// of `blockRows` rows from row 4, totals and a merged signature line below;
// and a sheet "Звід" that sums the block from outside.
QJsonObject blockTemplate(const QString& nn = QStringLiteral("KOD/NAME/SUMA"), int blockRows = 1)
{
    const int last = 3 + blockRows;
    QJsonArray cells{cell("A1", "Відомість", "title"), cell("A2", "Дата: %s", "plain"), cell("A3", "Код", "bold"),
                     cell("B3", "Назва", "bold"), cell("C3", "Сума", "bold")};
    for (int r = 4; r <= last; ++r) {
        cells.append(cell(QStringLiteral("A%1").arg(r), QJsonValue::Null, "code"));
        cells.append(cell(QStringLiteral("B%1").arg(r), QJsonValue::Null, "text"));
        cells.append(cell(QStringLiteral("C%1").arg(r), QJsonValue::Null, "money"));
    }
    cells.append(cell(QStringLiteral("A%1").arg(last + 1), "Разом", "bold"));
    cells.append(cell(QStringLiteral("C%1").arg(last + 1), QStringLiteral("=SUM(C4:C%1)").arg(last), "money"));
    cells.append(cell(QStringLiteral("A%1").arg(last + 3), "Підпис", "plain"));
    QJsonObject sheet1{{"title", "Аркуш1"},
                       {"cells", cells},
                       {"merged", QJsonArray{QStringLiteral("A%1:C%1").arg(last + 3)}}};
    QJsonObject sheet2{{"title", "Звід"},
                       {"cells", QJsonArray{cell("A1", QStringLiteral("=SUM('Аркуш1'!C4:C%1)").arg(last), "plain")}}};
    QJsonArray names{QJsonArray{"Data", 0, QStringLiteral("'Аркуш1'!$A$4:$C$%1").arg(last)},
                     QJsonArray{"Date", 0, "'Аркуш1'!$A$2"}};
    if (!nn.isEmpty())
        names.append(QJsonArray{"NN", 0, QStringLiteral("\"%1\"").arg(nn)});
    return QJsonObject{{"sheets", QJsonArray{sheet1, sheet2}}, {"names", names}};
}

ExcelRowTable sampleRows(int n)
{
    ExcelRowTable t({QStringLiteral("KOD"), QStringLiteral("NAME"), QStringLiteral("SUMA"), QStringLiteral("DT")});
    for (int i = 0; i < n; ++i)
        t.appendRow({i + 1, QStringLiteral("Назва %1").arg(i + 1), (i + 1) * 1.5, QDate(2024, 1, 1).addDays(i)});
    return t;
}

class ExcelReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::pythonHas(QStringLiteral("openpyxl")))
            GTEST_SKIP() << "python3-openpyxl is not installed";
    }

    QString makeTemplate(const QJsonObject& layout, const QString& name = QStringLiteral("Test.xltx"))
    {
        const QString path = folder.file(name);
        kittest::writeTemplate(path, layout);
        return path;
    }

    // One run of a report on sheet 1 with the variable Date; the saved workbook.
    QString fill(const QString& templatePath, const ExcelRowSource* rows, int sheet = 1)
    {
        TExcelReport report(std::make_shared<TWarnManagerNotif>());
        report.setOutputFolder(folder.path());
        report.SetTemplateFile(templatePath);
        report.SetVariable(QStringLiteral("Date"), {QStringLiteral("12.03.2024")});
        report.SetSheetIndex(sheet);
        report.SetDataSet(rows);
        report.Execute();
        return report.savedWorkbooks().value(0);
    }

    testsupport::TempFolder folder;
    testsupport::RecordingSink sink;
    RecordingKitUi ui;
};

// Every data row holds its values with the template row's styles; the rows
// below the block and everything that points at them moved down.
void expectFilled(const QJsonObject& book, int n)
{
    for (int i = 0; i < n; ++i) {
        const int r = 4 + i;
        const QJsonObject a = cellOf(book, 0, QStringLiteral("A%1").arg(r));
        const QJsonObject b = cellOf(book, 0, QStringLiteral("B%1").arg(r));
        const QJsonObject c = cellOf(book, 0, QStringLiteral("C%1").arg(r));
        ASSERT_EQ(a["v"].toInt(), i + 1) << "row " << r;
        ASSERT_EQ(b["v"].toString(), QStringLiteral("Назва %1").arg(i + 1)) << "row " << r;
        ASSERT_DOUBLE_EQ(c["v"].toDouble(), (i + 1) * 1.5) << "row " << r;
        ASSERT_EQ(a["s"].toString(), kCodeStyle) << "row " << r;
        ASSERT_EQ(b["s"].toString(), kTextStyle) << "row " << r;
        ASSERT_EQ(c["s"].toString(), kMoneyStyle) << "row " << r;
    }
    const int totals = 4 + std::max(n, 1);
    EXPECT_EQ(cellOf(book, 0, QStringLiteral("A%1").arg(totals))["v"].toString(), QStringLiteral("Разом"));
    EXPECT_EQ(cellOf(book, 0, QStringLiteral("C%1").arg(totals))["v"].toString(),
              QStringLiteral("=SUM(C4:C%1)").arg(totals - 1));
    EXPECT_EQ(cellOf(book, 0, QStringLiteral("A%1").arg(totals + 2))["v"].toString(), QStringLiteral("Підпис"));
    const QJsonArray merged = book["sheets"].toArray().at(0).toObject()["merged"].toArray();
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(merged.at(0).toString(), QStringLiteral("A%1:C%1").arg(totals + 2));
    EXPECT_EQ(cellOf(book, 1, "A1")["v"].toString(), QStringLiteral("=SUM('Аркуш1'!C4:C%1)").arg(totals - 1));
}

}  // namespace

TEST_F(ExcelReportTest, FillsTheBlockMovesTheRowsBelowAndSetsTheNames)
{
    const ExcelRowTable rows = sampleRows(5);
    const testsupport::Today today;
    const QString saved = fill(makeTemplate(blockTemplate()), &rows);
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_TRUE(saved.endsWith(QStringLiteral(".xlsx")));
    EXPECT_EQ(ui.opened, QStringList{saved});
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(kittest::ErrorTexts(sink).isEmpty());

    const QJsonObject book = kittest::readWorkbook(saved);
    expectFilled(book, 5);
    EXPECT_EQ(cellOf(book, 0, "A2")["v"].toString(), QStringLiteral("Дата: 12.03.2024"));
    // The block covers the written rows and all fields; NN is used up.
    EXPECT_EQ(nameText(book, "Data", 0), QStringLiteral("'Аркуш1'!$A$4:$D$8"));
    EXPECT_FALSE(hasName(book, "NN", 0));
    EXPECT_EQ(nameText(book, "PRINTER", -1).left(22), QStringLiteral("\"Eксель_Імпорт (RaZur)"));
    const QString printDate = nameText(book, "PRINT_DATE", -1);
    const auto dateText = [](const QDate& day) { return day.toString(QStringLiteral("dd.MM.yyyy")); };
    const QDate printedOn = today.matching([&](const QDate& day) { return printDate.contains(dateText(day)); });
    EXPECT_TRUE(printDate.contains(dateText(printedOn))) << printDate.toStdString();
    EXPECT_EQ(nameText(book, "REP_CREATOR", -1), QLatin1Char('"') + CurrentUserName() + QLatin1Char('"'));
    EXPECT_EQ(nameText(book, "EXCEL_VER", -1), QLatin1Char('"') + TExcelReport::kitVersion() + QLatin1Char('"'));
    // The file is a workbook now, not a template, and carries no stale chain.
    const testsupport::ProcessResult r = testsupport::runPython(
        QStringLiteral(
            "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1])\n"
            "print('calcChain' in ' '.join(z.namelist()), 'template.main' in z.read('[Content_Types].xml').decode())"),
        {saved});
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("False False"));
}

TEST_F(ExcelReportTest, NoRowsWritesNothingButStillSetsVariablesAndNames)
{
    const ExcelRowTable empty = sampleRows(0);
    const QJsonObject book = kittest::readWorkbook(fill(makeTemplate(blockTemplate()), &empty));
    EXPECT_TRUE(cellOf(book, 0, "A4")["v"].isNull());
    EXPECT_EQ(cellOf(book, 0, "A5")["v"].toString(), QStringLiteral("Разом"));
    EXPECT_EQ(cellOf(book, 0, "A2")["v"].toString(), QStringLiteral("Дата: 12.03.2024"));
    for (const char* n : {"PRINTER", "PRINT_DATE", "REP_CREATOR", "EXCEL_VER"})
        EXPECT_TRUE(hasName(book, n, -1)) << n;
    // A source without fields is no different.
    const ExcelRowTable noFields;
    const QJsonObject book2 = kittest::readWorkbook(fill(makeTemplate(blockTemplate(), "T2.xltx"), &noFields));
    EXPECT_EQ(cellOf(book2, 0, "A5")["v"].toString(), QStringLiteral("Разом"));
    EXPECT_TRUE(hasName(book2, "PRINTER", -1));
}

TEST_F(ExcelReportTest, AOneRowBlockIsFilledDownForThousandsOfRows)
{
    const QString path = makeTemplate(blockTemplate());
    for (int n : {2500, 9000}) {
        const ExcelRowTable rows = sampleRows(n);
        const QJsonObject book = kittest::readWorkbook(fill(path, &rows));
        SCOPED_TRACE(n);
        expectFilled(book, n);
        EXPECT_EQ(nameText(book, "Data", 0), QStringLiteral("'Аркуш1'!$A$4:$D$%1").arg(3 + n));
    }
}

TEST_F(ExcelReportTest, ABlockOfSeveralRowsGrowsOnlyWhenTheRowsDoNotFit)
{
    const QString path = makeTemplate(blockTemplate(QStringLiteral("KOD/NAME/SUMA"), 3));
    const ExcelRowTable two = sampleRows(2);
    QJsonObject book = kittest::readWorkbook(fill(path, &two));
    EXPECT_EQ(cellOf(book, 0, "B5")["v"].toString(), QStringLiteral("Назва 2"));
    EXPECT_TRUE(cellOf(book, 0, "B6")["v"].isNull());  // the third block row stays empty
    EXPECT_EQ(cellOf(book, 0, "A7")["v"].toString(), QStringLiteral("Разом"));
    EXPECT_EQ(cellOf(book, 0, "C7")["v"].toString(), QStringLiteral("=SUM(C4:C6)"));

    const ExcelRowTable ten = sampleRows(10);
    book = kittest::readWorkbook(fill(path, &ten));
    EXPECT_EQ(cellOf(book, 0, "B13")["v"].toString(), QStringLiteral("Назва 10"));
    EXPECT_EQ(cellOf(book, 0, "B13")["s"].toString(), kTextStyle);
    EXPECT_EQ(cellOf(book, 0, "A14")["v"].toString(), QStringLiteral("Разом"));
    EXPECT_EQ(cellOf(book, 0, "C14")["v"].toString(), QStringLiteral("=SUM(C4:C13)"));
}

TEST_F(ExcelReportTest, NnListWithNilAndAnUnknownFieldLeavesBlankColumns)
{
    const ExcelRowTable rows = sampleRows(2);
    QJsonObject book = kittest::readWorkbook(fill(makeTemplate(blockTemplate(QStringLiteral("KOD/NIL/SUMA"))), &rows));
    EXPECT_EQ(cellOf(book, 0, "A4")["v"].toInt(), 1);
    EXPECT_EQ(cellOf(book, 0, "B4")["v"].toString(), QStringLiteral(" "));  // one blank character
    EXPECT_EQ(cellOf(book, 0, "B4")["s"].toString(), kTextStyle);
    EXPECT_DOUBLE_EQ(cellOf(book, 0, "C5")["v"].toDouble(), 3.0);
    EXPECT_TRUE(ui.questions.empty());

    book =
        kittest::readWorkbook(fill(makeTemplate(blockTemplate(QStringLiteral("KOD/ХХХ//  /SUMA")), "T2.xltx"), &rows));
    ASSERT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(ui.questions[0].text, QStringLiteral("Список полів NN: поле відсутнє:ХХХ"));  // empty label
    EXPECT_EQ(ui.questions[1].text, QStringLiteral("Список полів NN: поле #3 пусте"));
    EXPECT_EQ(cellOf(book, 0, "B4")["v"].toString(), QStringLiteral(" "));
    EXPECT_EQ(cellOf(book, 0, "C4")["v"].toString(), QStringLiteral(" "));
    EXPECT_DOUBLE_EQ(cellOf(book, 0, "D4")["v"].toDouble(), 1.5);
}

TEST_F(ExcelReportTest, RefusingAnNnQuestionShowsTheAbortOnceMoreAndEndsTheRun)
{
    ui.answers.push_back(WarnChoice::Refuse);
    const ExcelRowTable rows = sampleRows(3);
    const QString saved = fill(makeTemplate(blockTemplate(QStringLiteral("KOD/ХХХ"))), &rows);
    ASSERT_EQ(ui.questions.size(), 1u);
    ASSERT_EQ(kittest::ErrorTexts(sink).size(), 1);
    EXPECT_EQ(kittest::ErrorTexts(sink).at(0), QStringLiteral("Test1!Аркуш1\r\nОперацію перервано"));
    // What was made so far is still handed over, without the rows.
    const QJsonObject book = kittest::readWorkbook(saved);
    EXPECT_TRUE(cellOf(book, 0, "B4")["v"].isNull());
    EXPECT_FALSE(hasName(book, "PRINTER", -1));
}

TEST_F(ExcelReportTest, WithoutNnAllFieldsAreWrittenAndDatesBecomeDates)
{
    const ExcelRowTable rows = sampleRows(2);
    const QJsonObject book = kittest::readWorkbook(fill(makeTemplate(blockTemplate(QString())), &rows));
    EXPECT_EQ(cellOf(book, 0, "D4")["v"].toString(), QStringLiteral("date:2024-01-01"));
    EXPECT_EQ(cellOf(book, 0, "D5")["v"].toString(), QStringLiteral("date:2024-01-02"));
    EXPECT_TRUE(cellOf(book, 0, "D5")["s"].toString().startsWith(QStringLiteral("dd.mm.yyyy|")));
}

TEST_F(ExcelReportTest, TextIsNeverTakenForAFormula)
{
    ExcelRowTable rows({QStringLiteral("KOD"), QStringLiteral("NAME"), QStringLiteral("SUMA")});
    rows.appendRow({1, QStringLiteral("=HYPERLINK(\"http://x\")"), QStringLiteral("  з пробілами  ")});
    rows.appendRow({2, QStringLiteral("a\x01z & <b>"), QVariant()});
    const QJsonObject book = kittest::readWorkbook(fill(makeTemplate(blockTemplate()), &rows));
    const testsupport::ProcessResult r = testsupport::runPython(
        QStringLiteral("import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                       "print(ws['B4'].data_type, repr(ws['C4'].value), repr(ws['B5'].value), ws['C5'].value)"),
        {fill(makeTemplate(blockTemplate(), "T2.xltx"), &rows)});
    // A control character is written as the _xHHHH_ escape of the format,
    // which spreadsheet programs decode and openpyxl shows as it stands.
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("s '  з пробілами  ' 'a_x0001_z & <b>' None"));
    EXPECT_EQ(cellOf(book, 0, "C5")["s"].toString(), kMoneyStyle);  // an empty value keeps the style
}

// Texts and formulas come back as they were, whatever characters they hold:
// the worksheet and the shared strings are written straight into buffers
// sized beforehand, where a miscount would cut or spoil the text.
TEST_F(ExcelReportTest, TextsAndFormulasWithMarkupCharactersComeBackAsTheyWere)
{
    const QString texts[] = {
        QStringLiteral("a & b < c > d"),
        QStringLiteral("\"лапки\" та 'апостроф' ]]>"),
        QStringLiteral("рядок 1\r\nрядок 2"),
        QStringLiteral("\tз табуляцією"),
        QStringLiteral("пробіл у кінці "),
        QStringLiteral("Ґ є ї — «№ 5» 😀"),
        QStringLiteral("007"),
        QString(3000, QLatin1Char('&')) + QStringLiteral("<>"),  // every character grows when escaped
        QStringLiteral("a & b < c > d"),                         // the same text again
    };
    ExcelRowTable rows({QStringLiteral("KOD"), QStringLiteral("NAME"), QStringLiteral("SUMA")});
    for (size_t i = 0; i < std::size(texts); ++i)
        rows.appendRow({int(i) + 1, texts[i], 1.5});
    const QString formula = QStringLiteral("=IF(A1<>\"\",\"a&b\",\"<немає>\")");
    QJsonObject layout = blockTemplate();
    QJsonArray sheets = layout["sheets"].toArray();
    QJsonObject first = sheets.at(0).toObject();
    QJsonArray cells = first["cells"].toArray();
    cells.append(cell("E2", formula, "plain"));
    first["cells"] = cells;
    sheets[0] = first;
    layout["sheets"] = sheets;

    const QJsonObject book = kittest::readWorkbook(fill(makeTemplate(layout), &rows));
    for (size_t i = 0; i < std::size(texts); ++i) {
        const QString address = QStringLiteral("B%1").arg(4 + i);
        EXPECT_EQ(cellOf(book, 0, address)["v"].toString(), texts[i]) << address.toStdString();
        EXPECT_EQ(cellOf(book, 0, address)["s"].toString(), kTextStyle) << address.toStdString();
    }
    EXPECT_EQ(cellOf(book, 0, "E2")["v"].toString(), formula);
    EXPECT_EQ(cellOf(book, 0, "A13")["v"].toString(), QStringLiteral("Разом"));
}

// A cell holds at most 32767 characters; a longer text is cut there, on a
// character boundary, however many bytes its letters take.
TEST_F(ExcelReportTest, ALongTextIsCutAtTheCellLimitOfCharacters)
{
    ExcelRowTable rows({QStringLiteral("KOD"), QStringLiteral("NAME"), QStringLiteral("SUMA")});
    rows.appendRow({1, QString(40000, QChar(0x0416)), 1.0});  // "Ж", two bytes in UTF-8
    const QJsonObject book = kittest::readWorkbook(fill(makeTemplate(blockTemplate()), &rows));
    EXPECT_EQ(cellOf(book, 0, "B4")["v"].toString(), QString(32767, QChar(0x0416)));
}

TEST_F(ExcelReportTest, AMissingTemplateAsksAndContinueFillsABlankWorkbook)
{
    const ExcelRowTable rows = sampleRows(3);
    const QString missing = folder.file(QStringLiteral("Немає.xltx"));
    const QString saved = fill(missing, &rows);
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].kind, WarnKindWarning);
    EXPECT_EQ(ui.questions[0].text, QStringLiteral("Файл шаблону не знайдено\r\n") + missing);
    ASSERT_FALSE(saved.isEmpty());
    const QJsonObject book = kittest::readWorkbook(saved);
    EXPECT_EQ(cellOf(book, 0, "A1")["v"].toInt(), 1);
    EXPECT_EQ(cellOf(book, 0, "B3")["v"].toString(), QStringLiteral("Назва 3"));
    EXPECT_EQ(cellOf(book, 0, "D1")["v"].toString(), QStringLiteral("date:2024-01-01"));
    EXPECT_TRUE(hasName(book, "PRINTER", -1));

    // "Відмовитись" makes nothing.
    RecordingKitUi refusing;
    refusing.answers.push_back(WarnChoice::Refuse);
    EXPECT_TRUE(fill(missing, &rows).isEmpty());
    EXPECT_TRUE(refusing.opened.isEmpty());
}

TEST_F(ExcelReportTest, SeveralRunsFillOneWorkbookAndAMissingSheetIsAdded)
{
    const QString path = makeTemplate(blockTemplate());
    const ExcelRowTable rows = sampleRows(2);
    TExcelReport report(std::make_shared<TWarnManagerNotif>());
    report.setOutputFolder(folder.path());
    report.SetTemplateFile(path);
    report.Options = TExcelReport::kKeepBetweenSheets;
    for (int sheet : {1, 3}) {
        report.SetSheetIndex(sheet);
        report.SetDataSet(&rows);
        report.Execute();
    }
    EXPECT_TRUE(report.savedWorkbooks().isEmpty());  // kept open between the runs
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].text, QStringLiteral("Test1!3\r\nАркуш № 3 у книзі відсутній"));
    report.Options = 0;
    report.Finish(false);
    ASSERT_EQ(report.savedWorkbooks().size(), 1);
    EXPECT_EQ(ui.opened, report.savedWorkbooks());
    const QJsonObject book = kittest::readWorkbook(report.savedWorkbooks().at(0));
    const QJsonArray sheets = book["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets.at(2).toObject()["title"].toString(), QStringLiteral("Аркуш3"));
    EXPECT_EQ(cellOf(book, 0, "B5")["v"].toString(), QStringLiteral("Назва 2"));
    EXPECT_EQ(cellOf(book, 2, "B2")["v"].toString(), QStringLiteral("Назва 2"));  // below an empty sheet's start
}

TEST_F(ExcelReportTest, PageVariablesFormatTheHeaderAndTheFooter)
{
    QJsonObject layout = blockTemplate();
    QJsonArray sheets = layout["sheets"].toArray();
    QJsonObject s1 = sheets.at(0).toObject();
    s1["header"] = "Відомість за %s";
    s1["footer"] = "Складено %s, %s";
    sheets[0] = s1;
    layout["sheets"] = sheets;
    const ExcelRowTable rows = sampleRows(1);
    TExcelReport report(std::make_shared<TWarnManagerNotif>());
    report.setOutputFolder(folder.path());
    report.SetTemplateFile(makeTemplate(layout));
    report.SetVariable(QStringLiteral("^PageSetup_CenterHeader"), {QStringLiteral("березень")});
    report.SetVariable(QStringLiteral("^PageSetup_CenterFooter"), {QStringLiteral("бухгалтером")});
    report.SetVariable(QStringLiteral("^Other"), {QStringLiteral("x")});
    report.SetDataSet(&rows);
    report.Execute();
    const QJsonObject book = kittest::readWorkbook(report.savedWorkbooks().value(0));
    const QJsonObject sheet = book["sheets"].toArray().at(0).toObject();
    EXPECT_EQ(sheet["header"].toString(), QStringLiteral("Відомість за березень"));
    EXPECT_EQ(sheet["footer"].toString(), QStringLiteral("Складено бухгалтером, "));  // surplus specifier removed
}

TEST_F(ExcelReportTest, AVariableWithAWrongSpecifierIsReportedAndTheRunGoesOn)
{
    QJsonObject layout = blockTemplate();
    QJsonArray sheets = layout["sheets"].toArray();
    QJsonObject s1 = sheets.at(0).toObject();
    QJsonArray cells = s1["cells"].toArray();
    cells.append(cell("E1", "Аркуш %d", "plain"));
    s1["cells"] = cells;
    sheets[0] = s1;
    layout["sheets"] = sheets;
    QJsonArray names = layout["names"].toArray();
    names.append(QJsonArray{"Page", 0, "'Аркуш1'!$E$1"});
    layout["names"] = names;
    const ExcelRowTable rows = sampleRows(1);
    TExcelReport report(std::make_shared<TWarnManagerNotif>());
    report.setOutputFolder(folder.path());
    report.SetTemplateFile(makeTemplate(layout));
    report.SetVariable(QStringLiteral("Page"), {QStringLiteral("перший")});
    report.SetVariable(QStringLiteral("Data"), {QStringLiteral("refused")});  // no such variable
    report.SetDataSet(&rows);
    report.Execute();
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_TRUE(ui.questions[0].text.startsWith(QStringLiteral("Test1!Аркуш1\r\nНазва:Page : Формат '%d'")));
    const QJsonObject book = kittest::readWorkbook(report.savedWorkbooks().value(0));
    EXPECT_EQ(cellOf(book, 0, "B4")["v"].toString(), QStringLiteral("Назва 1"));
    EXPECT_EQ(nameText(book, "Data", 0), QStringLiteral("'Аркуш1'!$A$4:$D$4"));
}

TEST_F(ExcelReportTest, DoNotDisturbLogsTheRestAndShowsTheLogWhenTheRunEnds)
{
    ui.answers.push_back(WarnChoice::DontDisturb);
    const ExcelRowTable rows = sampleRows(2);
    auto manager = std::make_shared<TWarnManagerNotif>();
    manager->setTitle(QStringLiteral("Звіт на одному листі"));
    TExcelReport report(manager);
    report.setOutputFolder(folder.path());
    report.SetTemplateFile(makeTemplate(blockTemplate(QStringLiteral("A1/B1/KOD"))));
    report.SetDataSet(&rows);
    report.Execute();
    EXPECT_EQ(ui.questions.size(), 1u);
    ASSERT_EQ(ui.logs.size(), 1u);
    EXPECT_EQ(ui.logTitles.at(0), QStringLiteral("Звіт на одному листі"));
    ASSERT_EQ(ui.logs[0].size(), 2u);
    EXPECT_EQ(ui.logs[0][1].Mes, QStringLiteral("Список полів NN: поле відсутнє:B1"));
    const QJsonObject book = kittest::readWorkbook(report.savedWorkbooks().value(0));
    EXPECT_EQ(cellOf(book, 0, "C5")["v"].toInt(), 2);
}

// A workbook that cannot be written is reported with the cause in the
// user's words, never the zip library's English.
TEST_F(ExcelReportTest, AWorkbookThatCannotBeWrittenIsReported)
{
    const QString blocked = folder.file(QStringLiteral("file-not-folder"));
    testsupport::writeFile(blocked, "x");
    struct Case {
        QString outputFolder;
        const char* cause;
    };
    const Case cases[] = {
        {blocked + QStringLiteral("/sub"), "на місці папки файл"},
        {folder.file(QStringLiteral("no/such/folder")), "немає такої папки"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        ui.questions.clear();
        const ExcelRowTable rows = sampleRows(1);
        TExcelReport report(std::make_shared<TWarnManagerNotif>());
        report.setOutputFolder(c.outputFolder);
        report.SetTemplateFile(makeTemplate(blockTemplate()));
        report.SetDataSet(&rows);
        report.Execute();
        EXPECT_TRUE(report.savedWorkbooks().isEmpty());
        EXPECT_TRUE(ui.opened.isEmpty());
        ASSERT_EQ(ui.questions.size(), 1u);
        EXPECT_EQ(ui.questions[0].kind, WarnKindError);
        const QString& text = ui.questions[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Закриття Excel\r\nНе вдалося записати книгу ") + c.outputFolder))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral(".xlsx: ") + QString::fromUtf8(c.cause))) << text.toStdString();
    }
}

// A template that is no workbook says so in the user's words.
TEST_F(ExcelReportTest, ATemplateThatIsNoWorkbookIsNamed)
{
    const QString notZip = folder.file(QStringLiteral("Shablon.xlt"));
    testsupport::writeFile(notZip, "not a workbook");
    TExcelReport report(std::make_shared<TWarnManagerNotif>());
    report.SetTemplateFile(notZip);
    const ExcelRowTable rows = sampleRows(1);
    report.SetDataSet(&rows);
    report.Execute();
    ASSERT_FALSE(ui.questions.empty());
    EXPECT_TRUE(
        ui.questions[0].text.contains(QStringLiteral("Файл %1 не є книгою Excel: файл не є архівом ZIP").arg(notZip)))
        << ui.questions[0].text.toStdString();
}
