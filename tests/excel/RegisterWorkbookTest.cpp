#include "KitTestSupport.h"

#include "excel/RegisterWorkbook.h"

#include "core/values/TextRoutines.h"
#include "db/MemTable.h"
#include "support/Today.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

using kittest::cellOf;
using kittest::hasName;
using kittest::nameText;
using kittest::RecordingKitUi;

namespace {

MemField f(const char* name, MemFieldType type, int size, int decimals = 0)
{
    return MemField{QString::fromLatin1(name), type, size, decimals};
}

// The columns of URZB.dbf, FINZB.dbf and PM.dbf, which the register loads whole.
MemFields legalFields()
{
    using T = MemFieldType;
    return {f("OP", T::Integer, 1),   f("NP", T::Integer, 9),    f("DATER", T::Date, 8),    f("EDRPOUR", T::Text, 14),
            f("RRAX", T::Text, 30),   f("KPK", T::Integer, 7),   f("KPOL", T::Integer, 6),  f("KVK", T::Integer, 3),
            f("KFK", T::Integer, 6),  f("KEKV", T::Integer, 4),  f("DATEDOC", T::Date, 8),  f("NDOC", T::Text, 16),
            f("S", T::Number, 15, 2), f("EDRPOUK", T::Text, 14), f("POLUT", T::Text, 38),   f("DATETERM", T::Date, 8),
            f("SK", T::Integer, 1),   f("NAMER", T::Text, 38),   f("SO", T::Number, 15, 2), f("NOTE", T::Text, 20),
            f("BUDGET", T::Text, 10), f("NREE", T::Integer, 5),  f("DATEPOCH", T::Date, 8), f("OZNTN", T::Text, 22)};
}

MemFields financialFields()
{
    using T = MemFieldType;
    return {f("OP", T::Integer, 1),    f("NP", T::Integer, 9),   f("DATER", T::Date, 8),   f("EDRPOUR", T::Text, 14),
            f("RRAX", T::Text, 30),    f("KPK", T::Integer, 7),  f("KPOL", T::Integer, 6), f("KVK", T::Integer, 3),
            f("KFK", T::Integer, 6),   f("KEKV", T::Integer, 4), f("DATEDOC", T::Date, 8), f("NDOC", T::Text, 16),
            f("DATEDOCF", T::Date, 8), f("NDOCF", T::Text, 16),  f("S", T::Number, 15, 2), f("EDRPOUK", T::Text, 14),
            f("POLUT", T::Text, 38),   f("NAZB", T::Text, 38),   f("MFOK", T::Integer, 9), f("NLSK", T::Text, 30),
            f("SK", T::Integer, 1),    f("DATERZ", T::Date, 8),  f("NPRZ", T::Integer, 9), f("NAMER", T::Text, 38),
            f("SO", T::Number, 15, 2), f("BUDGET", T::Text, 10), f("NREE", T::Integer, 5), f("NOTE", T::Date, 8),
            f("FLAGS", T::Text, 10)};
}

MemFields orderFields()
{
    using T = MemFieldType;
    return {f("OP", T::Integer, 1),    f("ND", T::Text, 10),      f("DA", T::Date, 8),       f("MFOP", T::Integer, 9),
            f("NLSA", T::Text, 29),    f("KOKPOR", T::Text, 14),  f("RRAX", T::Text, 12),    f("KVK", T::Integer, 3),
            f("KPK", T::Integer, 7),   f("KPOL", T::Integer, 6),  f("S", T::Number, 17, 2),  f("KFK", T::Integer, 6),
            f("KEKV", T::Integer, 4),  f("S1", T::Number, 17, 2), f("KEKV1", T::Integer, 4), f("S2", T::Number, 17, 2),
            f("KEKV2", T::Integer, 4), f("S3", T::Number, 17, 2), f("KEKV3", T::Integer, 4), f("S4", T::Number, 17, 2),
            f("NAZB", T::Text, 38),    f("MFO", T::Integer, 9),   f("NLSK", T::Text, 29),    f("KOKPO", T::Text, 14),
            f("POLUT", T::Text, 38),   f("NAZ", T::Text, 160),    f("VZK", T::Integer, 2),   f("SK", T::Integer, 1),
            f("NAMER", T::Text, 38),   f("DATERZ", T::Date, 8),   f("NREE", T::Integer, 4),  f("PRM1", T::Text, 15),
            f("PRM2", T::Text, 1),     f("NDOC", T::Text, 16),    f("DATEDOC", T::Date, 8),  f("NDOCU", T::Text, 16),
            f("DATEDOCU", T::Date, 8)};
}

// The columns of the register's three grids, in their order.
const QStringList kLegalColumns = {"Nree",     "Np",    "Dater", "Kekv",   "DateDoc", "Ndoc", "S",   "So",  "DATEPOCH",
                                   "DateTerm", "OZNTN", "NOTE",  "BUDGET", "Kvk",     "Kpk",  "Kfk", "Kpol"};
const QStringList kFinancialColumns = {"Nree", "Np",   "Dater",  "Kekv",   "DateDoc", "Ndoc",  "DATEDOCF", "NdocF",
                                       "S",    "So",   "NOTE",   "DATERZ", "Edrpouk", "POLUT", "Nazb",     "MFOK",
                                       "NLSK", "NPRZ", "BUDGET", "KVK",    "KPK",     "KFK",   "Kpol"};
const QStringList kOrderColumns = {"Nd",   "Da",    "Daterz", "S",       "PRM2", "Kokpo",    "Polut", "Mfo",
                                   "Nazb", "Nlsk",  "Naz",    "DateDoc", "Ndoc", "Datedocu", "Ndocu", "Kvk",
                                   "Kpk",  "Kfk",   "Kpol",   "Kekv",    "S1",   "Kekv1",    "S2",    "Kekv2",
                                   "S3",   "Kekv3", "S4",     "Kokpor",  "Mfop"};

// A value per field and row that tells them apart.
QVariant sampleValue(const MemField& field, int row)
{
    switch (field.type) {
    case MemFieldType::Text:
        return QStringLiteral("%1-%2 Юр.особа").arg(field.name).arg(row + 1).left(field.size + 12);
    case MemFieldType::Integer:
        return qlonglong(row + 1 + field.name.size());
    case MemFieldType::Number:
        return (row + 1) * 100.25 + field.name.size();
    case MemFieldType::Date:
        return QDate(2024, 3, 1).addDays(row + field.name.size());
    default:
        return {};
    }
}

void fillTable(MemTable& t, const MemFields& fields, int rows)
{
    std::vector<MemRow> values;
    for (int r = 0; r < rows; ++r) {
        MemRow row;
        for (const MemField& fd : fields)
            row << sampleValue(fd, r);
        values.push_back(row);
    }
    t.assign(fields, std::move(values));
}

// The dump's value of a sample, as openpyxl shows it.
QJsonValue expected(const MemField& field, int row)
{
    const QVariant v = sampleValue(field, row);
    if (field.type == MemFieldType::Date)
        return QStringLiteral("date:") + v.toDate().toString(Qt::ISODate);
    if (field.type == MemFieldType::Text)
        return v.toString();
    return v.toDouble();
}

class RegisterWorkbookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::pythonHas(QStringLiteral("openpyxl")))
            GTEST_SKIP() << "python3-openpyxl is not installed";
        ASSERT_TRUE(QFileInfo::exists(AppFolder() + QStringLiteral("Urzb.xltx")))
            << "the build writes the templates next to the program";
    }
    testsupport::TempFolder folder;
    testsupport::RecordingSink sink;
    RecordingKitUi ui;
};

