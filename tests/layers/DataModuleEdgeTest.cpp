// The data module stays at the edge: code without widgets is handed the data
// module (or the copies and connections it needs) by its window, so that it
// runs over any module a caller gives. Every line under src/ that calls dm()
// is read and checked; a call from logic is named by file and line.
#include "SourceLines.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace {

// Whether a file (relative to src/) may call dm(): windows (under a ui/
// folder, and the main window's own Tfrm files in app/), the main window's
// dispatch table and the data module itself.
bool mayReachForTheModule(const QString& file)
{
    static const QRegularExpression appWindow(QStringLiteral("^app/([^/]+/)*Tfrm[^/]*$"));
    if (file.startsWith(QLatin1String("datamodule/")) || file == QLatin1String("app/MainDispatch.cpp"))
        return true;
    return file.contains(QLatin1String("/ui/")) || appWindow.match(file).hasMatch();
}

// The code of a line without its comments; `inComment` carries a /* */
// comment from line to line.
QString codeOf(const QString& line, bool& inComment)
{
    QString code;
    qsizetype i = 0;
    while (i < line.size()) {
        if (inComment) {
            const qsizetype end = line.indexOf(QLatin1String("*/"), i);
            if (end < 0)
                return code;
            inComment = false;
            i = end + 2;
            continue;
        }
        const qsizetype block = line.indexOf(QLatin1String("/*"), i);
        const qsizetype rest = line.indexOf(QLatin1String("//"), i);
        if (rest >= 0 && (block < 0 || rest < block))
            return code + line.mid(i, rest - i);
        if (block < 0)
            return code + line.mid(i);
        code += line.mid(i, block - i);
        inComment = true;
        i = block + 2;
    }
    return code;
}

bool callsTheModule(const QString& code)
{
    static const QRegularExpression call(QStringLiteral("(^|[^\\w:.>])dm\\(\\)"));
    return call.match(code).hasMatch();
}

TEST(DataModuleEdge, OnlyWindowsAndTheTopCallDm)
{
    QStringList wrong;
    int calls = 0;
    QString lastFile;
    bool inComment = false;
    ASSERT_TRUE(sourcelines::forEachLine([&](const QString& file, int lineNumber, const QString& line) {
        if (file != lastFile) {
            lastFile = file;
            inComment = false;
        }
        if (!callsTheModule(codeOf(line, inComment)))
            return;
        ++calls;
        if (!mayReachForTheModule(file))
            wrong << QStringLiteral("src/%1:%2: %3").arg(file).arg(lineNumber).arg(line.trimmed());
    }));
    EXPECT_GT(calls, 100);  // the windows do call it: the scan reads what it must
    EXPECT_TRUE(wrong.isEmpty()) << "logic that reaches for the data module itself:\n"
                                 << wrong.join(QLatin1Char('\n')).toStdString();
}

TEST(DataModuleEdge, ACallFromLogicIsCaught)
{
    const struct {
        const char* file;
        const char* line;
        bool caught;
    } cases[] = {
        {"reference/PayeeBook.cpp", "    MemTable& banks = dm().dxMemR_ZPB;", true},
        {"documents/DocumentRegister.cpp", "Tdm& d = dm();", true},
        {"core/DataAccess.cpp", "return LoadQueryToMemNoParams(dm().qrSelBNK, t);", true},
        {"reference/ui/Pickers.cpp", "    LoadPayees(dm());", false},
        {"app/MainDispatch.cpp", "    ShowRegister(dm());", false},
        {"app/TfrmMainForm.cpp", "        dm().LoadStateProgrammes();", false},
        {"app/service/TfrmClear.cpp", "    DataModuleHolders holders(dm());", false},
        // The program's top holds logic too: it is handed the module as well.
        {"app/BudgetChoice.cpp", "    Tdm& d = dm();", true},
        {"app/service/TableHolders.cpp", "    Tdm& d = dm();", true},
        {"app/MainDispatch.h", "    Tdm& d = dm();", true},
        {"app/TfrmMainForm/Rules.cpp", "    Tdm& d = dm();", true},
        {"datamodule/NameLookups.cpp", "    const Tdm& d = dm();", false},
        // Comments and names that only end in dm are no calls.
        {"reference/PayeeBook.h", "// the copy dm().dxMemR_OTR of the data module", false},
        {"reference/PayeeBook.cpp", "x = 1; /* dm() */ y = 2;", false},
        {"core/Money.cpp", "    return adm() + data.dm();", false},
        // Logic of every feature, prints and exchange files included; a folder
        // named like ui is not one.
        {"distribution/orders/OrderTables.cpp", "    Tdm& d = dm();", true},
        {"estimates/prints/PrintEntry.h", "    ReadPrintRows(dm().ADOConnection2, sql, rows);", true},
        {"change_reports/prints/ChangePrints.cpp", "    PrintEstimateChanges(dm());", true},
        {"plan_of_use/exchange/PlanOfUseExchangeFiles.cpp", "    Tdm& d = dm();", true},
        {"estimates/uidata/EstimateRegister.cpp", "    Tdm& d = dm();", true},
        {"estimates/EstimateRegister.cpp", "    Tdm& d = dm();", true},
        {"plan_of_use/PlanOfUseRegister.cpp", "    Tdm& d = dm();", true},
    };
    for (const auto& c : cases) {
        bool inComment = false;
        const QString file = QString::fromLatin1(c.file);
        const bool caught = callsTheModule(codeOf(QString::fromUtf8(c.line), inComment)) && !mayReachForTheModule(file);
        EXPECT_EQ(caught, c.caught) << c.file << ": " << c.line;
    }
    // A comment over several lines hides what it holds.
    bool inComment = false;
    EXPECT_FALSE(callsTheModule(codeOf(QStringLiteral("/* the module,"), inComment)));
    EXPECT_FALSE(callsTheModule(codeOf(QStringLiteral("   dm() is not called here"), inComment)));
    EXPECT_TRUE(callsTheModule(codeOf(QStringLiteral("*/ Tdm& d = dm();"), inComment)));
}

}  // namespace
