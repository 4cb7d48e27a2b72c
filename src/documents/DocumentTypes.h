#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// The kind (VZK) of a payment order. Kinds 6, 2 and 5 share one number
// series per payer account, cash orders have their own.
enum class DocumentKind {
    OtherClientsOrder = 2,
    TransferOrder = 5,
    ExpenditureOrder = 6,
    CashOrder = 7,
};

// The budget codes a classification kind (Program().VidB) keeps with its
// documents: the programme code under "ДБ" and "ПКВМБ", the functional code
// under "ПКВМБ" and "ТКВМБ"; the other code is stored as 0.
inline bool KeepsProgrammeCode(const QString& vidB)
{
    return vidB == QStringLiteral("ДБ") || vidB == QStringLiteral("ПКВМБ");
}

inline bool KeepsFunctionCode(const QString& vidB)
{
    return vidB == QStringLiteral("ПКВМБ") || vidB == QStringLiteral("ТКВМБ");
}

// A date as the documents' messages and progress lines show it.
inline QString ShortDate(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}
