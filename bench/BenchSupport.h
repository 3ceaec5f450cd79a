#pragma once

#include <string>
#include <vector>

#include "BareInsertLoop.h"
#include "app/UserInterface.h"

// The rows of a full refresh, in the order the refresh writes them.
std::vector<BareRow> RefreshRows();

// The refresh as it was before rows went in batches: one data-set post (one
// round trip) per row, in one transaction.
void RowByRowRefresh(const std::string& connection, const std::vector<std::string>& params,
                     const std::vector<BareRow>& rows);

// Boxes nobody reads, and a dialog nobody answers.
class SilentMessages : public MessageBoxes {
public:
    void ShowMessage(QWidget*, const QString&, const QString&) override {}
    void ShowError(QWidget*, const QString& title, const QString& text) override;
};

class NoDialog : public FileDialog {
public:
    std::optional<QString> PickFile(QWidget*, const QString&, const QString&) override { return std::nullopt; }
};

// The refresh through the window: Edit1 set to `connection`, "Aggiorna" pressed.
void WindowRefresh(const std::string& connection, const std::vector<std::string>& params);
