/*
 * Pins down the vocabulary of metric queries: how a variable string is parsed and printed, and
 * what the metric catalogue holds. Parser cases run through one table, where a successful parse is
 * printed and parsed again so that text, equality and hash have to agree. Catalogue tests check
 * counts, order and exact descriptions, then send entries through toMap and fromMap and expect
 * equal ones back.
 */
#include "query/engine/queryable_metric_catalogue.h"
#include "query/engine/velmora_variable_string.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// One of printed and error is null in a case; the loop chooses the success or the failure checks
// by whether printed is set.
struct ParseCase
{
    const char *text;
    const char *printed; // the normal form, or null when parsing fails
    const char *error; // the failure message when it fails
};

TEST(VelmoraVariableString, parses_suffixes_in_any_order_and_prints_the_normal_form)
{
    // The rollup and lookback parts are cut out wherever they stand, even ahead of the name, and
    // printed with rollup first. With both mean and fiveMin wrong, the type is the one reported,
    // so it takes precedence over the timeframe. An empty metric after the dot is accepted, while
    // a third part is not. A lookback too long for an integer has to fail with its digits quoted
    // in the message.
    const ParseCase cases[] = {
        {"sleep.duration.rollup(avg, week).lookback(28)",
            "sleep.duration.rollup(avg, week).lookback(28)", nullptr},
        {"sleep.duration.lookback(28).rollup(avg,week)",
            "sleep.duration.rollup(avg, week).lookback(28)", nullptr},
        {".rollup(max, 5min)training.hr_average", "training.hr_average.rollup(max, 5min)", nullptr},
        {"custom.score.lookback(7)", "custom.score.lookback(7)", nullptr},
        {"training.", "training.", nullptr},
        {"training.hr_average.rollup(mean, day)", nullptr, "Invalid rollup type: mean"},
        {"training.hr_average.rollup(avg, fiveMin)", nullptr, "Invalid rollup timeframe: fiveMin"},
        {"training.hr_average.rollup(mean, fiveMin)", nullptr, "Invalid rollup type: mean"},
        {"training.a.b", nullptr,
            "Invalid variable string format. Expected \"type.metric\" (2-part format only)"},
        {"heart.rate", nullptr,
            "Invalid variable string format. Expected valid domain \"type.metric\" where type is "
            "one of: training, sleep, activity, stress, sensing, custom"},
        {"sleep.duration.lookback(123456789012345678901234567890)", nullptr,
            "Invalid lookback days: 123456789012345678901234567890"},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = VelmoraVariableString::fromString(QString::fromLatin1(c.text));
        if (c.printed) {
            ASSERT_TRUE(parsed.isSuccess()) << parsed.error().message.toStdString();
            EXPECT_EQ(parsed.value().toString(), QString::fromLatin1(c.printed));
            // Printing has to be stable: the normal form must parse back to an equal value with
            // the same hash, or one query could count as two in a hashed container.
            const auto again = VelmoraVariableString::fromString(parsed.value().toString());
            ASSERT_TRUE(again.isSuccess());
            EXPECT_EQ(again.value(), parsed.value());
            EXPECT_EQ(again.value().hash(), parsed.value().hash());
        } else {
            ASSERT_TRUE(parsed.isFailure());
            EXPECT_EQ(parsed.error().message, QString::fromLatin1(c.error));
            EXPECT_EQ(parsed.error().kind, FailureKind::format);
        }
    }
}

TEST(VelmoraVariableString, parsed_fields_hold_the_enumerations)
{
    const auto v
        = VelmoraVariableString::fromString(QStringLiteral("stress.stress.rollup(count, 5second)"));
    ASSERT_TRUE(v.isSuccess());
    EXPECT_EQ(v.value().type, QStringLiteral("stress"));
    EXPECT_EQ(v.value().metric, QStringLiteral("stress"));
    EXPECT_EQ(v.value().rollupType, RollupType::count);
    // The text 5second maps to this enumerator. The enumerator's own spelling is no valid input,
    // as the refusal of fiveMin in the table above shows.
    EXPECT_EQ(v.value().rollupTimeframe, RollupTimeframe::fiveSecond);
    EXPECT_FALSE(v.value().lookbackDays.has_value());
}