QString columnLetters(int column)
{
    QString s;
    for (; column > 0; column = (column - 1) / 26)
        s.prepend(QChar(char16_t(u'A' + (column - 1) % 26)));
    return s;
}

void expectSheet(const QJsonObject& book, int sheet, const MemFields& fields, const QStringList& columns, int n,
                 const QStringList& summed)
{
    SCOPED_TRACE(sheet);
    const QString firstSignature = cellOf(book, sheet, "B5")["s"].toString();
    for (int i = 0; i < n; ++i) {
        const int r = 5 + i;
        // The running number: 1 written, the rest counted by the copied formula.
        const QJsonObject num = cellOf(book, sheet, QStringLiteral("A%1").arg(r));
        if (i == 0)
            ASSERT_EQ(num["v"].toInt(), 1);
        else
            ASSERT_EQ(num["v"].toString(), QStringLiteral("=N(A%1)+1").arg(r - 1));
        for (qsizetype j = 0; j < columns.size(); ++j) {
            int fi = -1;
            for (qsizetype k = 0; k < fields.size(); ++k)
                if (fields[k].name.compare(columns[j], Qt::CaseInsensitive) == 0)
                    fi = int(k);
            ASSERT_GE(fi, 0) << columns[j].toStdString();
            const QJsonObject c = cellOf(book, sheet, columnLetters(int(j) + 2) + QString::number(r));
            const QJsonValue want = expected(fields[fi], i);
            if (want.isDouble())
                ASSERT_DOUBLE_EQ(c["v"].toDouble(), want.toDouble()) << columns[j].toStdString() << " row " << r;
            else
                ASSERT_EQ(c["v"].toVariant(), want.toVariant()) << columns[j].toStdString() << " row " << r;
        }
        // Every row keeps the template's look.
        ASSERT_EQ(cellOf(book, sheet, QStringLiteral("B%1").arg(r))["s"].toString(), firstSignature) << r;
    }
    const int totals = 5 + std::max(n, 1);
    EXPECT_EQ(cellOf(book, sheet, QStringLiteral("A%1").arg(totals))["v"].toString(), QStringLiteral("Разом"));
    for (const QString& column : summed) {
        const QString formula = cellOf(book, sheet, column + QString::number(totals))["v"].toString();
        EXPECT_EQ(formula, QStringLiteral("=SUM(%1%2:%1%3)").arg(column).arg(5).arg(totals - 1));
    }
    EXPECT_EQ(cellOf(book, sheet, QStringLiteral("A%1").arg(totals + 2))["v"].toString(),
              QStringLiteral("=\"Сформовано: \"&PRINT_DATE"));
}

}  // namespace

