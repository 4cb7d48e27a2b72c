#pragma once

#include <QString>

#include <functional>

// What every print entry does with a failure: the print runs, and anything it
// throws (a file that cannot be read, a layout that does not make sense)
// ends it with the entry's own message in a plain box; the progress window
// does not stay; memory that ran out is told as such (FailureText). True
// when the print ran to its end.
bool GuardedPrint(const std::function<void()>& print, const QString& failureText);

// The same with the message of a print that could not read or write its data
// (LoadFailureText(LoadFailure::Data)), the failure every register print
// names.
bool GuardedDataPrint(const std::function<void()>& print);