TEST(QueryableMetricCatalogue, order_counts_and_fixed_descriptions)
{
    const auto &all = queryableMetricCatalogue();
    int dimensions = 0;
    int samples = 0;
    for (const auto &m : all) {
        dimensions += m.kind == MetricKind::dimension;
        samples += m.kind == MetricKind::sample;
        EXPECT_EQ(m.isIntraDay, m.kind == MetricKind::sample) << m.variable.toStdString();
    }
    // Exact counts, so adding or removing a dimension or sample in the catalogue means changing
    // these numbers too.
    EXPECT_EQ(dimensions, 32);
    EXPECT_EQ(samples, 38);
    const QStringList names = allQueryableVariables();
    EXPECT_EQ(names.first(), QStringLiteral("training.distance"));
    // Order matters here: the plain tags variable closes the list, right after activity.tags.
    EXPECT_EQ(names.mid(names.size() - 2), (QStringList {"activity.tags", "tags"}));
    EXPECT_EQ(findQueryableMetric(u"training.distance")->description,
        QStringLiteral("Total distance covered"));
    EXPECT_EQ(findQueryableMetric(u"training.hr_zone_3")->description,
        QStringLiteral("HR zone 3. This is the duration of time in the third HR zone. You can set "
                       "your custom HR zone limits in the settings page."));
    EXPECT_EQ(findQueryableMetric(u"sleep.type")->description,
        QStringLiteral(
            "Sleep type, e.g: long_sleep (a night of sleep), sleep or rest. When you want "
            "to view only full nights sleeps and not naps, filter for long_sleep."));
    EXPECT_EQ(trainingTagsMetric().variable, QStringLiteral("tags"));
    EXPECT_EQ(trainingTagsMetric().kind, MetricKind::dimension);
}

TEST(QueryableMetricCatalogue, entries_read_back_from_their_maps)
{
    for (const auto &m : queryableMetricCatalogue()) {
        // Runs over the whole catalogue, so a compared field that toMap drops or fromMap misreads
        // shows up as an unequal entry.
        const auto back = VelmoraQuerableMetric::fromMap(m.toMap());
        ASSERT_TRUE(back.isSuccess()) << m.variable.toStdString();
        EXPECT_EQ(back.value(), m);
    }
    const auto *distance = findQueryableMetric(u"training.distance");
    EXPECT_EQ(distance->toString(),
        QStringLiteral(
            "VelmoraQuerableData(variable: training.distance, description: Total distance "
            "covered, isIntraDay: false, kind: MetricKind.measure, supportedIntegrations: "
            "{garmin, polar, intervals, apple_health})"));
}

TEST(QueryableMetricCatalogue, from_map_kinds_and_type_errors)
{
    // A valid map without a kind, built afresh for each case so that an edit does not leak into
    // the next one.
    auto base = [] {
        return ValueMap {{QStringLiteral("variable"), QStringLiteral("x.y")},
            {QStringLiteral("description"), QStringLiteral("d")},
            {QStringLiteral("isIntraDay"), false}};
    };
    ValueMap unknownKind = base();
    unknownKind.insert(QStringLiteral("kind"), QStringLiteral("unknown"));
    // A kind name that is not recognised falls back to measure instead of failing, as does a
    // missing kind below.
    EXPECT_EQ(VelmoraQuerableMetric::fromMap(unknownKind).value().kind, MetricKind::measure);
    ValueMap categorizable = base();
    // With no kind given, isCategorizable set to true selects dimension.
    categorizable.insert(QStringLiteral("isCategorizable"), true);
    EXPECT_EQ(VelmoraQuerableMetric::fromMap(categorizable).value().kind, MetricKind::dimension);
    EXPECT_EQ(VelmoraQuerableMetric::fromMap(base()).value().kind, MetricKind::measure);

    for (const char *key : {"variable", "description", "isIntraDay"}) {
        ValueMap broken = base();
        // First the wrong type, then no entry at all: both must fail. For isIntraDay this means
        // the number 1 is not taken as true.
        broken.insert(QString::fromLatin1(key), int64_t(1));
        EXPECT_TRUE(VelmoraQuerableMetric::fromMap(broken).isFailure()) << key;
        broken.remove(QString::fromLatin1(key));
        EXPECT_TRUE(VelmoraQuerableMetric::fromMap(broken).isFailure()) << key;
    }
}

TEST(QueryableMetricCatalogue, integration_order_does_not_change_equality)
{
    // Integrations compare as a set, so polar, garmin equals garmin, polar. The map still keeps
    // the given order, with polar first, and adding oura breaks the equality.
    VelmoraQuerableMetric a {QStringLiteral("x.y"), QStringLiteral("d"), false, MetricKind::measure,
        {QStringLiteral("polar"), QStringLiteral("garmin")}};
    VelmoraQuerableMetric b = a;
    b.supportedIntegrations = {QStringLiteral("garmin"), QStringLiteral("polar")};
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.toMap()[QStringLiteral("supportedIntegrations")].toList().front().toString(),
        QStringLiteral("polar"));
    b.supportedIntegrations << QStringLiteral("oura");
    EXPECT_FALSE(a == b);
}

} // namespace
} // namespace velmora
