#include "app/run/CommandLine.h"

#include <algorithm>
#include <cctype>

#include "app/run/EscapedText.h"
#include "app/refresh/RefreshErrors.h"
#include "app/run/ExitCodes.h"
#include "app/run/QuotedArgument.h"
#include "data/EmbeddedComuni.h"
#include "platform/AsciiText.h"

namespace {

enum class Switch { VerySilent, Silent, Check, Help, Database, User, Log, NoCompression };
enum class Value { None, Required, Optional };

struct KnownSwitch {
    const char* name;  // lower case
    Switch which;
    Value value;
    bool windowsOnly;
};

const KnownSwitch kSwitches[] = {
    {"verysilent", Switch::VerySilent, Value::None, false},
    {"silent", Switch::Silent, Value::None, false},
    {"check", Switch::Check, Value::None, false},
    {"help", Switch::Help, Value::None, false},
    {"?", Switch::Help, Value::None, true},
    {"database", Switch::Database, Value::Required, false},
    {"user", Switch::User, Value::Required, false},
    {"log", Switch::Log, Value::Optional, false},
    {"nocompressione", Switch::NoCompression, Value::None, false},
};

// "/DATABASE" on Windows, "--database" on Linux.
std::string Written(const char* name, SwitchStyle style) {
    if (style == SwitchStyle::Posix) return std::string("--") + name;
    return "/" + UpperAscii(name);
}

std::string HelpHint(SwitchStyle style) {
    return "\nUsare " + Written(style == SwitchStyle::Windows ? "?" : "help", style) + " per l'elenco delle opzioni.";
}

// The switch's name and value ("=" and what follows), or nothing when
// `argument` isn't written as a switch of `style`.
struct SwitchText {
    std::string name;
    std::optional<std::string> value;
};

std::optional<SwitchText> Split(const std::string& argument, SwitchStyle style) {
    size_t start;
    if (argument.rfind("--", 0) == 0) {
        start = 2;
    } else if (style == SwitchStyle::Windows && argument.rfind('/', 0) == 0) {
        start = 1;
    } else {
        return std::nullopt;
    }
    const size_t equals = argument.find('=', start);
    SwitchText written{argument.substr(start, equals == std::string::npos ? std::string::npos : equals - start), {}};
    if (written.name.empty()) return std::nullopt;
    if (equals != std::string::npos) written.value = argument.substr(equals + 1);
    if (style == SwitchStyle::Windows) written.name = LowerAscii(written.name);
    return written;
}

// An unknown switch as its message names it: without what follows "=", ":"
// or a blank, which may be a secret ("--token=...").
std::string NameOnly(const std::string& argument) { return EscapedLine(ArgumentName(argument)); }

const KnownSwitch* Find(const std::string& name, SwitchStyle style) {
    for (const KnownSwitch& known : kSwitches) {
        if (name == known.name && (!known.windowsOnly || style == SwitchStyle::Windows)) return &known;
    }
    return nullptr;
}

}  // namespace

