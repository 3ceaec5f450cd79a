#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "db/BatchInsert.h"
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

// Writes `rows` (at most BatchRows()) as the refresh does: in one block where
// blocks go, otherwise one by one through the data set's insert. The indexes
// of the rows the database refused.
inline std::vector<size_t> WriteAsTheRefreshDoes(db::BatchInsert& batch, db::DataSet& dataSet,
                                                 const std::vector<db::BatchInsert::Row>& rows) {
    if (batch.BatchRows() > 1) return batch.Write(rows);
    std::vector<size_t> refused;
    for (size_t i = 0; i < rows.size(); ++i) {
        try {
            dataSet.Append();
            for (const auto& [column, text] : rows[i]) dataSet.SetValue(column, text);
            dataSet.Post();
        } catch (const db::DatabaseError&) {
            dataSet.Cancel();
            refused.push_back(i);
        }
    }
    return refused;
}
