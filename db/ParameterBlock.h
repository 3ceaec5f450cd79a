#pragma once
// Internal to db/.

#include <cstdint>
#include <string>
#include <vector>

namespace db {

// A database or transaction parameter block (DPB, TPB) as the client takes
// it: a version byte, then items of a tag, a length byte and the value.
class ParameterBlock {
public:
    explicit ParameterBlock(unsigned char version) : bytes_{static_cast<char>(version)} {}

    void AddTag(unsigned char tag) { bytes_.push_back(static_cast<char>(tag)); }
    // Four bytes, least significant first, as every client reads them.
    void AddInt(unsigned char tag, std::int32_t value);
    // Raises db::Error naming `name`, never the value (it may be a password),
    // for a value longer than the 255 bytes an item holds.
    void AddString(unsigned char tag, const std::string& value, const std::string& name);

    const char* Data() const { return bytes_.data(); }
    short Length() const { return static_cast<short>(bytes_.size()); }

private:
    std::vector<char> bytes_;
};

}  // namespace db
