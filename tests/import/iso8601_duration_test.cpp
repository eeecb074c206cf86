/*
 * Checks parseIso8601Duration with two tables, one of texts it must turn into an exact number of
 * milliseconds and one of texts it must refuse with a format failure that names ISO-8601.
 */
#include "core/foundation/utils/iso8601_duration.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct DurationCase
{
    const char *text;
    int64_t expectedMs;
};

TEST(Iso8601Duration, ReadsTimeDaysWeeksAndFractionsOfAnyLastComponent)
{
    // Empty text counts as zero, although a bare P or PT is refused below. Weeks and days add up
    // with the time: P1W2DT3H4M5S is nine days, three hours, four minutes and five seconds.
    const DurationCase cases[] = {
        {"", 0},
        {"PT0S", 0},
        {"PT1H30M15.5S", 5415500},
        {"-PT5S", -5000},
        {"PT0.0005S", 1}, // half a millisecond rounds away from zero
        {"-PT0.0005S", -1},
        {"PT0.0004S", 0},
        {"PT1.5H", 5400000},
        {"PT0,5M", 30000}, // the comma is a decimal sign too
        {"PT90M", 5400000},
        {"PT36H", 129600000},
        {"P1D", 86400000},
        {"P1DT2H", 93600000},
        {"P1.5D", 129600000},
        {"P2W", 1209600000},
        {"P1W2DT3H4M5S", (((9LL * 24 + 3) * 60 + 4) * 60 + 5) * 1000},
        {"PT3600S", 3600000},
        {"PT0.123456789S", 123},
    };
    for (const auto &c : cases) {
        const Result<Duration> parsed = parseIso8601Duration(QString::fromLatin1(c.text));
        // The streamed message is evaluated only when the assertion fails, so error() is not
        // called on a success.
        ASSERT_TRUE(parsed.isSuccess()) << c.text << ": " << parsed.error().message.toStdString();
        EXPECT_EQ(parsed.value(), Duration::milliseconds(c.expectedMs)) << c.text;
    }
}

TEST(Iso8601Duration, RefusesCalendarUnitsAndMalformedText)
{
    // The last two are well formed but too large: twenty nines exceed 64 bits as a number, while
    // the weeks fit until they are converted to milliseconds.
    const char *const refused[] = {
        "P1M", // a month, not a minute: no fixed length
        "P1Y",
        "P1Y2M3DT4H",
        "P",
        "PT",
        "P1DT",
        "1H",
        "T1H",
        "PT1H30", // number without designator
        "PT1.5H30M", // only the last component may carry a fraction
        "PT5M1H",
        "PT1H1H",
        "PT1.S",
        "PT.5S",
        "PTxS",
        "PT1X",
        "pt1h",
        "PT1HT2M",
        " PT1H",
        "PT1H ",
        "--PT1S",
        "PT99999999999999999999S",
        "P9999999999999W",
    };
    for (const char *text : refused) {
        const Result<Duration> parsed = parseIso8601Duration(QString::fromLatin1(text));
        ASSERT_TRUE(parsed.isFailure()) << text << " gave " << parsed.value().inMicroseconds();
        EXPECT_EQ(parsed.error().kind, FailureKind::format) << text;
        EXPECT_TRUE(parsed.error().message.contains(QStringLiteral("ISO-8601"))) << text;
    }
}

} // namespace
} // namespace velmora
