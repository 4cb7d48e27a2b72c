// The day a commitment window is opened on: every date a new legal or
// financial commitment starts with, and what it is stored with, come from
// that one day.
#include "CommitmentsFixture.h"

#include "commitments/FinCommitmentEntry.h"
#include "commitments/LegalCommitmentEntry.h"
#include "core/values/TextRoutines.h"

#include <functional>

using testsupport::hryvnias;

namespace {

using CommitmentDay = CommitmentsTest;

// A date by its field's name, as a failure prints it.
QString dated(const char* field, const QDate& date)
{
    return QLatin1String(field) + u'=' + date.toString(Qt::ISODate);
}

// A day of another year than the clock's: a date read from the clock on its
// own never matches it. The register shows a month, so the commitment's own
// dates come from the opening, not from the register's day.
TEST_F(CommitmentDay, ANewCommitmentTakesEveryDateFromTheDayItIsOpenedOn)
{
    struct Case {
        const char* window;
        // Opens a new commitment on the day and clears it as after a save:
        // the dates it holds then.
        std::function<QStringList(const QDate& day)> open;
        std::function<QStringList(const QDate& day)> expected;
    };
    const Case cases[] = {
        {"TfrmCommitUr",
         [this](const QDate& day) {
             LegalCommitmentEntry entry(access, documents.bufferOf(DocumentTable::LegalCommitments));
             EXPECT_TRUE(entry.open(EditMode::Add, day));
             entry.clear();
             const LegalCommitmentFields& f = entry.fields();
             return QStringList{dated("OperDate", f.operDate), dated("BaseDate", f.baseDate),
                                dated("DateDoc", f.dateDoc), dated("DatePoch", f.datePoch),
                                dated("DateTerm", f.dateTerm)};
         },
         [](const QDate& day) {
             return QStringList{dated("OperDate", day), dated("BaseDate", day), dated("DateDoc", day),
                                dated("DatePoch", day), dated("DateTerm", LastDayOfMonth(day))};
         }},
        {"TfrmCommitFin",
         [this](const QDate& day) {
             FinCommitmentEntry entry(access, documents.bufferOf(DocumentTable::FinCommitments));
             EXPECT_TRUE(entry.open(EditMode::Add, day));
             entry.clear();
             const FinCommitmentFields& f = entry.fields();
             return QStringList{dated("OperDate", f.operDate), dated("BaseDate", f.baseDate),
                                dated("DateDoc", f.dateDoc), dated("DateDocF", f.dateDocF), dated("Daterz", f.daterz)};
         },
         [](const QDate& day) {
             return QStringList{dated("OperDate", day), dated("BaseDate", day), dated("DateDoc", day),
                                dated("DateDocF", day), dated("Daterz", day)};
         }},
    };
    for (const QDate& day : {QDate(2031, 2, 14), QDate(2031, 12, 31)}) {
        documents.period().setKind(PeriodKind::Month, day);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.window);
            EXPECT_EQ(c.open(day), c.expected(day));
        }
    }
    EXPECT_EQ(takeMessages(), QStringList());
}

TEST_F(CommitmentDay, ACommitmentOpenedOnADayIsStoredWithThatDay)
{
    const QDate day(2031, 12, 31);
    documents.period().setKind(PeriodKind::Month, day);
    LegalCommitmentEntry entry(access, documents.bufferOf(DocumentTable::LegalCommitments));
    ASSERT_TRUE(entry.open(EditMode::Add, day));
    LegalCommitmentFields& f = entry.fields();
    f.kekv = QStringLiteral("2240");
    f.nDoc = QStringLiteral("Д-31");
    f.amount = hryvnias("100.00");
    ASSERT_TRUE(entry.save().saved) << takeMessages().join(u'\n').toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("URZB.dbf"), {"DATER", "DATEDOC", "DATEPOCH", "DATETERM"},
                     QStringLiteral("WHERE NDOC = 'Д-31'")),
              QStringList{"DATER=2031-12-31|DATEDOC=2031-12-31|DATEPOCH=2031-12-31|DATETERM=2031-12-31"});
}

}  // namespace
