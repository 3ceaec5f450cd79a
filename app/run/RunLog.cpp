/*
 * Turns a finished or broken-off run's report into the Italian text block appended to the log.
 * FormatRunLog sets the order of the lines and calls the helpers above it, several of which return
 * an empty string when they have nothing to tell, so their sections vanish without further tests.
 * Values from the table pass through Value, and longer outside messages through Indented, which
 * keeps their later lines from looking like lines of the log's own. The helpers keep no state:
 * what they write depends on their arguments.
 */
#include "app/run/RunLog.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "app/run/EscapedText.h"
#include "config/ServerAddress.h"
#include "platform/ProgramText.h"

namespace {

// A place of the search: its number in the order tried, and what it is.
struct SourceName {
    // Text and not a number, because the first place is split into "1a" and "1b".
    const char* number;
    const char* what;
};

SourceName NameOf(ConfigSource source) {
    switch (source) {
    case ConfigSource::CurrentDirectoryOrvanto: return {"1a", "config.ini e Orvanto.exe nella cartella corrente"};
    case ConfigSource::CurrentDirectory: return {"1b", "config.ini nella cartella corrente"};
    case ConfigSource::ZorvOrvanto: return {"2", "C:\\Zorv\\Orvanto\\config.ini"};
    case ConfigSource::ProgrammiOrvanto: return {"3", "C:\\Programmi\\Zorv\\Orvanto\\config.ini"};
    case ConfigSource::Morvessa: return {"4", "C:\\Morvessa\\config.ini"};
    case ConfigSource::Quandrel: return {"5", "C:\\Quandrel\\config.ini"};
    case ConfigSource::OrvantoUninstall: return {"6", "voce di disinstallazione Orvanto_is1"};
    case ConfigSource::MorvessaUninstall: return {"7", "voce di disinstallazione Morvessa_is1"};
    case ConfigSource::QuandrelUninstall: return {"8", "voce di disinstallazione Quandrel_is1"};
    case ConfigSource::None: break;
    }
    // Reached for None, or for a value without a case of its own. The strings are empty and not
    // null, so callers can build a std::string from them.
    return {"", ""};
}

std::string SourceText(const RunReport& report) {
    switch (report.chosenBy) {
    case RunReport::ChosenBy::Nobody: return "nessuna installazione trovata";
    case RunReport::ChosenBy::CommandLine: return "riga di comando (database indicato)";
    case RunReport::ChosenBy::Hand: return "scelto a mano";
    case RunReport::ChosenBy::Unrecorded: return "non registrata";
    case RunReport::ChosenBy::Search: break;
    }
    // Only a search gets this far. One that ended without a source reads the same as a report in
    // which nobody chose a database.
    if (report.source == ConfigSource::None) return "nessuna installazione trovata";
    const SourceName name = NameOf(report.source);
    return std::string(name.number) + ": " + name.what;
}

// The program's own words with a letter beyond ASCII, in the program's text
// (the source is UTF-8, the Windows program's text its ANSI code page).
std::string Own(const char* utf8) { return ProgramTextFromUtf8(utf8); }

std::string WhyPassedOver(const PassedOverSource& place, const SourceName& name) {
    using Because = PassedOverSource::Because;
    std::string what = EscapedLine(place.what);
    switch (place.because) {
    // The caller has just printed the source's name in brackets. When the missing file is that
    // very path, "il file" avoids repeating it, as in "2 (C:\Zorv\Orvanto\config.ini): il file non
    // c'è"; any other path is written out. The comparison uses the unescaped text, since name.what
    // is not escaped either.
    case Because::FileMissing: return (place.what == name.what ? "il file" : what) + Own(" non c'è");
    case Because::OrvantoThere: return Own("nella cartella corrente c'è Orvanto.exe (fonte 1a)");
    case Because::KeyMissing: return Own("la voce non c'è o non si apre");
    case Because::NoInstallLocation: return "la voce non indica la cartella (InstallLocation mancante o vuoto)";
    case Because::SettingsMissing: return "il file delle impostazioni " + what + Own(" non c'è");
    case Because::SettingsUnreadable:
        return "il file delle impostazioni " + what + " non si legge (" + EscapedLine(place.why) + ")";
    }
    // Follows a switch that returns for each reason it names; a reason without a case would be
    // logged as the bare place.
    return what;
}

// Every place the search passed over, one a line, so a run that found
// nothing, or another installation than the one meant, tells why.
std::string PassedOverText(const RunReport& report) {
    if (report.passedOver.empty()) return std::string();
    std::string text = "Fonti scartate dalla ricerca:\n";
    for (const PassedOverSource& place : report.passedOver) {
        const SourceName name = NameOf(place.source);
        text += "  " + std::string(name.number) + " (" + name.what + "): " + WhyPassedOver(place, name) + "\n";
    }
    return text;
}

// The server the database's name sends the client to, as the client reads
// the name; known before the connection test, so a run that can't connect
// names it too.
std::string ServerAddressText(const std::string& databaseName) {
#ifdef _WIN32
    constexpr bool kWindowsClient = true;
#else
    constexpr bool kWindowsClient = false;
#endif
    const ServerAddress address = ServerAddressOf(databaseName, kWindowsClient);
    const std::string host = EscapedLine(address.host);
    switch (address.protocol) {
    case ServerAddress::Protocol::TcpIp:
        // An empty port means the name gave none, so the line shows the default one and says that
        // it is the default.
        return host + " (TCP/IP, " +
               (address.port.empty() ? std::string("porta predefinita 3050") : "porta " + EscapedLine(address.port)) + ")";
    case ServerAddress::Protocol::NamedPipe: return host + " (named pipe)";
    case ServerAddress::Protocol::Spx: return host + " (SPX)";
    case ServerAddress::Protocol::Xnet: return "questo computer (XNET)";
    case ServerAddress::Protocol::Local: break;
    }
    return "nessuno nel nome: un percorso locale, aperto dal motore incorporato o dal server di questo computer";
}

std::string OutcomeText(const RunReport& report) {
    switch (report.outcome) {
    case RunReport::Outcome::Refreshed:
        return report.facts.refused.empty() ? "aggiornamento completato"
                                      : "aggiornamento completato, comuni rifiutati dal database: " +
                                            std::to_string(report.facts.refused.size());
    case RunReport::Outcome::Checked:
        return report.facts.changes && !report.facts.changes->Empty()
                   ? "la tabella COMUNI differisce da quella che l'aggiornamento scriverebbe"
                   : "la tabella COMUNI contiene proprio quello che l'aggiornamento scriverebbe";
    case RunReport::Outcome::NoInstallation: return "nessuna installazione trovata e nessun database indicato";
    case RunReport::Outcome::ConnectionFailed: return "il database non si raggiunge o non si apre";
    case RunReport::Outcome::CheckFailed: return "controllo non riuscito";
    case RunReport::Outcome::Interrupted:
        return "interrotto (" + report.interruption + "): la tabella COMUNI conserva le righe che aveva";
    case RunReport::Outcome::NoWindow: return Own("la finestra non si può mostrare");
    case RunReport::Outcome::RefreshFailed:
    // A report whose outcome was never set falls in with a failed refresh, so an unfinished run is
    // never logged as a success.
    case RunReport::Outcome::None: break;
    }
    return "aggiornamento non riuscito: la tabella COMUNI conserva le righe che aveva";
}

// `text` (from outside) on lines after `first`, each later line indented as
// deep, its other control characters escaped.
std::string Indented(const std::string& first, const std::string& outsideText) {
    // Escaping comes first: it turns "\r\n" into "\n", so the loop has a single kind of line end
    // to look for and no stray "\r" is left at the end of a line.
    const std::string text = EscapedLines(outsideText);
    const std::string indent(first.size(), ' ');
    std::string out = first;
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        out += text.substr(start, end == std::string::npos ? std::string::npos : end - start) + "\n";
        // Stops at the last line, and also when the line end just found is the text's last
        // character, so a message ending in "\n" leaves no blank indented line behind. "Motivo: "
        // with "a\nb\n" gives "Motivo: a" and then "b" after eight blanks. An empty text still
        // gives `first` and a line end, so the result can be appended as whole lines.
        if (end == std::string::npos || end + 1 == text.size()) break;
        start = end + 1;
        out += indent;
    }
    return out;
}

