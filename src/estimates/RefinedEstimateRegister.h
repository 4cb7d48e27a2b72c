#pragma once

#include "budget/EstimateYearScope.h"
#include "db/MemTable.h"

#include <QDate>
#include <QString>

#include <optional>

class SqlConnection;

// The logic of the refined estimate register TfrmR_KoshtUz ("Уточнений
// кошторис (з урахуванням змін)"): the kind typed or chosen in "Вид
// розпису", the caption of the grid's level, the build of the refined table
// and its load into the register's own buffer dxMemZvdb_gg. The window feeds
// in the kind's text and runs the commands; everything here works without a
// screen. Names are built from the kind and the day the register was opened
// on (a fixed date can be given for tests), so that a window still open
// after New Year's midnight builds and prints the year it showed; a text
// that names no kind is refused before any name is built.
class RefinedEstimateRegister {
public:
    // `database`: the database folder's connection (ADOConnection2).
    explicit RefinedEstimateRegister(SqlConnection& database);

    // The refined rows the grid shows, the prints read and the workbook saves.
    MemTable dxMemZvdb_gg;

    void setToday(const QDate& date) { m_today = date; }
    QDate today() const { return m_today; }

    // The kind field's text changed. The grid keeps its rows.
    void setKindText(const QString& text);
    // The grid level's caption of the kind; before any kind the register's own.
    QString levelCaption() const;

    // The refined table of the kind and year, on the database folder's
    // connection; without a kind "Потрібно задати параметри відбору!" is
    // shown and nothing is given.
    std::optional<EstimateYearScope> yearScope() const;

    // "Формування уточненого кошторису" (BuildRefinedEstimate); the grid is
    // not reloaded.
    bool build();
    // "Завантажити": the refined table into dxMemZvdb_gg, its fields those of
    // the table. A missing
    // table: "Файл уточненого річного кошторису та помісячного плану %s
    // відсутній!"; a table without rows: "Дані відсутні !" and an empty
    // buffer. True when rows were loaded.
    bool load();
    // "Вихід", or the window closes: the buffer emptied.
    void close();

private:
    SqlConnection& m_database;
    QDate m_today;
    std::optional<ScheduleKind> m_kind;
};
