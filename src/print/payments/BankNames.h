#pragma once

#include <QHash>
#include <QString>

#include <optional>

// Bank names by bank code (MFO), as the printed payment documents look them
// up in the banks table Bnk.dbf of the reference folder.
class BankNames {
public:
    BankNames() = default;

    // The banks of Bnk.dbf in the reference folder of the database folder.
    // A missing or unreadable table gives no banks (the bank cells print
    // blank), as a bank that is not found does.
    static BankNames fromReferenceFolder();
    // The banks of one dBase file (fields MFO and NAZ).
    static BankNames fromFile(const QString& path);

    void add(int mfo, const QString& name) { m_names.insert(mfo, name); }
    // The stored name as it stands; nothing when the code is unknown.
    std::optional<QString> find(int mfo) const;

private:
    QHash<int, QString> m_names;
};
