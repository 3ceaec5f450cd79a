#pragma once

#include <string_view>

// Whether `text` is well-formed UTF-8 holding at least one character beyond
// ASCII. Text in an 8-bit code page (Windows-1252) almost never is: its
// letters beyond ASCII would have to come in the very pairs and triples
// UTF-8 uses ("Ã©").
bool IsUtf8BeyondAscii(std::string_view text);
