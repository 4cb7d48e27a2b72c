// The check of a corrected column of a distribution line, rule by rule.
#include "DistributionFixture.h"

#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "db/MemTable.h"
#include "demodb/DemoCodes.h"
#include "distribution/DistributionChecks.h"
#include "distribution/DistributionRegister.h"

namespace {

// Puts single values to CheckDistributionField against a small register and compares the text it
// returns: a numbered refusal, or an empty string when the value passes. The verdict depends on
// the value, on the other columns of the line in the buffer, and on two program settings, the kind
// of budget and the level, so each case names all of them. The lines are stored first and the
// register opened after, which makes a case's row the order in which its line was added.
class DistributionChecksTest : public DistributionTest {
protected:
    // The lines differ only where a rule looks at the rest of the line: region 26 frees the second
    // from needing a bank or an account, and the third has S1 of 10 and S2 of 0, the reverse of an
    // ordinary line's sums.
    DistributionChecksTest()
    {
        // Five lines of the own region 10, the second of region 26, the
        // third paid by financing.
        addLine(QStringLiteral("Vdd.dbf"));
        addLine(QStringLiteral("Vdd.dbf"), {{QStringLiteral("UOR"), 26}});
        addLine(QStringLiteral("Vdd.dbf"), {{QStringLiteral("S1"), 10.0}, {QStringLiteral("S2"), 0.0}});
        addLine(QStringLiteral("Vdd.dbf"));
        addLine(QStringLiteral("Vdd.dbf"));
        reg.open(QDate::currentDate());
    }

