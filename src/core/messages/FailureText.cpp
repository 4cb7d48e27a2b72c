#include "core/messages/FailureText.h"

#include "core/messages/Progress.h"
#include "core/values/TextRoutines.h"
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

QString outOfMemoryText(const std::bad_alloc& error, const ActionFailure& how)
{
    const QString action = actionName(ProgressAction().isEmpty() ? how.action : ProgressAction());
    QString text = action.isEmpty() ? QStringLiteral("Недостатньо пам'яті: дію не виконано.")
                                    : QStringLiteral("Недостатньо пам'яті: дію «%1» не виконано.").arg(action);
    QStringList tables = how.tables;
    if (tables.isEmpty()) {
        if (const auto* statement = dynamic_cast<const StatementOutOfMemory*>(&error))
            tables = statement->tables();
    }
    if (tables.size() == 1)
        text += QStringLiteral("\nНе вдалося обробити таблицю %1.").arg(tables.front());
    else if (!tables.isEmpty())
        text += QStringLiteral("\nНе вдалося обробити таблиці %1.").arg(tables.join(QStringLiteral(", ")));
    return text;
}

}  // namespace

FailureKind KindOfFailure(const std::exception& error)
{
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return FailureKind::Memory;
    // A damaged table is what the action read being wrong, as a failed
    // statement is; a table the system would not give is the file's.
    if (const auto* dbf = dynamic_cast<const DbfError*>(&error))
        return dynamic_cast<const DataError*>(&error) || dbf->damage() != DbfDamage::None ? FailureKind::Data
                                                                                          : FailureKind::File;
    if (dynamic_cast<const FolderError*>(&error))
        return FailureKind::File;
    return FailureKind::Data;
}

QString ReadFailureCause(const std::exception& error)
{
    const auto* dbf = dynamic_cast<const DbfError*>(&error);
    return dbf && !dbf->refusal() && dbf->damage() != DbfDamage::None ? dbf->message() : QString();
}

QString LoadOutcome::told(const QString& words) const
{
    return cause.isEmpty() ? words : words + QLatin1Char('\n') + cause;
}

LoadOutcome LoadOutcome::failed(const std::exception& error)
{
    return {false, ReadFailureCause(error)};
}

bool ToldInOwnWords(const std::exception& error)
{
    if (KindOfFailure(error) != FailureKind::Data)
        return true;
    const auto* data = dynamic_cast<const DbfError*>(&error);
    return data && data->refusal();
}

QString FailureText(const std::exception& error, const ActionFailure& how)
{
    switch (KindOfFailure(error)) {
    case FailureKind::Memory:
        return outOfMemoryText(static_cast<const std::bad_alloc&>(error), how);
    case FailureKind::File:
        if (const auto* folder = dynamic_cast<const FolderError*>(&error))
            return folder->message();
        return how.labels.describe(static_cast<const DbfError&>(error));
    case FailureKind::Data:
        break;
    }
    if (!how.dataText.isEmpty() && !ToldInOwnWords(error))
        return LoadOutcome::failed(error).told(how.dataText);
    if (const auto* data = dynamic_cast<const DbfError*>(&error))
        return how.labels.describe(*data);
    // Every error of the program carries its message as UTF-8.
    return QString::fromUtf8(error.what());
}

QString FailureText(const std::exception& error, const QString& action)
{
    return FailureText(error, ActionFailure{{}, MessageKind::Error, action});
}

void ShowFailure(const std::exception& error, const ActionFailure& how)
{
    const QString text = FailureText(error, how);
    ProgressHide();
    GaugeHide();
    const MessageKind box = KindOfFailure(error) == FailureKind::Data ? how.dataBox : MessageKind::Error;
    if (box == MessageKind::Information)
        ShowMessage(text);
    else
        ShowError(text);
}

void ShowFailure(const std::exception& error, const QString& action)
{
    ShowFailure(error, ActionFailure{{}, MessageKind::Error, action});
}

void ShowQueryFailure(const std::exception& error)
{
    ShowFailure(error, ActionFailure{LoadFailureText(), MessageKind::Information});
}
