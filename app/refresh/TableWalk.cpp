#include "app/refresh/TableWalk.h"

namespace table_walk {

std::string OldTextsOutputs() {
    std::string text;
    for (std::size_t t = 0; t < kOldTexts; ++t) text += ", AC$OLD" + N(t) + " " + db::packed::TextType(kTextBytes);
    return text + ", AC$FULL INTEGER";
}

std::string OldTextsStart() {
    std::string text;
    for (std::size_t t = 0; t < kOldTexts; ++t) text += "  AC$OLD" + N(t) + " = '';\n";
    return text;
}

}  // namespace table_walk
