#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/ConfigurableConnection.h"

// A configuration connection double that records what the settings readings
// do to it. The switches say what state it reports; `calls` lists every call
// that changes something, in order: "commit", "close", "name", "params",
// "loginPrompt".
class RecordingConnection : public ConfigurableConnection {
public:
    // Switches.
    bool connected = false;
    bool transactionActive = false;
    bool commitFails = false;  // CommitDefaultTransaction raises std::runtime_error

    // Records; nullopt until set.
    std::vector<std::string> calls;
    std::optional<std::string> databaseName;
    std::optional<std::vector<std::string>> params;
    std::optional<bool> loginPrompt;

    bool Connected() const override { return connected; }
    bool DefaultTransactionActive() const override { return transactionActive; }
    void CommitDefaultTransaction() override;
    void Close() override;
    void SetDatabaseName(const std::string& name) override;
    void SetParams(const std::vector<std::string>& lines) override;
    void SetLoginPrompt(bool on) override;
};
