/*
 * Returns list text unchanged on Windows and as UTF-8 elsewhere.
 */
#include "app/ProgramText.h"

#include "data/Windows1252.h"

std::string ListTextToProgramText(std::string_view windows1252) {
#ifdef _WIN32
    return std::string(windows1252);
#else
    return Windows1252ToUtf8(windows1252);
#endif
}
