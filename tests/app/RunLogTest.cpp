/*
 * Checks the log text that FormatRunLog builds from a heading and a RunReport. Refreshed() gives a
 * full report, which some tests alter to make a failed refresh or a check, while the failed
 * connection starts from an empty one. The tests search for pieces of the log, so the order
 * between pieces isn't checked. LocalTimeText reads the clock, so only the shape of its result is
 * tested.
 */
#include "app/RunLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

using testing::HasSubstr;
using testing::Not;

namespace {

// The start and end times come in as text, so the expected lines can hold fixed words in their
// place.
const RunLogHeading kHeading{"1.0", "/VERYSILENT /LOG=C:\\x.log", "inizio", "fine"};

ComuniRow Row(const char* codice, const char* provincia, const char* comune, const char* cap = "") {
    return {codice, provincia, comune, cap, ""};
}

// A refresh of a table that held a municipality under an old name, a code
// the list lacks and a foreign state it lacks.
RunReport Refreshed() {
    RunReport report;
    report.chosenBy = RunReport::ChosenBy::Search;
    report.source = ConfigSource::OrvantoUninstall;
    report.databaseName = "srv:C:\\Dati\\CONFIG.GDB";
    report.user = "SYSDBA";
    report.serverVersion = "WI-V2.5.9 Firebird 2.5";
    // Optional, like rowsAfter: false is logged as "una riga per volta", and the check below
    // resets both because it writes nothing.
    report.inBlocks = false;
    report.rowsBefore = 3;
    report.rowsAfter = 4;
    // The message has two lines. The log indents the second by 15 spaces, the length of "  A074
    // AGLIE': ", so that it starts under the first.
    report.refused.push_back({"A074", "AGLIE'", "violation of FOREIGN KEY constraint\n-on table COMUNI"});
    report.boxes.push_back({false, "Aggiornamento Completato"});
    ComuniChanges changes;
    // The byte E9 is the accented letter in Windows-1252; the log must hold it as the UTF-8 bytes
    // C3 A9. The two added rows are one municipality and one foreign state, so each group counts
    // 1.
    changes.added = {Row("D537", "AO", "F\xE9NIS", "11020"), Row("Z100", "EE", "ALBANIA")};
    changes.removed = {Row("X999", "XX", "VECCHIO"), Row("Z999", "EE", "ATLANTIDE")};
    // Only the name differs between the two rows, so the log line names COMUNE alone, with its old
    // and new value.
    changes.changed = {{Row("A001", "PD", "ABANO VECCHIA", "35031"), Row("A001", "PD", "ABANO TERME", "35031")}};
    report.changes = changes;
    report.outcome = RunReport::Outcome::Refreshed;
    return report;
}

TEST(RunLogTest, TellsTheRunFromStartToEndWithTheChangesCountedApart) {
    const std::string log = FormatRunLog(kHeading, Refreshed());
    const char* lines[] = {
        "==== AggiornaComuni 1.0 ====\nInizio: inizio\nRiga di comando: /VERYSILENT /LOG=C:\\x.log\n",
        "Origine del database: 6: voce di disinstallazione Orvanto_is1\n",
        "Database: srv:C:\\Dati\\CONFIG.GDB\nUtente: SYSDBA\nServer: WI-V2.5.9 Firebird 2.5\n",
        "Scrittura: una riga per volta\nRighe prima: 3\nRighe dopo: 4\n",
        // The server's text, each of its lines under the first.
        "Comuni rifiutati dal database (1):\n  A074 AGLIE': violation of FOREIGN KEY constraint\n"
        "               -on table COMUNI\n",
        "Messaggi:\n  Aggiornamento Completato\n",
        // A removed code is a foreign state when it was one.
        "  Comuni: 1 aggiunti, 1 tolti, 1 cambiati\n  Stati esteri: 1 aggiunti, 1 tolti, 0 cambiati\n",
        "    + D537 | AO | F\xC3\xA9NIS | 11020\n    + Z100 | EE | ALBANIA\n",
        "    - X999 | XX | VECCHIO\n    - Z999 | EE | ATLANTIDE\n",
        "    * A001 | COMUNE: \"ABANO VECCHIA\" -> \"ABANO TERME\"\n",
        "Esito: aggiornamento completato, comuni rifiutati dal database: 1 (codice d'uscita 1)\nFine: fine\n\n",
    };
    // Each piece is looked up on its own, so a failure shows which one is missing.
    for (const char* expected : lines) EXPECT_THAT(log, HasSubstr(expected));
}

TEST(RunLogTest, AFailedRefreshListsNoChangesAndNoRowsAfter) {
    RunReport report = Refreshed();
    report.refused.clear();
    report.boxes = {{true, "lock conflict on no wait transaction."}};
    // The changes and rowsAfter are still set from Refreshed(), so it is this outcome, not a
    // missing value, that must keep them out of the log.
    report.outcome = RunReport::Outcome::RefreshFailed;
    const std::string log = FormatRunLog(kHeading, report);
    EXPECT_THAT(log, HasSubstr("Messaggi:\n  [errore] lock conflict on no wait transaction.\n"));
    EXPECT_THAT(log, HasSubstr("Esito: aggiornamento non riuscito: la tabella COMUNI conserva le righe che aveva "
                               "(codice d'uscita 4)\n"));
    EXPECT_THAT(log, Not(HasSubstr("Modifiche")));
    EXPECT_THAT(log, Not(HasSubstr("Righe dopo")));
}

TEST(RunLogTest, ACheckTellsWhatARefreshWouldChange) {
    RunReport report = Refreshed();
    report.refused.clear();
    report.boxes.clear();
    report.inBlocks.reset();
    report.rowsAfter.reset();
    report.outcome = RunReport::Outcome::Checked;
    EXPECT_THAT(FormatRunLog(kHeading, report),
                HasSubstr("Modifiche che l'aggiornamento porterebbe:\n  Comuni: 1 aggiunti, 1 tolti, 1 cambiati\n"));
    EXPECT_THAT(FormatRunLog(kHeading, report), HasSubstr("differisce da quella che l'aggiornamento scriverebbe "
                                                          "(codice d'uscita 10)"));
    // Empty changes, not absent ones: the comparison was made and found no difference, so the exit
    // code goes from 10 to 0.
    report.changes = ComuniChanges{};
    EXPECT_THAT(FormatRunLog(kHeading, report), HasSubstr("(codice d'uscita 0)"));
}

TEST(RunLogTest, AFailedConnectionTestGivesItsReason) {
    RunReport report;
    report.chosenBy = RunReport::ChosenBy::CommandLine;
    report.databaseName = "srv:C:\\Dati\\CONFIG.GDB";
    report.boxes = {{false, "Database di configurazione non trovato! Selezionare il Database Manualmente."}};
    // The box holds only a general message; the reason is kept apart from it and gets its own
    // "Motivo" line.
    report.failure = "Your user name and password are not defined.";
    report.outcome = RunReport::Outcome::ConnectionFailed;
    const std::string log = FormatRunLog(kHeading, report);
    EXPECT_THAT(log, HasSubstr("Origine del database: riga di comando (database indicato)\n"));
    EXPECT_THAT(log, HasSubstr("Motivo: Your user name and password are not defined.\n"));
    EXPECT_THAT(log, HasSubstr("Esito: il database non si raggiunge o non si apre (codice d'uscita 3)\n"));
}

TEST(RunLogTest, LocalTimeIsWrittenAsDateAndTime) {
    // regex_match must fit the whole text, so nothing may stand around it and each part needs its
    // leading zeros: 09:07:03 fits, 9:7:3 doesn't.
    EXPECT_TRUE(std::regex_match(LocalTimeText(), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
}

}  // namespace
