/*
 * Appends the items of a parameter block that carry a value, each as tag, length byte and value
 * bytes.
 */
#include "db/ParameterBlock.h"

#include "db/DatabaseError.h"

namespace db {

void ParameterBlock::AddInt(unsigned char tag, std::int32_t value) {
    AddTag(tag);
    bytes_.push_back(4);
    const auto bits = static_cast<std::uint32_t>(value);
    // 15 is stored as 0F 00 00 00, -1 as FF FF FF FF.
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

void ParameterBlock::AddString(unsigned char tag, const std::string& value, const std::string& name) {
    // Checked before the tag is added, so a refused value leaves the block as it was.
    if (value.size() > 255) throw Error("Parametro di connessione troppo lungo: " + name);
    AddTag(tag);
    bytes_.push_back(static_cast<char>(value.size()));
    bytes_.insert(bytes_.end(), value.begin(), value.end());
}

}  // namespace db
