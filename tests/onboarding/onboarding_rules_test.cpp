/*
 * Pins the pure rules behind onboarding, with no window or stored file involved: how a maximum
 * heart rate becomes five zones, when a profile still needs the wizard, what completion writes
 * into a profile, and how sign-in errors, progress and connected sources are turned into what the
 * steps use. Most tests walk a table of inputs and expected results and print the failing input.
 * The zone rule is checked against literal numbers first, and the completion test then reuses it
 * as its expected value, so a change to the rounding shows up in the first test.
 */
#include "stores/settings/models/zone_lookup.h"
#include "support/in_each_language.h"
#include "views/onboarding/onboarding_geometry.h"
#include "views/onboarding/onboarding_rules.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Reduces zones to plain lower and upper pairs, so a comparison covers the numbers and the order
// but not the names or colours.
std::vector<std::pair<int64_t, int64_t>> bounds(const ZoneList<HeartRateZone> &zones)
{
    std::vector<std::pair<int64_t, int64_t>> out;
    for (const auto &z : zones)
        out.emplace_back(z->lowerBound, z->upperBound);
    return out;
}

} // namespace

TEST(OnboardingZones, EachBoundIsItsOwnRoundedShareAndEveryBeatStillHasOneZone)
{
    using B = std::vector<std::pair<int64_t, int64_t>>;
    struct Case
    {
        int64_t max;
        B expected;
        // A negative value means that this maximum leaves no whole beat between the first two
        // zones, and the index check is skipped.
        int64_t beatBetweenZones; // lies between zone 1 and zone 2
    };
    // The numbers follow shares of the maximum: zones end at 65, 75, 85 and 95 percent and the
    // next ones start at 66, 76, 86 and 96 percent, each rounded by itself. For 180 that gives 117
    // and 118.8, rounded to 119, so 118 lies in neither zone. For 190 it gives 123.5, rounded to
    // 124, and 125.4, rounded to 125, so no gap is left.
    const Case cases[] {
        {180, {{0, 117}, {119, 135}, {137, 153}, {155, 171}, {173, 180}}, 118},
        // 123.5, 142.5, 161.5 and 180.5 round up
        {190, {{0, 124}, {125, 143}, {144, 162}, {163, 181}, {182, 190}}, -1},
        {200, {{0, 130}, {132, 150}, {152, 170}, {172, 190}, {192, 200}}, 131},
    };
    for (const Case &c : cases) {
        const auto zones = onboardingHeartRateZones(c.max);
        EXPECT_EQ(bounds(zones), c.expected) << c.max;
        for (size_t i = 0; i < zones.size(); ++i) {
            EXPECT_EQ(zones[i]->name, QStringLiteral("Zone %1").arg(i + 1));
            EXPECT_EQ(zones[i]->color, 0xFFF44336u);
        }
        // The time in zones loses no beat: one between two zones counts in the zone below it.
        if (c.beatBetweenZones >= 0) {
            EXPECT_EQ(heartRateZoneIndex(zones, double(c.beatBetweenZones)), 0u) << c.max;
        }
    }
}

