// The purpose book over the opened demo folder: numbering, the checks, and
// rows that share a number changed one at a time.
#include "DictionaryTestData.h"

#include "core/LetterMaps.h"
#include "datamodule/Tdm.h"
#include "reference/PurposeRules.h"
#include "reference/ReferenceSources.h"
#include "support/OpenedDemoFolder.h"

#include <gtest/gtest.h>

using namespace dictest;
using testsupport::OpenedDemoFolder;
using testsupport::RecordingSink;

namespace {

class Purposes : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadPurposes(ReferenceSourcesOf(dm()))); }
    static MemTable& copy() { return dm().dxMemR_BNP; }
    QList<Record> numbered(int nom) const
    {
        return recordsWhere(folder.ndi(QStringLiteral("Bnp.dbf")), QStringLiteral("NOM"), QString::number(nom));
    }

    OpenedDemoFolder folder;
    RecordingSink sink;
    GridDictionaryRules rules{PurposesGrid(), copy(), ReferenceSourcesOf(dm())};
};

}  // namespace

TEST_F(Purposes, NewTextsTakeTheNextNumberOfTheTable)
{
    // The demo book holds 1 to 5.
    ASSERT_TRUE(rules.add());
    EXPECT_EQ(copy().fieldValue(u"Nom").toInt(), 6);
    // An empty new text is refused and nothing is appended.
    const int rows = copy().rowCount();
    EXPECT_FALSE(rules.add());
    EXPECT_EQ(texts(sink), QStringList{QStringLiteral("Не вказано назву призначення платежу!")});
    EXPECT_EQ(copy().rowCount(), rows);

    // Filled, the next add stores it and appends number 7.
    sink.shown.clear();
    EXPECT_TRUE(rules.editCell(QStringLiteral("Nap"), QStringLiteral("Оплата за тепло і воду")));
    ASSERT_TRUE(rules.add());
    EXPECT_EQ(texts(sink), QStringList{QStringLiteral("Призначення платежу внесено в довідник!")});
    const auto stored = numbered(6);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].values.value(QStringLiteral("NAP")).toString(),
              MapUkrLettersSimple(QStringLiteral("Оплата за тепло і воду")));
    EXPECT_EQ(stored[0].values.value(QStringLiteral("NOMG")).toInt(), 0);
    EXPECT_EQ(copy().fieldValue(u"Nom").toInt(), 7);

    // A cleared text of a stored purpose is refused.
    copy().first();
    sink.shown.clear();
    EXPECT_FALSE(rules.editCell(QStringLiteral("Nap"), QString()));
    EXPECT_EQ(texts(sink), QStringList{QStringLiteral("Не вказано назву  призначення платежу!")});
}

TEST_F(Purposes, AnEmptyBookStartsAtOne)
{
    dm().ADOConnection1.execute(QStringLiteral("DELETE FROM \"Bnp.dbf\""));
    ASSERT_TRUE(LoadPurposes(ReferenceSourcesOf(dm())));
    ASSERT_TRUE(rules.add());
    EXPECT_EQ(copy().fieldValue(u"Nom").toInt(), 1);
}

TEST_F(Purposes, RowsSharingANumberAreChangedAndDeletedOneAtATime)
{
    // Two blank rows added apart take the same number, since the number
    // comes from the stored rows only.
    ASSERT_TRUE(rules.add());
    const int first = copy().currentRow();
    copy().first();
    ASSERT_TRUE(rules.add());
    const int second = copy().currentRow();
    EXPECT_EQ(copy().value(first, u"Nom"), copy().value(second, u"Nom"));
    for (int row : {first, second}) {
        copy().setCurrentRow(row);
        EXPECT_TRUE(rules.editCell(QStringLiteral("Nap"), QStringLiteral("Текст %1").arg(row)));
        EXPECT_FALSE(rules.confirm());
    }
    ASSERT_EQ(numbered(6).size(), 2);

    // A change of one reaches its own record only.
    copy().setCurrentRow(first);
    EXPECT_TRUE(rules.editCell(QStringLiteral("Nap"), QStringLiteral("Змінений")));
    auto rows = numbered(6);
    EXPECT_EQ(rows[0].values.value(QStringLiteral("NAP")).toString(), MapUkrLettersSimple(QStringLiteral("Змінений")));
    EXPECT_EQ(rows[1].values.value(QStringLiteral("NAP")).toString(), QStringLiteral("Текст %1").arg(second));

    // So does a deletion.
    copy().setCurrentRow(second);
    sink.answers = {Answer::Yes};
    ASSERT_TRUE(rules.remove());
    EXPECT_EQ(sink.questions,
              QStringList{QStringLiteral("Ви бажаєте вилучити запис \n з довідника призначень платежу ?")});
    rows = numbered(6);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows[0].deleted);
    EXPECT_TRUE(rows[1].deleted);
    EXPECT_EQ(rows[1].values.value(QStringLiteral("NOMG")).toInt(), 3);
}
