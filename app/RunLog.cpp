/*
 * Turns a run's report into one block of log text. FormatRunLog goes from the heading to the
 * outcome, skips optional facts the report doesn't hold, and leaves the longer parts to helpers.
 * Texts that may span lines, such as a server's error, go through Indented, which ends them with a
 * newline itself. Municipality names are Windows-1252 in the report and must pass through Value
 * before they join the program's text.
 */
#include "app/RunLog.h"

#include <ctime>
#include <vector>

#include "app/ProgramText.h"

namespace {

std::string SourceText(const RunReport& report) {
    // Who chose the database decides first; only a search goes on to the second switch, because
    // source has a meaning only then.
    switch (report.chosenBy) {
    case RunReport::ChosenBy::Nobody: return "nessuna installazione trovata";
    case RunReport::ChosenBy::CommandLine: return "riga di comando (database indicato)";
    case RunReport::ChosenBy::Hand: return "scelto a mano";
    case RunReport::ChosenBy::Unrecorded: return "non registrata";
    case RunReport::ChosenBy::Search: break;
    }
    switch (report.source) {
    case ConfigSource::CurrentDirectoryOrvanto: return "1a: config.ini e Orvanto.exe nella cartella corrente";
    case ConfigSource::CurrentDirectory: return "1b: config.ini nella cartella corrente";
    case ConfigSource::ZorvOrvanto: return "2: C:\\Zorv\\Orvanto\\config.ini";
    case ConfigSource::ProgrammiOrvanto: return "3: C:\\Programmi\\Zorv\\Orvanto\\config.ini";
    case ConfigSource::Morvessa: return "4: C:\\Morvessa\\config.ini";
    case ConfigSource::Quandrel: return "5: C:\\Quandrel\\config.ini";
    case ConfigSource::OrvantoUninstall: return "6: voce di disinstallazione Orvanto_is1";
    case ConfigSource::MorvessaUninstall: return "7: voce di disinstallazione Morvessa_is1";
    case ConfigSource::QuandrelUninstall: return "8: voce di disinstallazione Quandrel_is1";
    case ConfigSource::None: break;
    }
    return "nessuna installazione trovata";
}

std::string OutcomeText(const RunReport& report) {
    switch (report.outcome) {
    case RunReport::Outcome::Refreshed:
        // A refresh with refused municipalities is still a completed one: the count is added to
        // the text, and the exit code differs too.
        return report.refused.empty() ? "aggiornamento completato"
                                      : "aggiornamento completato, comuni rifiutati dal database: " +
                                            std::to_string(report.refused.size());
    case RunReport::Outcome::Checked:
        // Uses the same test as ExitCodeOf, so the sentence and the exit code in one log line
        // agree. A report without changes reads as no difference.
        return report.changes && !report.changes->Empty()
                   ? "la tabella COMUNI differisce da quella che l'aggiornamento scriverebbe"
                   : "la tabella COMUNI contiene proprio quello che l'aggiornamento scriverebbe";
    case RunReport::Outcome::NoInstallation: return "nessuna installazione trovata e nessun database indicato";
    case RunReport::Outcome::ConnectionFailed: return "il database non si raggiunge o non si apre";
    case RunReport::Outcome::CheckFailed: return "controllo non riuscito";
    case RunReport::Outcome::Interrupted:
        return "interrotto (" + report.interruption + "): la tabella COMUNI conserva le righe che aveva";
    case RunReport::Outcome::NoWindow: return "la finestra non si può mostrare";
    case RunReport::Outcome::RefreshFailed:
    // A run that ended without an outcome is told as a failed refresh, just as ExitCodeOf treats
    // it.
    case RunReport::Outcome::None: break;
    }
    return "aggiornamento non riuscito: la tabella COMUNI conserva le righe che aveva";
}

// `text` on lines after `first`, each later line indented as deep.
std::string Indented(const std::string& first, const std::string& text) {
    // As many blanks as `first` has bytes: after "Motivo: " the later lines start with 8.
    const std::string indent(first.size(), ' ');
    std::string out = first;
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        out += text.substr(start, end == std::string::npos ? std::string::npos : end - start) + "\n";
        // A newline at the very end of the text closes the last line and starts no empty one:
        // "a\nb\n" gives two lines. An empty text still gives `first` on a line of its own.
        if (end == std::string::npos || end + 1 == text.size()) break;
        start = end + 1;
        out += indent;
    }
    return out;
}

std::string Value(const std::string& windows1252) { return ListTextToProgramText(windows1252); }

// "A001 | PD | ABANO TERME | 35031", empty values at the end left out.
std::string RowText(const ComuniRow& row) {
    // Only empty values at the end are dropped; one in the middle keeps its place, so the columns
    // can still be told by position. The code stays even when empty, which keeps fields[0] valid
    // below.
    std::vector<std::string> fields = {row.codice, row.provincia, Value(row.comune), row.cap, Value(row.prefisso)};
    while (fields.size() > 1 && fields.back().empty()) fields.pop_back();
    std::string text = fields[0];
    for (size_t i = 1; i < fields.size(); ++i) text += " | " + fields[i];
    return text;
}

std::string ChangeText(const ComuniChanges::Changed& change) {
    // The members refer to the strings inside `change` and copy nothing, so the array must not
    // outlive this call.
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
    std::string text = change.after.codice;
    const char* separator = " | ";
    for (const auto& column : kColumns) {
        // Compared as raw bytes, before any conversion. A row whose CAP alone differs gives: A001
        // | CAP: "35031" -> "35030".
        if (column.before == column.after) continue;
        text += separator + std::string(column.column) + ": \"" + Value(column.before) + "\" -> \"" +
                Value(column.after) + "\"";
        // The first difference follows the code after " | ", the later ones are parted by "; ".
        separator = "; ";
    }
    return text;
}

