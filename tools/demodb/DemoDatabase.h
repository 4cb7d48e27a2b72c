#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// Writes the installed data of the program into `folder`: every template of
// the layout table (in the folder or in its NDI subfolder), the document
// tables (empty but for the network of spending units), the demo reference
// set and the settings file. Returns the paths of the tables written.
// Throws (DbfError or std::runtime_error) with a message naming the file.
QStringList writeDemoDatabase(const QString& folder);

// Writes the demo estimate of allocations for the year of `date` (the
// estimate year table and the annual schedule, replacing files of the same
// names) into a folder written as above. Returns their paths.
QStringList writeDemoEstimates(const QString& folder, const QDate& date);

// Writes the demo changes of allocations for the year of `date` (the
// certificates of the Ministry of Finance on both schedules, the change rows
// by them and by a certificate of the main fund manager, replacing files of
// the same names) into a folder written as above. Returns their paths.
QStringList writeDemoChanges(const QString& folder, const QDate& date);
