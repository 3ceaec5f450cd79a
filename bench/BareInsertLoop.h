#pragma once

#include <string>
#include <vector>

// The yardstick: the same prepared insert of COMUNI rows, straight over the
// client's C API (the layer's own table of its functions) with one execute
// per row, in one transaction.
struct BareRow {
    std::string cadastralCode, provincia, comune, cap;
};
void BareInsertLoop(const std::string& connection, const std::vector<std::string>& params,
                    const std::vector<BareRow>& rows);
