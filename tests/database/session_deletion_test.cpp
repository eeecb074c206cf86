/*
 * Checks that removing one training session takes its dependent rows along and nothing else. The
 * fixture fills the database with two sessions of the same shape, "keep" and "gone", that share
 * one device, one route and one route section. Two tests go through
 * deleteTrainingSessionWithDependents, once to the end and once with a forced abort; the third
 * uses plain SQL to show what the table definitions do unaided. Results are mostly read as row
 * counts, which relies on one row per session in each dependent table.
 */
#include "database_fixture.h"

#include "stores/database/training_session_deletion.h"

namespace velmora::test {
namespace {

using DBSessionDeletion = VelmoraDatabase;

class SessionDeletionTest : public DatabaseTest
{
protected:
    // One session with a row in every table that hangs on it, and the same for a second one.
    void fillSession(const QString &id, int64_t device)
    {
        // The session row goes in first, since the rows below name it by id.
        insertSession(id, device);
        const QStringList statements = {
            "INSERT INTO training_session_sessions (id, session_id, type) VALUES ('%1-sub', '%1', "
            "'run')",
            "INSERT INTO training_session_laps (id, session_id, sub_session_id) VALUES ('%1-lap', "
            "'%1', '%1-sub')",
            "INSERT INTO training_session_devices (session_id, device_id, device_role) VALUES "
            "('%1', %2, 'recorder')",
            "INSERT INTO power_best_efforts (id, session_id, sport_type, duration_seconds, "
            "avg_power_w, effort_start_at, session_start_at) VALUES ('%1-pbe', '%1', 'cycling', "
            "60, 300, 0, 0)",
            "INSERT INTO capacity_estimates (id, metric_type, value, source, session_id, "
            "recorded_at) VALUES ('%1-cap', 'lthr', 170, 'session_hr', '%1', 0)",
            "INSERT INTO route_session_matches (route_id, session_id, similarity_score, "
            "matched_at) VALUES ('r', '%1', 1.0, 0)",
            "INSERT INTO section_efforts (id, section_id, session_id, created_at) VALUES "
            "('%1-eff', 's', '%1', 0)",
            "INSERT INTO tags (id, abstract_tag_id, start_time, end_time, start_day, end_day, "
            "session_id, integration) VALUES ('%1-tag', 'a', 0, 0, 0, 0, '%1', 'velmora')",
            "INSERT INTO session_links (id, planned_session_id, training_session_id, link_type, "
            "created_date) VALUES ('%1-link', 'p', '%1', 1, 0)",
        };
        // arg(id) fills every %1, so "gone" yields ids such as gone-sub and gone-lap that cannot
        // collide with those of "keep". Only the devices statement has a %2; in the others the
        // second arg finds no marker, and Qt returns the text unchanged with a warning.
        for (const QString &s : statements) {
            auto done = db->execute(s.arg(id).arg(device));
            ASSERT_TRUE(done) << done.error().message.toStdString();
        }
    }

    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Route r and section s are shared parents: the matches and efforts of both sessions name
        // them, so they are made before fillSession runs.
        ASSERT_TRUE(db->execute("INSERT INTO saved_routes (id, name, sport_type, route_hash, "
                                "created_at, updated_at) VALUES ('r', 'n', 'c', 'h', 0, 0)"));
        ASSERT_TRUE(db->execute("INSERT INTO route_sections (id, route_id, name, start_index, "
                                "end_index, start_lat, start_lon, end_lat, end_lon, created_at) "
                                "VALUES ('s', 'r', 'n', 0, 1, 0, 0, 0, 0, 0)"));
        device = insertDevice();
        fillSession("keep", device);
        fillSession("gone", device);
    }

    int64_t device = 0;
};

TEST_F(SessionDeletionTest, deleting_a_session_deletes_everything_that_hangs_on_it)
{
    ASSERT_TRUE(deleteTrainingSessionWithDependents(*db, "gone"));
    const char *tables[] = {"training_sessions", "training_session_sessions",
        "training_session_laps", "training_session_devices", "power_best_efforts",
        "capacity_estimates", "route_session_matches", "section_efforts", "tags", "session_links"};
    // Both sessions put one row in each table, so 1 means exactly one was removed: 2 would be a
    // table the deletion missed, 0 a deletion that reached too far.
    for (const char *table : tables)
        EXPECT_EQ(count(table), 1) << table; // the other session's row stays
    EXPECT_EQ(count("devices"), 1);
    EXPECT_EQ(count("saved_routes"), 1);
    EXPECT_EQ(count("route_sections"), 1);
}

TEST_F(SessionDeletionTest, a_failed_deletion_leaves_every_row_in_place)
{
    // A trigger stands in for a failure half-way: nothing of the deletion may stay.
    ASSERT_TRUE(db->execute("CREATE TEMP TRIGGER refuse BEFORE DELETE ON section_efforts "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_FALSE(deleteTrainingSessionWithDependents(*db, "gone"));
    // Still two rows per table, one for each session: whatever was deleted before the refused step
    // has been put back.
    EXPECT_EQ(count("training_session_laps"), 2);
    EXPECT_EQ(count("power_best_efforts"), 2);
    EXPECT_EQ(count("training_sessions"), 2);
}

TEST_F(SessionDeletionTest, the_schema_alone_cascades_links_and_efforts_and_clears_estimates)
{
    // Laps of both sessions go first, so this test says nothing about what the schema does with
    // laps.
    ASSERT_TRUE(db->execute("DELETE FROM training_session_laps"));
    ASSERT_TRUE(db->execute("DELETE FROM training_sessions WHERE id = 'gone'"));
    EXPECT_EQ(count("training_session_devices"), 1);
    EXPECT_EQ(count("power_best_efforts"), 1);
    auto estimates = db->select("SELECT session_id FROM capacity_estimates ORDER BY id");
    ASSERT_EQ(estimates.value().size(), 2);
    // In id order gone-cap comes before keep-cap, so row 0 belongs to the deleted session: the
    // estimate survives and only its session_id is cleared.
    EXPECT_TRUE(estimates.value()[0].value(u"session_id").isNull());
    // A device that links still name cannot go.
    EXPECT_FALSE(db->execute("DELETE FROM devices"));
}

} // namespace
} // namespace velmora::test
