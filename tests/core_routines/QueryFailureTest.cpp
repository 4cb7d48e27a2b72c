// A load or look-up of a register or a dialog that fails: memory, a file
// and the data are told apart, a value a field refused and a table another
// program keeps are said in their own words, and only a failure of the data
// is told as a file that could not be loaded. The message comes once the
// progress window is down.
#include "support/MessagesOverProgress.h"
#include "support/TestSupport.h"

#include "core/FailureText.h"
#include "core/Progress.h"
#include "db/DataError.h"
#include "dbf/TableLock.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>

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
    struct Case {
        const char* what;
        std::function<void()> fail;
        MessageKind box;
        QString text;
    };
    const Case cases[] = {
        {"memory", [] { throw std::bad_alloc(); }, MessageKind::Error,
         QStringLiteral("Недостатньо пам'яті: дію «Завантажуються платіжні документи» не виконано.")},
        {"a file the system refused", [] { throw DbfError(QStringLiteral("Файл PM.dbf: немає місця на диску")); },
         MessageKind::Error, QStringLiteral("Файл PM.dbf: немає місця на диску")},
        {"a table another program keeps", [] { throw TableBusy(QStringLiteral("/db/PM.dbf")); }, MessageKind::Error,
         QStringLiteral("Файл /db/PM.dbf зайнято іншою програмою; спробуйте ще раз пізніше")},
        {"a value a field refused", [&] { throw DataError(refusal.text(QStringLiteral("№")), &refusal); },
         MessageKind::Information, refusal.text(QStringLiteral("№"))},
        {"a statement that failed", [] { throw DataError(QStringLiteral("Помилка запиту (PM.dbf): no such column")); },
         MessageKind::Information, kLoadText},
        {"a damaged table", [] { throw DbfError(QStringLiteral("Файл PM.dbf пошкоджено"), DbfDamage::Header); },
         MessageKind::Information, kLoadText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::RecordingProgress progress;
        testsupport::MessagesOverProgress messages(progress);
        EXPECT_FALSE(LoadUnderProgress(QStringLiteral("Завантажуються платіжні документи ..."), c.fail));
        ASSERT_EQ(messages.shown.size(), 1u) << messages.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(messages.shown[0].text, c.text);
        EXPECT_EQ(messages.shown[0].kind, c.box);
        EXPECT_FALSE(messages.progressUp[0]);
        EXPECT_FALSE(progress.visible);
    }
}