    DistributionRegister reg{sources};
    MemTable& lines = reg.dxMemR_DR;
};

// `line` counts from 1, while the buffer's rows count from 0. The number is put in before the
// message is joined on, so a "%" in a message could not be taken for a place to fill.
QString refusal(int line, const char* message)
{
    return QStringLiteral("Запис №%1\n\n").arg(line) + QString::fromUtf8(message);
}

TEST_F(DistributionChecksTest, EachColumnIsTestedByItsOwnRulesInTheirOrder)
{
    const QString bank = QStringLiteral("614053");
    QString wrongDigit = recipientCode();
    // Moves the eighth digit on by one, 4 to 5 and 9 round to 0. The code keeps its length and its
    // digits, so only the check of the digits against each other can refuse it.
    wrongDigit[7] = QLatin1Char(wrongDigit[7] == u'9' ? '0' : char(wrongDigit[7].toLatin1() + 1));
    struct Case {
        int row;
        const char* field;
        QVariant value;
        const char* vidB;
        const char* level;
        const char* message;  // nullptr: the value passes
    };
    // Pairs of cases differ in one thing to show which input decides. A bank of 0 is refused on
    // row 0 at level 2, but passes on row 1, which is of another region, and on row 0 at level 1.
    // A field's name is taken in any case, as "Kekv" and "KEKV" show, and a null value counts as
    // missing just as 0 does.
    const Case cases[] = {
        {4, "Kekv", 0, "ДБ", "2", "Відсутній КЕКВ!"},
        {0, "KEKV", QVariant(), "ДБ", "2", "Відсутній КЕКВ!"},
        {0, "Kekv", 1234, "ДБ", "2", "Введений КЕКВ відсутній в довіднику!"},
        {0, "Kekv", QStringLiteral("2210"), "ДБ", "2", nullptr},
        {0, "Uor", 0, "ДБ", "2", "Відсутній код ГУОРУ !"},
        {0, "Uor", 99, "ДБ", "2", "Код ГУОРУ відсутній в довіднику!"},
        {0, "Uor", QStringLiteral("26"), "ДБ", "2", nullptr},
        {0, "Vor", 7, "ДБ", "2", "Код УОР відсутній в довіднику!"},
        {0, "Vor", 0, "ДБ", "3", nullptr},  // the regional department's own row
        {0, "Vor", 7, "ДБ", "1", nullptr},  // no districts at the level 1
        {0, "Kpol", 0, "ДБ", "2", "Відсутній код одержувача(КПОЛ) !"},
        {0, "Kpol", 204520, "ДБ", "2", "Не вірний код одержувача(КПОЛ)!"},  // another programme's recipient
        {0, "Kpol", 104514, "ДБ", "2", nullptr},
        {0, "Mfo", 123456, "ДБ", "2", "Код МФО відсутній в довіднику банків!"},
        {0, "Mfo", 0, "ДБ", "2", "Відсутній код МФО!"},
        {1, "Mfo", 0, "ДБ", "2", nullptr},  // a line of another region
        {0, "Mfo", 0, "ДБ", "1", nullptr},
        {0, "Mfo", 322313, "ДБ", "2", nullptr},
        {0, "Nlsk", QStringLiteral("12345"), "ДБ", "2", "Не повністю заданий рахунок!"},
        {0, "Nlsk", QStringLiteral("35120230107019"), "ДБ", "2", "Помилка значення рахунку!"},
        {0, "Nlsk", recipientAccount(), "ДБ", "2", nullptr},
        {0, "Nlsk", ibanOf(bank, QStringLiteral("0351222301070000013")), "ДБ", "2", nullptr},
        {0, "Nlsk", ibanOf(QStringLiteral("322313"), QStringLiteral("0351222301070000013")), "ДБ", "2",
         "Помилка значення рахунку!"},  // an IBAN of another bank
        {0, "Nlsk", QStringLiteral("  "), "ДБ", "2", "Відсутній рахунок!"},
        {1, "Nlsk", QVariant(), "ДБ", "2", nullptr},
        {0, "Nlsk", QString(), "ДБ", "1", nullptr},
        {0, "Kokpo", QStringLiteral(" "), "ДБ", "2", "Відсутній ідентифікаційний код!"},
        {0, "Kokpo", wrongDigit, "ДБ", "2", "Помилка в ідентифікаційному коді одержувача!"},
        {0, "Kokpo", recipientCode(), "ДБ", "2", nullptr},
        {0, "Polut", QStringLiteral("   "), "ДБ", "2", "Відсутня назва одержувача!"},
        {0, "Polut", QStringLiteral("Лікарня"), "ДБ", "2", nullptr},
        {0, "Kpk", 0, "ДБ", "2", "Відсутній КПК!"},
        {0, "Kpk", 2301090, "ДБ", "2", "Введений КПК відсутній в довіднику!"},
        {0, "Kpk", 2301070, "ДБ", "2", nullptr},
        {0, "Kpk", 611010, "ПКВМБ", "2", nullptr},
        {0, "Kpk", 2301070, "ПКВМБ", "2", "Введений КПК відсутній в довіднику!"},
        {0, "Kpk", 0, "ТКВМБ", "2", nullptr},  // no programme code under this kind
        {0, "Kfk", 0, "ДБ", "2", nullptr},
        {0, "Kfk", QVariant(), "ТКВМБ", "2", "Відсутній КФК!"},
        {0, "Kfk", 99999, "ТКВМБ", "2", "Введений КФК відсутній в довіднику!"},
        {0, "Kfk", 10116, "ТКВМБ", "2", nullptr},
        // Only the text "0" is no sum.
        {0, "S1", QStringLiteral("0.00"), "ДБ", "2",
         "Одночасно не можна вводити суми на фінансування та оплату рахунків!"},
        {0, "S1", QStringLiteral("0"), "ДБ", "2", nullptr},
        {2, "S1", QStringLiteral("25"), "ДБ", "2", nullptr},
        {2, "S2", QStringLiteral("25"), "ДБ", "2",
         "Одночасно не можна вводити суми на фінансування та оплату рахунків!"},
        {0, "S2", QStringLiteral("25"), "ДБ", "2", nullptr},
        {0, "Naz", QString(), "ДБ", "2", nullptr},
        {0, "Nazb", QString(), "ДБ", "2", nullptr},
    };
    for (const Case& c : cases) {
        // Both settings are set anew for each case, so no case depends on the one before it and a
        // new one can go anywhere in the table.
        WritableProgram().VidB = QString::fromUtf8(c.vidB);
        WritableProgram().cxRiv = QLatin1String(c.level);
        const QString expected = c.message ? refusal(c.row + 1, c.message) : QString();
        EXPECT_EQ(CheckDistributionField(sources, lines, c.row, QLatin1String(c.field), c.value), expected)
            << c.field << " " << c.value.toString().toStdString() << " " << c.vidB << " " << c.level;
    }
}

// The check looks a code up in the dictionary's copy and leaves that row current, so a caller can
// read the rest of it, such as the bank's name, without a second search. A change that restored
// the former row would break this. The code may come as a number or as text.
TEST_F(DistributionChecksTest, AFoundCodeStaysCurrentInItsCopy)
{
    EXPECT_TRUE(CheckDistributionField(sources, lines, 0, QStringLiteral("Mfo"), 322313).isEmpty());
    EXPECT_EQ(dm().dxMemR_ZPB.fieldValue(u"MFO").toLongLong(), 322313);
    EXPECT_TRUE(CheckDistributionField(sources, lines, 0, QStringLiteral("Kpol"), QStringLiteral("104514")).isEmpty());
    EXPECT_EQ(dm().dxMemAccKr.fieldValue(u"KPOL").toLongLong(), 104514);
}

}  // namespace
