#pragma once

#include <string>

// The title of every box: the executable's name without its folder and
// without everything from its first "." on, all but the first character in
// lower case ("AggiornaComuni.exe" gives "Aggiornacomuni").
std::string ApplicationTitle(const std::string& programFileName);
