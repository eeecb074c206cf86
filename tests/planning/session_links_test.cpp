// Session links over a real SQLite store: status in one statement, the day's candidates, the
// existing link's details, the manual link with its tag copy, and refused second links.
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/session_links.h"
#include "features/planning/template_tags.h"
#include "features/tag_store/data/abstract_tag.h"
#include "features/tag_store/data/template_tag_entity.h"
#include "stores/database/velmora_database.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace velmora {
namespace {

class SessionLinks : public test::TempDirTest
{
protected:
    // The service and the tests share the same link repository, plan store and database, so a test
    // can check through links or plain SQL what the service has written.
    void SetUp() override
    {
        database = std::make_shared<VelmoraDatabase>(path(QStringLiteral("data")));
        plans = std::make_shared<FilePlannedTrainingSessionRepository>(
            path(QStringLiteral("settings")));
        links = std::make_shared<DatabaseSessionLinkRepository>(database);
        service = std::make_unique<SessionLinkingService>(links, plans, database);
    }

    // The day column holds the local calendar date as text, while start and end are bound as
    // instants. In Helsinki a start at 00:00 on 1 April 2024 is 21:00 on 31 March in UTC, yet its
    // day is 2024-04-01. The end is the start plus the elapsed seconds, so it always agrees with
    // duration_seconds.
    void storeSession(const QString &id, const DateTime &start, int seconds = 3600)
    {
        auto done = database->execute(
            QStringLiteral(
                "INSERT INTO training_sessions (id, type, integration, day, start_time, end_time, "
                "duration_seconds) VALUES (?, 'running', 'polar', ?, ?, ?, ?)"),
            {id, start.toLocal().date().toString(Qt::ISODate), start,
                start.add(Duration::seconds(seconds)), seconds});
        ASSERT_TRUE(done.isSuccess()) << done.error().message.toStdString();
    }

    // Saves the plan and also returns it, because some service calls take the whole record and
    // others only its id. EXPECT_TRUE is used since ASSERT_TRUE does not compile in a function
    // that returns a value.
    PlannedTrainingSession plan(
        const QString &id, const DateTime &when, const QString &templateId = QStringLiteral("t"))
    {
        PlannedTrainingSession p;
        p.id = id;
        p.templateId = templateId;
        p.scheduledDate = when;
        p.createdDate = DateTime::local(2024, 1, 1);
        EXPECT_TRUE(plans->savePlannedSession(p).isSuccess());
        return p;
    }

    static QStringList idsOf(const std::vector<TrainingSession> &sessions)
    {
        QStringList ids;
        for (const TrainingSession &s : sessions)
            ids << s.id;
        return ids;
    }

