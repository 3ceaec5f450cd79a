/*
 * Builds box titles and error texts by plain string edits, keeping no state.
 */
#include "app/ApplicationTitle.h"

#include "platform/AsciiText.h"

std::string ApplicationTitle(const std::string& programFileName) {
    const std::string name = programFileName.substr(0, programFileName.find('.'));
    // The empty check comes first because substr(1) throws on an empty string.
    return name.empty() ? name : name.substr(0, 1) + LowerAscii(name.substr(1));
}

std::string ErrorBoxText(const std::string& message) {
    // Bytes compare unsigned: every character beyond ASCII comes after ".".
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
    return message;
}
