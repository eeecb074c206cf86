/*
 * Fills a test database with a year of training sessions and race tags, then wires the query
 * readers that widget tests run on. SetUp lets the base fixture prepare the database, stores the
 * sessions through storeYear, adds tags that point at those sessions by id, and builds m_readers
 * over the same database. The tag readers keep a reference to that database, so m_readers must not
 * be called once it is gone.
 */
#pragma once

#include "features/tag_store/data/abstract_tag.h"
#include "features/tag_store/data/tag_entity.h"
#include "features/training_queries/queries/training_metric_reader.h"
#include "query/engine/metric_query_readers.h"
#include "training_queries/stored_sessions_fixture.h"

namespace velmora::test {

/// A year of stored sessions (2025, a run every morning, a longer ride on Sundays, every tenth
/// day tagged "Race", the Sundays of odd months "Long") read through the real query engine.
class StoredKindsTest : public StoredSessionsTest
{
protected:
    void SetUp() override
    {
        StoredSessionsTest::SetUp();
        // A failed ASSERT in the base only returns from the base's SetUp, so without this check
        // the steps below would run on a database that may not be ready.
        if (HasFatalFailure())
            return;
        storeYear(QDate(2025, 1, 1), 1);
        ASSERT_TRUE(insertAbstractTag(
            *m_db, AbstractTag {"race", "race", QString("Race"), "velmora", "0xFFE53935"}));
        // Makes 37 tags, from i = 0 (1 January) to i = 360 (27 December). The session id must be
        // spelled as storeYear spells it, such as run-2025-01-11 for i = 10, or the tag points at
        // no stored run.
        for (int i = 0; i < 365; i += 10) {
            const QDate d = QDate(2025, 1, 1).addDays(i);
            const DateTime t = DateTime::fromLocalDate(d, QTime(7, 0));
            ASSERT_TRUE(insertTag(*m_db,
                Tag {QString("tag-%1").arg(i), "race", t, t, t, t, "run-" + d.toString(Qt::ISODate),
                    std::nullopt, "velmora"}));
        }
        m_readers = readersOver(*m_db, m_samples);
    }

    /// years of sessions from first, one a day, with a Sunday ride.
    void storeYear(QDate first, int years)
    {
        ASSERT_TRUE(m_db->transaction([&](DatabaseExecutor &) -> VoidResult {
                            // The end is exclusive: one year from 1 January 2025 stops before 1
                            // January 2026 and gives 365 runs. Distance depends only on the day of
                            // the month, so the 7th gives 5000 + 100 * 2 = 5200 m and tests can
                            // work out totals.
                            for (QDate d = first; d < first.addYears(years); d = d.addDays(1)) {
                                storeSession({.id = "run-" + d.toString(Qt::ISODate),
                                    .start = DateTime::fromLocalDate(d, QTime(7, 0)),
                                    .durationSec = 1800 + 60 * (d.day() % 7),
                                    .distanceM = 5000.0 + 100 * (d.day() % 5),
                                    .hrAverage = 140});
                                // Qt numbers Monday as 1, so 7 is Sunday. The 52 Sundays of 2025
                                // hold two sessions each, which makes 417 sessions on 365 days.
                                if (d.dayOfWeek() == 7)
                                    storeSession({.id = "ride-" + d.toString(Qt::ISODate),
                                        .start = DateTime::fromLocalDate(d, QTime(18, 0)),
                                        .durationSec = 5400,
                                        .integration = "polar",
                                        .type = "cycling",
                                        .distanceM = 40000.0,
                                        .hrAverage = 125});
                            }
                            return {};
                        })
                        .isSuccess());
    }

    static MetricQueryReaders readersOver(
        VelmoraDatabase &db, std::shared_ptr<DuckDBService> samples)
    {
        MetricQueryReaders r;
        r.training = makeTrainingMetricReader(db, {samples, nullptr});
        // Turns tag models into query rows and hands a failed read on as its error. The closures
        // below copy this helper because they outlive the function.
        auto rows = [](Result<std::vector<TagModel>> tags) -> Result<QueryRows> {
            if (!tags)
                return tags.error();
            QueryRows out;
            for (const TagModel &t : tags.value())
                out.push_back(ValueMap {{"id", t.id}, {"customName", Value(t.customName)},
                    {"tagTypeCode", t.tagTypeCode}, {"color", t.color},
                    {"sessionId", Value(t.sessionId)}, {"startDay", t.startDay},
                    {"endDay", t.endDay}, {"abstractTagId", t.abstractTagId}});
            return out;
        };
        r.sessionTags
            = [&db, rows](const QStringList &ids) { return rows(getTagsForSessions(db, ids)); };
        r.dateRangeTags = [&db, rows](QDate from, QDate to) {
            return rows(getTagsOverlappingDays(db, from, to));
        };
        return r;
    }

    MetricQueryReaders m_readers;
};

} // namespace velmora::test
