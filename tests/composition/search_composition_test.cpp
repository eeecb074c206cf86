// The generic search through the controller the program registers at start-up, over sessions
// imported through the program's own import path.
#include "features/search/search_controller.h"
#include "stores/database/velmora_database.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"

namespace velmora::test {
namespace {

class SearchCompositionTest : public AppCompositionTest
{
protected:
    // Searches through the registered controller and returns the ids it then holds.
    QStringList searchIds(SearchController &controller, const QString &text)
    {
        std::optional<VoidResult> done;
        controller.search(text, [&](const VoidResult &r) { done = r; });
        EXPECT_TRUE(waitUntil([&] { return done.has_value(); }));
        EXPECT_TRUE(done && *done);
        QStringList ids;
        for (const ValueMap &hit : controller.results())
            ids << hit["id"].toString();
        return ids;
    }
};

TEST_F(SearchCompositionTest, TheRegisteredControllerFindsImportedSessions)
{
    startApp();
    const int imported = importReferenceSessions(8);
    ASSERT_GT(imported, 0);

    auto controller = service<SearchController>();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller, service<SearchController>());
    EXPECT_TRUE(controller->results().isEmpty());

    auto db = service<VelmoraDatabase>();
    ASSERT_TRUE(db);
    auto rows = db->select(
        QStringLiteral("SELECT id, type, day FROM training_sessions ORDER BY start_time DESC, id"));
    ASSERT_TRUE(rows);
    const QList<ValueMap> &sessions = rows.value();
    ASSERT_EQ(sessions.size(), imported);

    // By sport: every imported session of that sport, newest first.
    const QString sport = sessions.last()["type"].toString();
    QStringList ofSport;
    for (const ValueMap &row : sessions)
        if (row["type"].toString() == sport)
            ofSport << row["id"].toString();
    EXPECT_EQ(searchIds(*controller, sport), ofSport);

    // By a written date form of a session's day: that day's sessions are among the hits.
    const ValueMap &oldest = sessions.last();
    const QDate day = QDate::fromString(oldest["day"].toString(), Qt::ISODate);
    ASSERT_TRUE(day.isValid());
    const QStringList byDate = searchIds(
        *controller, QStringLiteral("%1.%2.%3").arg(day.day()).arg(day.month()).arg(day.year()));
    EXPECT_TRUE(byDate.contains(oldest["id"].toString())) << byDate.join(u' ').toStdString();

    // A text that matches nothing replaces the results with none.
    EXPECT_TRUE(searchIds(*controller, QStringLiteral("no such thing anywhere")).isEmpty());
}

} // namespace
} // namespace velmora::test
