#pragma once

#include <QString>

#include <exception>

// What the user reads of a failure that ended an action.
//
// The program's own failures (DbfError and its kin) carry their message.
// Running out of memory says, in the program's words, which action could
// not be done and which tables it was processing, never the library's
// "std::bad_alloc": the action is the work the progress window shows (the
// line it was shown with) or, without one, `action`, the command the user
// chose; the tables are those of the statement that ran out
// (StatementOutOfMemory). Anything else gives its own text.
QString FailureText(const std::exception& error, const QString& action = {});

// Shows FailureText in an error box once the progress windows are down,
// the action named while its window still names it.
void ShowFailure(const std::exception& error, const QString& action = {});
