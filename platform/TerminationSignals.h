#pragma once

// POSIX: makes SIGINT and SIGTERM end the program at once, whatever handlers
// a library installs later. The Firebird client, once loaded, catches both
// for a shutdown of its own that leaves the process running, so Ctrl+C, kill
// and a desktop logout would no longer end it. A refresh in flight is then
// rolled back by the server, as on any lost connection.
//
// Call it first in main, before any thread starts: the signals are blocked in
// every thread and taken by one thread of its own, which ends the process by
// the signal's default action.
void EndProgramOnTerminationSignals();
