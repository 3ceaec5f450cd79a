#pragma once

#include <cstddef>
#include <string_view>

// The municipality list built into the program (its resource "COMUNI"):
// Windows-1252 text, one municipality per line.
std::string_view EmbeddedComuni();

// Where the built-in list comes from, as the maintainers' generator records
// it beside the list (data/comuni-source.txt), and how many municipalities it
// holds, counted from the list's lines when it was built in.
struct MunicipalityListOrigin {
    std::string_view source;  // "ISTAT"
    std::string_view date;    // "21 febbraio 2026"
    std::size_t count;        // 7894
};
MunicipalityListOrigin EmbeddedComuniOrigin();

// The same as one text: "ISTAT, 21 febbraio 2026, 7894".
std::string_view EmbeddedComuniOriginText();
