#pragma once

#include "excel/ExcelQuery.h"

#include <memory>

class SqlConnection;

// The query mode of the report kit over the program's SQL layer. A
// template's connection text names the folder of the tables: either as
// "Data Source=<folder>" among ";"-separated settings or as the whole text;
// a relative folder lies under the database folder. A login is never needed.
class SqlExcelConnection : public ExcelQueryConnection {
public:
    // A connection of its own, opened from a template's connection text.
    SqlExcelConnection();
    // A connection of the caller's, used as it is (not owned).
    explicit SqlExcelConnection(SqlConnection& connection);
    ~SqlExcelConnection() override;

    bool isOpen() const override;
    void open(const QString& connectionString, bool promptLogin) override;
    void close() override;
    std::unique_ptr<ExcelRowSource> runQuery(const QString& sql, int timeoutSeconds) override;

    // The folder a connection text names.
    static QString folderOf(const QString& connectionString);

private:
    std::unique_ptr<SqlConnection> m_own;
    SqlConnection* m_connection = nullptr;
};
