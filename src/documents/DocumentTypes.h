#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// The row state (OP) of PM.dbf, FINZB.dbf, URZB.dbf and their buffers.
enum class RowState {
    Stored = 0,   // in the table as shown
    Changed = 1,  // changed in the buffer, the table row not yet updated
    New = 2,      // appended to the buffer, not yet in the table
    Deleted = 3,  // deleted: OP 3 and the deletion mark in the table
    Marked = 4,   // marked for an action on several rows; buffers only
};

// The kind (VZK) of a payment order. Kinds 6, 2 and 5 share one number
// series per payer account, cash orders have their own.
enum class DocumentKind {
    OtherClientsOrder = 2,
    TransferOrder = 5,
    ExpenditureOrder = 6,
    CashOrder = 7,
};

// The state an OP value stands for; an empty OP counts as Stored.
inline RowState RowStateOf(const QVariant& op)
{
    return op.isNull() || !op.isValid() ? RowState::Stored : RowState(op.toInt());
}

inline QVariant OpValue(RowState state)
{
    return QVariant(qlonglong(state));
}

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