TEST_F(RegisterWorkbookTest, ThreeSheetsFromTheRegistersMemoryTables)
{
    MemTable zu, zf, zp;
    fillTable(zu, legalFields(), 7);
    fillTable(zf, financialFields(), 0);
    fillTable(zp, orderFields(), 40);
    const testsupport::Today today;
    const QStringList saved = Excel_Export_3(nullptr, zu, zf, zp, folder.path());
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(ui.opened, saved);
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(kittest::ErrorTexts(sink).isEmpty());
    EXPECT_TRUE(QFileInfo(saved.at(0)).fileName().startsWith(QStringLiteral("Urzb_")));

    const QJsonObject book = kittest::readWorkbook(saved.at(0));
    const QJsonArray sheets = book["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets.at(0).toObject()["title"].toString(), QStringLiteral("Юридичні зобов\"язання"));
    EXPECT_EQ(sheets.at(2).toObject()["title"].toString(), QStringLiteral("Платіжні доручення"));
    for (int s = 0; s < 3; ++s) {
        // The service row went; the title, the date and the captions moved up.
        const QString dated = cellOf(book, s, "A2")["v"].toString();
        EXPECT_EQ(dated, today.expected(dated, [](const QDate& day) {
            return QStringLiteral("Дата формування: ") + DateInWords(day);
        }));
        EXPECT_EQ(cellOf(book, s, "A4")["v"].toString(), QStringLiteral("№ з/п"));
        for (const char* gone : {"Meta_Delete", "Meta_AutoNum"})
            EXPECT_FALSE(hasName(book, gone, s)) << gone;
        // NN is read (and removed) only where rows are written.
        EXPECT_EQ(hasName(book, "NN", s), s == 1);
        EXPECT_EQ(nameText(book, "Date", s).right(5), QStringLiteral("!$A$2"));
        EXPECT_TRUE(sheets.at(s).toObject()["print_titles"].toString().contains(QStringLiteral("4:")));
    }
    EXPECT_EQ(cellOf(book, 0, "C4")["v"].toString(), QStringLiteral("№ з/п"));  // the grid's caption of Np
    expectSheet(book, 0, legalFields(), kLegalColumns, 7, {"H", "I"});
    expectSheet(book, 1, financialFields(), kFinancialColumns, 0, {"J", "K"});
    expectSheet(book, 2, orderFields(), kOrderColumns, 40, {"E", "V", "X", "Z", "AB"});
    EXPECT_EQ(nameText(book, "Data", 0), QStringLiteral("'Юридичні зобов\"язання'!$A$5:$X$11"));
    EXPECT_EQ(nameText(book, "Data", 2), QStringLiteral("'Платіжні доручення'!$A$5:$AK$44"));
    EXPECT_TRUE(cellOf(book, 1, "B5")["v"].isNull());  // no financial commitments loaded
    for (const char* n : {"PRINTER", "PRINT_DATE", "REP_CREATOR", "EXCEL_VER"})
        EXPECT_TRUE(hasName(book, n, -1)) << n;
}

TEST_F(RegisterWorkbookTest, TheWorkbookOpensInLibreOffice)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the workbook was not opened in it";
    MemTable zu, zf, zp;
    fillTable(zu, legalFields(), 3);
    fillTable(zf, financialFields(), 2);
    fillTable(zp, orderFields(), 5);
    const QStringList saved = Excel_Export_3(nullptr, zu, zf, zp, folder.path());
    ASSERT_EQ(saved.size(), 1);
    QProcess p;
    p.start(soffice, {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=file://") + folder.file("lo"),
                      QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                      QStringLiteral("--outdir"), folder.path(), saved.at(0)});
    ASSERT_TRUE(p.waitForFinished(180000));
    const QString csv =
        QDir(folder.path()).filePath(QFileInfo(saved.at(0)).completeBaseName() + QStringLiteral(".csv"));
    const QString text = QString::fromUtf8(testsupport::readFile(csv));
    EXPECT_TRUE(text.contains(QStringLiteral("Разом"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("NDOC-3"))) << text.toStdString();
}