// "Comuni: 7895 aggiunti, 2 tolti, 1 cambiati" for the rows that are (or
// aren't) foreign states.
std::string Counts(const ComuniChanges& changes, bool foreignStates) {
    size_t added = 0, removed = 0, changed = 0;
    // The comparison counts as 1 or 0, so each row adds to the total only when it is of the kind
    // asked for.
    for (const ComuniRow& row : changes.added) added += row.IsForeignState() == foreignStates;
    for (const ComuniRow& row : changes.removed) removed += row.IsForeignState() == foreignStates;
    // A changed code is counted once, by what its new row is, even if the old row was of the other
    // kind.
    for (const auto& change : changes.changed) changed += change.after.IsForeignState() == foreignStates;
    return std::string(foreignStates ? "Stati esteri: " : "Comuni: ") + std::to_string(added) + " aggiunti, " +
           std::to_string(removed) + " tolti, " + std::to_string(changed) + " cambiati\n";
}

std::string ChangesText(const RunReport& report) {
    const bool check = report.outcome == RunReport::Outcome::Checked;
    // Comes before the test of `changes`, which stays unset when the old rows couldn't be read:
    // the log then gives the reason in place of the lists.
    if (!report.oldTableUnread.empty()) {
        return Indented("Modifiche non calcolate, la tabella precedente non si legge: ", report.oldTableUnread);
    }
    // A refresh compares the rows before it commits, so a run that fails or is interrupted at the
    // commit may hold changes that were rolled back. They are listed only for a refresh that went
    // through or a check.
    if (!report.changes || (report.outcome != RunReport::Outcome::Refreshed && !check)) return std::string();
    const ComuniChanges& changes = *report.changes;
    std::string text = check ? "Modifiche che l'aggiornamento porterebbe:\n"
                             : "Modifiche rispetto alla tabella precedente:\n";
    // Both counts are written even when they are all zero; the lists below appear only when they
    // have rows.
    text += "  " + Counts(changes, false);
    text += "  " + Counts(changes, true);
    if (!changes.added.empty()) {
        text += "  Codici aggiunti (" + std::to_string(changes.added.size()) + "):\n";
        for (const ComuniRow& row : changes.added) text += "    + " + RowText(row) + "\n";
    }
    if (!changes.removed.empty()) {
        text += "  Codici tolti (" + std::to_string(changes.removed.size()) + "):\n";
        for (const ComuniRow& row : changes.removed) text += "    - " + RowText(row) + "\n";
    }
    if (!changes.changed.empty()) {
        text += "  Codici cambiati (" + std::to_string(changes.changed.size()) + "):\n";
        for (const auto& change : changes.changed) text += "    * " + ChangeText(change) + "\n";
    }
    return text;
}

}  // namespace

std::string FormatRunLog(const RunLogHeading& heading, const RunReport& report) {
    std::string text = "==== AggiornaComuni " + heading.version + " ====\n";
    text += "Inizio: " + heading.started + "\n";
    text += "Riga di comando: " + heading.commandLine + "\n";
    text += "Origine del database: " + SourceText(report) + "\n";
    if (!report.databaseName.empty()) text += "Database: " + report.databaseName + "\n";
    if (!report.user.empty()) text += "Utente: " + report.user + "\n";
    if (!report.serverVersion.empty()) text += "Server: " + report.serverVersion + "\n";
    // Unset when the run never connected, and after a check, which writes no rows: no line then,
    // rather than a wrong one.
    if (report.inBlocks) {
        text += *report.inBlocks ? "Scrittura: a blocchi di righe (EXECUTE BLOCK)\n" : "Scrittura: una riga per volta\n";
    }
    if (report.rowsBefore) text += "Righe prima: " + std::to_string(*report.rowsBefore) + "\n";
    // The rows are counted inside the transaction, before the commit, so the number describes the
    // table only if the refresh went through.
    if (report.rowsAfter && report.outcome == RunReport::Outcome::Refreshed) {
        text += "Righe dopo: " + std::to_string(*report.rowsAfter) + "\n";
    }
    if (!report.refused.empty()) {
        text += "Comuni rifiutati dal database (" + std::to_string(report.refused.size()) + "):\n";
        for (const auto& refused : report.refused) {
            // A reason of several lines is aligned under its first one, behind the code and name.
            text += Indented("  " + refused.code + " " + Value(refused.name) + ": ", refused.reason);
        }
    }
    if (!report.boxes.empty()) {
        text += "Messaggi:\n";
        for (const auto& box : report.boxes) text += Indented(box.error ? "  [errore] " : "  ", box.text);
    }
    if (!report.failure.empty()) text += Indented("Motivo: ", report.failure);
    // The interruption came when the run already had its outcome, which stands. When the
    // interruption is the outcome itself, OutcomeText names it instead.
    if (!report.interruption.empty() && report.outcome != RunReport::Outcome::Interrupted) {
        text += "Interrotto a esecuzione conclusa: " + report.interruption + "\n";
    }
    text += ChangesText(report);
    text += "Esito: " + OutcomeText(report) + " (codice d'uscita " + std::to_string(ExitCodeOf(report)) + ")\n";
    // The empty line parts this block from the next run's.
    text += "Fine: " + heading.ended + "\n\n";
    return text;
}

std::string LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // The two functions take their arguments in opposite order. Both fill the caller's struct, not
    // a static one shared with other callers.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // The format gives 19 characters for a four-digit year, which fit with the closing null.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}
