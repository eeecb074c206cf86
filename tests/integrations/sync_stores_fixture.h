/*
 * Gives sync tests a relational database, a DuckDB sample store and an HTTP client that talks to a
 * fake backend. SetUp wires them through the registry, from which sampleCount() later finds the
 * DuckDB service. Tests then compare row counts before and after a sync with digest(). A derived
 * fixture that overrides SetUp must call this one before it uses db, sleepSamples or client, which
 * are null until then.
 */
#pragma once

#include "core/foundation/http/http_client.h"
#include "core/foundation/registry/service_registry.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "integrations_test_support.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/samples/duckdb/sleep/sleep_samples_repository.h"
#include "support/fake_backend.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>

namespace velmora::test {

/// Both stores in a fresh folder, the backend's stand-in and a client to it.
class SyncStoresTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        db = registry.put<VelmoraDatabase>(std::make_shared<VelmoraDatabase>(path("db")));
        auto samples = initializeSampleStore(registry, path("samples"));
        // Stops here on failure, before value() is read.
        ASSERT_TRUE(samples.isSuccess()) << samples.error().message.toStdString();
        samples.value()->setCheckpointAfterWrites(false);
        sleepSamples = makeSleepSampleSink(std::make_shared<SleepSamplesRepository>(registry));
        HttpClient::Options o;
        o.baseUrl = QUrl(backend.baseUrl());
        client = std::make_unique<HttpClient>(o);
    }

    int64_t count(const QString &table)
    {
        auto r = db->select(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table);
        EXPECT_TRUE(r.isSuccess()) << table.toStdString();
        // A failed query is reported above and gives -1, which no real row count can equal.
        return r.isSuccess() ? r.value().front().value(u"n").toInt() : -1;
    }
    int64_t sampleCount(const QString &table)
    {
        auto connection = registry.find<DuckDBService>()->getConnection();
        EXPECT_TRUE(connection.isSuccess());
        auto r = connection.value()->query(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        EXPECT_TRUE(r.isSuccess()) << table.toStdString();
        return r.isSuccess() ? r.value().rows.front().front().toInt() : -1;
    }
    /// Row counts of the given relational tables and sample tables.
    std::map<QString, int64_t> digest(const QStringList &tables, const QStringList &sampleTables)
    {
        std::map<QString, int64_t> d;
        for (const QString &t : tables)
            d[t] = count(t);
        // The prefix keeps a sample table apart from a relational table of the same name. The
        // digest holds counts alone, so a row rewritten with other values leaves it unchanged.
        for (const QString &t : sampleTables)
            d[QStringLiteral("samples.") + t] = sampleCount(t);
        return d;
    }

    // Declared first and so destroyed last among these members, after the sink and the client.
    ServiceRegistry registry;
    std::shared_ptr<VelmoraDatabase> db;
    std::unique_ptr<SleepSampleSink> sleepSamples;
    FakeBackend backend;
    std::unique_ptr<HttpClient> client;
    RecordingReporter reporter;
    RecordingShell shell;
    LinesLogger logger;
};

} // namespace velmora::test
