#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "db/DataSet.h"
#include "db/DatabaseError.h"

#include "fixtures/ConfigDatabase.h"

// Cases that run on both the embedded engine and the loopback server.
inline std::string WhereName(const testing::TestParamInfo<ConfigDatabase::Where>& info) {
    return info.param == ConfigDatabase::Where::Embedded ? "Embedded" : "Server";
}

#define SKIP_WITHOUT_SERVER(where)                                                  \
    if ((where) == ConfigDatabase::Where::Server && !ConfigDatabase::ServerAvailable()) \
    GTEST_SKIP() << "the loopback test server is not running"
