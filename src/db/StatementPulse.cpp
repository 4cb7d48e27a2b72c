#include "db/StatementPulse.h"

#include <sqlite3.h>

#include <chrono>

namespace statementpulse {
namespace {

Pulse g_pulse;
std::chrono::steady_clock::time_point g_last;

// The engine's progress handler: the clock is read every few thousand of
// its instructions.
int handler(void*)
{
    return beat() ? 0 : 1;
}

}  // namespace

bool beat()
{
    if (!g_pulse)
        return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - g_last < std::chrono::milliseconds(100))
        return true;
    g_last = now;
    return g_pulse();
}

void set(Pulse pulse)
{
    g_pulse = std::move(pulse);
    // The first beat pulses at once: a window just shown is painted.
    g_last = {};
}

void install(sqlite3* db)
{
    sqlite3_progress_handler(db, 1000, handler, nullptr);
}

}  // namespace statementpulse
