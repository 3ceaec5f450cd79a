/*
 * Settles the run's database and records in the report how it was chosen, so that even a search
 * that throws leaves its trace there. A target from the command line returns before the search,
 * leaving `source`, `settingsFile` and `passedOver` untouched.
 */
#include "app/run/RunTarget.h"

#include "app/run/RunReport.h"
#include "app/run/RunServices.h"
#include "config/ConfigDiscovery.h"

std::optional<RefreshTarget> FindRunTarget(const RunServices& services, RunReport& report) {
    // Set before the search, so that Failed turns an error thrown by it into NoInstallation.
    report.stage = RunReport::Stage::Search;
    if (services.request.target) {
        report.chosenBy = RunReport::ChosenBy::CommandLine;
        return services.request.target;
    }
    FoundInstallation found;
    try {
        found = FindConfigDatabase(services.platform, services.defaultDatabasePassword);
    } catch (const InstallLocationError& error) {
        report.passedOver = error.passedOver;
        throw;
    }
    report.passedOver = found.passedOver;
    if (found.source == ConfigSource::None) return std::nullopt;
    report.chosenBy = RunReport::ChosenBy::Search;
    report.source = found.source;
    report.settingsFile = found.settingsFile;
    return RefreshTarget{found.connection.databaseName, db::Login::FromParamLines(found.connection.params)};
}
