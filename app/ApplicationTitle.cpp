#include "app/ApplicationTitle.h"

#include <cctype>

std::string ApplicationTitle(const std::string& programFileName) {
    std::string name = programFileName.substr(0, programFileName.find('.'));
    for (size_t i = 1; i < name.size(); ++i) {
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    }
    return name;
}

std::string ErrorBoxText(const std::string& message) {
    // Bytes compare unsigned: every character beyond ASCII comes after ".".
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
    return message;
}