std::variant<RunOptions, CommandLineError> ParseCommandLine(const std::vector<std::string>& arguments,
                                                             SwitchStyle style) {
    RunOptions options;
    // Whether the line meant a run without boxes, even when it is wrong.
    bool quiet = false;
    for (const std::string& argument : arguments) {
        const auto written = Split(argument, style);
        const KnownSwitch* known = written ? Find(written->name, style) : nullptr;
        if (known && known->value == Value::None && !written->value) {
            quiet = quiet || known->which == Switch::VerySilent || known->which == Switch::Silent ||
                    known->which == Switch::Check;
        }
    }
    const auto error = [&](const std::string& message) {
        return CommandLineError{message + HelpHint(style), quiet};
    };

    // A switch that names one thing, given twice, would leave it to chance which counts.
    std::vector<Switch> given;
    for (const std::string& argument : arguments) {
        // Whatever its prefix, and whether or not it is a switch: an argument
        // that names a password has no place here, and is named alone, its
        // value never quoted.
        if (NamesPassword(argument)) {
            return error("Argomento non ammesso: " + QuotedArgument(argument) +
                         "\nLa password non si scrive sulla riga di comando, che ogni utente può leggere "
                         "nell'elenco dei processi: il programma usa DefaultDatabasePassword di "
                         "AggiornaComuni.ini, o la password (pwd) del config.ini che trova.");
        }
        const auto written = Split(argument, style);
        if (!written) return error("Argomento non previsto: " + QuotedArgument(argument));
        const KnownSwitch* known = Find(written->name, style);
        if (!known) return error("Opzione sconosciuta: " + NameOnly(argument));
        const std::string name = Written(known->name, style);
        if (known->value == Value::None && written->value) {
            return error("L'opzione " + name + " non prende un valore: " + QuotedArgument(argument));
        }
        if (written->value && written->value->empty()) {
            return error("L'opzione " + name + " vuole un valore dopo \"=\": " + QuotedArgument(argument));
        }
        if (known->value == Value::Required && !written->value) {
            return error("L'opzione " + name + " vuole un valore: " + name + "=\"...\"");
        }
        if (known->value != Value::None) {
            if (std::find(given.begin(), given.end(), known->which) != given.end()) {
                return error("L'opzione " + name + " compare più di una volta: va data una volta sola");
            }
            given.push_back(known->which);
        }
        switch (known->which) {
        case Switch::VerySilent: options.display = RunOptions::Display::VerySilent; break;
        case Switch::Silent:
            if (options.display != RunOptions::Display::VerySilent) options.display = RunOptions::Display::Silent;
            break;
        case Switch::Check: options.check = true; break;
        case Switch::Help: options.help = true; break;
        case Switch::Database: options.database = *written->value; break;
        case Switch::User: options.user = *written->value; break;
        case Switch::Log:
            options.log = true;
            options.logFile = written->value.value_or(std::string());
            break;
        case Switch::NoCompression: options.noWireCompression = true; break;
        }
    }
    if (options.user && !options.database) {
        return error("L'opzione " + Written("user", style) + " vale solo insieme a " + Written("database", style));
    }
    return options;
}

