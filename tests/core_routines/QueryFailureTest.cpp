// A load or look-up of a register or a dialog that fails: memory, a file
// and the data are told apart, a value a field refused and a table another
// program keeps are said in their own words, and only a failure of the data
// is told as a file that could not be loaded, then in its own words. The
// messages come once the progress window is down.
#include "support/MessagesOverProgress.h"
#include "support/TestSupport.h"

#include "core/messages/FailureText.h"
#include "core/messages/Progress.h"
#include "db/DataError.h"
#include "dbf/TableLock.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <vector>

namespace {

const QString kLoadText = QStringLiteral("Неможливо загрузити файл \nпомилкова структура");

FieldRefusal tooLong()
{
    FieldRefusal refusal;
    refusal.field = QStringLiteral("NDOC");
    refusal.room = 10;
    return refusal;
}

}  // namespace

TEST(QueryFailure, EachKindOfFailureIsToldInItsOwnWordsAfterTheProgressWindow)
{
    const FieldRefusal refusal = tooLong();
    struct Message {
        MessageKind box;
        QString text;
    };
    struct Case {
        const char* what;
        std::function<void()> fail;
        std::vector<Message> shown;
    };
    const QString statement = QStringLiteral("Помилка запиту (PM.dbf): no such column");
    const QString damaged = QStringLiteral("Файл PM.dbf пошкоджено");
    const QString unreadable = QStringLiteral("Файл /db/PM.dbf: запис №1, поле S: «100,00» не є числом");
    const Case cases[] = {
        {"memory",
         [] { throw std::bad_alloc(); },
         {{MessageKind::Error,
           QStringLiteral("Недостатньо пам'яті: дію «Завантажуються платіжні документи» не виконано.")}}},
        {"a file the system refused",
         [] { throw DbfError(QStringLiteral("Файл PM.dbf: немає місця на диску")); },
         {{MessageKind::Error, QStringLiteral("Файл PM.dbf: немає місця на диску")}}},
        {"a table another program keeps",
         [] { throw TableBusy(QStringLiteral("/db/PM.dbf")); },
         {{MessageKind::Error, QStringLiteral("Файл /db/PM.dbf зайнято іншою програмою; спробуйте ще раз пізніше")}}},
        {"a value a field refused",
         [&] { throw DataError(refusal.text(QStringLiteral("№")), &refusal); },
         {{MessageKind::Information, refusal.text(QStringLiteral("№"))}}},
        // A failure of the data: the load's words, then the error's own.
        {"a statement that failed",
         [&] { throw DataError(statement); },
         {{MessageKind::Information, kLoadText}, {MessageKind::Error, statement}}},
        // A table that could not be read: the load's words, then on the
        // following line what was found, which names the file to mend.
        {"a damaged table",
         [&] { throw DbfError(damaged, DbfDamage::Header); },
         {{MessageKind::Information, kLoadText + u'\n' + damaged}}},
        {"a record whose value is none of its field",
         [&] { throw DataError(unreadable, DbfDamage::Records); },
         {{MessageKind::Information, kLoadText + u'\n' + unreadable}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::RecordingProgress progress;
        testsupport::MessagesOverProgress messages(progress);
        EXPECT_FALSE(LoadUnderProgress(QStringLiteral("Завантажуються платіжні документи ..."), c.fail));
        ASSERT_EQ(messages.shown.size(), c.shown.size()) << messages.texts().join(QLatin1Char('|')).toStdString();
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(messages.shown[i].text, c.shown[i].text);
            EXPECT_EQ(messages.shown[i].kind, c.shown[i].box);
            EXPECT_FALSE(messages.progressUp[i]);
        }
        EXPECT_FALSE(progress.visible);
    }
}

// Prints, checks, imports and exports word a table they could not read their
// own way; what was found follows on the next line. A statement that failed
// for another reason keeps the action's words alone.
TEST(QueryFailure, ATableThatCouldNotBeReadIsNamedAfterTheActionsWords)
{
    const QString words = LoadFailureText(LoadFailure::Data);
    const QString unreadable = QStringLiteral("Файл /db/PM.dbf: запис №3, поле S: «*****» не є числом");
    struct Case {
        const char* what;
        std::function<void()> fail;
        QString shown;
    };
    const Case cases[] = {
        {"a record read by a statement", [&] { throw DataError(unreadable, DbfDamage::Records); },
         words + u'\n' + unreadable},
        {"a record read by the engine", [&] { throw DbfError(unreadable, DbfDamage::Records); },
         words + u'\n' + unreadable},
        {"a statement that failed",
         [] { throw DataError(QStringLiteral("Помилка запиту (PM.dbf): у таблиці немає поля S")); }, words},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.fail();
            ADD_FAILURE() << "nothing failed";
        } catch (const std::exception& e) {
            EXPECT_EQ(FailureText(e, ActionFailure{words, MessageKind::Information}), c.shown);
        }
    }
}
