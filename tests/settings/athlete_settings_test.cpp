/*
 * Pins down the athlete profile as a record, as JSON text and as a file on disk. The record tests
 * pass through fromMap() and toMap(), so they fix key order, number forms and what a missing or
 * wrong value becomes. The file tests save and load through a repository rooted in a temporary
 * folder, with a clock that moves when told to, which lets them compare stamped dates and whole
 * file contents. They also cover damaged files and a write that stops halfway.
 */
#include "core/foundation/types/json.h"
#include "core/foundation/types/json_file.h"
#include "settings_test_support.h"
#include "stores/settings/data/repositories/file_athlete_settings_repository.h"
#include "stores/settings/models/athlete_settings.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace velmora {
namespace {

// A syntax error and a value refused by fromMap() both come back as a failed Result, so callers
// need one check for either.
Result<AthleteSettings> fromJson(const char *json)
{
    auto parsed = parseJson(QByteArrayView(json));
    if (parsed.isFailure())
        return parsed.error();
    return AthleteSettings::fromMap(parsed.value().toMap());
}

// Comparing text and not values also fixes the order of the keys. Fractional fields keep their
// form for whole numbers (84.0, 70.0), while integer fields have no point (180, 250).
TEST(AthleteSettingsRecord, defaults_are_written_with_the_file_keys_and_number_forms)
{
    const QString json = toJsonText(AthleteSettings::defaultSettings().toMap());
    EXPECT_TRUE(json.startsWith(
        R"({"heartRateZones":[{"name":"Zone 1","lowerBound":0,"upperBound":117,"color":4294198070},)"));
    // In pace zones the lower bound is the larger number, 7.47 against 6.07, so code must not
    // assume that lowerBound is below upperBound.
    EXPECT_TRUE(json.contains(
        R"("paceZones":[{"name":"Zone 1","lowerBound":7.47,"upperBound":6.07,"color":4280391411},)"));
    EXPECT_TRUE(json.contains(
        R"({"name":"SS Sweet Spot","lowerBound":84.0,"upperBound":97.0,"color":4294940672}])"));
    // Unset metrics are written as null, not left out. The version dates differ: a record without
    // them ends at vo2max.
    EXPECT_TRUE(json.endsWith(
        R"("maxHeartRate":180,"ftp":250,"weightKg":70.0,"speedUnit":"meters",)"
        R"("sessionSpecificHeartRateZones":{},"sessionSpecificPaceZones":{},)"
        R"("sessionSpecificPowerZones":{},"onboardingCompleted":false,)"
        R"("acuteLoadMetric":null,"chronicLoadMetric":null,"ftpa":null,"lthr":null,"vo2max":null})"));
    EXPECT_EQ(AthleteSettings::getDefaultPowerZones().size(), 8u);
    // The miles zones have their own numbers: the first starts at 11.25, where the meters set has
    // 7.47.
    EXPECT_EQ(AthleteSettings::getDefaultPaceZones(SpeedUnit::miles)[0]->lowerBound, 11.25);
}

// A missing key is no failure. Numbers fall back to their defaults but zone lists stay empty,
// unlike an absent or blank file, which gives the full default zones.
TEST(AthleteSettingsRecord, an_empty_object_reads_the_reading_defaults_not_the_default_zones)
{
    auto s = fromJson("{}");
    ASSERT_TRUE(s.isSuccess());
    EXPECT_TRUE(s.value().heartRateZones.empty());
    EXPECT_TRUE(s.value().powerZones.empty());
    EXPECT_EQ(s.value().maxHeartRate, 180);
    EXPECT_EQ(s.value().ftp, 250);
    EXPECT_EQ(s.value().weightKg, 70.0);
    EXPECT_EQ(s.value().speedUnit, SpeedUnit::meters);
    EXPECT_FALSE(s.value().onboardingCompleted);
}

TEST(AthleteSettingsRecord, reading_rules_for_zones_and_numbers)
{
    // Lenient cases in one record: a zone without a color, a null bound, whole numbers in
    // fractional fields and a null session set.
    auto s = fromJson(
        R"({"heartRateZones":[{"name":"Z","lowerBound":1,"upperBound":2}],)"
        R"("paceZones":[{"name":"P","lowerBound":null,"upperBound":5}],"weightKg":72,"vo2max":55,)"
        R"("sessionSpecificPaceZones":{"running":null},"updatedAt":"2025-01-01T10:00:00.000"})");
    ASSERT_TRUE(s.isSuccess()) << s.error().message.toStdString();
    EXPECT_EQ(s.value().heartRateZones[0]->color, HeartRateZone::kDefaultColor);
    EXPECT_EQ(s.value().paceZones[0]->lowerBound, 0.0);
    EXPECT_EQ(s.value().paceZones[0]->upperBound, 5.0);
    const QString written = toJsonText(s.value().toMap());
    // The 72 that was read comes out as 72.0, so rewriting a file can change its text without
    // changing its values.
    EXPECT_TRUE(written.contains(R"("weightKg":72.0)"));
    EXPECT_TRUE(written.contains(R"("vo2max":55.0)"));
    // The null set was read as an empty list and is written as one; its key is kept.
    EXPECT_TRUE(written.contains(R"("sessionSpecificPaceZones":{"running":[]})"));
    EXPECT_TRUE(written.endsWith(R"("updatedAt":"2025-01-01T10:00:00.000"})"));

    // Each entry breaks one rule. Integer fields refuse a fractional form, even 180.0, although
    // fractional fields accept whole numbers. An unknown unit, a zone that is not an object, a
    // name that is not text, an unreadable date and an array in place of the session map are
    // refused too.
    const char *failing[] = {
        R"({"maxHeartRate":180.0})",
        R"({"speedUnit":"km"})",
        R"({"heartRateZones":[{"name":"Z","lowerBound":1.5,"upperBound":2}]})",
        R"({"heartRateZones":[5]})",
        R"({"powerZones":[{"name":3}]})",
        R"({"ftpa":300.5})",
        R"({"updatedAt":"yesterday"})",
        R"({"sessionSpecificPowerZones":[]})",
    };
    for (const char *json : failing)
        EXPECT_TRUE(fromJson(json).isFailure()) << json;
}

TEST(AthleteSettingsRecord, copy_with_clears_only_the_three_clearable_values)
{
    AthleteSettings s = AthleteSettings::defaultSettings();
    s.ftpa = 240;
    s.acuteLoadMetric = QStringLiteral("training.tss");
    AthleteSettingsChanges changes;
    // An empty optional assigned here means "set to nothing", whereas a field left alone in the
    // changes means "keep". That is why ftpa loses its 240 and acuteLoadMetric survives.
    changes.ftpa = std::optional<int64_t>();
    const AthleteSettings copy = s.copyWith(changes);
    EXPECT_FALSE(copy.ftpa.has_value());
    EXPECT_EQ(copy.acuteLoadMetric, s.acuteLoadMetric);
}

TEST(AthleteSettingsRecord, zones_compare_by_identity)
{
    const AthleteSettings a = AthleteSettings::defaultSettings();
    const AthleteSettings b = AthleteSettings::defaultSettings();
    EXPECT_FALSE(a == b); // freshly built zone objects
    // Copying shares the zone objects, so c equals a. Equality therefore recognises an unchanged
    // copy, not two profiles with the same content.
    AthleteSettings c = a;
    c.createdAt = DateTime::nowLocal(); // version fields take no part
    EXPECT_TRUE(a == c);
}

class AthleteSettingsFileTest : public test::TempDirTest
{
protected:
    // A fixed start time makes the stamped dates predictable; it moves when a test advances it.
    FixedClock clock {DateTime::local(2025, 3, 1, 8, 0)};
    test::RecordingLogger logger;
    QString file() const { return path(QStringLiteral("settings/athlete_settings.json")); }
    FileAthleteSettingsRepository repository()
    {
        // With false as the third argument the repository works on the disk; the last test passes
        // true.
        return FileAthleteSettingsRepository(path(), clock, false, logger);
    }
};

TEST_F(AthleteSettingsFileTest, no_file_or_an_empty_file_gives_the_defaults_and_writes_nothing)
{
    auto repo = repository();
    auto loaded = repo.loadAthleteSettings();
    ASSERT_TRUE(loaded.isSuccess());
    EXPECT_EQ(loaded.value().heartRateZones.size(), 5u);
    EXPECT_FALSE(QFileInfo::exists(file()));
    // Whitespace alone counts as empty, not as corrupt, and the load leaves the file exactly as it
    // was.
    test::writeText(file(), "  \n");
    EXPECT_EQ(repo.loadAthleteSettings().value().powerZones.size(), 8u);
    EXPECT_EQ(test::readAll(file()), "  \n");
}

TEST_F(AthleteSettingsFileTest, saving_stamps_the_version_dates_and_round_trips)
{
    auto repo = repository();
    AthleteSettings s = AthleteSettings::defaultSettings();
    s.weightKg = 70.0;
    ASSERT_TRUE(repo.saveAthleteSettings(s).isSuccess());
    const QByteArray text = test::readAll(file());
    EXPECT_TRUE(text.contains(R"("weightKg":70.0,)"));
    // With no earlier file both dates take the clock's time, and they come last in the text.
    EXPECT_TRUE(text.endsWith(
        R"("updatedAt":"2025-03-01T08:00:00.000","createdAt":"2025-03-01T08:00:00.000"})"));
    EXPECT_FALSE(text.contains('\n')); // compact

    // The repository was built before this step and still sees the new time.
    clock.advance(Duration::hours(2));
    // A new default profile carries no creation date, so the 8:00 found below can only have come
    // from the earlier file, while updatedAt moves from 8:00 to 10:00.
    ASSERT_TRUE(repo.saveAthleteSettings(AthleteSettings::defaultSettings()).isSuccess());
    auto loaded = repo.loadAthleteSettings().value();
    EXPECT_EQ(loaded.createdAt, DateTime::local(2025, 3, 1, 8, 0)); // carried from the file
    EXPECT_EQ(loaded.updatedAt, DateTime::local(2025, 3, 1, 10, 0));
    // Writing the loaded record again gives the file's text, so no key is lost or reordered on the
    // way.
    EXPECT_EQ(toJsonText(loaded.toMap()), QString::fromUtf8(test::readAll(file())));
}

TEST_F(AthleteSettingsFileTest, a_corrupt_file_is_reported_kept_aside_and_saving_works_again)
{
    // Valid JSON, but 180.0 is refused for an integer field: a wrong value makes a file corrupt
    // just as broken syntax does.
    test::writeText(file(), R"({"maxHeartRate":180.0,"ftp":300})");
    auto repo = repository();
    auto loaded = repo.loadAthleteSettings();
    ASSERT_TRUE(loaded.isFailure());
    EXPECT_EQ(loaded.error().kind, FailureKind::corrupt);
    const auto aside
        = QDir(path("settings")).entryList({"athlete_settings.json.corrupt-*"}, QDir::Files);
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::readAll(path("settings/" + aside[0])), R"({"maxHeartRate":180.0,"ftp":300})");

