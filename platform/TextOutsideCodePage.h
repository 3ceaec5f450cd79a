#pragma once

#include <stdexcept>

// A path or connection string, typed or chosen by the user, with letters the
// program's 8-bit text can't hold: on Windows, letters outside the ANSI code
// page, which a conversion would turn into look-alikes ("Ł" into "L") and so
// name another file. what() names those letters, for the error box.
class TextOutsideCodePage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
