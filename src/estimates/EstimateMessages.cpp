#include "estimates/EstimateMessages.h"

QString EstimateLoadFailureText()
{
    return QStringLiteral("Неможливо загрузити файл\n помилкова структура або невірні дані!");
}

QString EstimateNotLoadedText()
{
    return QStringLiteral("Потрібно завантажити дані!");
}