    EXPECT_TRUE(repo.saveAthleteSettings(AthleteSettings::defaultSettings()).isSuccess());
    EXPECT_TRUE(repo.loadAthleteSettings().isSuccess());

    // A corrupt file met by a save (without a load first) is kept aside too.
    test::writeText(file(), "{broken");
    // A save reads the existing file to carry over its creation date, so it meets the damage
    // itself. It must still succeed, and keep the damaged text.
    EXPECT_TRUE(repo.saveAthleteSettings(AthleteSettings::defaultSettings()).isSuccess());
    // One copy from the load and one from the save; the second must not replace the first, even
    // though the clock has not moved.
    EXPECT_EQ(
        QDir(path("settings")).entryList({"athlete_settings.json.corrupt-*"}, QDir::Files).size(),
        2);
}

TEST_F(AthleteSettingsFileTest, a_write_interrupted_before_the_rename_leaves_the_old_file)
{
    auto repo = repository();
    ASSERT_TRUE(repo.saveAthleteSettings(AthleteSettings::defaultSettings()).isSuccess());
    const QByteArray before = test::readAll(file());
    // Returning false stops the write after the new content is prepared but before it takes the
    // old file's place.
    setAtomicWriteFaultHookForTesting([](const QString &) { return false; });
    AthleteSettings changed = AthleteSettings::defaultSettings();
    changed.ftp = 310;
    // EXPECT and not ASSERT, so that the hook is cleared below even if this check fails; left in
    // place, it would break later saves in the same process.
    EXPECT_TRUE(repo.saveAthleteSettings(changed).isFailure());
    setAtomicWriteFaultHookForTesting({});
    EXPECT_EQ(test::readAll(file()), before);
    // An exact listing also shows that no temporary file stays behind.
    EXPECT_EQ(QDir(path("settings")).entryList(QDir::Files), QStringList {"athlete_settings.json"});
}