// A value of the table or the list, as the log quotes it.
std::string Value(const std::string& windows1252) { return EscapedLine(ProgramTextFromWindows1252(windows1252)); }

// "A001 | PD | ABANO TERME | 35031", empty values at the end left out.
std::string RowText(const ComuniRow& row) {
    std::vector<std::string> fields = {Value(row.cadastralCode), Value(row.provincia), Value(row.comune), Value(row.cap),
                                       Value(row.prefisso)};
    while (fields.size() > 1 && fields.back().empty()) fields.pop_back();
    std::string text = fields[0];
    for (size_t i = 1; i < fields.size(); ++i) text += " | " + fields[i];
    return text;
}

std::string ChangeText(const ComuniChanges::Changed& change) {
    // The two references point into `change`, so the table copies no strings and is valid only
    // within this call.
    const struct {
        const char* column;
        const std::string& before;
        const std::string& after;
    } kColumns[] = {
        {"PROVINCIA", change.before.provincia, change.after.provincia},
        {"COMUNE", change.before.comune, change.after.comune},
        {"CAP", change.before.cap, change.after.cap},
        {"PREFISSO", change.before.prefisso, change.after.prefisso},
    };
    std::string text = Value(change.after.cadastralCode);
    const char* separator = " | ";
    for (const auto& column : kColumns) {
        // Compares the stored values, not their escaped form, so a difference is judged on the
        // bytes themselves.
        if (column.before == column.after) continue;
        text += separator + std::string(column.column) + ": \"" + Value(column.before) + "\" -> \"" +
                Value(column.after) + "\"";
        // The first difference is set off from the code by " | ", later ones from each other by ";
        // ": A001 | CAP: "35030" -> "35031"; PREFISSO: "" -> "049".
        separator = "; ";
    }
    return text;
}

