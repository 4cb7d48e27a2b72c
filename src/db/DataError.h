#pragma once

#include "dbf/DbfError.h"

#include <QString>

// A failed statement of the SQL layer. The message names the statement's
// tables; when a table of the statement has no file, missingTable() is its
// name as the statement writes it.
class DataError : public DbfError {
public:
    explicit DataError(const QString& message, const QString& missingTable = {})
        : DbfError(message), m_missingTable(missingTable)
    {
    }
    const QString& missingTable() const { return m_missingTable; }

private:
    QString m_missingTable;
};
