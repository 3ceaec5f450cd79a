/*
 * Composes the texts of the two errors that carry figures. Both end by saying the table kept its
 * rows, so they may be thrown only where the transaction will be rolled back. Names arrive as
 * Windows-1252 and are converted here, while `reason` goes in as it is.
 */
#include "app/refresh/RefreshErrors.h"

namespace {

const char* const kKeptRows = "aggiornamento annullato, la tabella COMUNI conserva le righe che aveva";

}  // namespace

// With 79 refused of 7894 and `atLeast` set, it reads "almeno 79 comuni su 7894, più di 78".
TooManyMunicipalitiesRefused::TooManyMunicipalitiesRefused(std::size_t refused, bool atLeast,
                                                           std::size_t municipalities, const std::string& firstCode,
                                                           const std::string& firstName, const std::string& reason)
    : std::runtime_error("Il database ha rifiutato " + std::string(atLeast ? "almeno " : "") + std::to_string(refused) +
                         " comuni su " + std::to_string(municipalities) + ", più di " +
                         std::to_string(MostRefusedMunicipalities(municipalities)) +
                         " (l'1 %): è la tabella a non accettarli, " + kKeptRows + ".\nIl primo, " + firstCode + " " +
                         ProgramTextFromWindows1252(firstName) + ": " + reason) {}

// The lambda runs at once because the base class needs its finished text; with no triggers the
// parenthesis is left out.
ComuniNotAsWritten::ComuniNotAsWritten(std::size_t differing, const std::vector<std::string>& triggers)
    : std::runtime_error([&] {
          std::string text = "Dopo la scrittura la tabella COMUNI non contiene quello che l'aggiornamento ha scritto: " +
                             std::to_string(differing) + (differing == 1 ? " riga differisce" : " righe differiscono");
          if (!triggers.empty()) {
              std::string names;
              for (const std::string& name : triggers) {
                  names += (names.empty() ? "" : ", ") + ProgramTextFromWindows1252(name);
              }
              text += " (trigger attivi all'inserimento o alla modifica: " + names + ")";
          }
          return text + "; " + kKeptRows;
      }()) {}
