#pragma once

#include <gtest/gtest.h>

#include <string>

// Names each instance of a parameterised test after its row's `name` field,
// so CTest reports the fault a row guards ("…/Cases/TrailingBlankIsFallback").
struct CaseName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
        return std::string(row.param.name);
    }
};
