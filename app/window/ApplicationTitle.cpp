#include "app/window/ApplicationTitle.h"

#include "platform/AsciiText.h"

std::string ApplicationTitle(const std::string& programFileName) {
    const std::string name = programFileName.substr(0, programFileName.find('.'));
    return name.empty() ? name : name.substr(0, 1) + LowerAscii(name.substr(1));
}
