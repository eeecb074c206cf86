#pragma once

#include "core/foundation/registry/service_registry.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace velmora::test {

/// An initialised sample store in a fresh folder, registered in a registry of its own.
class SampleStoreTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        service = std::make_shared<DuckDBService>(path());
        service->setCheckpointAfterWrites(false); // speed; the crash test covers checkpoints
        ASSERT_TRUE(service->initialize().isSuccess());
        registry.put<DuckDBService>(service);
    }

    /// Rows of a query on the store, failing the test on an error.
    DuckDBRows rows(const QString &sql, const ValueList &params = {})
    {
        auto r = service->executeWithConnection(
            [&](DuckDBConnection &c) { return c.query(sql, params); });
        EXPECT_TRUE(r.isSuccess()) << r.error().message.toStdString();
        return r.isSuccess() ? r.value() : DuckDBRows {};
    }
    int64_t count(const QString &table)
    {
        auto r = rows(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        return r.rows.empty() ? -1 : r.rows[0][0].toInt();
    }

    ServiceRegistry registry;
    std::shared_ptr<DuckDBService> service;
};

} // namespace velmora::test
