#pragma once

#include <string>
#include <vector>

#include "BareInsertLoop.h"
#include "db/Database.h"

// The rows of a full refresh, in the order the refresh writes them.
std::vector<BareRow> RefreshRows();

// The refresh as it was before rows went in batches: one data-set post (one
// round trip) per row, in one transaction.
void RowByRowRefresh(const std::string& connection, const std::vector<std::string>& params,
                     const std::vector<BareRow>& rows);

// The refresh through the window: Edit1 set to `connection`, "Aggiorna" pressed.
void WindowRefresh(const std::string& connection, const std::vector<std::string>& params);

// The program's automatic run, in process: the window shown in an Orvanto
// installation whose settings name `path` on `host` ("localhost/PORT") with
// SYSDBA's `password`, then Timer1's moment: the connection test, the refresh
// and the completion box. The server is taken to do at most `allowed`; the
// connections ask for a compressed wire unless `wireCompression` is false
// (CompressioneRete=0).
void AutomaticRun(const std::string& host, const std::string& path, const std::string& password,
                  db::ServerCapabilities allowed = {true, true}, bool wireCompression = true);

// A run with no window and its log, as /VERYSILENT (or, `check`, /CHECK)
// runs it on `connection` with SYSDBA's `password`: the connection test, then
// the refresh or the check, with everything its log tells. Prints the outcome
// when it isn't the one expected of a table that already holds the full list.
void RunWithoutWindow(const std::string& connection, const std::string& password, bool check,
                   db::ServerCapabilities allowed = {true, true}, bool wireCompression = true);
