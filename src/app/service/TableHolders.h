#pragma once

#include "dbf/CodePage.h"

#include <QString>

#include <vector>

class DbfTable;
class SqlConnection;
class Tdm;

namespace service {

// Whatever holds the tables of the database folder open lets go of them while
// the service puts new files in their place, and takes them up again
// afterwards, so that no handle goes on reading or writing the old file.
class TableHolders {
public:
    virtual ~TableHolders() = default;
    virtual void release() = 0;
    // Reports what cannot be reopened itself.
    virtual void restore() = 0;
};

// The data module's holders: its two connections (closed and opened again on
// the same folders; open queries keep their rows) and its directly opened
// tables (reopened on the same files with the same text codec).
class DataModuleHolders : public TableHolders {
public:
    explicit DataModuleHolders(Tdm& data) : m_data(data) {}
    void release() override;
    void restore() override;

private:
    struct Connection {
        SqlConnection* connection;
        QString folder;
    };
    struct Table {
        DbfTable* table;
        QString path;
        TextCodec codec;
    };
    Tdm& m_data;
    std::vector<Connection> m_connections;
    std::vector<Table> m_tables;
};

// Releases the holders for its lifetime; null holders do nothing.
class ReleasedTables {
public:
    explicit ReleasedTables(TableHolders* holders) : m_holders(holders)
    {
        if (m_holders)
            m_holders->release();
    }
    ~ReleasedTables()
    {
        if (m_holders)
            m_holders->restore();
    }
    ReleasedTables(const ReleasedTables&) = delete;
    ReleasedTables& operator=(const ReleasedTables&) = delete;

private:
    TableHolders* m_holders;
};

}  // namespace service
