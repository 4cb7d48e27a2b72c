#pragma once

#include "dbf/DbfFile.h"

#include <QString>

#include <memory>
#include <stdexcept>

// The error of TDBF; its messages are the component's own.
class ED : public std::runtime_error {
public:
    explicit ED(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Creates an empty dBase table from field definitions and sets its
// code-page mark; the plan-of-use registers create their year tables with it.
class TDBF {
public:
    enum FieldType { ftL = 0, ftD = 1, ftF = 2, ftN = 3, ftC = 4 };
    enum CodePageKind { cpWindows = 0, cpDos = 1, cpNone = 2 };

    TDBF();
    ~TDBF();

    QString TableName() const { return m_tableName; }
    void setTableName(const QString& name);
    bool Exclusive() const { return m_exclusive; }
    void setExclusive(bool exclusive);
    bool Active() const { return m_file != nullptr; }
    int FieldCount() const;
    int CodePage() const { return m_codePage; }
    std::int64_t RecordCount() const;

    void AddFieldDefs(const QString& name, int type, int decimals, int size);
    void CreateTable();
    void Open();
    void Close();
    void SetCodePage(int kind);

private:
    void releaseLock();

    QString m_tableName;
    bool m_exclusive = false;
    DbfFieldDefs m_defs;
    std::unique_ptr<DbfFile> m_file;
    int m_lockFd = -1;
    int m_codePage = cpNone;
};
