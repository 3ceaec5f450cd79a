#pragma once

#include <string>

// The texts of the program's own boxes, which the window shows and a run
// nobody answers records in its log as the window would have shown them.
inline constexpr const char* kNoDatabaseMessage = "Specificare il database da aggiornare";
inline constexpr const char* kRefreshCompletedMessage = "Aggiornamento Completato";
inline constexpr const char* kConnectionTestFailedMessage =
    "Database di configurazione non trovato! Selezionare il Database Manualmente.";

// The standard error box's text: the error's message, with "." added when its
// last character comes after "." in character order.
std::string ErrorBoxText(const std::string& message);
