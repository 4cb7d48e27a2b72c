#pragma once

#include <QString>

#include <cstdint>

// The system calls a benchmark's work makes, so that a reader sees why a
// ratio moves between machines: a peer that makes a system call a record
// runs at the machine's price of a system call.
namespace bench {

// The system calls this process has made since it started, its threads and
// the processes it started included: every call, where the kernel lets its
// tracepoint of system calls be counted (perf events; root, or a
// perf_event_paranoid of -1, and tracefs mounted); else the reads and writes
// alone (/proc/self/io, this process's threads only); -1 when neither can be
// read.
std::int64_t systemCalls();

// What systemCalls() counts on this machine, for the tables' legend.
QString systemCallsCounted();

}  // namespace bench
