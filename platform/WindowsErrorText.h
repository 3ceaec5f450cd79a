#pragma once

#include <string>

// Windows: the system's own text for an error code (GetLastError), in the
// program's text, without the line end and blanks that close it; "errore N"
// where the system has none.
std::string WindowsErrorText(unsigned long error);
