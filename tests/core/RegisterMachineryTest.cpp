// The machinery every register shares: the period fields, the marks of the
// rows in their state column.
#include "core/messages/FieldLabels.h"
#include "core/registers/BufferRowSave.h"
#include "core/registers/RegisterMarks.h"
#include "core/registers/RegisterPeriod.h"
#include "core/registers/RowState.h"
#include "core/registers/StoredRows.h"
#include "db/DataError.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(RegisterPeriod, EachKindSetsItsPeriodAndControls)
{
    const QDate today(2024, 5, 17);
    struct Case {
        PeriodKind kind;
        QDate start, end;
        int choices, chosen;
        bool choice, startShown, endShown;
    };
    const Case cases[] = {
        {PeriodKind::Day, today, today, 0, -1, false, true, false},
        {PeriodKind::Month, QDate(2024, 5, 1), QDate(2024, 5, 31), 12, 4, true, false, false},
        {PeriodKind::Quarter, QDate(2024, 4, 1), QDate(2024, 6, 30), 4, 1, true, false, false},
        {PeriodKind::Year, QDate(2024, 1, 1), QDate(2024, 12, 31), 20, 19, true, false, false},
        {PeriodKind::Custom, today, today, 0, -1, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        const PeriodView view = PeriodOfKind(c.kind, today);
        EXPECT_EQ(view.start, c.start);
        EXPECT_EQ(view.end, c.end);
        EXPECT_EQ(view.choices.size(), c.choices);
        EXPECT_EQ(view.chosen, c.chosen);
        EXPECT_EQ(view.showsChoice, c.choice);
        EXPECT_EQ(view.showsStart, c.startShown);
        EXPECT_EQ(view.showsEnd, c.endShown);
    }
}

TEST(RegisterPeriod, ListsAndChoices)
{
    const QDate today(2024, 2, 29);
    const PeriodView quarters = PeriodOfKind(PeriodKind::Quarter, today);
    ASSERT_EQ(quarters.choices.size(), 4);
    EXPECT_EQ(quarters.choices.at(0), QStringLiteral("I квартал"));  // Latin I
    EXPECT_EQ(quarters.choices.at(3), QString::fromUtf8("\xD0\x86V квартал"));
    EXPECT_EQ(PeriodOfKind(PeriodKind::Month, today).choices.at(0), QStringLiteral("Січень"));

    const PeriodDates february = PeriodOfChoice(PeriodKind::Month, 1, {}, today);
    EXPECT_EQ(february.end, QDate(2024, 2, 29));
    const PeriodDates fourth = PeriodOfChoice(PeriodKind::Quarter, 3, {}, today);
    EXPECT_EQ(fourth.start, QDate(2024, 10, 1));
    EXPECT_EQ(fourth.end, QDate(2024, 12, 31));

    // The year list begins in 2005 and reaches the current year, which is
    // selected; an earlier year can be chosen.
    const PeriodView years = PeriodOfKind(PeriodKind::Year, today);
    EXPECT_EQ(years.choices.first(), QStringLiteral("2005"));
    EXPECT_EQ(years.choices.at(years.chosen), QStringLiteral("2024"));
    const PeriodDates y2023 =
        PeriodOfChoice(PeriodKind::Year, int(years.choices.indexOf(QStringLiteral("2023"))), years.choices, today);
    EXPECT_EQ(y2023.start, QDate(2023, 1, 1));
    EXPECT_EQ(y2023.end, QDate(2023, 12, 31));
    EXPECT_EQ(PeriodOfKind(PeriodKind::Year, QDate(2010, 6, 1)).choices.last(), QStringLiteral("2019"));
    EXPECT_FALSE(PeriodOfChoice(PeriodKind::Month, 12, {}, today).start.isValid());
}

TEST(RegisterPeriod, TheRegisterKeepsItsKindChoiceAndDates)
{
    const QDate today(2024, 5, 17);
    RegisterPeriod period;
    EXPECT_EQ(period.kindIndex(), -1);
    period.choose(2, today);  // no kind: nothing to choose from
    EXPECT_FALSE(period.start().isValid());

    period.setKind(PeriodKind::Month, today);
    period.choose(1, today);
    EXPECT_EQ(period.start(), QDate(2024, 2, 1));
    EXPECT_EQ(period.end(), QDate(2024, 2, 29));
    period.choose(12, today);  // out of the list: the period stays
    EXPECT_EQ(period.end(), QDate(2024, 2, 29));

    period.setKind(PeriodKind::Day, today);
    EXPECT_TRUE(period.isDay());
    EXPECT_EQ(period.kindIndex(), 0);
    period.setKind(std::nullopt, today);
    EXPECT_FALSE(period.kind());
    EXPECT_EQ(period.start(), today);  // the dates stay as they were
}

// The month and the quarter a day falls in, on the first and the last day
// of every month of a year whose February has 28 days: the registers and the
// document search choose them by one rule.
TEST(RegisterPeriod, MonthAndQuarterFollowTheCalendar)
{
    struct Case {
        QDate today;
        int quarter;  // the entry of "Квартал" chosen
        QDate quarterStart, quarterEnd;
        QDate monthEnd;
    };
    const int y = 2026;
    const Case cases[] = {
        {QDate(y, 1, 1), 0, QDate(y, 1, 1), QDate(y, 3, 31), QDate(y, 1, 31)},
        {QDate(y, 1, 31), 0, QDate(y, 1, 1), QDate(y, 3, 31), QDate(y, 1, 31)},
        {QDate(y, 2, 1), 0, QDate(y, 1, 1), QDate(y, 3, 31), QDate(y, 2, 28)},
        {QDate(y, 2, 28), 0, QDate(y, 1, 1), QDate(y, 3, 31), QDate(y, 2, 28)},
        {QDate(y, 3, 1), 0, QDate(y, 1, 1), QDate(y, 3, 31), QDate(y, 3, 31)},
        {QDate(y, 3, 31), 0, QDate(y, 1, 1), QDate(y, 3, 31), QDate(y, 3, 31)},
        {QDate(y, 4, 1), 1, QDate(y, 4, 1), QDate(y, 6, 30), QDate(y, 4, 30)},
        {QDate(y, 4, 30), 1, QDate(y, 4, 1), QDate(y, 6, 30), QDate(y, 4, 30)},
        {QDate(y, 5, 1), 1, QDate(y, 4, 1), QDate(y, 6, 30), QDate(y, 5, 31)},
        {QDate(y, 5, 31), 1, QDate(y, 4, 1), QDate(y, 6, 30), QDate(y, 5, 31)},
        {QDate(y, 6, 1), 1, QDate(y, 4, 1), QDate(y, 6, 30), QDate(y, 6, 30)},
        {QDate(y, 6, 30), 1, QDate(y, 4, 1), QDate(y, 6, 30), QDate(y, 6, 30)},
        {QDate(y, 7, 1), 2, QDate(y, 7, 1), QDate(y, 9, 30), QDate(y, 7, 31)},
        {QDate(y, 7, 31), 2, QDate(y, 7, 1), QDate(y, 9, 30), QDate(y, 7, 31)},
        {QDate(y, 8, 1), 2, QDate(y, 7, 1), QDate(y, 9, 30), QDate(y, 8, 31)},
        {QDate(y, 8, 31), 2, QDate(y, 7, 1), QDate(y, 9, 30), QDate(y, 8, 31)},
        {QDate(y, 9, 1), 2, QDate(y, 7, 1), QDate(y, 9, 30), QDate(y, 9, 30)},
        {QDate(y, 9, 30), 2, QDate(y, 7, 1), QDate(y, 9, 30), QDate(y, 9, 30)},
        {QDate(y, 10, 1), 3, QDate(y, 10, 1), QDate(y, 12, 31), QDate(y, 10, 31)},
        {QDate(y, 10, 31), 3, QDate(y, 10, 1), QDate(y, 12, 31), QDate(y, 10, 31)},
        {QDate(y, 11, 1), 3, QDate(y, 10, 1), QDate(y, 12, 31), QDate(y, 11, 30)},
        {QDate(y, 11, 30), 3, QDate(y, 10, 1), QDate(y, 12, 31), QDate(y, 11, 30)},
        {QDate(y, 12, 1), 3, QDate(y, 10, 1), QDate(y, 12, 31), QDate(y, 12, 31)},
        {QDate(y, 12, 31), 3, QDate(y, 10, 1), QDate(y, 12, 31), QDate(y, 12, 31)},
    };
    // The search offers the years from its earliest document.
    const QStringList searchYears{QStringLiteral("2024"), QStringLiteral("2025"), QStringLiteral("2026")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        RegisterPeriod period;
        const PeriodView registers = period.setKind(PeriodKind::Quarter, c.today);
        const PeriodView search = PeriodOfKind(PeriodKind::Quarter, c.today, searchYears, YearReach::ToToday);
        for (const PeriodView& view : {registers, search}) {
            EXPECT_EQ(view.chosen, c.quarter);
            EXPECT_EQ(view.start, c.quarterStart);
            EXPECT_EQ(view.end, c.quarterEnd);
        }
        EXPECT_EQ(period.end(), c.quarterEnd);
        // Choosing the entry shown gives the same period.
        period.choose(c.quarter, c.today);
        EXPECT_EQ(period.start(), c.quarterStart);
        EXPECT_EQ(period.end(), c.quarterEnd);

        const PeriodView month = period.setKind(PeriodKind::Month, c.today);
        EXPECT_EQ(month.chosen, c.today.month() - 1);
        EXPECT_EQ(month.start, QDate(y, c.today.month(), 1));
        EXPECT_EQ(month.end, c.monthEnd);
        EXPECT_EQ(PeriodOfKind(PeriodKind::Month, c.today, searchYears, YearReach::ToToday).end, c.monthEnd);
    }
}

// A buffer with a state column of the given name and rows in these states
// (-1: empty).
void fill(MemTable& table, const QString& stateField, std::initializer_list<int> states)
{
    table.setFields({{QStringLiteral("ND"), MemFieldType::Integer}, {stateField, MemFieldType::Integer}});
    int n = 0;
    for (int s : states)
        table.appendRow({++n, s < 0 ? QVariant() : QVariant(s)});
    table.first();
}

QList<int> states(const MemTable& table, int field)
{
    QList<int> out;
    for (int row = 0; row < table.rowCount(); ++row)
        out << (table.value(row, field).isNull() ? -1 : table.value(row, field).toInt());
    return out;
}

TEST(RegisterMarks, OnlyStoredRowsTakeAMarkInEitherStateColumn)
{
    for (const QString& field : {QStringLiteral("OP"), QStringLiteral("KVKD")}) {
        SCOPED_TRACE(field.toStdString());
        // Stored, empty, changed, new, deleted, marked.
        MemTable t;
        fill(t, field, {0, -1, 1, 2, 3, 4});
        EXPECT_EQ(RegisterMarks::firstMarked(t, field), 5);
        RegisterMarks::markAll(t, field);
        EXPECT_EQ(states(t, 1), (QList<int>{4, 4, 1, 2, 3, 4}));
        EXPECT_EQ(RegisterMarks::countMarked(t, field), 3);
        EXPECT_EQ(t.currentRow(), 0);

        for (int row : {2, 3, 4, 5, 0}) {
            t.setCurrentRow(row);
            RegisterMarks::toggle(t, field);
        }
        EXPECT_EQ(states(t, 1), (QList<int>{0, 4, 1, 2, 3, 0}));
        EXPECT_TRUE(RegisterMarks::isMarked(t, 1, field));
        EXPECT_FALSE(RegisterMarks::isMarked(t, 6, field));

        t.setCurrentRow(3);
        RegisterMarks::clearAll(t, field);
        EXPECT_EQ(states(t, 1), (QList<int>{0, 0, 1, 2, 3, 0}));
        EXPECT_EQ(t.currentRow(), 0);
        EXPECT_EQ(RegisterMarks::firstMarked(t, field), -1);
    }
    // The payment documents' column is the default; a buffer without the
    // column has no marks and takes none.
    MemTable kvkd;
    fill(kvkd, QStringLiteral("KVKD"), {0});
    RegisterMarks::toggle(kvkd);
    RegisterMarks::markAll(kvkd);
    EXPECT_EQ(states(kvkd, 1), QList<int>{0});
    EXPECT_EQ(RegisterMarks::countMarked(kvkd), 0);
}

// A dialog's save posts its row with the texts as the table will keep them,
// in the table's code page, so the register shows what its table holds; a
// value the register's save refuses is told by the dialog's caption. A
// failed save takes the row back.
TEST(SaveBufferRow, TheRowShowsItsTextsAsStoredAndARefusalIsToldByTheCaption)
{
    const QString typed = QStringLiteral("«Дар’я» – Ґанок…");
    struct Page {
        TextCodec codec;
        QString stored;
    };
    const Page pages[] = {
        {TextCodec::Cp866, QStringLiteral("\"Дар'я\" - Ганок...")},
        {TextCodec::Cp1251, typed},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.codec == TextCodec::Cp866 ? "cp866" : "cp1251");
        MemTable buffer;
        buffer.setFields({{QStringLiteral("OP"), MemFieldType::Integer, 1, 0},
                          {QStringLiteral("NAME"), MemFieldType::Text, 40, 0},
                          {QStringLiteral("S"), MemFieldType::Number, 15, 2}});
        const FieldLabels labels{{QStringLiteral("NAME"), QStringLiteral("Назва одержувача")}};
        const auto write = [&](MemTable& row) {
            row.setFieldValue(u"NAME", typed);
            row.setFieldValue(u"S", 1.5);
        };
        // The save fails and says so itself, refuses the name, or stores it.
        enum class Save { Fails, Refuses, Succeeds };
        for (const Save outcome : {Save::Fails, Save::Refuses, Save::Succeeds}) {
            SCOPED_TRACE(int(outcome));
            testsupport::RecordingSink sink;
            QString seen;
            const bool saved = SaveBufferRow(
                buffer, true, page.codec, write,
                [&] {
                    seen = buffer.fieldValue(u"NAME").toString();
                    if (outcome == Save::Refuses)
                        throw DbfError(FieldRefusal{QStringLiteral("name"), FieldRefusal::Reason::TooLong, 0, 40});
                    return outcome == Save::Succeeds;
                },
                {}, QStringLiteral("OP"), labels);
            const bool succeeds = outcome == Save::Succeeds;
            EXPECT_EQ(saved, succeeds);
            EXPECT_EQ(seen, page.stored);
            EXPECT_EQ(sink.takeTexts(),
                      outcome == Save::Refuses
                          ? QStringList{QStringLiteral("Текст у полі «Назва одержувача» задовгий: вміщується не "
                                                       "більше 40 знаків.")}
                          : QStringList{});
            EXPECT_EQ(buffer.rowCount(), succeeds ? 1 : 0);
        }
        EXPECT_EQ(buffer.value(0, u"NAME").toString(), page.stored);
        EXPECT_EQ(buffer.value(0, u"S").toDouble(), 1.5);
    }
}

