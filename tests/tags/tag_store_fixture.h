/*
 * Gives tag tests a base fixture: SetUp opens a new database under the test's temporary folder,
 * and the add helpers fill it through the store's insert functions. A failed ASSERT inside a
 * helper returns from that helper only, so the test body runs on, already marked as failed.
 */
#pragma once

#include "features/tag_store/data/abstract_tag.h"
#include "features/tag_store/data/tag_entity.h"
#include "search/store_rows.h"
#include "stores/database/velmora_database.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace velmora::test {

/// A fresh database in a temporary folder.
class TagStoreTest : public TempDirTest
{
protected:
    void SetUp() override { db = std::make_shared<VelmoraDatabase>(path(QStringLiteral("data"))); }

    void addType(const AbstractTag &type)
    {
        auto done = insertAbstractTag(*db, type);
        ASSERT_TRUE(done) << done.error().message.toStdString();
    }
    void addTag(const Tag &tag)
    {
        auto done = insertTag(*db, tag);
        ASSERT_TRUE(done) << done.error().message.toStdString();
    }
    void addSession(const QString &id, std::optional<DateTime> start,
        const QString &type = QStringLiteral("running"))
    {
        ValueMap row {{"id", Value(id)}, {"type", Value(type)}, {"integration", Value("garmin")}};
        // Without a start the row carries no start_time key at all, rather than a null under that
        // key.
        if (start)
            row.insert(QStringLiteral("start_time"), Value(*start));
        auto done = insertFilled(*db, VelmoraDatabase::trainingSessions(), row);
        ASSERT_TRUE(done) << done.error().message.toStdString();
    }
    QStringList ids(const std::vector<TypedTag> &tags)
    {
        QStringList out;
        for (const TypedTag &t : tags)
            out << t.tag.id;
        return out;
    }

    // Shared ownership, because the watch functions take the database as a shared_ptr.
    std::shared_ptr<VelmoraDatabase> db;
};

} // namespace velmora::test
