#include "reference/DictionaryRowGone.h"

RowNotFound DictionaryRowGone()
{
    return RowNotFound(QStringLiteral("Запис не знайдено в довіднику: його змінено або вилучено іншою програмою "
                                      "після завантаження.\nЗакрийте довідник і відкрийте його знову."));
}