// A register's save of a date or a number into a table another program
// changed so that the field holds text (or, for a date, numbers): refused
// before anything is written, naming the field (under the window's
// caption) and the file, rather than told as a text too long for the field
// or stored in a form the other program, and every later load by the
// value, reads otherwise; a field of the kind as made takes it.
TEST(StoredRows, AValueForAFieldOfAnotherKindIsRefusedNamingTheFieldAndItsFile)
{
    const QString noDate = QStringLiteral("не є полем дати: дату в ньому не зберегти й записів за датою не відібрати.");
    const QString noNumber =
        QStringLiteral("не є числовим: числа в ньому не зберегти й записів за числом не відібрати.");
    struct Case {
        const char* name;
        DbfFieldDef field;
        QVariant value;
        QString refusal;  // after the field and the file; empty: stored
    };
    const Case cases[] = {
        {"date into text of 8", {QStringLiteral("DA"), DbfType::Character, 8, 0}, QDate(2026, 12, 18), noDate},
        {"date into text of 10", {QStringLiteral("DA"), DbfType::Character, 10, 0}, QDate(2026, 12, 18), noDate},
        {"date into a number", {QStringLiteral("DA"), DbfType::Numeric, 8, 0}, QDate(2026, 12, 18), noDate},
        {"date into a date", {QStringLiteral("DA"), DbfType::Date, 8, 0}, QDate(2026, 12, 18), {}},
        {"whole number into text", {QStringLiteral("DA"), DbfType::Character, 2, 0}, 1, noNumber},
        {"sum into text", {QStringLiteral("DA"), DbfType::Character, 12, 0}, 100.5, noNumber},
        {"whole number into a number", {QStringLiteral("DA"), DbfType::Numeric, 2, 0}, 1, {}},
        {"text into text", {QStringLiteral("DA"), DbfType::Character, 2, 0}, QStringLiteral(" 1"), {}},
    };
    const FieldLabels labels{{QStringLiteral("DA"), QStringLiteral("Поле документа")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder folder;
        const QString path = folder.file(QStringLiteral("PM.dbf"));
        DbfFile::create(path, {{QStringLiteral("ND"), DbfType::Character, 10, 0}, c.field}, 0x65);
        SqlConnection connection(folder.path());
        SqlQuery load(connection, QStringLiteral("SELECT *, rowid AS RECNO FROM \"PM.dbf\""));
        load.open();
        MemTable& buffer = load.rows();
        buffer.append();
        buffer.setFieldValue(u"ND", QStringLiteral("1"));
        buffer.post();
        const QByteArray before = testsupport::readFile(path);
        const StoredRows rows(connection, QStringLiteral("PM.dbf"), {QStringLiteral("ND")});
        QString told;
        QString described;
        try {
            rows.insert(buffer, 0, {{QStringLiteral("ND"), QStringLiteral("1")}, {QStringLiteral("DA"), c.value}});
        } catch (const DataError& e) {
            told = e.message();
            described = labels.describe(e);
        }
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(told, QString());
            continue;
        }
        EXPECT_EQ(told, QStringLiteral("Поле «DA» файлу PM.dbf ") + c.refusal);
        EXPECT_EQ(described, QStringLiteral("Поле «Поле документа» файлу PM.dbf ") + c.refusal);
        EXPECT_EQ(testsupport::readFile(path), before) << "nothing is written";
    }
}

TEST(RowState, AnEmptyStateIsStored)
{
    EXPECT_EQ(RowStateOf(QVariant()), RowState::Stored);
    EXPECT_EQ(RowStateOf(QVariant(4)), RowState::Marked);
    EXPECT_EQ(OpValue(RowState::Deleted).toInt(), 3);
}

}  // namespace
