#pragma once

#include "excel/ExcelRowSource.h"

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

// The query mode of the report kit: a template that carries its own SQL
// (name Meta_Query) and connection text (Meta_ConnStr) is filled from a
// connection of the program's SQL layer.

// A failure of the connection or the query, with the text the user is shown.
class ExcelQueryError : public std::runtime_error {
public:
    explicit ExcelQueryError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class ExcelQueryConnection {
public:
    virtual ~ExcelQueryConnection() = default;
    virtual bool isOpen() const = 0;
    // Opens with the connection text; promptLogin asks the user for a login
    // when the text carries no password. Raises ExcelQueryError.
    virtual void open(const QString& connectionString, bool promptLogin) = 0;
    virtual void close() = 0;
    // Runs the SQL and returns all its rows. Raises ExcelQueryError.
    virtual std::unique_ptr<ExcelRowSource> runQuery(const QString& sql, int timeoutSeconds) = 0;
};

// Makes the connections the kit opens from a template's connection text.
// Without one installed the kit connects through the program's SQL layer
// (SqlExcelConnection).
using ExcelConnectionFactory = std::function<std::unique_ptr<ExcelQueryConnection>()>;
void setExcelConnectionFactory(ExcelConnectionFactory factory);
std::unique_ptr<ExcelQueryConnection> createExcelConnection();
