/*
 * Turns each backslash into PathDelimiter(), leaving other characters alone.
 */
#include "platform/Platform.h"

#include <algorithm>

std::string Platform::NativePath(std::string fixedPath) const {
    std::replace(fixedPath.begin(), fixedPath.end(), '\\', PathDelimiter());
    return fixedPath;
}
