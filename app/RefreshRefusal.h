#pragma once

#include <stdexcept>
#include <string>

// Why a refresh ended before it changed anything, told apart from other
// errors so a caller can say so; what() is the text the user is shown.

// Another transaction holds table COMUNI: another refresh, or an application
// with changes of its rows not yet committed.
class ComuniUpdateInProgress : public std::runtime_error {
public:
    ComuniUpdateInProgress()
        : std::runtime_error("Un altro aggiornamento della tabella COMUNI risulta in corso: riprovare al suo termine") {}
};

// Rows of other tables refer to COMUNI through foreign keys whose delete rule
// (CASCADE, SET NULL, SET DEFAULT) would delete or change them.
class ComuniReferencedByCascade : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
