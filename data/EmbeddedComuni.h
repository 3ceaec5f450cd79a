#pragma once

#include <string_view>

// The municipality list built into the program (its resource "COMUNI"):
// Windows-1252 text, one municipality per line.
std::string_view EmbeddedComuni();
