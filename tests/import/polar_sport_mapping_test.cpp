/*
 * Checks how a Polar export's exercise identifier becomes a FIT sport name in two lookups:
 * exerciseToSportMap() turns the identifier into a sport name, and sportToFitMap() turns that name
 * into the FIT sport. One test pins chosen entries of the first table, the next pins the result of
 * the whole chain through fitSportForPolarExercise(), and the last walks both tables to show that
 * they join up.
 */
#include "features/import/polar/map_polar_session_type_to_fit_session_type.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(PolarSportMapping, ExportIdentifiersBecomeSportNames)
{
    // These names can't be derived by swapping underscores for spaces: "gravel" gains a word,
    // "les_mills_shbam" an apostrophe, and "cross-country_skiing" shrinks to "skiing". A missing
    // entry gives an empty string from value(), so it fails the comparison.
    const std::pair<const char *, const char *> cases[] = {
        {"jogging", "jogging"},
        {"road_running", "road running"},
        {"les_mills_bodypump", "les mills bodypump"},
        {"gravel", "gravel cycling"},
        {"padel", "padel racing"},
        {"free_multisport", "multisport"},
        {"les_mills_shbam", "les mills sh'bam"},
        {"cross-country_skiing", "skiing"},
        {"offroadtriathlon_swimming", "open water swimming"},
        {"body_and_mind", "body&mind"},
    };
    for (const auto &[identifier, sport] : cases)
        EXPECT_EQ(
            exerciseToSportMap().value(QString::fromLatin1(identifier)), QString::fromLatin1(sport))
            << identifier;
}

TEST(PolarSportMapping, ExportSportsMapToFitSports)
{
    // Spelling decides the match: "cross-country_skiing" with its hyphen is known, while the
    // all-underscore form is not and gives "generic". Unknown and empty identifiers also give
    // "generic" rather than an error.
    const std::pair<const char *, const char *> cases[] = {
        {"road_running", "running"},
        {"ROAD_RUNNING", "running"}, // lower-cased first
        {"road running", "generic"}, // a sport name, not an identifier
        {"gravel", "cycling"},
        {"padel", "racket"},
        {"pickleball", "racket"},
        {"triathlon", "multisport"},
        {"duathlon", "multisport"},
        {"free_multisport", "multisport"},
        {"offroadtriathlon", "multisport"},
        {"offroadduathlon", "multisport"},
        {"climbing", "rock_climbing"},
        {"triathlon_swimming", "swimming"},
        {"triathlon_cycling", "cycling"},
        {"offroadtriathlon_cycling", "cycling"},
        {"offroadduathlon_running", "running"},
        {"cross-country_skiing", "cross_country_skiing"},
        {"cross_country_skiing", "generic"},
        {"verticalsports_wallclimbing", "generic"},
        {"verticalsports_outclimbing", "rock_climbing"},
        {"sup", "stand_up_paddleboarding"},
        {"backcountry_skiing", "cross_country_skiing"},
        {"les_mills_cxworks", "generic"},
        {"parasports_wheelchair_tennis", "tennis"},
        {"e_bike", "e_biking"},
        {"", "generic"},
        {"no_such_sport", "generic"},
    };
    for (const auto &[identifier, fit] : cases)
        EXPECT_EQ(
            fitSportForPolarExercise(QString::fromLatin1(identifier)), QString::fromLatin1(fit))
            << identifier;
}

// Every sport the export can name reaches the second table, so none falls to "generic" for want
// of an entry.
TEST(PolarSportMapping, EverySportNameOfTheExportHasAFitSport)
{
    for (auto it = exerciseToSportMap().cbegin(); it != exerciseToSportMap().cend(); ++it) {
        // Identifiers are lower-cased before the lookup, so a key holding a capital could never be
        // found.
        EXPECT_EQ(it.key(), it.key().toLower());
        EXPECT_TRUE(sportToFitMap().contains(it.value()))
            << it.key().toStdString() << " -> " << it.value().toStdString();
    }
    for (auto it = sportToFitMap().cbegin(); it != sportToFitMap().cend(); ++it) {
        EXPECT_EQ(it.key(), it.key().toLower());
        EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString();
        // A space here would mean that a sport name was entered where the underscored FIT name
        // belongs.
        EXPECT_FALSE(it.value().contains(QLatin1Char(' '))) << it.key().toStdString();
    }
}

} // namespace
} // namespace velmora
