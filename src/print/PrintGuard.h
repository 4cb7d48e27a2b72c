#pragma once

#include <QString>

#include <functional>

// What every print entry does with a failure: the print runs, and a failure
// of its data (a statement that failed, a layout that does not make sense)
// ends it with the entry's own message in a plain box; a file that cannot
// be opened or read is named with its own message, and memory that ran out
// is told as such (FailureText). The progress window does not stay. True
// when the print ran to its end.
bool GuardedPrint(const std::function<void()>& print, const QString& failureText);

// The same with the message of a print that could not read or write its data
// (LoadFailureText(LoadFailure::Data)), the failure every register print
// names.
bool GuardedDataPrint(const std::function<void()>& print);
