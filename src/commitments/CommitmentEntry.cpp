#include "commitments/CommitmentEntry.h"

#include "core/Messages.h"

void ShowQueryFailure()
{
    ShowMessage(QStringLiteral("Неможливо загрузити файл \nпомилкова структура"));
}