TEST(OnboardingGate, OnlyALoadedUncompletedDefaultProfileNeedsTheWizard)
{
    const AthleteSettings defaults = AthleteSettings::defaultSettings();
    // Changes a copy of the defaults, so each row differs from a default profile in just the field
    // it names.
    const auto with = [&](auto change) {
        AthleteSettings s = defaults;
        change(s);
        return s;
    };
    struct Case
    {
        const char *name;
        AthleteSettings profile;
        bool loaded;
        bool required;
    };
    // A changed heart rate, power or unit counts as a profile already set up even without the
    // completed flag, while a changed weight does not. A profile that is not loaded never asks for
    // the wizard, because its defaults may not be the athlete's real values.
    const std::vector<Case> cases {
        {"defaults", defaults, true, true},
        {"not loaded yet", defaults, false, false},
        {"completed", with([](AthleteSettings &s) { s.onboardingCompleted = true; }), true, false},
        {"max heart rate 185", with([](AthleteSettings &s) { s.maxHeartRate = 185; }), true, false},
        {"ftp 260", with([](AthleteSettings &s) { s.ftp = 260; }), true, false},
        {"miles", with([](AthleteSettings &s) { s.speedUnit = SpeedUnit::miles; }), true, false},
        {"weight only", with([](AthleteSettings &s) { s.weightKg = 80; }), true, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isOnboardingRequiredFor(c.profile, c.loaded), c.required) << c.name;
}

TEST(OnboardingCompletion, AFirstRunTakesTheRuleAndARerunKeepsZonesItDidNotChange)
{
    // The first profile is not completed, so its zones are replaced by those of the rule even
    // though nobody edited them.
    AthleteSettings first = AthleteSettings::defaultSettings();
    const AthleteSettings done = completedProfile(first, 190, 270, SpeedUnit::miles);
    EXPECT_TRUE(done.onboardingCompleted);
    EXPECT_EQ(done.maxHeartRate, 190);
    EXPECT_EQ(done.ftp, 270);
    EXPECT_EQ(done.speedUnit, SpeedUnit::miles);
    EXPECT_EQ(bounds(done.heartRateZones), bounds(onboardingHeartRateZones(190)));
    EXPECT_EQ(done.paceZones.size(), AthleteSettings::getDefaultPaceZones(SpeedUnit::miles).size());
    // The power zones stay as they were although the new power value is 270.
    EXPECT_EQ(done.powerZones, first.powerZones);

    // Edited zones of a completed profile survive a rerun that changes neither input.
    AthleteSettings edited = done;
    edited.heartRateZones = {makeZone<HeartRateZone>(QStringLiteral("Easy"), 0, 150)};
    edited.paceZones = {makeZone<PaceZone>(QStringLiteral("Easy"), 6.0, 7.0)};
    // Only the power value moves here, from 270 to 280, and neither zone list depends on it.
    const AthleteSettings rerun = completedProfile(edited, 190, 280, SpeedUnit::miles);
    EXPECT_EQ(rerun.heartRateZones, edited.heartRateZones);
    EXPECT_EQ(rerun.paceZones, edited.paceZones);
    EXPECT_EQ(rerun.ftp, 280);
    // A new maximum of 200 rebuilds the heart rate zones alone; the edited pace zones stay, since
    // the unit is still miles.
    const AthleteSettings newMax = completedProfile(edited, 200, 280, SpeedUnit::miles);
    EXPECT_EQ(bounds(newMax.heartRateZones), bounds(onboardingHeartRateZones(200)));
    EXPECT_EQ(newMax.paceZones, edited.paceZones);
    // The reverse case: a new unit replaces the pace zones and leaves the heart rate zones alone.
    const AthleteSettings newUnit = completedProfile(edited, 190, 280, SpeedUnit::meters);
    EXPECT_EQ(newUnit.heartRateZones, edited.heartRateZones);
    EXPECT_NE(newUnit.paceZones, edited.paceZones);
}

TEST(OnboardingRules, SignInStepErrorsAndTheProgressCount)
{
    // The inputs mix sentences, codes and upper case, so the mapping has to find its key inside a
    // longer text and ignore case, as with "code: INVALID_CREDENTIALS".
    const std::vector<std::pair<QString, QString>> cases {
        {"Invalid email", "Invalid email or password"},
        {"code: INVALID_CREDENTIALS", "Invalid email or password"},
        {"email_not_confirmed", "Please verify your email address first"},
        {"user_disabled", "This account has been disabled"},
        {"Password is weak weak_password", "Password is too weak. Use at least 6 characters"},
        {"email_already_in_use", "An account with this email already exists"},
        {"No session created after sign in", "Authentication failed. Please try again."},
        {"network: Host auth.example not found",
            "Network error. Please check your internet connection."},
        {"Connection refused", "Network error. Please check your internet connection."},
        {"The request timed out", "Network error. Please check your internet connection."},
    };
    for (const auto &[text, message] : cases)
        EXPECT_EQ(mapOnboardingSignInError(text), message) << text.toStdString();
    // In Finnish each reason is the catalogue's own.
    test::inEachLanguage([&](bool finnish) {
        if (!finnish)
            return;
        EXPECT_EQ(mapOnboardingSignInError("Invalid email"),
            QStringLiteral("Virheellinen sähköposti tai salasana"));
        EXPECT_EQ(mapOnboardingSignInError("Connection refused"),
            QStringLiteral("Verkkovirhe. Tarkista internetyhteys."));
        EXPECT_EQ(mapOnboardingSignInError("No session created after sign in"),
            QStringLiteral("Tunnistautuminen epäonnistui. Yritä uudelleen."));
    });
    // Steps 0 and 1 share the count 1, so the count runs from 1 to 6 although there are seven
    // steps.
    EXPECT_EQ(onboardingProgressStep(0), 1);
    EXPECT_EQ(onboardingProgressStep(1), 1);
    EXPECT_EQ(onboardingProgressStep(6), 6);
    const auto rects = progressSegmentRects(216, 26, 6);
    ASSERT_EQ(rects.size(), 6u);
    // Six segments of 31 take 186 of the 216 units, which leaves 30 for the five gaps between
    // them. The last right edge must meet the full width exactly.
    EXPECT_DOUBLE_EQ(rects[0].width(), 31);
    EXPECT_DOUBLE_EQ(rects[5].right(), 216);
}

namespace velmora {
namespace {

TEST(OnboardingRules, TemplateDashboardsFilterOnTheConnectedSourcesOnly)
{
    struct Case
    {
        QSet<QString> connected;
        QString training, recovery;
    };
    // Training and recovery are chosen separately. Polar wins over Garmin for both, Oura serves
    // recovery only and wins there over Polar, and intervals serves training only. With Polar and
    // Oura connected, training therefore reads "polar" and recovery "oura". An empty string means
    // that no connected source fits. The set has no order, so the choice cannot depend on which
    // source was added first.
    for (const Case &c : std::vector<Case> {{{}, "", ""}, {{"garmin"}, "garmin", "garmin"},
             {{"oura"}, "", "oura"}, {{"polar", "oura"}, "polar", "oura"},
             {{"intervals"}, "intervals", ""}, {{"garmin", "polar"}, "polar", "polar"}}) {
        const TemplateIntegrations sources = templateIntegrationsFor(c.connected);
        EXPECT_EQ(sources.training, c.training)
            << QStringList(c.connected.values()).join(",").toStdString();
        EXPECT_EQ(sources.recovery, c.recovery)
            << QStringList(c.connected.values()).join(",").toStdString();
    }
}

} // namespace
} // namespace velmora
