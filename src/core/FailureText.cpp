#include "core/FailureText.h"

#include "core/Messages.h"
#include "core/Progress.h"
#include "db/DataError.h"
#include "dbf/DbfError.h"

#include <new>

namespace {

// "Формування уточненого кошторису ..." names the work as "Формування
// уточненого кошторису".
QString actionName(QString line)
{
    line = line.trimmed();
    while (line.endsWith(QLatin1Char('.')) || line.endsWith(QLatin1Char('!')) || line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line;
}

QString outOfMemoryText(const std::bad_alloc& error, const QString& command)
{
    const QString action = actionName(ProgressAction().isEmpty() ? command : ProgressAction());
    QString text = action.isEmpty() ? QStringLiteral("Недостатньо пам'яті: дію не виконано.")
                                    : QStringLiteral("Недостатньо пам'яті: дію «%1» не виконано.").arg(action);
    if (const auto* statement = dynamic_cast<const StatementOutOfMemory*>(&error)) {
        const QStringList& tables = statement->tables();
        if (tables.size() == 1)
            text += QStringLiteral("\nНе вдалося обробити таблицю %1.").arg(tables.front());
        else if (!tables.isEmpty())
            text += QStringLiteral("\nНе вдалося обробити таблиці %1.").arg(tables.join(QStringLiteral(", ")));
    }
    return text;
}

}  // namespace

QString FailureText(const std::exception& error, const QString& action)
{
    if (const auto* dbf = dynamic_cast<const DbfError*>(&error))
        return dbf->message();
    if (const auto* memory = dynamic_cast<const std::bad_alloc*>(&error))
        return outOfMemoryText(*memory, action);
    // Every error of the program carries its message as UTF-8.
    return QString::fromUtf8(error.what());
}

void ShowFailure(const std::exception& error, const QString& action)
{
    const QString text = FailureText(error, action);
    ProgressHide();
    GaugeHide();
    ShowError(text);
}
