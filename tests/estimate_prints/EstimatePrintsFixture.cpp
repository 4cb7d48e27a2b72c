#include "EstimatePrintsFixture.h"

#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "layouts/TableLayouts.h"
#include "support/DemoFolder.h"

#include <QDir>
#include <QRegularExpression>

namespace {

QVariantMap keyFields(const EstimatePrintsTest::Line& line)
{
    return {{"BUDGETR", QStringLiteral("9900000000")},
            {"SRKR", line.srk},
            {"KVKR", line.kvk},
            {"KPOLR", line.kpol},
            {"UORR", line.uor},
            {"VORR", line.vor},
            {"KPKR", line.kpk},
            {"KFKR", line.kfk},
            {"KEKVR", line.kekv},
            {"SKR", line.sk}};
}

}  // namespace

QString Squeezed(const QString& text)
{
    return QString(text).replace(QRegularExpression(QStringLiteral("[ \\x{00A0}]+")), QStringLiteral(" "));
}

EstimatePrintsTest::EstimatePrintsTest()
{
    printtest::ensureApp();
    for (const char* name : {"ZdbrTmp.dbf", "ZdbmTmp.dbf", "ZZdbchTm.Dbf", "ZdbATmp.Dbf", "ZZrvsfTm.Dbf"})
        layouts::createEmptyTable(*layouts::findLayout(QString::fromLatin1(name)), demo.path(),
                                  QString::fromLatin1(name));
}

EstimatePrintsTest::Line EstimatePrintsTest::rollUp(qint64 kpk, qint64 kfk, int kekv, int sk)
{
    Line line;
    line.srk = 1;
    line.uor = -2;
    line.kpk = kpk;
    line.kfk = kfk;
    line.kekv = kekv;
    line.sk = sk;
    return line;
}

EstimatePrintsTest::Line EstimatePrintsTest::row(int kpol, int uor, int vor, qint64 kpk, qint64 kfk, int kekv, int sk)
{
    Line line;
    line.kpol = kpol;
    line.uor = uor;
    line.vor = vor;
    line.kpk = kpk;
    line.kfk = kfk;
    line.kekv = kekv;
    line.sk = sk;
    return line;
}

void EstimatePrintsTest::addEstimateLine(const Line& line, const QVariantMap& sums)
{
    QVariantMap values = keyFields(line);
    values.insert(sums);
    testsupport::addRow(QStringLiteral("ZdbrTmp.dbf"), values);
}

void EstimatePrintsTest::addPlanLine(const Line& line, const QVariantMap& sums)
{
    QVariantMap values = keyFields(line);
    values.insert(sums);
    testsupport::addRow(QStringLiteral("ZdbmTmp.dbf"), values);
}

int Occurrences(const QString& text, const QString& part)
{
    return int(text.count(part));
}

void EstimatePrintsTest::useLocalBudget(const QString& code, const QString& vidB)
{
    ASSERT_TRUE(dm().dxMemR_ZPBudg.locate(QStringLiteral("Code"), code)) << code.toStdString();
    WritableProgram().VidB = vidB;
    WritableProgram().BudgetKind = QStringLiteral("МБ");
    dm().qrSelKVK_MB.open();
}

void EstimatePrintsTest::expectAll(const QString& text, const QStringList& parts)
{
    for (const QString& part : parts)
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
}

QDate EstimatePrintsTest::printedOn(const QString& text, const std::function<QString(const QDate&)>& stamp) const
{
    return today.matching([&](const QDate& day) { return text.contains(stamp(day)); });
}

int EstimatePrintsTest::printedYear(const QString& text) const
{
    return printedOn(text, [](const QDate& day) { return QStringLiteral("на %1 рік").arg(day.year()); }).year();
}

bool EstimatePrintsTest::pdfTools()
{
    return printtest::havePdfTools();
}

QString EstimatePrintsTest::capturedText(const QString& name, int document)
{
    if (int(presenter.documents.size()) <= document) {
        ADD_FAILURE() << "no document " << document << " was printed";
        return QString();
    }
    const QString path = QDir(printtest::outputFolder()).filePath(name + QStringLiteral(".pdf"));
    EXPECT_TRUE(presenter.documents[std::size_t(document)].writePdf(path));
    printtest::writePngPages(path, name);
    return Squeezed(printtest::pdfText(path));
}
