#pragma once

// The program's exit codes, one per outcome, for the tools that start it
// unattended and read how it went (README and LEGGIMI.txt list them). They
// never change meaning. A start without switches ends with kRefreshed
// whatever happened, as it always has, unless it is interrupted
// (kInterrupted) or its window can't be shown (kNoWindow).
namespace ExitCode {

// Refreshed: COMUNI holds every municipality and foreign state exactly as
// written, seen before the commit; with /CHECK, the table already holds
// exactly what a refresh would write. Also /? and /HELP.
inline constexpr int kRefreshed = 0;
// Refreshed, but the database refused some municipalities, at most
// MostRefusedMunicipalities of the list (each named in the log); the table
// holds all the others exactly as written.
inline constexpr int kMunicipalitiesRefused = 1;
// No installation found, and no /DATABASE.
inline constexpr int kNoInstallation = 2;
// The connection test failed: the database couldn't be reached or opened.
inline constexpr int kConnectionFailed = 3;
// The refresh (or the check) failed; table COMUNI keeps the rows it had.
// Also a table that refused more municipalities than the bound, or didn't
// hold after the writing what was written.
inline constexpr int kRefreshFailed = 4;
// A bad command line: nothing else was done.
inline constexpr int kBadCommandLine = 5;
// Interrupted before the run ended (a termination signal on Linux, the end of
// the Windows session): a refresh not yet committed was rolled back, and
// table COMUNI keeps the rows it had.
inline constexpr int kInterrupted = 6;
// The window can't be shown (no display, no desktop): nothing else was done.
inline constexpr int kNoWindow = 7;
// /CHECK: the table differs from what a refresh would write.
inline constexpr int kTableDiffers = 10;

}  // namespace ExitCode
