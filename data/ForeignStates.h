#pragma once

#include <array>
#include <cstddef>

// A foreign state as table COMUNI holds it, under province "EE".
struct ForeignState {
    const char* name;  // COMUNE
    const char* code;  // CODICE: "Z" and three digits
};

constexpr std::size_t kForeignStateCount = 257;

// The foreign states the refresh writes after the municipalities, in order.
extern const std::array<ForeignState, kForeignStateCount> ForeignStates;
