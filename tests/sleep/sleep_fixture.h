/*
 * Gives sleep tests a real relational database and a real DuckDB sample store in a temporary
 * folder, plus a sample sink that can be told to fail. SetUp opens them under "first", and a test
 * may call open() with another folder name to start again with empty stores. Tests hand stores()
 * to the code they exercise, then check what was written by reading it back with stored() and
 * count(). Flipping the sink's fail flag between calls lets a test see what remains when the
 * sample write is refused.
 */
#pragma once

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/json.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "stores/database/devices/device_service.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sleep/get_sleep_samples.h"
#include "stores/samples/duckdb/sleep/sleep_samples_repository.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace velmora::test {

/// The real sample sink, made to fail on demand (before it writes anything).
class SwitchableSink : public SleepSampleSink
{
public:
    explicit SwitchableSink(std::unique_ptr<SleepSampleSink> real) : m_real(std::move(real)) { }
    bool fail = false;
    int calls = 0;

    VoidResult saveGarmin(const QString &a, const std::optional<QString> &b,
        const std::optional<QString> &c, const std::optional<QString> &d,
        const std::optional<QString> &e) override
    {
        return gate() ? m_real->saveGarmin(a, b, c, d, e) : failure();
    }
    VoidResult savePolar(const QString &a, const std::optional<QString> &b,
        const std::optional<QString> &c, const std::optional<QString> &d,
        const std::optional<QString> &e) override
    {
        return gate() ? m_real->savePolar(a, b, c, d, e) : failure();
    }
    VoidResult saveOura(const QString &a, const std::optional<QString> &b,
        const std::optional<QString> &c, const std::optional<QString> &d,
        const std::optional<DateTime> &e, const std::optional<DateTime> &f,
        const std::optional<double> &g, const std::optional<double> &h) override
    {
        return gate() ? m_real->saveOura(a, b, c, d, e, f, g, h) : failure();
    }
    VoidResult saveAppleHealth(const QString &a, const std::vector<TimedValue<int64_t>> &b) override
    {
        return gate() ? m_real->saveAppleHealth(a, b) : failure();
    }

private:
    // The count goes up before the decision, so calls includes refused saves. While fail is set,
    // the real sink is not reached at all.
    bool gate()
    {
        ++calls;
        return !fail;
    }
    static VoidResult failure() { return Failure(QStringLiteral("disk full"), FailureKind::io); }
    std::unique_ptr<SleepSampleSink> m_real;
};

/// Both stores in a fresh folder, with a device service and the sample sink.
class SleepStoreTest : public TempDirTest
{
protected:
    void SetUp() override { open(QStringLiteral("first")); }
    void TearDown() override { close(); }

    /// Fresh stores in a folder of their own, for cases that need an empty start.
    void open(const QString &folder)
    {
        // Lets open() run again within one test: the former stores are released before new ones
        // are built. On the first call the pointers are null and this does nothing.
        close();
        registry = std::make_unique<ServiceRegistry>();
        db = std::make_shared<VelmoraDatabase>(path(folder + QStringLiteral("/data")));
        samples = std::make_shared<DuckDBService>(path(folder + QStringLiteral("/samples")));
        samples->setCheckpointAfterWrites(false);
        // A failed assertion leaves open() only. Called from SetUp, it makes gtest skip the test
        // body, but a test that calls open() itself goes on with devices and sink still null.
        ASSERT_TRUE(samples->initialize().isSuccess());
        registry->put<DuckDBService>(samples);
        registry->put<VelmoraDatabase>(db);
        devices = std::make_unique<DeviceService>(*db);
        sink = std::make_unique<SwitchableSink>(
            makeSleepSampleSink(std::make_shared<SleepSamplesRepository>(*registry)));
    }
    void close()
    {
        // Users go before what they were built from: the sink was made from the registry, the
        // device service from the database, and the registry was given both stores.
        sink.reset();
        devices.reset();
        registry.reset();
        samples.reset();
        db.reset();
    }

    // Dereferences all three pointers, so the fixture must be open. Call it again after open(),
    // which replaces the objects.
    SleepStores stores() { return {*db, *devices, *sink}; }

    // A failed read is recorded without stopping the test and gives empty samples.
    SleepSamplesData stored(const QString &source, const QString &id)
    {
        auto r = getMultipleSleepSamplesFromDuckDB(*samples, {{source, id}});
        EXPECT_TRUE(r.isSuccess());
        return r.isSuccess() ? r.value().at({source, id}) : SleepSamplesData {};
    }

    // Returns -1 when the query fails, so a failure can't pass for an empty table, which gives 0.
    // The table name goes into the SQL as it stands.
    int64_t count(const QString &table)
    {
        auto rows = db->select(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table);
        return rows ? rows.value().front().value(u"n").toInt() : -1;
    }

    static Value json(const char *text)
    {
        auto v = parseJson(QByteArrayView(text));
        EXPECT_TRUE(v.isSuccess()) << text;
        return v.isSuccess() ? v.value() : Value();
    }

    std::unique_ptr<ServiceRegistry> registry;
    std::shared_ptr<VelmoraDatabase> db;
    std::shared_ptr<DuckDBService> samples;
    std::unique_ptr<DeviceService> devices;
    std::unique_ptr<SwitchableSink> sink;
};

// Epoch milliseconds as decimal text: one second after the epoch gives "1000".
inline QString ms(const DateTime &t)
{
    return QString::number(t.millisecondsSinceEpoch());
}

} // namespace velmora::test
