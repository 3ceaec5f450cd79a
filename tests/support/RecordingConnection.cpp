/*
 * Logs each call before applying it to plain fields, so a test can read both the order and the
 * last value given.
 */
#include "support/RecordingConnection.h"

#include <stdexcept>

void RecordingConnection::CommitDefaultTransaction() {
    calls.push_back("commit");
    // Raised after the record and before the flag changes: a failed commit is listed, and the
    // transaction stays active.
    if (commitFails) throw std::runtime_error("commit failed");
    transactionActive = false;
}

void RecordingConnection::Close() {
    calls.push_back("close");
    connected = false;
    transactionActive = false;
}

void RecordingConnection::SetDatabaseName(const std::string& name) {
    calls.push_back("name");
    databaseName = name;
}

void RecordingConnection::SetParams(const std::vector<std::string>& lines) {
    calls.push_back("params");
    params = lines;
}

void RecordingConnection::SetLoginPrompt(bool on) {
    calls.push_back("loginPrompt");
    loginPrompt = on;
}
