#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace service {

class TableHolders;
struct RebuildStep;

// The tables the clearing window offers, in the order it clears them.
enum class ClearChoice { Urzb, Finzb, Pm, Vdd, VddArh, Order };

// The database service of the main window's menus: packing (tables rebuilt
// without their deleted rows, the old file kept as .Bak), archive copies and
// the clearing of the document tables, with their progress lines and
// messages. Every operation reports its own failures and returns true only
// when all of its tables were done.
//
//     DataModuleHolders holders;
//     DatabaseService(edDirText, QDate::currentDate(), &holders).packDocuments();
class DatabaseService {
public:
    // `folder`: the database folder; `today`: the date whose year picks the
    // year tables and whose weekday picks the archive folder; `holders`: who
    // keeps the tables open and must let go while they are replaced (none
    // when null).
    DatabaseService(const QString& folder, const QDate& today, TableHolders* holders = nullptr);

    // Order, distribution, commitment and payment order tables.
    bool packDocuments();
    // The dictionaries of NDI and the network of spending units, each when its
    // template is present; false too when no dictionary was packed.
    bool packReferences();
    // The estimate, change and plan year tables of the current year; the other
    // receipts table only for the individual estimate (`vrosp` "інд.").
    bool packYearTables(const QString& vrosp);

    // The document tables into the ARCHIVE folder.
    bool archiveDocuments();
    // The estimate and change year tables into the folder of the weekday.
    bool archiveYearTables();

    // Asks first; every chosen table is emptied (a copy of its empty template)
    // after its old file became the .Bak copy. False when nothing was asked
    // for, the user said No, or a table could not be cleared.
    bool clearDocuments(const QList<ClearChoice>& chosen);

    // "25" in 2025.
    QString yearSuffix() const;
    // The archive folder of the weekday: "1" on Sunday to "7" on Saturday.
    QString weekdayFolder() const;

private:
    QString ndiFolder() const;

    QString m_folder;
    QDate m_today;
    TableHolders* m_holders;
};

// The rebuild that packDocuments runs for one of its tables ("PM.dbf", ...)
// in a folder; std::invalid_argument for a table it does not pack.
RebuildStep DocumentPackStep(const QString& folder, const QString& table);

}  // namespace service
