#include "BenchSupport.h"

#include <cstdio>

#include "app/refresh/ComuniStatements.h"
#include "app/window/TForm3.h"
#include "app/unattended/UnattendedRun.h"
#include "data/EmbeddedComuni.h"
#include "data/ForeignStates.h"
#include "data/MunicipalityList.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "support/FakePlatform.h"
#include "support/RecordingFrontEnd.h"

std::vector<BareRow> RefreshRows() {
    std::vector<BareRow> rows;
    const TListaComuni list = ReadMunicipalityList(EmbeddedComuni());
    // The list is walked from its last entry to its first; the foreign states follow in their
    // table's own order, with "EE" as province and no CAP.
    for (auto it = list.rbegin(); it != list.rend(); ++it) rows.push_back({it->CodFisc, it->provincia, it->Comune, it->Cap});
    for (const auto& state : ForeignStates) rows.push_back({state.code, "EE", state.name, ""});
    return rows;
}

void RowByRowRefresh(const std::string& connection, const std::vector<std::string>& params,
                     const std::vector<BareRow>& rows) {
    db::Database database;
    db::Transaction transaction(database);
    db::DataSet comuni(database, transaction);
    database.SetDatabaseName(connection);
    database.SetParams(params);
    database.Open();
    transaction.Start();
    db::Statement clear(database, transaction);
    clear.SetSql("Delete from Comuni");
    clear.ExecQuery();
    comuni.SelectSQL = ComuniStatements::kSelect;
    comuni.InsertSQL = ComuniStatements::kInsert;
    comuni.Open();
    for (const auto& row : rows) {
        comuni.Append();
        comuni.SetValue("CODICE", row.cadastralCode);
        comuni.SetValue("PROVINCIA", row.provincia);
        comuni.SetValue("COMUNE", row.comune);
        comuni.SetValue("CAP", row.cap);
        comuni.Post();
    }
    transaction.Commit();
    database.Close();
}

namespace {

void ReportBoxes(const RecordingFrontEnd& window) {
    for (const auto& box : window.messages.boxes) {
        // Only the completion box passes in silence; an error box is printed even if it has the
        // same text.
        if (box.error || box.text != "Aggiornamento Completato") std::fprintf(stderr, "box: %s\n", box.text.c_str());
    }
}

}  // namespace

void WindowRefresh(const std::string& connection, const std::vector<std::string>& params) {
    FakePlatform platform;
    RecordingFrontEnd window(RunServices{platform, "plinthova"});
    window.Edit1.text = connection;
    window.form().IBDatabaseConfig.SetParams(params);
    window.form().RunUpdate();
    ReportBoxes(window);
}

void AutomaticRun(const std::string& host, const std::string& path, const std::string& password,
                  db::ServerCapabilities allowed, bool wireCompression) {
    FakePlatform platform;
    platform.currentDirectory = "C:\\Zorv\\Orvanto";
    platform.programFolder = "C:\\Zorv\\Orvanto\\";
    platform.AddFile("C:\\Zorv\\Orvanto\\config.ini");
    platform.AddFile("C:\\Zorv\\Orvanto\\Orvanto.exe");
    platform.AddSettingsFile("C:\\Zorv\\Orvanto\\config.ini",
                             "[Database]\r\nhost=" + host + "\r\nFile=" + path + "\r\npwd=" + password + "\r\n");
    RunRequest request;
    request.wireCompression = wireCompression;
    RecordingFrontEnd window(RunServices{platform, "plinthova", request});
    window.form().IBDatabaseConfig.LimitCapabilities(allowed);
    if (!window.FireTimer()) std::fprintf(stderr, "the installation was not found\n");
    ReportBoxes(window);
}

void RunWithoutWindow(const std::string& connection, const std::string& password, bool check,
                   db::ServerCapabilities allowed, bool wireCompression) {
    FakePlatform platform;
    RunRequest request;
    request.target = RefreshTarget{connection, {"SYSDBA", password, {}}};
    request.check = check;
    request.unattended = true;
    request.wireCompression = wireCompression;
    RunReport report;
    UnattendedRun run(RunServices{platform, password, request, &report});
    run.Connection().LimitCapabilities(allowed);
    run.Run();
    const auto expected = check ? RunReport::Outcome::Checked : RunReport::Outcome::Refreshed;
    if (report.outcome != expected || !report.facts.changes || !report.facts.changes->Empty()) {
        std::fprintf(stderr, "unexpected outcome of the %s (%d, changes %s)\n", check ? "check" : "logged refresh",
                     static_cast<int>(report.outcome),
                     report.facts.changes ? (report.facts.changes->Empty() ? "none" : "some") : "not computed");
        for (const auto& box : report.boxes) std::fprintf(stderr, "box: %s\n", box.text.c_str());
    }
}
