#pragma once

#include <stdexcept>
#include <string>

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