// "Comuni: 7895 aggiunti, 2 tolti, 1 cambiati" for the rows that are (or
// aren't) foreign states.
std::string Counts(const ComuniChanges& changes, bool foreignStates) {
    const auto unlisted = [foreignStates](const ComuniChanges::Unlisted& rows) {
        return foreignStates ? rows.foreignStates : rows.municipalities;
    };
    // Starts from the rows known only by number, then adds those held in full. Leaving out either
    // part would make these totals disagree with the ones in the headings that Listed writes.
    size_t added = unlisted(changes.unlistedAdded), removed = unlisted(changes.unlistedRemoved),
           changed = unlisted(changes.unlistedChanged);
    // The comparison adds 1 for a row of the wanted kind and 0 for the rest, so the calls with
    // false and true share out the held rows without counting one twice.
    for (const ComuniRow& row : changes.added) added += row.IsForeignState() == foreignStates;
    for (const ComuniRow& row : changes.removed) removed += row.IsForeignState() == foreignStates;
    // A changed row is classed by its new version.
    for (const auto& change : changes.changed) changed += change.after.IsForeignState() == foreignStates;
    return std::string(foreignStates ? "Stati esteri: " : "Comuni: ") + std::to_string(added) + " aggiunti, " +
           std::to_string(removed) + " tolti, " + std::to_string(changed) + " cambiati\n";
}

