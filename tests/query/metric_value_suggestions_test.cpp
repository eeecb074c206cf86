/*
 * Feeds MetricValueSuggestionsProvider canned rows and tags and checks the texts it suggests for a
 * variable. A test builds the fixture with rows, may swap a reader, then calls make() and asks for
 * values. The read counters show whether an answer came from a store or from the provider's cache,
 * and the fixed clock decides when that cache runs out. The last test calls extractValue directly,
 * without a fixture.
 */
#include "query/engine/metric_value_suggestions_provider.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct SuggestionsFixture
{
    // The lambda stores this, as does the one in make(), so the fixture has to stay in place and
    // outlive the provider built from it.
    SuggestionsFixture(QueryRows rows)
    {
        readers.training = [this, rows](const MetricReadRequest &request) -> Result<QueryRows> {
            ++reads;
            lastRequest = request;
            return rows;
        };
    }

    MetricValueSuggestionsProvider make()
    {
        return MetricValueSuggestionsProvider(
            readers,
            [this]() -> Result<QStringList> {
                ++tagReads;
                return QStringList {QStringLiteral("Race"), QStringLiteral("Base")};
            },
            clock);
    }

    FixedClock clock {DateTime::local(2024, 6, 1, 12)};
    MetricQueryReaders readers;
    int reads = 0;
    int tagReads = 0;
    MetricReadRequest lastRequest;
};

ValueMap typed(const Value &v)
{
    return ValueMap {{QStringLiteral("training.type"), v},
        {QStringLiteral("domainType"), QStringLiteral("training")}};
}

TEST(MetricValueSuggestions, distinct_non_empty_texts_sorted_by_code_unit)
{
    // Six rows give two texts: the second Running is a duplicate, and the empty text, the null and
    // the row without the key offer nothing to suggest.
    SuggestionsFixture f({typed(QStringLiteral("Running")), typed(QStringLiteral("Cycling")),
        typed(QStringLiteral("Running")), typed(QStringLiteral("")), typed(Value()),
        ValueMap {{QStringLiteral("domainType"), QStringLiteral("training")}}});
    auto provider = f.make();
    const auto values = provider.getDistinctValues(QStringLiteral("training.type"));
    ASSERT_TRUE(values.isSuccess());
    EXPECT_EQ(values.value(), (QStringList {"Cycling", "Running"}));
    // The last year, up to now.
    EXPECT_EQ(f.lastRequest.end, f.clock.now());
    // 365 days of 86400 seconds; as 29 February 2024 lies in between, the window starts on 2 June
    // 2023.
    EXPECT_EQ(f.clock.now().difference(f.lastRequest.start).inSeconds(), 31536000);
}

TEST(MetricValueSuggestions, numbers_come_back_as_text_sorted_as_text)
{
    SuggestionsFixture f({typed(int64_t(9)), typed(int64_t(10))});
    auto provider = f.make();
    EXPECT_EQ(provider.getDistinctValues(QStringLiteral("training.type")).value(),
        (QStringList {"10", "9"}));
}

TEST(MetricValueSuggestions, answers_are_kept_five_minutes)
{
    SuggestionsFixture f({typed(QStringLiteral("Running"))});
    auto provider = f.make();
    // The advances add up to 0, 299, 300 and 301 seconds, so an answer exactly 300 seconds old is
    // still served from the cache and one second more causes the second read.
    const std::pair<int, int> steps[] = {{0, 1}, {299, 1}, {1, 1}, {1, 2}}; // seconds on, reads
    for (const auto &[advanceSec, reads] : steps) {
        f.clock.advance(Duration::seconds(advanceSec));
        ASSERT_TRUE(provider.getDistinctValues(QStringLiteral("training.type")).isSuccess());
        EXPECT_EQ(f.reads, reads) << "after " << advanceSec;
    }
}

TEST(MetricValueSuggestions, tag_variables_come_from_the_tag_store)
{
    SuggestionsFixture f({typed(QStringLiteral("Running"))});
    auto provider = f.make();
    for (const char *v : {"tags", "sleep.tags"})
        EXPECT_EQ(provider.getDistinctValues(QString::fromLatin1(v)).value(),
            (QStringList {"Race", "Base"}));
    // Tags bypass the row readers and keep the order of the tag list instead of being sorted.
    EXPECT_EQ(f.reads, 0);
    EXPECT_EQ(f.tagReads, 2);
}

TEST(MetricValueSuggestions, failures_are_returned_and_not_cached)
{
    SuggestionsFixture f({});
    int calls = 0;
    // Replaced before make(), so the provider is built with this reader. The clock stands still
    // between the two lookups, so a cached failure would spoil the second answer.
    f.readers.training = [&](const MetricReadRequest &) -> Result<QueryRows> {
        if (++calls == 1)
            return Failure(QStringLiteral("store offline"));
        return QueryRows {typed(QStringLiteral("Swim"))};
    };
    auto provider = f.make();
    EXPECT_TRUE(provider.getDistinctValues(QStringLiteral("training.type")).isFailure());
    EXPECT_EQ(
        provider.getDistinctValues(QStringLiteral("training.type")).value(), QStringList {"Swim"});
}

TEST(MetricValueSuggestions, value_lookup_by_key_last_part_and_suffix)
{
    struct Case
    {
        ValueMap row;
        std::optional<QString> expected;
    };
    // A null under garmin.training.type yields no value although polar.training.type holds Row.
    // training.types neither equals the variable or its last part nor ends in the variable, so it
    // yields none either.
    const Case cases[] = {
        {ValueMap {{QStringLiteral("training.type"), QStringLiteral("Run")}},
            QStringLiteral("Run")},
        {ValueMap {{QStringLiteral("type"), QStringLiteral("Ride")}}, QStringLiteral("Ride")},
        {ValueMap {{QStringLiteral("garmin.training.type"), QStringLiteral("Swim")}},
            QStringLiteral("Swim")},
        {ValueMap {{QStringLiteral("garmin.training.type"), Value()},
             {QStringLiteral("polar.training.type"), QStringLiteral("Row")}},
            std::nullopt},
        {ValueMap {{QStringLiteral("training.types"), QStringLiteral("x")}}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            MetricValueSuggestionsProvider::extractValue(c.row, QStringLiteral("training.type")),
            c.expected)
            << c.row.keys().join(QLatin1Char(',')).toStdString();
}

} // namespace
} // namespace velmora
