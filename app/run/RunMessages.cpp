#include "app/run/RunMessages.h"

std::string ErrorBoxText(const std::string& message) {
    // Bytes compare unsigned: every character beyond ASCII comes after ".".
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
    return message;
}
