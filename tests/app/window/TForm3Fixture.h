#pragma once

#include "app/window/TForm3.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/refresh/ComuniStatements.h"
#include "app/refresh/ComuniGuards.h"
#include "data/EmbeddedComuni.h"
#include "data/ForeignStates.h"
#include "data/MunicipalityList.h"
#include "db/DataSet.h"
#include "db/Statement.h"
#include "fixtures/ConfigDatabase.h"
#include "fixtures/RowHolder.h"
#include "support/CaseName.h"
#include "support/FakePlatform.h"
#include "support/RecordingFrontEnd.h"

// The window's logic under a recording front end: what its tests share.

inline const size_t kMunicipalities = ReadMunicipalityList(EmbeddedComuni()).size();
inline constexpr size_t kForeignStates = 257;
inline const std::string kTitle = "Aggiornacomuni";

// The window under a recording front end on a platform double.
class TForm3Test : public testing::Test {
protected:
    void SetUp() override { ui = std::make_unique<RecordingFrontEnd>(RunServices{platform, "plinthova"}); }

    TForm3& form() { return ui->form(); }

    // Points Edit1 and the connection's login at a fixture database.
    void UseDatabase(const ConfigDatabase& database) {
        ui->Edit1.text = database.ConnectionString();
        form().IBDatabaseConfig.SetParams(database.Params());
    }

    std::vector<std::string> Codes(const ConfigDatabase& database) {
        std::vector<std::string> codes;
        for (const auto& row : database.Query("select CODICE from COMUNI order by CODICE")) codes.push_back(*row[0]);
        return codes;
    }

    const std::vector<RecordingFrontEnd::Box>& Boxes() const { return ui->messages.boxes; }

    FakePlatform platform;
    std::unique_ptr<RecordingFrontEnd> ui;
};

