/*
 * Builds RunReport values by hand, formats them with FormatRunLog and looks for the expected
 * Italian lines in the resulting text. Most tests begin with Refreshed(), a complete successful
 * run, and then change the few facts they are about, so a change to that report reaches nearly all
 * of them. What the log shows depends on the outcome as well as on the facts: the same changes are
 * reported as done, as pending or not at all. Two tests guard the log's structure, against outside
 * text that contains line breaks and against very long lists.
 */
#include "app/run/RunLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

using testing::HasSubstr;
using testing::Not;

namespace {

// The start and end are plain words instead of times, so the expected text is the same on each
// run. FormatRunLog writes them as given.
const RunLogHeading kHeading{"1.0", "/VERYSILENT /LOG=C:\\x.log", "inizio", "fine", "ISTAT, 21 febbraio 2026, 7894"};

// The fields go in by position, so their order here must follow that of ComuniRow. The last one is
// left empty.
ComuniRow Row(const char* codice, const char* provincia, const char* comune, const char* cap = "") {
    return {codice, provincia, comune, cap, ""};
}

// A refresh of a table that held a municipality under an old name, a code
// the list lacks and a foreign state it lacks.
RunReport Refreshed() {
    // Each call returns a fresh report, so a test may change its own freely.
    RunReport report;
    report.chosenBy = RunReport::ChosenBy::Search;
    report.source = ConfigSource::OrvantoUninstall;
    report.settingsFile = "C:\\Apps\\Orvanto\\config.ini";
    report.databaseName = "srv:C:\\Dati\\CONFIG.GDB";
    report.user = "SYSDBA";
    report.facts.serverVersion = "WI-V2.5.9 Firebird 2.5";
    // Told in the log as "una riga per volta". The field can also be unset, as in the check
    // further down, where nothing is written.
    report.facts.inBlocks = false;
    report.facts.rowsBefore = 3;
    report.facts.rowsAfter = 4;
    // The message has a line break of its own, to show how the log lays out a text of several
    // lines.
    report.facts.refused.push_back({"A074", "AGLIE'", "violation of FOREIGN KEY constraint\n-on table COMUNI"});
    report.boxes.push_back({false, "Aggiornamento Completato"});
    ComuniChanges changes;
    // The row's text is in Windows-1252, where "\xE9" is é; the log is expected in UTF-8, as
    // "\xC3\xA9". Z100 has the province EE and is counted with the foreign states, apart from the
    // municipalities.
    changes.added = {Row("D537", "AO", "F\xE9NIS", "11020"), Row("Z100", "EE", "ALBANIA")};
    changes.removed = {Row("X999", "XX", "VECCHIO"), Row("Z999", "EE", "ATLANTIDE")};
    // The row before, then the row after. Only the name differs, so the log should mention COMUNE
    // and leave out the province and postal code that stayed the same.
    changes.changed = {{Row("A001", "PD", "ABANO VECCHIA", "35031"), Row("A001", "PD", "ABANO TERME", "35031")}};
    report.facts.changes = changes;
    report.outcome = RunReport::Outcome::Refreshed;
    return report;
}

TEST(RunLogTest, TellsTheRunFromStartToEndWithTheChangesCountedApart) {
    const std::string log = FormatRunLog(kHeading, Refreshed());
    // The server's second line is indented by the width of what precedes its first: "  A074
    // AGLIE': " is 2 + 4 + 1 + 6 + 2 = 15 characters, hence 15 blanks. The changes split by kind:
    // D537 and Z100 make 1 added municipality and 1 added state, and A001 alone makes 1 and 0
    // changed. One refused row turns the exit code of a completed refresh into 1.
    const char* lines[] = {
        "==== AggiornaComuni 1.0 ====\nElenco comuni: ISTAT, 21 febbraio 2026, 7894\nInizio: inizio\n"
        "Riga di comando: /VERYSILENT /LOG=C:\\x.log\n",
        // The settings file that gave the database, whichever folder the program was started from.
        "Origine del database: 6: voce di disinstallazione Orvanto_is1\n"
        "Impostazioni lette da: C:\\Apps\\Orvanto\\config.ini\n",
        "Database: srv:C:\\Dati\\CONFIG.GDB\nIndirizzo del server: srv (TCP/IP, porta predefinita 3050)\n"
        "Utente: SYSDBA\nServer: WI-V2.5.9 Firebird 2.5\n",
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
    // Each piece is sought on its own: the order within a piece is checked, the order of the
    // pieces isn't.
    for (const char* expected : lines) EXPECT_THAT(log, HasSubstr(expected));
}

TEST(RunLogTest, AFailedRefreshListsNoChangesAndNoRowsAfter) {
    // Changes and rowsAfter are still set in this report. They must stay out of the log because of
    // the outcome alone, since a failed refresh leaves the table with the rows it had.
    RunReport report = Refreshed();
    report.facts.refused.clear();
    // The flag marks the box as an error, which the log shows as "[errore]" before its text.
    report.boxes = {{true, "lock conflict on no wait transaction."}};
    report.outcome = RunReport::Outcome::RefreshFailed;
    const std::string log = FormatRunLog(kHeading, report);
    EXPECT_THAT(log, HasSubstr("Messaggi:\n  [errore] lock conflict on no wait transaction.\n"));
    EXPECT_THAT(log, HasSubstr("Esito: aggiornamento non riuscito: la tabella COMUNI conserva le righe che aveva "
                               "(codice d'uscita 4)\n"));
    EXPECT_THAT(log, Not(HasSubstr("Modifiche")));
    EXPECT_THAT(log, Not(HasSubstr("Righe dopo")));
}

// Under the server's line, when the server said; a server before Firebird 3
// says nothing, and neither does the log.
TEST(RunLogTest, TellsWhetherTheConnectionWasCompressedWhenTheServerSaid) {
    // Three states, not two: an unset value must not be written as "no", which would claim
    // something the server didn't say.
    const struct {
        const char* name;
        std::optional<bool> compressed;
        const char* line;  // nullptr: no line
    } kCases[] = {
        {"Compressed", true, "Server: WI-V2.5.9 Firebird 2.5\nCompressione della connessione: s\xC3\xAC\n"},
        {"Plain", false, "Server: WI-V2.5.9 Firebird 2.5\nCompressione della connessione: no\n"},
        {"NotSaid", std::nullopt, nullptr},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.name);
        RunReport report = Refreshed();
        report.facts.wireCompressed = row.compressed;
        const std::string log = FormatRunLog(kHeading, report);
        if (row.line) {
            EXPECT_THAT(log, HasSubstr(row.line));
        } else {
            // Looks for the bare word, so a line with any other ending would fail the test too.
            EXPECT_THAT(log, Not(HasSubstr("Compressione")));
        }
    }
}

TEST(RunLogTest, ACheckTellsWhatARefreshWouldChange) {
    RunReport report = Refreshed();
    report.facts.refused.clear();
    report.boxes.clear();
    // A check writes nothing, so it has neither a way of writing nor a count of rows afterwards.
    report.facts.inBlocks.reset();
    report.facts.rowsAfter.reset();
    report.outcome = RunReport::Outcome::Checked;
    EXPECT_THAT(FormatRunLog(kHeading, report),
                HasSubstr("Modifiche che l'aggiornamento porterebbe:\n  Comuni: 1 aggiunti, 1 tolti, 1 cambiati\n"));
    // Pending differences give 10, which sets them apart from the 0 of a table that is already up
    // to date.
    EXPECT_THAT(FormatRunLog(kHeading, report), HasSubstr("differisce da quella che l'aggiornamento scriverebbe "
                                                          "(codice d'uscita 10)"));
    // Set but empty, which isn't the same as unset: the comparison was made and found no
    // difference.
    report.facts.changes = ComuniChanges{};
    EXPECT_THAT(FormatRunLog(kHeading, report), HasSubstr("(codice d'uscita 0)"));
}

// A delete trigger of COMUNI is a warning the technician reads, named
// whatever the outcome; one that couldn't be read says why.
TEST(RunLogTest, NamesTheDeleteTriggersAsAWarning) {
    RunReport report = Refreshed();
    // One trigger takes the singular wording, two take the plural with their number. The outcome
    // sets the mood of the verb: "lo fa scattare" for a refresh that ran, "li farebbe scattare"
    // for a check.
    report.facts.deleteTriggers = {"COMUNI_AD"};
    EXPECT_THAT(FormatRunLog(kHeading, report),
                HasSubstr("Attenzione: la tabella COMUNI ha un trigger attivo alla cancellazione delle righe "
                          "(COMUNI_AD): l'aggiornamento lo fa scattare per ogni riga che cancella, e il programma "
                          "non sa che cosa faccia\n"));
    // The name comes in Windows-1252 too: "\xC0" is À and must reach the log as "\xC3\x80".
    report.facts.deleteTriggers = {"COMUNI_AD", "CITT\xC0_BD"};
    report.outcome = RunReport::Outcome::Checked;
    EXPECT_THAT(FormatRunLog(kHeading, report),
                HasSubstr("Attenzione: la tabella COMUNI ha 2 trigger attivi alla cancellazione delle righe "
                          "(COMUNI_AD, CITT\xC3\x80_BD): un aggiornamento li farebbe scattare per ogni riga che "
                          "cancella, e il programma non sa che cosa facciano\n"));
    // With no names and no reading error the log says nothing about triggers. The next step sets
    // the error alone, which must give its own line and not pass for a table without triggers.
    report.facts.deleteTriggers.clear();
    EXPECT_THAT(FormatRunLog(kHeading, report), Not(HasSubstr("trigger")));
    report.facts.deleteTriggersUnread = "no permission for read/select access to TABLE RDB$TRIGGERS";
    EXPECT_THAT(FormatRunLog(kHeading, report),
                HasSubstr("Trigger di cancellazione della tabella COMUNI non letti: no permission for read/select "
                          "access to TABLE RDB$TRIGGERS\n"));
}

TEST(RunLogTest, AFailedConnectionTestGivesItsReasonAndWhatItTried) {
    // Built from an empty report and not from Refreshed(), because a run that didn't connect has
    // no facts about the server or the table.
    RunReport report;
    report.chosenBy = RunReport::ChosenBy::CommandLine;
    // The number after the slash is the port: "localhost/3071:" gives host localhost and port
    // 3071, where the "srv:" of the other report falls back to the default 3050.
    report.databaseName = "localhost/3071:C:\\Dati\\CONFIG.GDB";
    report.user = "ORVANTO";
    report.boxes = {{false, "Database di configurazione non trovato! Selezionare il Database Manualmente."}};
    report.failure = "Your user name and password are not defined.";
    report.outcome = RunReport::Outcome::ConnectionFailed;
    const std::string log = FormatRunLog(kHeading, report);
    EXPECT_THAT(log, HasSubstr("Origine del database: riga di comando (database indicato)\n"
                               "Database: localhost/3071:C:\\Dati\\CONFIG.GDB\n"
                               "Indirizzo del server: localhost (TCP/IP, porta 3071)\nUtente: ORVANTO\n"));
    EXPECT_THAT(log, HasSubstr("Motivo: Your user name and password are not defined.\n"));
    EXPECT_THAT(log, HasSubstr("Esito: il database non si raggiunge o non si apre (codice d'uscita 3)\n"));
}

// A search that passed places over says why, each on its line, before the
// place it took (or the lack of one).
TEST(RunLogTest, NamesThePlacesTheSearchPassedOverAndWhy) {
    using Because = PassedOverSource::Because;
    RunReport report = Refreshed();
    report.source = ConfigSource::QuandrelUninstall;
    // The lines follow the order of this list, and a source may occur twice with different
    // reasons, as the seventh does. The third field is the path or key that was tried and the
    // fourth the system's error. The key tried for KeyMissing isn't repeated in its line.
    report.passedOver = {
        {ConfigSource::CurrentDirectoryOrvanto, Because::FileMissing, "/home/u/config.ini", ""},
        {ConfigSource::CurrentDirectory, Because::OrvantoThere, "", ""},
        {ConfigSource::ZorvOrvanto, Because::FileMissing, "C:\\Zorv\\Orvanto\\config.ini", ""},
        {ConfigSource::ProgrammiOrvanto, Because::SettingsUnreadable, "C:\\Programmi\\Zorv\\Orvanto\\config.ini",
         "Accesso negato"},
        {ConfigSource::OrvantoUninstall, Because::SettingsMissing, "C:\\OrvOld\\config.ini", ""},
        {ConfigSource::MorvessaUninstall, Because::NoInstallLocation, "", ""},
        {ConfigSource::MorvessaUninstall, Because::KeyMissing, "SOFTWARE\\X\\Morvessa_is1", ""},
    };
    EXPECT_THAT(FormatRunLog(kHeading, report),
                HasSubstr("Fonti scartate dalla ricerca:\n"
                          "  1a (config.ini e Orvanto.exe nella cartella corrente): /home/u/config.ini non c'è\n"
                          "  1b (config.ini nella cartella corrente): nella cartella corrente c'è Orvanto.exe (fonte 1a)\n"
                          "  2 (C:\\Zorv\\Orvanto\\config.ini): il file non c'è\n"
                          "  3 (C:\\Programmi\\Zorv\\Orvanto\\config.ini): il file delle impostazioni "
                          "C:\\Programmi\\Zorv\\Orvanto\\config.ini non si legge (Accesso negato)\n"
                          "  6 (voce di disinstallazione Orvanto_is1): il file delle impostazioni C:\\OrvOld\\config.ini "
                          "non c'è\n"
                          "  7 (voce di disinstallazione Morvessa_is1): la voce non indica la cartella (InstallLocation "
                          "mancante o vuoto)\n"
                          "  7 (voce di disinstallazione Morvessa_is1): la voce non c'è o non si apre\n"
                          "Origine del database: 8: voce di disinstallazione Quandrel_is1\n"));
    // Without entries the heading goes as well, so that no empty section is left.
    report.passedOver.clear();
    EXPECT_THAT(FormatRunLog(kHeading, report), Not(HasSubstr("Fonti scartate")));
}

// Lines of `log` that begin with `start`.
size_t LinesBeginning(const std::string& log, const std::string& start) {
    size_t count = 0;
    // `at` is the start of a line: it moves to the character after the next newline. A line cut
    // short by the end of the text just fails to match.
    for (size_t at = 0; at < log.size(); at = log.find('\n', at) + 1) {
        count += log.compare(at, start.size(), start) == 0;
        // Needed to end the loop when the last line has no newline: npos + 1 wraps to 0, and the
        // count would begin again from the top without end.
        if (log.find('\n', at) == std::string::npos) break;
    }
    return count;
}

TEST(RunLogTest, TextFromOutsideWritesNoLineOfItsOwn) {
    // Holds both kinds of line end, each followed by text that looks like a line of the log's own:
    // an outcome and a heading.
    const std::string forged = "x\nEsito: aggiornamento completato (codice d'uscita 0)\r\n==== AggiornaComuni 1.0 ====";
    RunLogHeading heading = kHeading;
    heading.commandLine = "--verysilent --database=" + forged;
    RunReport report = Refreshed();
    report.settingsFile = forged;
    report.databaseName = forged;
    report.user = forged;
    report.facts.serverVersion = forged;
    // Here the name and the message are treated differently: a break in the name is escaped, while
    // one in the message stays a break but is indented, so what follows it can't begin a line.
    report.facts.refused = {{"A074", "AGLIE'\n" + forged, "riga rifiutata\n" + forged}};
    report.boxes = {{true, forged}};
    report.failure = forged;
    report.facts.changes->added[0].comune = "F\xE9NIS\n" + forged;
    report.facts.changes->changed[0].after.comune = forged;
    const std::string log = FormatRunLog(heading, report);
    // Exactly one of each, the log's own. A second would mean that one of the values set above had
    // reached the start of a line.
    EXPECT_EQ(LinesBeginning(log, "Esito:"), 1u) << log;
    EXPECT_EQ(LinesBeginning(log, "==== "), 1u) << log;
    EXPECT_THAT(log, HasSubstr("Database: x\\nEsito: aggiornamento completato (codice d'uscita 0)\\r\\n==== "));
    EXPECT_THAT(log, HasSubstr("Riga di comando: --verysilent --database=x\\nEsito: "));
    // A server's message keeps its lines, each under the first.
    const std::string escaped = "x\\nEsito: aggiornamento completato (codice d'uscita 0)\\r\\n==== AggiornaComuni 1.0 ====";
    // The whole prefix, escaped name included, sets the indent: the message's second line, "x",
    // must stand under its first, however long the name became.
    const std::string first = "  A074 AGLIE'\\n" + escaped + ": ";
    EXPECT_THAT(log, HasSubstr(first + "riga rifiutata\n" + std::string(first.size(), ' ') + "x\n"));
}

// How many codes of each kind (added, removed, changed, refused) a run found.
class ListedCodesTest : public testing::TestWithParam<size_t> {};

TEST_P(ListedCodesTest, AtMostAHundredCodesAKindAreListedAndTheCountsAreWhole) {
    const size_t found = GetParam();
    // Filled with municipalities alone, all of province PD, so the count for "Comuni" equals the
    // number found.
    ComuniChanges changes;
    for (size_t i = 0; i < found; ++i) {
        // Counting from 1000 keeps the codes at four digits, up to C9150 for the largest case, so
        // their order as text is also their numeric order.
        const std::string code = "C" + std::to_string(1000 + i);
        changes.added.push_back(Row(code.c_str(), "PD", "NUOVO"));
        changes.removed.push_back(Row(("X" + std::to_string(1000 + i)).c_str(), "PD", "VECCHIO"));
        changes.changed.push_back({Row(code.c_str(), "PD", "PRIMA"), Row(code.c_str(), "PD", "DOPO")});
    }
    RunReport report = Refreshed();
    report.facts.changes = changes;
    report.facts.refused.clear();
    for (size_t i = 0; i < found; ++i) report.facts.refused.push_back({"R" + std::to_string(1000 + i), "RIFIUTATO", "no"});
    const std::string log = FormatRunLog(kHeading, report);
    // 40 and 100 are listed whole; 101 is the first size to be cut, with 100 listed and 1 left
    // over.
    const size_t listed = std::min<size_t>(found, 100);
    EXPECT_THAT(log, HasSubstr("  Comuni: " + std::to_string(found) + " aggiunti, " + std::to_string(found) +
                               " tolti, " + std::to_string(found) + " cambiati\n"));
    for (const char* kind : {"aggiunti", "tolti", "cambiati"}) {
        EXPECT_THAT(log, HasSubstr("  Codici " + std::string(kind) + " (" + std::to_string(found) + "):\n"));
    }
    EXPECT_EQ(LinesBeginning(log, "    + "), listed);
    EXPECT_EQ(LinesBeginning(log, "    - "), listed);
    EXPECT_EQ(LinesBeginning(log, "    * "), listed);
    // When nothing is left over this reads "e altri 0", and the count below must then be zero: the
    // line is to be left out, not written with a 0.
    const std::string more = "    ... e altri " + std::to_string(found - listed) + "\n";
    // Three, one each for added, removed and changed. The list of refused rows is indented by two
    // blanks instead of four, so its own line isn't counted here.
    EXPECT_EQ(LinesBeginning(log, more), found > listed ? 3u : 0u);
    EXPECT_THAT(log, HasSubstr("Comuni rifiutati dal database (" + std::to_string(found) + "):\n"));
    // The refused codes were given an R in front so that this start finds their lines and no
    // others.
    EXPECT_EQ(LinesBeginning(log, "  R"), listed);
    EXPECT_EQ(LinesBeginning(log, "  ... e altri " + std::to_string(found - listed) + "\n"), found > listed ? 1u : 0u);
    // The first codes, in order, are the ones listed.
    EXPECT_THAT(log, HasSubstr("    + C1000 | PD | NUOVO\n"));
    // The hundredth code is C1099 (1000 + 99). Joining it to the next line shows that the list
    // stops right there.
    if (found > listed) {
        EXPECT_THAT(log, HasSubstr("    + C1099 | PD | NUOVO\n" + more));
    }
}

// A yearly update's few dozen codes are all listed; an empty table's whole list isn't.
INSTANTIATE_TEST_SUITE_P(Found, ListedCodesTest, testing::Values(40, 100, 101, 8151),
                         [](const testing::TestParamInfo<size_t>& found) { return std::to_string(found.param); });

TEST(RunLogTest, LocalTimeIsWrittenAsDateAndTime) {
    // Checks the shape alone, as in "2026-02-21 09:05:00", since the time itself varies.
    // regex_match must cover the whole text, so nothing may come before or after.
    EXPECT_TRUE(std::regex_match(LocalTimeText(), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
}

}  // namespace
