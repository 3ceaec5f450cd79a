#pragma once

#include <string>
#include <string_view>
#include <vector>

// One municipality of the embedded list. Texts are Windows-1252 bytes.
class TComune {
public:
    std::string Codice;     // ISTAT code
    std::string Comune;     // name, upper-cased, accented vowels rewritten ("AGLIE'")
    std::string provincia;
    std::string regione;
    std::string prefisso;
    std::string Cap;
    std::string CodFisc;    // cadastral code
    std::string web;        // everything after the seventh ";", as written

    // Parses one line: seven fields before ";" separators, upper-cased (ASCII
    // letters only), then the rest as `web`. Never rejects a line: missing
    // separators leave fields empty.
    static TComune create(std::string_view line);
};

// The owning list of records, in the order of the embedded list's lines.
using TListaComuni = std::vector<TComune>;
