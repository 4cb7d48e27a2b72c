#pragma once

#include "core/messages/FieldLabels.h"
#include "core/messages/Messages.h"

#include <QString>
#include <QStringList>

#include <exception>

// What the user reads of a failure that ended an action.
//
// Every guard of a user action tells three kinds of failure apart, the same
// way (KindOfFailure):
// - memory ran out (std::bad_alloc): said in the program's words, never the
//   library's "std::bad_alloc": which action could not be done and which
//   tables it was processing. The action is the work the progress window
//   shows (the line it was shown with) or, without one, the action the
//   guard names (the command the user chose); the tables are those the guard
//   names (the tables the user knows the action by), else those of the
//   statement that ran out (StatementOutOfMemory);
// - a file the action could not open, read or write (DbfError, FolderError):
//   the file's own message, which names the file and why;
// - anything else went wrong with the data the action read (a statement
//   that failed, a damaged table, a value that makes no sense): the
//   action's own words for that where it has them, else the error's own
//   text; a value a field refused is always told in its own words, which
//   name the field and the value, never as a table that could not be read.
//   Where a table could not be read (ReadFailureCause), the action's words
//   are followed by what was found, which names the file (and the record
//   and field) the user is to mend.
enum class FailureKind { Memory, File, Data };
FailureKind KindOfFailure(const std::exception& error);

// What a table that could not be read was found to hold, in the file's own
// words: a damaged header, a record whose value is no value of its field
// ("Файл …/PM.dbf: запис №1, поле S: «100,00» не є числом"). Empty for any
// other failure (a table not found is told as each action tells it).
QString ReadFailureCause(const std::exception& error);

// How a load that shows nothing itself ended: whether it loaded and, where
// the table it could not read was found damaged, what was found
// (ReadFailureCause), for the caller to put under its own words for the
// failure.
struct LoadOutcome {
    bool loaded = true;
    QString cause = {};

    explicit operator bool() const { return loaded; }
    // The caller's words, what was found on the next line where anything was.
    QString told(const QString& words) const;
    static LoadOutcome failed(const std::exception& error);
};

// Whether the failure is told in its own words whatever words the action has
// for a failure of its data: memory, a file and a value a field refused.
bool ToldInOwnWords(const std::exception& error);

// How one guard words and shows what is its own.
struct ActionFailure {
    // The action's words for a failure of its data; empty: the error's text.
    QString dataText = {};
    // The box that text goes in, an error box or a plain one (Information);
    // memory and files always get an error box.
    MessageKind dataBox = MessageKind::Error;
    // The action, where no progress window names it.
    QString action = {};
    // The tables the user knows the action by, named when memory ran out
    // instead of those of the statement (work tables, staged copies).
    QStringList tables = {};
    // The captions the action's window shows the columns it writes under: a
    // value a field refused is told by its caption (FieldLabels::describe).
    FieldLabels labels = {};
};

// The text of the failure as above.
QString FailureText(const std::exception& error, const ActionFailure& how);
QString FailureText(const std::exception& error, const QString& action = {});

// Shows FailureText once the progress windows are down, the action named
// while its window still names it.
void ShowFailure(const std::exception& error, const ActionFailure& how);
void ShowFailure(const std::exception& error, const QString& action = {});

// A load or look-up of a register or a dialog that failed, told as above
// with the load's words (LoadFailureText) for a failure of its data, in a
// plain box.
void ShowQueryFailure(const std::exception& error);