std::string UsageText(SwitchStyle style) {
    const bool windows = style == SwitchStyle::Windows;
    const auto s = [style](const char* name) { return Written(name, style); };
    // A switch and its meaning, the meaning's lines lined up after the switches.
    const auto item = [](const std::string& switches, const std::string& meaning) {
        std::string line = "  " + switches;
        line.resize(std::max<size_t>(line.size() + 1, 22), ' ');
        std::string text;
        for (size_t start = 0; start < meaning.size();) {
            const size_t end = meaning.find('\n', start);
            text += (start == 0 ? line : std::string(22, ' ')) + meaning.substr(start, end - start) + "\n";
            start = end == std::string::npos ? meaning.size() : end + 1;
        }
        return text;
    };
    const auto code = [](int value, const std::string& meaning) {
        return (value < 10 ? "   " : "  ") + std::to_string(value) + "  " + meaning + "\n";
    };

    std::string text = "Uso: " + std::string(windows ? "AggiornaComuni.exe" : "AggiornaComuni") + " [opzioni]\n";
    text += "Elenco comuni: " + std::string(EmbeddedComuniOriginText()) + "\n\n";
    text += "Senza opzioni il programma apre la finestra \"Aggiornamento Comuni\", cerca\n"
            "l'installazione e aggiorna la tabella COMUNI come sempre.\n\n";
    text += item(s("verysilent"), "nessuna finestra e nessun messaggio: cerca l'installazione,\n"
                                  "prova la connessione, aggiorna COMUNI ed esce");
    text += item(s("silent"), "la finestra si vede, con la barra di avanzamento, ma nessun\n"
                              "messaggio attende risposta; alla fine si chiude da sola");
    text += item(s("database") + "=\"nome\"", "il database da aggiornare, invece della ricerca: una stringa\n"
                                            "di connessione, per esempio server:C:\\Dati\\CONFIG.GDB");
    text += item(s("user") + "=nome", "l'utente del database, con " + s("database") + " (predefinito SYSDBA)");
    text += item(s("log") + "=\"file\"", "dove va il registro dell'esecuzione; " + s("log") +
                                          " da solo: nel posto\npredefinito");
    text += item(s("check"), "confronta COMUNI con quello che l'aggiornamento scriverebbe,\n"
                             "senza scrivere nulla nel database; nessuna finestra");
    text += item(s("nocompressione"), "la connessione non chiede la compressione dei dati in rete\n"
                                      "(Firebird 3 e successivi la fanno quando la si chiede)");
    text += item(windows ? "/? o /HELP" : "--help", "questo testo");
    text += "\nLa password non si scrive mai sulla riga di comando, che ogni utente può\n"
            "leggere nell'elenco dei processi: è DefaultDatabasePassword di AggiornaComuni.ini\n"
            "accanto al programma (sezione [Impostazioni]), oppure pwd del config.ini trovato.\n";
    text += "\nRegistro: ogni esecuzione con " + s("verysilent") + ", " + s("silent") + ", " + s("check") + " o " +
            s("log") + " vi aggiunge un blocco.\n"
            "Lo scrive solo in un file assente, vuoto o che è già il suo registro; ogni\n"
            "altro file (il database, una cartella, un dispositivo) resta com'è.\n";
    text += windows ? "Posto predefinito: AggiornaComuni.log accanto al programma, se la sua cartella\n"
                      "è scrivibile, altrimenti %LOCALAPPDATA%\\AggiornaComuni\\AggiornaComuni.log.\n"
                    : "Posto predefinito: $XDG_STATE_HOME/aggiornacomuni/aggiornacomuni.log\n"
                      "(senza XDG_STATE_HOME: ~/.local/state/aggiornacomuni/aggiornacomuni.log).\n";
    text += "\nCodici d'uscita:\n";
    text += code(ExitCode::kRefreshed, "aggiornamento completato; con " + s("check") + ": la tabella è già aggiornata");
    const size_t municipalities = EmbeddedComuniOrigin().count;
    text += code(ExitCode::kMunicipalitiesRefused,
                 "aggiornamento completato, ma alcuni comuni rifiutati (nel registro): al più\n"
                 "      l'1 % dell'elenco (" + std::to_string(MostRefusedMunicipalities(municipalities)) + " su " +
                     std::to_string(municipalities) + "); di più è un rifiuto della tabella (codice 4)");
    text += code(ExitCode::kNoInstallation, "nessuna installazione trovata e nessun " + s("database"));
    text += code(ExitCode::kConnectionFailed, "il database non si raggiunge o non si apre");
    text += code(ExitCode::kRefreshFailed, "aggiornamento non riuscito: la tabella conserva le sue righe (anche\n"
                                           "      quando dopo la scrittura non contiene quello che è stato scritto)");
    text += code(ExitCode::kBadCommandLine, "riga di comando non valida");
    text += code(ExitCode::kInterrupted, std::string("interrotto (") +
                                             (windows ? "fine della sessione di Windows" : "segnale SIGTERM, SIGINT o SIGHUP") +
                                             "): la tabella conserva le sue righe");
    text += code(ExitCode::kNoWindow, windows ? "la finestra non si può mostrare" : "la finestra non si può mostrare (nessun display)");
    text += code(ExitCode::kTableDiffers, "con " + s("check") + ": la tabella differisce");
    text += "Senza opzioni, o con la sola finestra, il programma finisce con 0 qualunque sia\n"
            "l'esito, salvo i codici " + std::to_string(ExitCode::kInterrupted) + " e " +
            std::to_string(ExitCode::kNoWindow) + "; con " + s("log") + " l'esito dà il codice.\n";
    return text;
}
