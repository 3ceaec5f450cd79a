#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/TComune.h"

// The list's text as Windows-1252 bytes: a UTF-8, UTF-16 LE or UTF-16 BE
// byte-order mark selects that encoding and is skipped; without one the bytes
// are Windows-1252 already. A NUL character ends the text.
std::string DecodeListText(std::string_view bytes);

// Lines end at CR LF, LF or CR; the ending after the last line adds no line.
std::vector<std::string_view> SplitLines(std::string_view text);

// One record per line, first to last; no line is skipped or validated.
TListaComuni ReadMunicipalityList(std::string_view bytes);
