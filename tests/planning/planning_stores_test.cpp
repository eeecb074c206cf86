// Both planning file stores in a temporary folder: every operation, the calendar-day range at
// clock changes, unreadable files kept aside, concurrent saves and the published lists.
#include "core/foundation/types/json.h"
#include "core/foundation/types/json_file.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/planning_settings.h"
#include "features/planning/planning_use_cases.h"
#include "features/planning/training_session_template_repository.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <thread>

namespace velmora {
namespace {

// Builds a record whose created date is fixed and whose modified date is left unset. A different
// created date or a filled modified date in a later read therefore came from the store and not
// from the test.
PlannedTrainingSession planned(
    const QString &id, const DateTime &when, const QString &templateId = QStringLiteral("t"))
{
    PlannedTrainingSession s;
    s.id = id;
    s.templateId = templateId;
    s.scheduledDate = when;
    s.createdDate = DateTime::local(2024, 1, 1);
    return s;
}

// Same idea as planned(): a fixed created date and no modified date, so that what the store adds
// can be told apart from the input.
TrainingSessionTemplate aTemplate(const QString &id, const QString &title = QStringLiteral("Easy"))
{
    TrainingSessionTemplate t;
    t.id = id;
    t.title = title;
    t.workoutType = WorkoutType::run;
    t.createdDate = DateTime::local(2024, 1, 1);
    return t;
}

// Keeps the order of the list, because the position of a record is part of what these tests check.
// The auto parameter lets it take lists of either record type, including the lists handed to
// subscribers.
QStringList idsOf(const auto &records)
{
    QStringList ids;
    for (const auto &r : records)
        ids << r.id;
    return ids;
}

// Creates the folder first, since a test may plant a file before the store has written anything.
// It returns void because ASSERT_TRUE needs that; a failed assertion leaves this helper but not
// the calling test.
void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Gives empty bytes when the file cannot be opened, so a missing file and an empty one look alike
// here. Tests that need to tell them apart use QFile::exists.
QByteArray readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PlannedSessionStore : public test::TempDirTest
{
protected:
    // The folder name contains a space, so every path these tests use has one too.
    QString dir() const { return path(QStringLiteral("settings dir")); }
};

TEST_F(PlannedSessionStore, every_operation_on_the_file)
{
    FilePlannedTrainingSessionRepository store(dir());
    EXPECT_TRUE(store.getPlannedSessions().empty());
    // Deleting an id that is not there counts as success, even when no file exists yet.
    EXPECT_TRUE(store.deletePlannedSession(QStringLiteral("x")).isSuccess());
    EXPECT_FALSE(QFile::exists(store.filePath())); // a delete without a file writes nothing

    const DateTime when = DateTime::local(2024, 5, 6, 7, 0);
    // An empty id asks the store to assign one; the other two records keep the ids they are given.
    ASSERT_TRUE(store.savePlannedSession(planned(QString(), when)).isSuccess());
    ASSERT_TRUE(store.savePlannedSession(planned(QStringLiteral("b"), when)).isSuccess());
    ASSERT_TRUE(store.savePlannedSession(planned(QStringLiteral("c"), when)).isSuccess());
    auto all = store.getPlannedSessions();
    ASSERT_EQ(all.size(), size_t(3));
    // 36 characters are the 32 hex digits and 4 hyphens of a UUID written without braces.
    EXPECT_EQ(all[0].id.size(), 36); // a new UUID
    // Along with the id, the store also replaced the created date that planned() had set.
    EXPECT_NE(all[0].createdDate, DateTime::local(2024, 1, 1));

    // Saving a stored id replaces that record instead of adding a second one.
    PlannedTrainingSession again = planned(QStringLiteral("b"), when);
    again.notes = QStringLiteral("moved");
    ASSERT_TRUE(store.savePlannedSession(again).isSuccess());
    all = store.getPlannedSessions();
    // The old record is taken out and the new one appended: [uuid, b, c] becomes [uuid, c, b]. The
    // generated id cannot be known beforehand, so it is taken from the list itself and the check
    // is really about the two ids after it.
    EXPECT_EQ(idsOf(all), QStringList({all[0].id, "c", "b"}));
    EXPECT_EQ(all[2].notes, QStringLiteral("moved"));

    // Here the list goes from [uuid, c, b] to [uuid, b, c]. Unlike a plain save, an update of a
    // stored record is also checked for a modified date, which the passed record does not carry.
    ASSERT_TRUE(store.updatePlannedSession(planned(QStringLiteral("c"), when)).isSuccess());
    all = store.getPlannedSessions();
    EXPECT_EQ(idsOf(all).last(), QStringLiteral("c")); // moved to the end
    EXPECT_TRUE(all.back().modifiedDate);

    ASSERT_TRUE(store.deletePlannedSession(QStringLiteral("b")).isSuccess());
    EXPECT_EQ(store.getPlannedSessions().size(), size_t(2));

    PlannedTrainingSession linked = planned(QStringLiteral("i"), when);
    linked.integration
        = IntegrationMetadata {QStringLiteral("intervals"), QStringLiteral("42"), {}, {}};
    // Shares the external id 42 with the record above and is stored first. A lookup that compared
    // only the id and ignored the integration name would return g instead of i.
    PlannedTrainingSession garmin = planned(QStringLiteral("g"), when);
    garmin.integration
        = IntegrationMetadata {QStringLiteral("garmin"), QStringLiteral("42"), {}, {}};
    ASSERT_TRUE(store.savePlannedSession(garmin).isSuccess());
    ASSERT_TRUE(store.savePlannedSession(linked).isSuccess());
    EXPECT_EQ(
        store.getSessionByIntegrationId(QStringLiteral("42"), QStringLiteral("intervals"))->id,
        QStringLiteral("i"));
    // No match gives an empty optional and not an error, so callers must test it before using the
    // arrow operator.
    EXPECT_FALSE(
        store.getSessionByIntegrationId(QStringLiteral("43"), QStringLiteral("intervals")));

    // The file is one compact array of the record maps.
    auto file = parseJson(QByteArrayView(readText(store.filePath())));
    ASSERT_TRUE(file.isSuccess());
    // Two records were left after the delete, and the two integration records make four.
    EXPECT_EQ(file.value().toList().size(), size_t(4));
    EXPECT_FALSE(readText(store.filePath()).contains('\n'));
}

// With no file there is no stored record to modify, so the update acts as a first save and leaves
// the modified date unset. Compare the update of a stored record in the test above, which sets it.
TEST_F(PlannedSessionStore, an_update_without_a_file_saves_the_record)
{
    FilePlannedTrainingSessionRepository store(dir());
    ASSERT_TRUE(
        store.updatePlannedSession(planned(QStringLiteral("a"), DateTime::local(2024, 1, 2)))
            .isSuccess());
    auto all = store.getPlannedSessions();
    ASSERT_EQ(all.size(), size_t(1));
    EXPECT_FALSE(all[0].modifiedDate);
}

TEST_F(PlannedSessionStore, the_day_range_compares_calendar_dates_across_clock_changes)
{
    // Helsinki: the clocks go forward on 31 March 2024 and back on 27 October 2024.
    FilePlannedTrainingSessionRepository store(dir());
    struct Stored
    {
        const char *id;
        DateTime when;
    };
    // The entries sit on both sides of each midnight. On the autumn day 03:30 happens twice in
    // Helsinki, because 04:00 goes back to 03:00; the date is the same either way, which is all
    // the range looks at.
    const Stored stored[] = {
        {"before-spring", DateTime::local(2024, 3, 30, 23, 59)},
        {"spring-start", DateTime::local(2024, 3, 31, 0, 0)},
        {"spring-end", DateTime::local(2024, 3, 31, 23, 59)},
        {"after-spring", DateTime::local(2024, 4, 1, 0, 0)},
        {"before-autumn", DateTime::local(2024, 10, 26, 23, 30)},
        {"autumn", DateTime::local(2024, 10, 27, 3, 30)},
        {"after-autumn", DateTime::local(2024, 10, 28, 0, 0)},
    };
    for (const Stored &s : stored)
        ASSERT_TRUE(
            store.savePlannedSession(planned(QString::fromLatin1(s.id), s.when)).isSuccess());

    struct Case
    {
        DateTime start, end;
        QStringList ids;
    };
    // Each bound stands for its whole local day. 12:00 to 13:00 on 31 March still finds 00:00 and
    // 23:59, a start hour later than the end hour on one day still finds that day, and the last
    // day is included. In the UTC case, midnight of 27 October in Helsinki is 21:00 on 26 October
    // in UTC, so a store that did not go back to local time first would find "before-autumn"
    // instead.
    const Case cases[] = {
        {DateTime::local(2024, 3, 31, 12), DateTime::local(2024, 3, 31, 13),
            {"spring-start", "spring-end"}},
        {DateTime::local(2024, 10, 27, 23), DateTime::local(2024, 10, 27, 1), {"autumn"}},
        {DateTime::local(2024, 3, 30), DateTime::local(2024, 4, 1),
            {"before-spring", "spring-start", "spring-end", "after-spring"}},
        {DateTime::local(2024, 10, 27).toUtc(), DateTime::local(2024, 10, 27).toUtc(), {"autumn"}},
    };
    // The range start is streamed into the message so that a failure shows which case it belongs
    // to.
    for (const Case &c : cases)
        EXPECT_EQ(idsOf(store.getPlannedSessionsForDateRange(c.start, c.end)), c.ids)
            << c.start.toString().toStdString();
}

TEST_F(PlannedSessionStore, one_bad_record_reads_empty_and_the_next_save_keeps_the_file_aside)
{
    FilePlannedTrainingSessionRepository store(dir());
    // The second record has an id but no dates. That is enough for the whole file to read as
    // empty; the store does not return a shortened list holding only "a", which a later save would
    // then write back as if it were complete.
    const QByteArray damaged = R"([{"id":"a","scheduledDate":0,"createdDate":0},{"id":"b"}])";
    writeText(store.filePath(), damaged);
    EXPECT_TRUE(store.getPlannedSessions().empty());

    // The save starts from an empty list, so the new file holds only "n". The old bytes must be
    // moved aside before the write, or record "a" would be gone for good.
    ASSERT_TRUE(store.savePlannedSession(planned(QStringLiteral("n"), DateTime::local(2024, 1, 1)))
                    .isSuccess());
    EXPECT_EQ(idsOf(store.getPlannedSessions()), QStringList({"n"}));
    // The end of the name is chosen by the store, so the file is found by pattern. The size is
    // asserted before aside[0] is read.
    const QStringList aside
        = QDir(dir()).entryList({QStringLiteral("planned_training_sessions.json.corrupt-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readText(dir() + QLatin1Char('/') + aside[0]), damaged); // nothing lost
}

TEST_F(PlannedSessionStore, a_refused_keep_aside_writes_nothing)
{
    std::vector<std::vector<PlannedTrainingSession>> published;
    // The third argument takes the place of the step that keeps an unreadable file aside.
    // Returning a Failure from it plays the part of a folder where that step cannot be done.
    FilePlannedTrainingSessionRepository store(
        dir(), getLogger("planned_sessions"), [](const QString &) -> Result<QString> {
            return Failure(QStringLiteral("read-only folder"));
        });
    store.subscribe([&](const auto &list) { published.push_back(list); });
    writeText(store.filePath(), "not json");
    // When the old file cannot be kept aside, the save has to stop before writing, because that
    // file is the only copy of its content. Nothing changed on disk, so subscribers hear nothing
    // either.
    const auto saved
        = store.savePlannedSession(planned(QStringLiteral("n"), DateTime::local(2024, 1, 1)));
    EXPECT_TRUE(saved.isFailure());
    EXPECT_EQ(readText(store.filePath()), QByteArray("not json"));
    EXPECT_TRUE(published.empty());
}

// Each save reads the list, adds a record and writes it back, so two saves that overlapped could
// drop one of the records. The test checks the final count and also the list published after each
// write.
TEST_F(PlannedSessionStore, eight_threads_saving_at_once_lose_nothing_and_listeners_get_each_list)
{
    FilePlannedTrainingSessionRepository store(dir());
    std::mutex mutex;
    std::vector<size_t> sizes;
    store.subscribe([&](const auto &list) {
        // Guards the vector in case the listener is called from several of the saving threads.
        std::lock_guard lock(mutex);
        sizes.push_back(list.size());
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&store, t] {
            // Ids run from "0-0" to "7-9", so no save replaces another record. A failed
            // ASSERT_TRUE ends only its own thread's function, and the count after the joins then
            // falls short.
            for (int i = 0; i < 10; ++i)
                ASSERT_TRUE(store
                                .savePlannedSession(planned(QStringLiteral("%1-%2").arg(t).arg(i),
                                    DateTime::local(2024, 1, 1)))
                                .isSuccess());
        });
    // The joins must come before the checks, which read sizes without taking the mutex.
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(store.getPlannedSessions().size(), size_t(80));
    ASSERT_EQ(sizes.size(), size_t(80));
    // With 80 different ids every write makes the list one longer, so the sizes must be 1, 2, 3 up
    // to 80. A repeated or swapped number would mean a lost record or a list published out of
    // order.
    for (size_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(sizes[i], i + 1); // each write's list, in the order of the writes
}

class TemplateStore : public test::TempDirTest
{
protected:
    // Two folder levels deep, so the first save has to create more than one folder.
    QString dir() const { return path(QStringLiteral("nested/settings")); }
};

TEST_F(TemplateStore, every_operation_on_the_file)
{
    FileTrainingSessionTemplateRepository store(dir());
    std::vector<QStringList> published;
    // Subscribed before the first write, so every write below appears in published; the returned
    // number is what unsubscribe needs later.
    const int listener
        = store.subscribe([&](const auto &list) { published.push_back(idsOf(list)); });
    EXPECT_TRUE(store.getTemplates().empty());

    ASSERT_TRUE(store.saveTemplate(aTemplate(QString())).isSuccess()); // creates the folders
    ASSERT_TRUE(store.saveTemplate(aTemplate(QStringLiteral("b"))).isSuccess());
    ASSERT_TRUE(
        store.saveTemplate(aTemplate(QStringLiteral("b"), QStringLiteral("Renamed"))).isSuccess());
    auto all = store.getTemplates();
    ASSERT_EQ(all.size(), size_t(2));
    EXPECT_EQ(all[1].title, QStringLiteral("Renamed"));

    // all[0] is the record with the generated id. Updating it moves it behind "b", which is why
    // the checks below look for the 36-character id at index 1.
    ASSERT_TRUE(store.updateTemplate(aTemplate(all[0].id)).isSuccess());
    all = store.getTemplates();
    EXPECT_EQ(all[1].id.size(), 36);
    EXPECT_TRUE(all[1].modifiedDate);

    ASSERT_TRUE(store.deleteTemplate(QStringLiteral("unknown")).isSuccess());
    ASSERT_TRUE(store.deleteTemplate(QStringLiteral("b")).isSuccess());
    EXPECT_EQ(store.getTemplates().size(), size_t(1));

    TrainingSessionTemplate linked = aTemplate(QStringLiteral("i"));
    linked.integration
        = IntegrationMetadata {QStringLiteral("intervals"), QStringLiteral("42"), {}, {}};
    ASSERT_TRUE(store.saveTemplate(linked).isSuccess());
    EXPECT_EQ(
        store.getTemplateByIntegrationId(QStringLiteral("42"), QStringLiteral("intervals"))->id,
        QStringLiteral("i"));
    EXPECT_FALSE(store.getTemplateByIntegrationId(QStringLiteral("42"), QStringLiteral("garmin")));

    // The seven are three saves, one update, two deletes and the save of "i". As zero-based
    // indexes, published[2] is the renamed "b" still in second place and published[5] is the list
    // right after "b" was deleted.
    ASSERT_EQ(published.size(), size_t(7)); // an unknown id's delete still publishes
    EXPECT_EQ(published[2], QStringList({published[2][0], "b"}));
    EXPECT_EQ(published[5].size(), 1);
    store.unsubscribe(listener);
    ASSERT_TRUE(store.deleteTemplate(QStringLiteral("i")).isSuccess());
    EXPECT_EQ(published.size(), size_t(7));
}

// The template file follows the same rule as the session file: one record lacking a required date
// makes the whole list read as empty, and the next save keeps the old bytes beside the new file.
TEST_F(TemplateStore, a_record_without_created_date_reads_empty_and_is_kept_aside)
{
    FileTrainingSessionTemplateRepository store(dir());
    const QByteArray damaged = R"([{"id":"old","title":"Kept"}])";
    writeText(store.filePath(), damaged);
    EXPECT_TRUE(store.getTemplates().empty());
    ASSERT_TRUE(store.saveTemplate(aTemplate(QStringLiteral("new"))).isSuccess());
    EXPECT_EQ(idsOf(store.getTemplates()), QStringList({"new"}));
    const QStringList aside
        = QDir(dir()).entryList({QStringLiteral("training_session_templates.json.corrupt-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readText(dir() + QLatin1Char('/') + aside[0]), damaged);
}

TEST_F(TemplateStore, a_failed_atomic_write_keeps_the_old_file)
{
    FileTrainingSessionTemplateRepository store(dir());
    ASSERT_TRUE(store.saveTemplate(aTemplate(QStringLiteral("a"))).isSuccess());
    const QByteArray before = readText(store.filePath());
    // A hook that returns false makes the atomic write fail. It is set through a free function and
    // not on this store, so it has to be cleared before anything else writes. The check in between
    // uses EXPECT and not ASSERT, so that the clearing line is reached even when it fails.
    setAtomicWriteFaultHookForTesting([](const QString &) { return false; });
    EXPECT_TRUE(store.saveTemplate(aTemplate(QStringLiteral("b"))).isFailure());
    setAtomicWriteFaultHookForTesting({});
    EXPECT_EQ(readText(store.filePath()), before);
}

TEST_F(TemplateStore, a_batch_is_one_write_published_once_and_a_failed_one_changes_nothing)
{
    FileTrainingSessionTemplateRepository store(dir());
    ASSERT_TRUE(store.saveTemplate(aTemplate(QStringLiteral("a"))).isSuccess());
    std::vector<QStringList> published;
    // Subscribed after the first save, so published counts only what the batches do.
    store.subscribe([&](const auto &list) { published.push_back(idsOf(list)); });

    // The single writes' steps in order: a new id, a replaced id, an update moved to the end.
    ASSERT_TRUE(store
                    .saveTemplates({{aTemplate(QString())}, {aTemplate(QStringLiteral("b"))},
                        {aTemplate(QStringLiteral("a"), QStringLiteral("Changed")), true},
                        {aTemplate(QStringLiteral("b"), QStringLiteral("Renamed"))}})
                    .isSuccess());
    // Each step works on the result of the one before. From [a], the new id gives [a, uuid], then
    // [a, uuid, b]; the update of "a" gives [uuid, b, a], and the second save of "b" gives [uuid,
    // a, b]. The flag true marks an entry as an update, which is why "a" has a modified date.
    const auto all = store.getTemplates();
    ASSERT_EQ(all.size(), size_t(3));
    EXPECT_EQ(all[0].id.size(), 36);
    EXPECT_EQ(idsOf(all).mid(1), QStringList({"a", "b"}));
    EXPECT_EQ(all[1].title, QStringLiteral("Changed"));
    EXPECT_TRUE(all[1].modifiedDate);
    EXPECT_EQ(all[2].title, QStringLiteral("Renamed"));
    ASSERT_EQ(published.size(), size_t(1));
    EXPECT_EQ(published[0], idsOf(all));

    const QByteArray before = readText(store.filePath());
    setAtomicWriteFaultHookForTesting([](const QString &) { return false; });
    // The batch mixes a new record with an update, so a partly applied one would show either as an
    // extra id or as the title "Lost".
    EXPECT_TRUE(store
                    .saveTemplates({{aTemplate(QStringLiteral("c"))},
                        {aTemplate(QStringLiteral("a"), QStringLiteral("Lost")), true}})
                    .isFailure());
    setAtomicWriteFaultHookForTesting({});
    EXPECT_EQ(readText(store.filePath()), before);
    EXPECT_EQ(published.size(), size_t(1));

    ASSERT_TRUE(store.saveTemplates({}).isSuccess());
    EXPECT_EQ(published.size(), size_t(1)); // nothing to write, nothing published
}

TEST_F(PlannedSessionStore, a_batch_without_a_file_saves_its_first_update_and_publishes_once)
{
    FilePlannedTrainingSessionRepository store(dir());
    std::vector<size_t> sizes;
    store.subscribe([&](const auto &list) { sizes.push_back(list.size()); });
    const DateTime when = DateTime::local(2024, 5, 6, 9);
    ASSERT_TRUE(
        store
            .savePlannedSessions({{planned(QStringLiteral("x"), when), true},
                {planned(QStringLiteral("y"), when)}, {planned(QStringLiteral("x"), when), true}})
            .isSuccess());
    // The first update finds no file and simply stores x, then y is added, and the second update
    // moves x to the end: [x], [x, y], [y, x]. The modified date shows that the second update
    // already saw the x of the same batch, although nothing had been written yet.
    const auto all = store.getPlannedSessions();
    EXPECT_EQ(idsOf(all), QStringList({"y", "x"}));
    EXPECT_TRUE(all[1].modifiedDate);
    EXPECT_EQ(sizes, std::vector<size_t>({2}));

    const QByteArray before = readText(store.filePath());
    setAtomicWriteFaultHookForTesting([](const QString &) { return false; });
    EXPECT_TRUE(store.savePlannedSessions({{planned(QStringLiteral("z"), when)}}).isFailure());
    setAtomicWriteFaultHookForTesting({});
    EXPECT_EQ(readText(store.filePath()), before);
    EXPECT_EQ(sizes.size(), size_t(1));
}

TEST_F(TemplateStore, planning_settings_file_defaults_and_dates)
{
    PlanningSettingsRepository settings(dir());
    // Loading without a file gives the default settings and no error. The folder checked next is
    // there before any save was made.
    EXPECT_EQ(settings.loadPlanningSettings(), PlanningSettings {});
    EXPECT_TRUE(QDir(dir() + QStringLiteral("/settings")).exists());

    PlanningSettings on;
    on.garminExportEnabled = true;
    ASSERT_TRUE(settings.savePlanningSettings(on).isSuccess());
    const PlanningSettings first = settings.loadPlanningSettings();
    EXPECT_TRUE(first.garminExportEnabled);
    ASSERT_TRUE(first.createdAt && first.updatedAt);
    EXPECT_EQ(*first.createdAt, *first.updatedAt); // the first save: one instant
    // The object was not refreshed from the file, so the store itself has to carry createdAt over
    // from what it saved earlier.
    on.intervalsPlannedSessionSyncEnabled = true;
    ASSERT_TRUE(settings.savePlanningSettings(on).isSuccess()); // keeps the stored createdAt
    EXPECT_EQ(settings.loadPlanningSettings().createdAt, first.createdAt);

    // Text where a boolean belongs is treated like broken JSON: the whole object falls back to the
    // defaults, not just that one field.
    for (const QByteArray &damaged :
        {QByteArray("{\"garminExportEnabled\": \"true\"}"), QByteArray("{oops"), QByteArray("")}) {
        writeText(settings.filePath(), damaged);
        EXPECT_EQ(settings.loadPlanningSettings(), PlanningSettings {}) << damaged.constData();
        EXPECT_EQ(readText(settings.filePath()), damaged); // loading never rewrites the file
    }
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

TEST_F(TemplateStore, use_cases_reword_a_failed_write)
{
    auto store = std::make_shared<FileTrainingSessionTemplateRepository>(dir(),
        getLogger("templates"),
        [](const QString &) -> Result<QString> { return Failure(QStringLiteral("read-only")); });
    // This is valid JSON, but its element is a number and not a record, so the store cannot read
    // it and must try to keep it aside. The refusing function passed above then makes the save
    // fail.
    writeText(store->filePath(), "[1]");
    const auto saved
        = SaveTrainingSessionTemplateUseCase(store).call(aTemplate(QStringLiteral("a")));
    ASSERT_TRUE(saved.isFailure());
    // The use case puts its own words in front, so only the start of the message is fixed here.
    EXPECT_TRUE(saved.error().message.startsWith(QStringLiteral("Failed to save template: ")))
        << saved.error().message.toStdString();
    auto sessions = std::make_shared<FilePlannedTrainingSessionRepository>(dir());
    EXPECT_TRUE(SavePlannedTrainingSessionUseCase(sessions)
                    .call(planned(QString(), DateTime::local(2024, 1, 1)))
                    .isSuccess());
    // The use case passes on the store's rule that deleting an unknown id succeeds; the single
    // saved record stays.
    EXPECT_TRUE(
        DeletePlannedTrainingSessionUseCase(sessions).call(QStringLiteral("x")).isSuccess());
    EXPECT_EQ(sessions->getPlannedSessions().size(), size_t(1));
}

} // namespace
} // namespace velmora
