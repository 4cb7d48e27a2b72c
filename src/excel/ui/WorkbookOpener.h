#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// How a finished workbook reaches the user: the desktop's spreadsheet
// program opens it. The program opens through the desktop; a test plugs in
// a double that records the file.
class WorkbookOpener {
public:
    virtual ~WorkbookOpener() = default;
    // False when no program could be started to show the file.
    virtual bool open(const QString& path) = 0;
};

// An application the desktop knows from its entry (a .desktop file): the
// command line it is started with and the kinds of files it opens.
struct DesktopApplication {
    QString exec;           // "libreoffice --calc %U"
    QStringList mimeTypes;  // "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", ...
};

// The command that shows a workbook: xdg-open where the desktop names a
// program for workbooks (handlerOf answers for the workbook's media type),
// else the command of the first application that opens workbooks and is
// installed (findProgram answers a program's path, or nothing); empty when
// there is none.
QStringList SpreadsheetCommand(const QString& path, const std::function<QString(const QString&)>& findProgram,
                               const std::function<QString(const QString&)>& handlerOf,
                               const QList<DesktopApplication>& applications);

// The desktop's opener: SpreadsheetCommand over the programs of PATH, the
// desktop's own choice (xdg-mime) and the applications of its entries,
// started apart from this program.
class DesktopWorkbookOpener : public WorkbookOpener {
public:
    bool open(const QString& path) override;
};
