#pragma once

#include <string>
#include <vector>

#include "BareInsertLoop.h"

// The rows of a full refresh, in the order the refresh writes them.
std::vector<BareRow> RefreshRows();

// The refresh as it was before rows went in batches: one data-set post (one
// round trip) per row, in one transaction.
void RowByRowRefresh(const std::string& connection, const std::vector<std::string>& params,
                     const std::vector<BareRow>& rows);

// The refresh through the window: Edit1 set to `connection`, "Aggiorna" pressed.
void WindowRefresh(const std::string& connection, const std::vector<std::string>& params);
