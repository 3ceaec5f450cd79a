#pragma once

#include <string>
#include <utility>

#include "platform/IniDocument.h"
#include "platform/SettingsReader.h"

// A settings reader over a parsed INI document: the reader wherever the system
// has no profile-file functions of its own, and in tests.
class IniSettingsReader final : public SettingsReader {
public:
    // An empty document stands for a missing file: every read gives its default.
    explicit IniSettingsReader(IniDocument document = IniDocument()) : document_(std::move(document)) {}

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& fallback) const override;

private:
    IniDocument document_;
};
