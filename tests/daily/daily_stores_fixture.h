/*
 * Opens both stores in a fresh folder for the tests of this folder, so that a test can write
 * through a feature and then look at the stored rows directly.
 */
#pragma once

#include "core/foundation/registry/service_registry.h"
#include "stores/database/devices/device_service.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace velmora::test {

/// Both stores in a fresh folder, registered as the application registers them.
class DailyStoresTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        db = registry.put<VelmoraDatabase>(std::make_shared<VelmoraDatabase>(path("db")));
        auto samples = initializeSampleStore(registry, path("samples"));
        ASSERT_TRUE(samples.isSuccess()) << samples.error().message.toStdString();
        samples.value()->setCheckpointAfterWrites(false);
        devices = std::make_unique<DeviceService>(*db);
    }

    // A failed select is recorded as a test failure and gives an empty list, and the caller runs
    // on. Check the size before indexing into the result.
    QList<TableRow> rowsOf(const TableDescriptor &table)
    {
        auto r = db->selectRows(table, {}, QStringLiteral("1"));
        EXPECT_TRUE(r.isSuccess());
        return r.isSuccess() ? r.value() : QList<TableRow> {};
    }

    ServiceRegistry registry;
    std::shared_ptr<VelmoraDatabase> db;
    std::unique_ptr<DeviceService> devices;
};

} // namespace velmora::test