TEST_F(AthleteSettingsFileTest, garmin_power_zones_take_the_cycling_set_else_the_first)
{
    auto repo = repository();
    const ZoneList<PowerZone> running {makeZone<PowerZone>("R", 0, 50)};
    const ZoneList<PowerZone> cycling {makeZone<PowerZone>("C", 0, 60)};
    // Running is listed first, so getting "C" shows that the cycling set is chosen by its key and
    // not by its position.
    ASSERT_TRUE(repo.updatePowerZonesFromGarmin({{"running", running}, {"cycling", cycling}}, 280)
                    .isSuccess());
    auto stored = repo.loadAthleteSettings().value();
    EXPECT_EQ(stored.powerZones[0]->name, "C");
    EXPECT_EQ(stored.ftp, 280);
    // Both sets are kept for their sessions; the choice concerns the general power zones.
    EXPECT_EQ(stored.sessionSpecificPowerZones.size(), 2u);
    ASSERT_TRUE(repo.updatePowerZonesFromGarmin({{"running", running}}, 280).isSuccess());
    EXPECT_EQ(repo.loadAthleteSettings().value().powerZones[0]->name, "R");
    // With no set there is nothing to take, so the update fails even though an ftp is given.
    EXPECT_TRUE(repo.updatePowerZonesFromGarmin({}, 280).isFailure());
}

TEST_F(AthleteSettingsFileTest, under_the_ui_test_runner_the_disk_is_not_touched)
{
    // With true as the third argument a save reports success without creating a file, and a load
    // gives the defaults.
    FileAthleteSettingsRepository repo(path(), clock, true, logger);
    EXPECT_TRUE(repo.saveAthleteSettings(AthleteSettings::defaultSettings()).isSuccess());
    EXPECT_FALSE(QFileInfo::exists(file()));
    EXPECT_EQ(repo.loadAthleteSettings().value().maxHeartRate, 180);
}

} // namespace
} // namespace velmora
