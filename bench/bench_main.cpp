// Measures the layer's and the refresh's speed against the bare client loop,
// and the cost of loading the embedded list. Prints figures; asserts nothing.
#include <malloc.h>

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "BareInsertLoop.h"
#include "app/ComuniStatements.h"
#include "app/TForm3.h"
#include "app/UserInterface.h"
#include "data/EmbeddedComuni.h"
#include "data/ForeignStates.h"
#include "data/MunicipalityList.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "fixtures/ConfigDatabase.h"
#include "support/FakePlatform.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRepeats = 5;

double Seconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<BareRow> RefreshRows() {
    std::vector<BareRow> rows;
    const TListaComuni list = ReadMunicipalityList(EmbeddedComuni());
    for (auto it = list.rbegin(); it != list.rend(); ++it) rows.push_back({it->CodFisc, it->provincia, it->Comune, it->Cap});
    for (const auto& state : ForeignStates) rows.push_back({state.code, "EE", state.name, ""});
    return rows;
}

void DataSetInsertLoop(const ConfigDatabase& fixture, const std::vector<BareRow>& rows) {
    db::Database database;
    db::Transaction transaction(database);
    db::DataSet comuni(database, transaction);
    database.SetDatabaseName(fixture.ConnectionString());
    database.SetParams(fixture.Params());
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
        comuni.SetValue("CODICE", row.codice);
        comuni.SetValue("PROVINCIA", row.provincia);
        comuni.SetValue("COMUNE", row.comune);
        comuni.SetValue("CAP", row.cap);
        comuni.Post();
    }
    transaction.Commit();
    database.Close();
}

void BenchList() {
    std::vector<double> times;
    for (int i = 0; i < 50; ++i) times.push_back(Seconds([] { ReadMunicipalityList(EmbeddedComuni()); }));
    const size_t before = mallinfo2().uordblks;
    const TListaComuni list = ReadMunicipalityList(EmbeddedComuni());
    const size_t after = mallinfo2().uordblks;
    std::printf("list: %zu records, load+parse median %.2f ms (min %.2f), heap held %.2f MB\n", list.size(),
                Median(times) * 1000, *std::min_element(times.begin(), times.end()) * 1000, (after - before) / 1e6);
}

class SilentMessages : public MessageBoxes {
public:
    void ShowMessage(QWidget*, const QString&, const QString&) override {}
    void ShowError(QWidget*, const QString&, const QString& text) override {
        std::fprintf(stderr, "error: %s\n", text.toLocal8Bit().constData());
    }
};
class NoDialog : public FileDialog {
public:
    std::optional<QString> PickFile(QWidget*, const QString&, const QString&) override { return std::nullopt; }
};

void BenchInserts(ConfigDatabase::Where where, const char* label, bool withWindow) {
    if (where == ConfigDatabase::Where::Server && !ConfigDatabase::ServerAvailable()) {
        std::printf("%s: skipped, the test server is not running\n", label);
        return;
    }
    const auto rows = RefreshRows();
    ConfigDatabase fixture(ConfigDatabase::Variant::Standard, where);
    std::vector<double> bare, layer, window;
    FakePlatform platform;
    SilentMessages messages;
    NoDialog dialog;
    for (int i = 0; i < kRepeats; ++i) {
        // Alternate which goes first: each run deletes the rows the one before wrote.
        if (i % 2) layer.push_back(Seconds([&] { DataSetInsertLoop(fixture, rows); }));
        bare.push_back(Seconds([&] { BareInsertLoop(fixture.ConnectionString(), fixture.Params(), rows); }));
        if (i % 2 == 0) layer.push_back(Seconds([&] { DataSetInsertLoop(fixture, rows); }));
        if (withWindow) {
            TForm3 form({platform, messages, dialog, "plinthova"});
            form.Edit1->setText(QString::fromStdString(fixture.ConnectionString()));
            form.IBDatabaseConfig.SetParams(fixture.Params());
            window.push_back(Seconds([&] { form.RunUpdate(); }));
        }
    }
    const double b = Median(bare), l = Median(layer);
    std::printf("%s: %zu rows; bare loop %.3f s (%.0f rows/s); data set %.3f s (%.0f rows/s), %.2fx the bare loop",
                label, rows.size(), b, rows.size() / b, l, rows.size() / l, l / b);
    if (withWindow) {
        const double w = Median(window);
        std::printf("; full refresh through the window %.3f s, %.2fx", w, w / b);
    }
    std::printf("\n");
}

void BenchWindowShown() {
    FakePlatform platform;
    SilentMessages messages;
    NoDialog dialog;
    std::vector<double> times;
    for (int i = 0; i < 10; ++i) {
        times.push_back(Seconds([&] {
            TForm3 form({platform, messages, dialog, "plinthova"});
            form.show();
            QApplication::processEvents();
        }));
    }
    std::printf("window: created (list loaded) and shown in %.1f ms (median of 10, offscreen)\n", Median(times) * 1000);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    BenchList();
    BenchWindowShown();
    BenchInserts(ConfigDatabase::Where::Embedded, "embedded", true);
    BenchInserts(ConfigDatabase::Where::Server, "loopback server", false);
    return 0;
}
