#include "ClientCallCounter.h"

#include <ibase.h>

#include <chrono>
#include <stdexcept>

#include "DelayProxy.h"
#include "db/ClientApi.h"
#include "db/ClientLibrary.h"

namespace {

db::ClientApi real;
ClientCallCounter* active = nullptr;

db::ClientApi& Table() {
    // The library's own table, which the layer reads at every call: not a
    // const object, only handed out as one.
    return const_cast<db::ClientApi&>(db::ClientLibrary::Default().Api());
}

template <typename Call>
auto Counted(const char* function, Call call) {
    const long turns = active->Turns(), waits = active->Waits();
    const auto start = std::chrono::steady_clock::now();
    auto result = call();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    active->Add(function, active->Turns() - turns, active->Waits() - waits, seconds);
    return result;
}

}  // namespace

ClientCallCounter::ClientCallCounter(const DelayProxy& proxy) : proxy_(proxy) {
    if (active) throw std::logic_error("one ClientCallCounter at a time");
    db::ClientApi& table = Table();
    real = table;
    active = this;
#define AC_COUNT_CALLS(name) \
    table.name = [](auto... arguments) { return Counted(#name, [&] { return real.name(arguments...); }); };
    AC_REQUIRED_CLIENT_FUNCTIONS(AC_COUNT_CALLS)
#undef AC_COUNT_CALLS
}

ClientCallCounter::~ClientCallCounter() {
    Table() = real;
    active = nullptr;
}

void ClientCallCounter::Add(const char* function, long turns, long roundTrips, double seconds) {
    Figures& figures = figures_[function];
    ++figures.calls;
    figures.turns += turns;
    figures.roundTrips += roundTrips;
    figures.seconds += seconds;
}

long ClientCallCounter::Turns() const { return proxy_.Requests(); }

long ClientCallCounter::Waits() const { return proxy_.Answers(); }
