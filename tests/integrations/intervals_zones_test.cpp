// The service's sport settings into a real profile file, read back through the profile holder.
#include "features/integrations/intervals/intervals_api_client.h"
#include "features/integrations/intervals/usecases/sync_intervals_zones_usecase.h"
#include "stores/settings/data/repositories/file_athlete_settings_repository.h"
#include "stores/settings/providers/athlete_settings_notifier.h"
#include "support/fake_backend.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::test {
namespace {

/// "name lower-upper" per zone, bounds rounded to two decimals.
template<typename Zone> QStringList zoneTexts(const ZoneList<Zone> &zones)
{
    // Works for power, pace and heart-rate zones alike, since it needs just a name and two bounds.
    // Rounding keeps the expected texts short: 5.2083 becomes 5.21, and a whole number such as 55
    // prints without decimals.
    QStringList out;
    for (const auto &z : zones)
        out << QStringLiteral("%1 %2-%3")
                   .arg(z->name)
                   .arg(std::round(double(z->lowerBound) * 100) / 100)
                   .arg(std::round(double(z->upperBound) * 100) / 100);
    return out;
}

// Feeds sport settings from a fake server through the use case into a settings holder backed by a
// file. Tests look at the result in three ways: the live holder, a second holder that reads the
// file afresh, and the raw bytes of the file.
class IntervalsZonesTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        IntervalsClientOptions options;
        options.baseUrl = QUrl(backend.baseUrl());
        client = IntervalsApiClient::withCredentials(
            QStringLiteral("key"), QStringLiteral("i123"), options);
        holder = std::make_shared<AthleteSettingsNotifier>(AthleteSettings::defaultSettings(),
            std::make_shared<FileAthleteSettingsRepository>(path()));
        // Loads the profile before a test changes it or syncs into it.
        holder->initialize();
    }
    // Empty when the sync succeeded, otherwise the failure. An answer with nothing to apply counts
    // as success too.
    std::optional<SyncZonesFailure> sync(const QByteArray &sportSettings)
    {
        backend.on("GET", "/athlete/i123/sport-settings", FakeResponse::json(200, sportSettings));
        return SyncIntervalsZonesUseCase(*client, holder).call();
    }
    /// The profile as a fresh start of the program reads it from the file.
    AthleteSettings stored()
    {
        // A separate holder with its own repository sees nothing of the first one's memory, so a
        // value that was changed but never written to the file does not pass.
        AthleteSettingsNotifier reader(AthleteSettings::defaultSettings(),
            std::make_shared<FileAthleteSettingsRepository>(path()));
        reader.initialize();
        return reader.settings();
    }
    QByteArray fileBytes()
    {
        // The path is asked of the repository, so the test does not repeat the file's name. A file
        // that cannot be opened gives empty bytes, the same as an empty file; callers that compare
        // contents must rule that out first.
        QFile f(FileAthleteSettingsRepository(path()).filePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    FakeBackend backend;
    std::unique_ptr<IntervalsApiClient> client;
    std::shared_ptr<AthleteSettingsNotifier> holder;
};

TEST_F(IntervalsZonesTest, sport_settings_become_the_profile_zones)
{
    // Cases that leave a part of the profile alone expect these values back, along with an ftp of
    // 250 and a maximum heart rate of 180.
    const AthleteSettings defaults = AthleteSettings::defaultSettings();
    const QStringList defaultPower = zoneTexts(defaults.powerZones);
    const QStringList defaultPace = zoneTexts(defaults.paceZones);
    const QStringList defaultHr = zoneTexts(defaults.heartRateZones);
    struct Case
    {
        const char *name;
        QByteArray json;
        // Pace zones arrive as percentages of a threshold speed in metres per second and are
        // stored as minutes per unit. With a threshold of 4.0, 80 percent is 3.2 m/s, and 1000 /
        // 3.2 / 60 gives 5.21 min/km. The first zone starts at 60, and the bounds fall from zone
        // to zone because a faster pace is a smaller number.
        QStringList power, pace, hr;
        // The two follow different rules when several entries apply. A later ride replaces the
        // power zones, but the ftp of 200 from an earlier ride stays if the later one has none.
        // For heart rate the search ends at the first entry with zones: a max_hr of 190 before it
        // or in it counts, one in a later entry does not.
        int64_t ftp, maxHr;
    };
    // Each list holds upper bounds, and the first zone starts at 0. Power zones share their
    // bounds, so 55 and 75 give 0-55 and 55-75. Heart-rate zones start one beat higher, so 140 and
    // 150 give 0-140 and 141-150. A zone without a name of its own is called "Zone" and its
    // number, counted from 1. Types are compared with case: "ride" brings no power zones or ftp,
    // though its heart-rate zones still apply.
    const Case cases[] = {
        {"a ride with seven bounds and seven names: seven zones from 0",
            R"([{"types":["Ride"],"power_zones":[55,75,90,105,120,150,999],
              "power_zone_names":["Z1","Z2","Z3","Z4","Z5","Z6","Z7"],"ftp":265}])",
            {"Z1 0-55", "Z2 55-75", "Z3 75-90", "Z4 90-105", "Z5 105-120", "Z6 120-150",
                "Z7 150-999"},
            defaultPace, defaultHr, 265, 180},
        {"heart rate without names, each zone one beat above the last",
            R"([{"types":["Run"],"hr_zones":[140,150,160],"max_hr":188}])", defaultPower,
            defaultPace, {"Zone 1 0-140", "Zone 2 141-150", "Zone 3 151-160"}, 250, 188},
        {"names shorter than the zones", R"([{"hr_zones":[120,140,160],"hr_zone_names":["Easy"]}])",
            defaultPower, defaultPace, {"Easy 0-120", "Zone 2 121-140", "Zone 3 141-160"}, 250,
            180},
        {"one bound is one zone; ftp and max_hr still apply",
            R"([{"types":["Ride"],"power_zones":[200],"hr_zones":[150],"ftp":240,"max_hr":190}])",
            {"Zone 1 0-200"}, defaultPace, {"Zone 1 0-150"}, 240, 190},
        {"empty lists keep the profile's zones",
            R"([{"types":["Ride"],"power_zones":[],"ftp":230}])", defaultPower, defaultPace,
            defaultHr, 230, 180},
        {"an entry without types counts for every sport",
            R"([{"power_zones":[60,100],"pace_zones":[80,100,999],"threshold_pace":4.0,"hr_zones":[150,170]}])",
            {"Zone 1 0-60", "Zone 2 60-100"},
            {"Zone 1 60-5.21", "Zone 2 5.21-4.17", "Zone 3 4.17-0.42"},
            {"Zone 1 0-150", "Zone 2 151-170"}, 250, 180},
        {"ride in lower case: no power, but heart rate",
            R"([{"types":["ride"],"power_zones":[100,200],"ftp":300,"hr_zones":[130,160]}])",
            defaultPower, defaultPace, {"Zone 1 0-130", "Zone 2 131-160"}, 250, 180},
        {"a virtual ride counts as a ride", R"([{"types":["VirtualRide"],"power_zones":[90,110]}])",
            {"Zone 1 0-90", "Zone 2 90-110"}, defaultPace, defaultHr, 250, 180},
        {"the later ride wins",
            R"([{"types":["Ride"],"power_zones":[50,100],"ftp":200},{"types":["Ride"],"power_zones":[70,120]}])",
            {"Zone 1 0-70", "Zone 2 70-120"}, defaultPace, defaultHr, 200, 180},
        {"the first heart-rate zones and the max_hr up to them",
            R"([{"types":["Run"],"hr_zones":[150,170],"max_hr":185},{"types":["Ride"],"hr_zones":[140,160],"max_hr":190}])",
            defaultPower, defaultPace, {"Zone 1 0-150", "Zone 2 151-170"}, 250, 185},
        {"a max_hr before the heart-rate zones",
            R"([{"types":["Swim"],"max_hr":190},{"types":["Run"],"hr_zones":[145,165]}])",
            defaultPower, defaultPace, {"Zone 1 0-145", "Zone 2 146-165"}, 250, 190},
        {"pace without a threshold pace keeps the profile's",
            R"([{"types":["Run"],"pace_zones":[80,100]}])", defaultPower, defaultPace, defaultHr,
            250, 180},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the defaults before each case; otherwise a case expecting untouched zones would
        // see those of the case before.
        ASSERT_TRUE(holder->updateSettings(AthleteSettings::defaultSettings()).isSuccess());
        const auto failure = sync(c.json);
        // The message is read only if the assertion fails, which is just when the optional holds a
        // failure.
        ASSERT_FALSE(failure.has_value()) << failure->message.toStdString();
        // Checked from the file, so the zones must have survived both writing and parsing.
        const AthleteSettings s = stored();
        EXPECT_EQ(zoneTexts(s.powerZones), c.power);
        EXPECT_EQ(zoneTexts(s.paceZones), c.pace);
        EXPECT_EQ(zoneTexts(s.heartRateZones), c.hr);
        EXPECT_EQ(s.ftp, c.ftp);
        EXPECT_EQ(s.maxHeartRate, c.maxHr);
    }
}