// One kind of change: its count, then its codes up to kListedCodesPerKind
// and how many more there are (`unlisted` of them known only by number).
template <typename Item, typename Describe>
std::string Listed(const char* heading, const char* sign, const std::vector<Item>& items,
                   const ComuniChanges::Unlisted& unlisted, Describe describe) {
    // With a limit of 100, say, 120 items held and 30 unlisted, the heading says 150, 100 lines
    // follow, and the last line tells of 50 more: the 20 held but not shown and the 30 unlisted.
    const size_t all = items.size() + unlisted.All();
    if (all == 0) return std::string();
    std::string text = "  " + std::string(heading) + " (" + std::to_string(all) + "):\n";
    const size_t listed = std::min(items.size(), kListedCodesPerKind);
    for (size_t i = 0; i < listed; ++i) text += "    " + std::string(sign) + " " + describe(items[i]) + "\n";
    if (listed < all) text += "    ... e altri " + std::to_string(all - listed) + "\n";
    return text;
}

// The delete triggers of COMUNI, a warning: the refresh sets them off for
// every row it deletes, and what they do (to other tables, say) nobody here knows.
std::string DeleteTriggersText(const RunReport& report) {
    std::string text;
    // Independent of the names below: if the report holds both, the reading problem comes first
    // and the warning follows it.
    if (!report.facts.deleteTriggersUnread.empty()) {
        text += Indented("Trigger di cancellazione della tabella COMUNI non letti: ", report.facts.deleteTriggersUnread);
    }
    const auto& names = report.facts.deleteTriggers;
    if (names.empty()) return text;
    const bool one = names.size() == 1;
    // After a check nothing was deleted, so the sentence is put in the conditional ("farebbe").
    // For other outcomes it uses the present ("fa"). Each word chosen below has to agree with this
    // and with `one`.
    const bool check = report.outcome == RunReport::Outcome::Checked;
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + Value(name);
    return text + "Attenzione: la tabella COMUNI ha " +
           (one ? "un trigger attivo" : std::to_string(names.size()) + " trigger attivi") +
           " alla cancellazione delle righe (" + list + "): " + (check ? "un aggiornamento " : "l'aggiornamento ") +
           (one ? "lo " : "li ") + (check ? "farebbe" : "fa") +
           " scattare per ogni riga che cancella, e il programma non sa che cosa " + (one ? "faccia" : "facciano") +
           "\n";
}

std::string ChangesText(const RunReport& report) {
    const bool check = report.outcome == RunReport::Outcome::Checked;
    // Tested before the outcome, so the problem is logged whatever the run came to, and it takes
    // the place of the whole section.
    if (!report.facts.oldTableUnread.empty()) {
        return Indented("Modifiche non calcolate, la tabella precedente non si legge: ", report.facts.oldTableUnread);
    }
    // Other outcomes leave the table with the rows it had, so listing changes for them would
    // describe something that didn't happen.
    if (!report.facts.changes || (report.outcome != RunReport::Outcome::Refreshed && !check)) return std::string();
    const ComuniChanges& changes = *report.facts.changes;
    std::string text = check ? "Modifiche che l'aggiornamento porterebbe:\n"
                             : "Modifiche rispetto alla tabella precedente:\n";
    text += "  " + Counts(changes, false);
    text += "  " + Counts(changes, true);
    text += Listed("Codici aggiunti", "+", changes.added, changes.unlistedAdded, RowText);
    text += Listed("Codici tolti", "-", changes.removed, changes.unlistedRemoved, RowText);
    text += Listed("Codici cambiati", "*", changes.changed, changes.unlistedChanged, ChangeText);
    return text;
}

}  // namespace

