#pragma once

#include <functional>

struct sqlite3;

// What the program does now and then while a long statement runs: the
// operation's progress window repaints and may have been asked to stop. The
// engine calls the pulse at most every tenth of a second of a statement's
// work; a pulse that answers false interrupts the statement, which then
// fails as an interrupted one and writes nothing.
namespace statementpulse {

using Pulse = std::function<bool()>;

// The pulse of every connection from now on; an empty one for none.
void set(Pulse pulse);

// Lets the engine of a connection call the pulse.
void install(sqlite3* db);

// The pulse, for work the engine does not run (a plain select's scan): false
// when the work is to stop.
bool beat();

}  // namespace statementpulse
