/*
 * Opens the database before each test body and destroys it with the fixture, so counts depend on
 * the rows that test wrote. A session names a device id, so insertDevice runs first and its result
 * goes to insertSession.
 */
#pragma once

#include "stores/database/table_row.h"
#include "stores/database/velmora_database.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace velmora::test {

/// A fresh database in a temporary data directory, with helpers for the rows most tests need.
class DatabaseTest : public TempDirTest
{
protected:
    void SetUp() override { db = std::make_unique<VelmoraDatabase>(path(QStringLiteral("data"))); }

    using DB = VelmoraDatabase;

    // Leaves the id out for the database to assign and returns it. EXPECT is used because ASSERT
    // cannot return from a non-void function; a failed insert yields -1.
    int64_t insertDevice(const QString &serial = QStringLiteral("SN1"))
    {
        auto id = db->insert(Companion::insert(DB::devices(),
            {{"serialNumber", serial}, {"manufacturer", "Garmin"}, {"product", "Edge 540"},
                {"deviceType", "bike_computer"}}));
        EXPECT_TRUE(id) << id.error().message.toStdString();
        return id ? id.value() : -1;
    }

    void insertSession(
        const QString &id, int64_t deviceId, const QString &integration = QStringLiteral("garmin"))
    {
        auto done = db->insert(TableRow::fromFields(DB::trainingSessions(),
            {{"id", id}, {"type", "cycling"}, {"integration", integration},
                {"deviceId", deviceId}}));
        ASSERT_TRUE(done) << done.error().message.toStdString();
    }

    int64_t count(const QString &table)
    {
        auto rows = db->select(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\"").arg(table));
        EXPECT_TRUE(rows) << rows.error().message.toStdString();
        return rows ? rows.value().front().value(u"n").toInt() : -1;
    }

    // As a member of the derived class it is destroyed before the TempDirTest base.
    std::unique_ptr<VelmoraDatabase> db;
};

} // namespace velmora::test
