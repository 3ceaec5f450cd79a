#pragma once

#include <string>
#include <vector>

// What the settings readings set on the configuration connection. The
// database layer's connection implements it; tests use a recording double.
class ConfigurableConnection {
public:
    virtual ~ConfigurableConnection() = default;

    virtual bool Connected() const = 0;
    virtual bool DefaultTransactionActive() const = 0;
    // Raises the server's error when the commit fails.
    virtual void CommitDefaultTransaction() = 0;
    virtual void Close() = 0;

    virtual void SetDatabaseName(const std::string& name) = 0;
    // Lines of the form name=value: user_name, password, sql_role_name.
    virtual void SetParams(const std::vector<std::string>& lines) = 0;
    virtual void SetLoginPrompt(bool on) = 0;
};
