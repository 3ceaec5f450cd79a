// Measures the layer's and the refresh's speed against the bare client loop,
// and the cost of loading the embedded list. Prints figures; asserts nothing.
#include <malloc.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "BareInsertLoop.h"
#include "BenchSupport.h"
#include "app/refresh/ComuniStatements.h"
#include "app/window/TForm3.h"
#include "app/qt/QtForm3Window.h"
#include "data/EmbeddedComuni.h"
#include "data/ForeignStates.h"
#include "data/MunicipalityList.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "fixtures/ConfigDatabase.h"
#include "support/FakePlatform.h"
#include "support/RecordingFrontEnd.h"

namespace {

using Clock = std::chrono::steady_clock;
// Five rounds give Median a true middle value, the third smallest time.
constexpr int kRepeats = 5;

double Seconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes its own copy, so sorting leaves the caller's order alone. The vector must not be empty.
// With an even count the upper of the two middle values is returned: for 10 times, index 5, the
// sixth smallest.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BenchList() {
    std::vector<double> times;
    // The result is dropped inside the timed call, so freeing it counts in the time too.
    for (int i = 0; i < 50; ++i) times.push_back(Seconds([] { ReadMunicipalityList(EmbeddedComuni()); }));
    const size_t before = mallinfo2().uordblks;
    // This list has to stay alive until the second heap reading, or the difference would not show
    // what it holds.
    const TListaComuni list = ReadMunicipalityList(EmbeddedComuni());
    const size_t after = mallinfo2().uordblks;
    std::printf("list: %zu records, load+parse median %.2f ms (min %.2f), heap held %.2f MB\n", list.size(),
                Median(times) * 1000, *std::min_element(times.begin(), times.end()) * 1000, (after - before) / 1e6);
}

void BenchInserts(ConfigDatabase::Where where, const char* label, bool withWindow) {
    // Tested before the fixture is built, as that one needs the running server. The embedded run
    // skips the test.
    if (where == ConfigDatabase::Where::Server && !ConfigDatabase::ServerAvailable()) {
        std::printf("%s: skipped, the test server is not running\n", label);
        return;
    }
    // Prepared once outside the timed calls, so building the rows weighs on neither the bare loop
    // nor the data set.
    const auto rows = RefreshRows();
    ConfigDatabase fixture(ConfigDatabase::Variant::Standard, where);
    std::vector<double> bare, layer, window;
    for (int i = 0; i < kRepeats; ++i) {
        // Alternate which goes first: each run deletes the rows the one before wrote.
        if (i % 2) layer.push_back(Seconds([&] { RowByRowRefresh(fixture.ConnectionString(), fixture.Params(), rows); }));
        bare.push_back(Seconds([&] { BareInsertLoop(fixture.ConnectionString(), fixture.Params(), rows); }));
        // Rounds 0, 2 and 4 run the bare loop first, rounds 1 and 3 the data set.
        if (i % 2 == 0) layer.push_back(Seconds([&] { RowByRowRefresh(fixture.ConnectionString(), fixture.Params(), rows); }));
        if (withWindow) window.push_back(Seconds([&] { WindowRefresh(fixture.ConnectionString(), fixture.Params()); }));
    }
    const double b = Median(bare), l = Median(layer);
    std::printf("%s: %zu rows; bare loop %.3f s (%.0f rows/s); data set %.3f s (%.0f rows/s), %.2fx the bare loop",
                label, rows.size(), b, rows.size() / b, l, rows.size() / l, l / b);
    // Must be the same flag as in the loop: without it `window` stays empty and Median would read
    // past its end.
    if (withWindow) {
        const double w = Median(window);
        std::printf("; full refresh through the window %.3f s, %.2fx", w, w / b);
    }
    std::printf("\n");
}

void BenchWindowShown() {
    FakePlatform platform;
    RecordingFrontEnd::Boxes messages;
    RecordingFrontEnd::Dialog dialog;
    std::vector<double> times;
    for (int i = 0; i < 10; ++i) {
        // The form lives only inside the timed call, so each of the ten rounds builds a new one,
        // and its destruction is timed as well.
        times.push_back(Seconds([&] {
            QtForm3Window form({platform, "plinthova"}, &messages, &dialog);
            form.show();
            // show() leaves events pending; handling them here brings that work into the measured
            // time.
            QApplication::processEvents();
        }));
    }
    std::printf("window: created (list loaded) and shown in %.1f ms (median of 10, offscreen)\n", Median(times) * 1000);
}

}  // namespace

int main(int argc, char* argv[]) {
    // Qt needs the application object before any widget is created, so it comes ahead of the
    // window benchmarks.
    QApplication application(argc, argv);
    BenchList();
    BenchWindowShown();
    BenchInserts(ConfigDatabase::Where::Embedded, "embedded", true);
    BenchInserts(ConfigDatabase::Where::Server, "loopback server", true);
    return 0;
}