std::string FormatRunLog(const RunLogHeading& heading, const RunReport& report) {
    // The mark has to open the block: Heading::Append gives the same constant to RotatingLogFile.
    std::string text = kRunLogMark + heading.version + " ====\n";
    if (!heading.municipalityList.empty()) text += "Elenco comuni: " + heading.municipalityList + "\n";
    text += "Inizio: " + heading.started + "\n";
    text += "Riga di comando: " + EscapedLine(heading.commandLine) + "\n";
    text += PassedOverText(report);
    text += "Origine del database: " + SourceText(report) + "\n";
    // A settings file belongs to a database that the search found; for one chosen in another way,
    // this line would point to the wrong origin.
    if (report.chosenBy == RunReport::ChosenBy::Search && !report.settingsFile.empty()) {
        text += "Impostazioni lette da: " + EscapedLine(report.settingsFile) + "\n";
    }
    if (!report.databaseName.empty()) text += "Database: " + EscapedLine(report.databaseName) + "\n";
    if (!report.databaseName.empty()) text += "Indirizzo del server: " + ServerAddressText(report.databaseName) + "\n";
    if (!report.user.empty()) text += "Utente: " + EscapedLine(report.user) + "\n";
    if (!report.settingsProblem.empty()) text += "Impostazioni del programma: " + EscapedLine(report.settingsProblem) + "\n";
    if (!report.facts.serverVersion.empty()) text += "Server: " + EscapedLine(report.facts.serverVersion) + "\n";
    if (report.facts.wireCompressed) {
        text += std::string("Compressione della connessione: ") + (*report.facts.wireCompressed ? "sì" : "no") + "\n";
    }
    // Three states: an unset value leaves the line out, while a set false is logged as writing one
    // row at a time.
    if (report.facts.inBlocks) {
        text += *report.facts.inBlocks ? "Scrittura: a blocchi di righe (EXECUTE BLOCK)\n" : "Scrittura: una riga per volta\n";
    }
    // Tests whether the count is known, not its value, so an empty table is logged as "Righe
    // prima: 0".
    if (report.facts.rowsBefore) text += "Righe prima: " + std::to_string(*report.facts.rowsBefore) + "\n";
    // A count taken before a run failed or was interrupted would describe rows that the table
    // didn't keep.
    if (report.facts.rowsAfter && report.outcome == RunReport::Outcome::Refreshed) {
        text += "Righe dopo: " + std::to_string(*report.facts.rowsAfter) + "\n";
    }
    text += DeleteTriggersText(report);
    if (!report.facts.refused.empty()) {
        text += "Comuni rifiutati dal database (" + std::to_string(report.facts.refused.size()) + "):\n";
        // As many as the codes of a kind: a table that refuses them all
        // mustn't fill the log with thousands of the same reason.
        const size_t listed = std::min(report.facts.refused.size(), kListedCodesPerKind);
        for (size_t i = 0; i < listed; ++i) {
            const RefusedMunicipality& refused = report.facts.refused[i];
            // The code and name form the first line's prefix, so a reason of several lines
            // continues beneath its own beginning.
            text += Indented("  " + Value(refused.cadastralCode) + " " + Value(refused.name) + ": ", refused.reason);
        }
        if (listed < report.facts.refused.size()) {
            text += "  ... e altri " + std::to_string(report.facts.refused.size() - listed) + "\n";
        }
    }
    if (!report.boxes.empty()) {
        text += "Messaggi:\n";
        for (const auto& box : report.boxes) text += Indented(box.error ? "  [errore] " : "  ", box.text);
    }
    if (!report.failure.empty()) text += Indented("Motivo: ", report.failure);
    // For an interrupted outcome, OutcomeText already gives the reason on the "Esito" line. This
    // line is for a request to stop that was noted after the run had come to another outcome.
    if (!report.interruption.empty() && report.outcome != RunReport::Outcome::Interrupted) {
        text += "Interrotto a esecuzione conclusa: " + report.interruption + "\n";
    }
    text += ChangesText(report);
    // CommandLineRun returns ExitCodeOf for the same report, so the code logged here is the one
    // the process is given to end with.
    text += "Esito: " + OutcomeText(report) + " (codice d'uscita " + std::to_string(ExitCodeOf(report)) + ")\n";
    // The empty line sets this block apart from the next one appended.
    text += "Fine: " + heading.ended + "\n\n";
    return text;
}

std::string LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // The two functions take their arguments in opposite order. Both fill the caller's own struct,
    // not the shared one of std::localtime, which matters because LastWords may format a block on
    // another thread.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    // A four-digit year gives 19 characters and the closing null, well within the 32 bytes.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}