    std::shared_ptr<VelmoraDatabase> database;
    std::shared_ptr<FilePlannedTrainingSessionRepository> plans;
    std::shared_ptr<DatabaseSessionLinkRepository> links;
    std::unique_ptr<SessionLinkingService> service;
};

TEST_F(SessionLinks, status_candidates_and_details)
{
    // No plans in gives an empty map, not an error.
    EXPECT_TRUE(service->getSessionLinkingStatus({}).empty());
    // 31 March 2024 is 23 hours long in Helsinki.
    storeSession(QStringLiteral("early"), DateTime::local(2024, 3, 31, 6, 30));
    storeSession(QStringLiteral("late"), DateTime::local(2024, 3, 31, 23, 30));
    // Midnight of 1 April comes only 23 hours after midnight of 31 March. A day worked out as
    // start plus 24 hours would run until 01:00 and wrongly take in this session.
    storeSession(QStringLiteral("next"), DateTime::local(2024, 4, 1, 0, 0));
    storeSession(QStringLiteral("taken"), DateTime::local(2024, 3, 31, 12, 0));
    const PlannedTrainingSession today
        = plan(QStringLiteral("p1"), DateTime::local(2024, 3, 31, 14, 0));
    const PlannedTrainingSession other
        = plan(QStringLiteral("p2"), DateTime::local(2024, 3, 30, 9, 0));
    // Links a session of 31 March to a plan of 30 March, so a manual link does not depend on
    // matching days. It also takes the session out of the candidates for p1.
    ASSERT_TRUE(service->createManualLink(QStringLiteral("p2"), QStringLiteral("taken")));

    // The plan is set for 14:00, but the whole local day counts, so the sessions at 06:30 and
    // 23:30 both match. "taken" lies on the same day and is left out only because it is linked.
    EXPECT_EQ(
        idsOf(service->getPossibleMatchesForPlannedSession(today)), QStringList({"early", "late"}));

    // The plan p2 is passed twice and still gives a single entry. An unlinked plan is not missing
    // from the map; it gets a default status, so at() finds it.
    const auto status = service->getSessionLinkingStatus({today, other, other});
    ASSERT_EQ(status.size(), size_t(2));
    EXPECT_EQ(status.at(QStringLiteral("p1")), SessionLinkStatus {});
    EXPECT_EQ(status.at(QStringLiteral("p2")), (SessionLinkStatus {true, QStringLiteral("taken")}));

    const auto details = service->getExistingLinkDetails(QStringLiteral("p2"));
    ASSERT_TRUE(details);
    EXPECT_EQ(details->trainingSession.id, QStringLiteral("taken"));
    EXPECT_EQ(details->sessionLink.linkType, SessionLinkType::manual);
    // No note was passed to createManualLink, so the service filled in its default text.
    EXPECT_EQ(details->sessionLink.notes, QStringLiteral("Manually linked by user"));
    EXPECT_FALSE(service->getExistingLinkDetails(QStringLiteral("p1")));

    // A link whose training session was deleted has no details.
    ASSERT_TRUE(
        database->execute(QStringLiteral("DELETE FROM training_sessions WHERE id = 'taken'"))
            .isSuccess());
    // Only the training row was deleted, so the link row is still there. Details need both and
    // come back empty, while the plan goes on counting as linked.
    EXPECT_FALSE(service->getExistingLinkDetails(QStringLiteral("p2")));
    EXPECT_TRUE(links->isPlannedSessionLinked(QStringLiteral("p2")));
}

TEST_F(SessionLinks, a_manual_link_copies_the_template_tags_and_second_links_are_refused)
{
    // 5400 seconds are 90 minutes, so this session runs from 07:00 to 08:30; the tag rows are
    // checked against both times below.
    storeSession(QStringLiteral("s1"), DateTime::local(2024, 5, 6, 7, 0), 5400);
    storeSession(QStringLiteral("s2"), DateTime::local(2024, 5, 6, 18, 0));
    plan(QStringLiteral("p1"), DateTime::local(2024, 5, 6, 8, 0), QStringLiteral("tmpl"));
    plan(QStringLiteral("p2"), DateTime::local(2024, 5, 6, 9, 0), QStringLiteral("tmpl"));
    // Both tags belong to the template that p1 and p2 share. They are inserted as tempo, then
    // hills, while the query below sorts by id and so returns hills first.
    for (const char *tag : {"tempo", "hills"}) {
        ASSERT_TRUE(insertAbstractTag(*database,
            AbstractTag {QString::fromLatin1(tag), QString::fromLatin1(tag), {},
                QStringLiteral("velmora_template"), QStringLiteral("0xFF3B82F6")}));
        ASSERT_TRUE(addTemplateTag(*database, QStringLiteral("tmpl"), QString::fromLatin1(tag)));
    }

    // An empty note given on purpose is stored as it is and is not replaced by the default text
    // used when the argument is left out.
    ASSERT_TRUE(service->createManualLink(QStringLiteral("p1"), QStringLiteral("s1"), QString()));
    auto rows = database->select(
        QStringLiteral("SELECT id, abstract_tag_id, start_time, end_time, start_day, session_id, "
                       "comment, integration FROM tags ORDER BY id"));
    ASSERT_TRUE(rows.isSuccess());
    ASSERT_EQ(rows.value().size(), 2);
    const ValueMap &first = rows.value()[0];
    // The row id is the training session's id, an underscore and the tag's id. Since it follows
    // from those two alone, copying the same tag to the same session again leads to the same row.
    EXPECT_EQ(first["id"].toString(), QStringLiteral("s1_hills"));
    EXPECT_EQ(first["session_id"].toString(), QStringLiteral("s1"));
    EXPECT_EQ(first["comment"].toString(), QStringLiteral("Copied from planned session template"));
    EXPECT_EQ(first["integration"].toString(), QStringLiteral("velmora"));
    // The tag covers the whole training session and takes nothing from the plan's 08:00. Times are
    // stored as epoch seconds, and start_day is the local midnight of the session's day.
    EXPECT_EQ(first["start_time"].toInt(), DateTime::local(2024, 5, 6, 7, 0).secondsSinceEpoch());
    EXPECT_EQ(first["end_time"].toInt(), DateTime::local(2024, 5, 6, 8, 30).secondsSinceEpoch());
    EXPECT_EQ(first["start_day"].toInt(), DateTime::local(2024, 5, 6).secondsSinceEpoch());
    EXPECT_EQ(links->getLinksForPlannedSession(QStringLiteral("p1")).front().notes,
        QString()); // given as empty text

    // The rule holds from both sides: a plan has at most one session, and a session at most one
    // plan. A refusal returns false and leaves no link row behind.
    EXPECT_FALSE(service->createManualLink(
        QStringLiteral("p1"), QStringLiteral("s2"))); // the plan is linked
    EXPECT_FALSE(service->createManualLink(
        QStringLiteral("p2"), QStringLiteral("s1"))); // the session is linked
    EXPECT_EQ(links->getLinksForTrainingSession(QStringLiteral("s2")).size(), size_t(0));

    // Unlinking and linking again rewrites the same tag rows.
    const QString linkId = links->getLinksForPlannedSession(QStringLiteral("p1")).front().id;
    EXPECT_TRUE(service->removeLink(linkId));
    // The second removal finds no row and says so by returning false.
    EXPECT_FALSE(service->removeLink(linkId));
    ASSERT_TRUE(service->createManualLink(QStringLiteral("p1"), QStringLiteral("s1")));
    // Still two rows, s1_hills and s1_tempo. Ids made afresh for each link could have left four.
    EXPECT_EQ(database->select(QStringLiteral("SELECT id FROM tags")).value().size(), 2);
}

// Checking that a plan is free and storing its link must act as one step. If they were separate,
// two threads could both see the plan as free and both store a link.
TEST_F(SessionLinks, of_concurrent_links_for_one_plan_only_one_is_stored)
{
    for (int i = 0; i < 8; ++i)
        storeSession(QStringLiteral("s%1").arg(i), DateTime::local(2024, 5, 6, 6 + i, 0), 600);
    plan(QStringLiteral("p"), DateTime::local(2024, 5, 6, 8, 0));
    std::atomic<int> stored = 0;
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it while the threads run.
    // The counter is shared by reference and is atomic for that reason.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([this, i, &stored] {
            if (service->createManualLink(QStringLiteral("p"), QStringLiteral("s%1").arg(i)))
                ++stored;
        });
    for (auto &t : threads)
        t.join();
    // One call reports success and one row exists, so the return values agree with what was
    // stored.
    EXPECT_EQ(stored.load(), 1);
    EXPECT_EQ(links->getLinksForPlannedSession(QStringLiteral("p")).size(), size_t(1));
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

