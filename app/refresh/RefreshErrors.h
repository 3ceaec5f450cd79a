#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/ForeignStates.h"
#include "platform/ProgramText.h"

// How a refresh ends other than by a server's error. what() is the text the
// user is shown (the program's text).

// Something asked the run to end ("segnale SIGTERM"): it stops where it is,
// rolled back, without a box.
class RefreshInterrupted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The database refused every municipality: the refresh is rolled back.
class EveryMunicipalityRefused : public std::runtime_error {
public:
    EveryMunicipalityRefused()
        : std::runtime_error("Il database ha rifiutato tutti i comuni: aggiornamento annullato, la tabella COMUNI "
                             "conserva le righe che aveva") {}
};

// A foreign state the database refused, named before the server's reason.
class ForeignStateRefused : public std::runtime_error {
public:
    ForeignStateRefused(const ForeignState& state, const std::exception& reason)
        : std::runtime_error(std::string("Stato estero ") + state.code + " " + ProgramTextFromWindows1252(state.name) +
                             " rifiutato dal database: " + reason.what()) {}
};

// More municipalities refused than a few rows' own faults explain: the
// table refuses the list (a check, a trigger, a column), and the refresh is
// rolled back rather than leave most of them out. `refused` of `municipalities`,
// `atLeast` when the count stopped at the first beyond the bound; the first
// refused one, its code and name as Windows-1252 text, with the server's reason.
class TooManyMunicipalitiesRefused : public std::runtime_error {
public:
    TooManyMunicipalitiesRefused(std::size_t refused, bool atLeast, std::size_t municipalities,
                                 const std::string& firstCode, const std::string& firstName, const std::string& reason);
};

// After the rows were written, COMUNI doesn't hold them as they were written
// (a trigger changed or removed some, or added others): `differing` rows
// differ. Rolled back; `triggers` (Windows-1252 text) are the active insert
// and update triggers, which may be why.
class ComuniNotAsWritten : public std::runtime_error {
public:
    ComuniNotAsWritten(std::size_t differing, const std::vector<std::string>& triggers);
};

// The most municipalities a refresh may leave out, each refused for its own
// values, and still be committed: 1 % of the list (78 of 7894), at least one.
inline std::size_t MostRefusedMunicipalities(std::size_t municipalities) {
    return municipalities / 100 > 0 ? municipalities / 100 : 1;
}
