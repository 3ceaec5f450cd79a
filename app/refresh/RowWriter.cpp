#include "app/refresh/RowWriter.h"

#include <algorithm>

#include "db/DataSet.h"
#include "db/Database.h"
#include "db/DatabaseError.h"

RowWriter::RowWriter(db::DataSet& dataSet, std::function<void(std::size_t)> written)
    : dataSet_(dataSet), written_(std::move(written)) {}

void RowWriter::Write(const std::vector<db::BatchInsert::Row>& rows, const std::function<void(std::size_t)>& writeAlone) {
    dataSet_.Open();
    db::BatchInsert batch(dataSet_);
    for (std::size_t done = 0; done < rows.size();) {
        const std::size_t count = std::min(batch.BatchRows(), rows.size() - done);
        const std::vector<db::BatchInsert::Row> block(rows.begin() + static_cast<std::ptrdiff_t>(done),
                                                      rows.begin() + static_cast<std::ptrdiff_t>(done + count));
        if (const auto refused = WriteBlock(batch, block)) {
            for (std::size_t k : *refused) writeAlone(done + k);
        } else {
            for (std::size_t k = 0; k < count; ++k) writeAlone(done + k);
        }
        done += count;
    }
    dataSet_.Close();
}

std::optional<std::vector<std::size_t>> RowWriter::WriteBlock(db::BatchInsert& batch,
                                                              const std::vector<db::BatchInsert::Row>& rows) {
    if (batch.BatchRows() < 2) return std::nullopt;
    std::vector<std::size_t> refused;
    try {
        refused = batch.Write(rows);
    } catch (const db::DatabaseError& error) {
        if (error.DatabaseUnusable()) throw;
        return std::nullopt;
    } catch (const db::Error&) {
        return std::nullopt;  // the block wrote nothing: its rows go again one by one
    }
    written_(rows.size() - refused.size());
    return refused;
}

void RowWriter::Post(const db::BatchInsert::Row& row) {
    dataSet_.Append();
    try {
        for (const auto& [column, text] : row) dataSet_.SetValue(column, text);
        dataSet_.Post();
    } catch (...) {
        dataSet_.Cancel();
        throw;
    }
    written_(1);
}

bool RowWriter::WritesBlocks() const { return dataSet_.DataSetDatabase().Capabilities().executeBlock; }

bool RowWriter::RefusesEveryRow(const db::DatabaseError& error, const db::BatchInsert::Row& row) {
    if (error.StatementUnusable()) return true;
    return error.NullRefused() &&
           std::none_of(row.begin(), row.end(), [](const auto& column) { return column.second.empty(); });
}
