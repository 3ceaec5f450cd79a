#pragma once

#include <chrono>
#include <functional>
#include <string>

// POSIX: how the program ends on SIGINT (Ctrl+C), SIGTERM (kill, a logout, a
// service manager, a scheduler's time-out) and SIGHUP (its terminal gone).
//
// The Firebird client, once loaded, catches SIGINT and SIGTERM for a shutdown
// of its own that leaves the process running. So the three signals are
// blocked in every thread and taken by one thread of its own with sigwait: no
// signal handler ever runs. At the first signal that thread records it and
// calls the front end's wake-up; the run then stops at its next safe point,
// rolls back what it hasn't committed, writes its log and returns its exit
// code from main, in normal code. If the process is still there `grace`
// after the first signal (a statement the server takes long to answer), or
// at a second signal, the thread runs the last words and ends the process
// with the code they give; the server then rolls back what the connection
// held.
namespace TerminationSignals {

// Call first in main, before any thread starts.
void Take();
// "SIGTERM", "SIGINT" or "SIGHUP": the first signal taken; empty before any.
// Safe from any thread.
std::string Received();
// Runs on the signal thread at the first signal; replaces an earlier one.
// Empty: none.
void OnFirstSignal(std::function<void()> wake);
// What the signal thread runs before it ends the process itself; returns the
// exit code. Empty: the process ends with the signal's own status.
void SetLastWords(std::function<int()> lastWords, std::chrono::milliseconds grace = std::chrono::seconds(5));

}  // namespace TerminationSignals