TEST_F(SessionLinks, a_template_tag_typed_by_name_reuses_or_makes_its_type)
{
    // The searched name stands only in the third value here; the second is "x". The lookup below
    // still finds t1, so that third value can match on its own, and upper or lower case does not
    // matter.
    ASSERT_TRUE(insertAbstractTag(*database,
        AbstractTag {QStringLiteral("t1"), QStringLiteral("x"), QStringLiteral("tempo"),
            QStringLiteral("velmora"), QStringLiteral("0xFF000000")}));
    auto reused = createAndAddTemplateTag(
        *database, QStringLiteral("tmpl"), QStringLiteral("Tempo"), QStringLiteral("0xFF3B82F6"));
    ASSERT_TRUE(reused.isSuccess()) << reused.error().message.toStdString();
    EXPECT_EQ(reused.value(), QStringLiteral("t1"));
    // Adding a tag the template already has succeeds and changes nothing, so callers need not
    // check first.
    ASSERT_TRUE(createAndAddTemplateTag(
        *database, QStringLiteral("tmpl"), QStringLiteral("tempo"), QString()));
    auto made = createAndAddTemplateTag(*database, QStringLiteral("tmpl"),
        QStringLiteral("Long Hills"), QStringLiteral("0xFF10B981"));
    ASSERT_TRUE(made.isSuccess());
    // The id of a new type ends with the typed name in lower case, with the space turned into an
    // underscore: "Long Hills" gives "_long_hills".
    EXPECT_TRUE(made.value().startsWith(QStringLiteral("template_"))
        && made.value().endsWith(QStringLiteral("_long_hills")));
    auto tags = getTemplateTagsWithColors(*database, QStringLiteral("tmpl"));
    ASSERT_TRUE(tags.isSuccess());
    EXPECT_EQ(tags.value().size(), size_t(2)); // the second "tempo" left one row

    // Two types of one name: refused, nothing changed.
    ASSERT_TRUE(insertAbstractTag(*database,
        AbstractTag {QStringLiteral("t2"), QStringLiteral("TEMPO"), {}, QStringLiteral("velmora"),
            QString()}));
    EXPECT_TRUE(createAndAddTemplateTag(
        *database, QStringLiteral("other"), QStringLiteral("tempo"), QString())
                    .isFailure());
    EXPECT_TRUE(getTemplateTagsWithColors(*database, QStringLiteral("other")).value().empty());
    // Indexes as high as 15 still give a colour.
    EXPECT_EQ(getDefaultTagColor(8), QStringLiteral("0xFF3B82F6"));
    EXPECT_EQ(getDefaultTagColor(15), QStringLiteral("0xFF84CC16"));
}

} // namespace
} // namespace velmora