TEST_F(IntervalsZonesTest, pace_follows_the_profile_unit)
{
    AthleteSettings miles = AthleteSettings::defaultSettings();
    // The unit has to be in the profile before the sync, because the bounds are converted with it
    // and stored as plain numbers. At 4 m/s a mile takes 1609.344 / 4 = 402.3 seconds, which is
    // 6.71 as decimal minutes.
    miles.speedUnit = SpeedUnit::miles;
    ASSERT_TRUE(holder->updateSettings(miles).isSuccess());
    ASSERT_FALSE(
        sync(R"([{"types":["Run"],"pace_zones":[100],"threshold_pace":4.0}])").has_value());
    // 4 m/s is 4:10 per km and 6:42 per mile.
    EXPECT_EQ(zoneTexts(stored().paceZones), QStringList {"Zone 1 60-6.71"});
}

TEST_F(IntervalsZonesTest, the_holder_shows_the_zones_at_once_and_keeps_an_edit_made_meanwhile)
{
    // An edit that exists only in this profile. If the sync started from the defaults instead of
    // the holder's current settings, the weight would be lost.
    ASSERT_TRUE(holder
                    ->modifySettings([](const AthleteSettings &s) {
                        AthleteSettings edited = s;
                        edited.weightKg = 64.5;
                        return Result<AthleteSettings>(edited);
                    })
                    .isSuccess());
    // Attached after the edit, so the signals counted below come from the sync alone.
    QSignalSpy changed(holder.get(), &AthleteSettingsNotifier::changed);
    ASSERT_FALSE(sync(R"([{"types":["Ride"],"power_zones":[80,100],"ftp":280}])").has_value());
    // At least one signal is required; the exact number is left open.
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(holder->settings().ftp, 280);
    EXPECT_EQ(holder->settings().weightKg, 64.5);
    EXPECT_EQ(stored().weightKg, 64.5);
}

TEST_F(IntervalsZonesTest, nothing_to_apply_or_a_bad_boundary_leaves_the_file_as_it_was)
{
    AthleteSettings withFtp = AthleteSettings::defaultSettings();
    // Neither the default of 250 nor the 300 sent further down, so either value getting into the
    // profile would be noticed.
    withFtp.ftp = 222;
    ASSERT_TRUE(holder->updateSettings(withFtp).isSuccess());
    const QByteArray before = fileBytes();
    // fileBytes() is also empty for a file that cannot be opened, and comparing empty with empty
    // would prove nothing.
    ASSERT_FALSE(before.isEmpty());
    // An empty list is no failure, and it must not rewrite the file either.
    EXPECT_FALSE(sync("[]").has_value());
    EXPECT_EQ(fileBytes(), before);

    // One wrong element rejects the whole answer: a number sent as text, a fraction of a beat, a
    // type or a name that is not text. The first answer also has a valid ftp of 300, which must
    // not be applied on its own.
    for (const QByteArray &bad :
        {QByteArray(R"([{"types":["Ride"],"power_zones":[100,"200"],"ftp":300}])"),
            QByteArray(R"([{"hr_zones":[140,150.5]}])"),
            QByteArray(R"([{"types":[7],"power_zones":[100]}])"),
            QByteArray(R"([{"hr_zones":[140],"hr_zone_names":[1]}])")}) {
        SCOPED_TRACE(bad.toStdString());
        const auto failure = sync(bad);
        ASSERT_TRUE(failure.has_value());
        // The request itself succeeded, so bad content is reported on the saving side, unlike the
        // 503 further down.
        EXPECT_TRUE(failure->isSaveFailure());
        EXPECT_TRUE(
            failure->message.startsWith(QStringLiteral("Failed to save athlete settings: ")));
        EXPECT_EQ(fileBytes(), before);
        // The holder in memory must be unchanged as well, not just the file.
        EXPECT_EQ(holder->settings().ftp, 222);
    }

    // Set up by hand, since sync() would register a 200 answer.
    backend.on("GET", "/athlete/i123/sport-settings", FakeResponse::json(503, "{}"));
    const auto down = SyncIntervalsZonesUseCase(*client, holder).call();
    ASSERT_TRUE(down.has_value());
    EXPECT_FALSE(down->isSaveFailure());
    EXPECT_EQ(down->message,
        QStringLiteral("Failed to fetch sport settings: HTTP 503: Service Unavailable"));
    EXPECT_EQ(fileBytes(), before);
}

} // namespace
} // namespace velmora::test
