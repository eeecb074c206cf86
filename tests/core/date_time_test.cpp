/*
 * Checks DateTime, an instant in microseconds from the epoch that is read either as UTC or in the
 * system zone, and the range of years the program holds. The tests go from text and range limits
 * to calendar steps, then to changes of zone. Expected local values rest on the process's TZ
 * setting, so the one test that changes it must put it back for those that follow.
 */
#include "core/foundation/types/date_time.h"
#include "core/foundation/types/held_dates.h"

#include <QByteArray>
#include <QTimeZone>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <limits>

using namespace velmora;

// Tests run with TZ=Europe/Helsinki: +02:00 in winter, +03:00 in summer; clocks go forward on the
// last Sunday of March at 03:00 and back on the last Sunday of October at 04:00.

TEST(DateTimeIso, text_both_ways)
{
    struct Case
    {
        const char *in;
        const char *out;
    };
    // Text with an offset comes back as UTC: 12:00+02:00 becomes 10:00Z, and 05:00-0500 becomes
    // 10:00Z too. Text without a zone stays local and is written without the Z. The fraction is
    // written with three digits, or six when there are microseconds to keep.
    const Case cases[] = {
        {"2024-03-01T10:00:00.000Z", "2024-03-01T10:00:00.000Z"},
        {"2024-03-01T10:00:00.123456Z", "2024-03-01T10:00:00.123456Z"},
        {"2024-03-01 10:00:00", "2024-03-01T10:00:00.000"},
        {"2024-03-01", "2024-03-01T00:00:00.000"},
        {"2024-03-01T12:00:00+02:00", "2024-03-01T10:00:00.000Z"},
        {"2024-03-01T05:00:00-0500", "2024-03-01T10:00:00.000Z"},
        {"20240301T100000Z", "2024-03-01T10:00:00.000Z"},
        {"2024-07-01T10:00:00.5", "2024-07-01T10:00:00.500"},
    };
    for (const auto &c : cases) {
        auto dt = DateTime::tryParse(QString::fromLatin1(c.in));
        ASSERT_TRUE(dt.has_value()) << c.in;
        EXPECT_EQ(dt->toIso8601String(), QString::fromLatin1(c.out)) << c.in;
    }
    for (const char *bad : {"", "2024-13-01", "2024-02-30", "yesterday", "2024-03-01T25:00"})
        EXPECT_FALSE(DateTime::tryParse(QString::fromLatin1(bad)).has_value()) << bad;
}

// A reader meets years the program cannot keep (the store's day texts and the written forms have
// four digits, and far years overflow the instant): such a date is none, and says why.
TEST(DateTimeIso, years_outside_those_held_are_refused_and_say_so)
{
    struct Case
    {
        const char *text;
        bool outside;
    };
    const Case cases[] = {
        {"0001-01-01T00:00:00Z", false}, {"9999-12-31T23:59:59.999999Z", false},
        {"0000-12-31T23:59:59Z", true}, {"0000-01-01", true}, {"10000-01-01T00:00:00Z", true},
        {"999999-02-10T09:00:00Z", true}, {"-000001-01-01T00:00:00Z", true},
        {"292278-12-31T23:59:59+14:00", true},
        {"2024-02-30T00:00:00Z", false}, // not a date at all, for another reason
    };
    for (const Case &c : cases) {
        // The flag starts as the opposite of what is expected, so a parse that leaves it untouched
        // fails the check.
        bool outside = !c.outside;
        const auto parsed = parseHeldDate(QString::fromLatin1(c.text), &outside);
        EXPECT_EQ(outside, c.outside) << c.text;
        if (c.outside) {
            EXPECT_FALSE(parsed.has_value()) << c.text;
        } else if (parsed) {
            // A text that is not outside the years may still give no date, as 2024-02-30 shows, so
            // isHeld is asked only when there is a value.
            EXPECT_TRUE(isHeld(*parsed)) << c.text;
        }
    }
    EXPECT_EQ(firstHeldInstant().toIso8601String(), QStringLiteral("0001-01-01T00:00:00.000Z"));
    EXPECT_EQ(lastHeldInstant().toIso8601String(), QStringLiteral("9999-12-31T23:59:59.999999Z"));
    // Both ends belong to the range: a single microsecond beyond either one is no longer held.
    EXPECT_FALSE(isHeld(lastHeldInstant().add(Duration::microseconds(1))));
    EXPECT_FALSE(isHeld(firstHeldInstant().subtract(Duration::microseconds(1))));
}

// Counts and fields far past the held years stop at the instant's ends rather than overflow.
TEST(DateTimeIso, far_counts_and_fields_stop_at_the_ends_of_the_instant)
{
    const int64_t most = std::numeric_limits<int64_t>::max();
    // A tenth of the largest count, taken as seconds, would be 100000 times too large in
    // microseconds, so the result must stop at the maximum.
    EXPECT_EQ(DateTime::fromSecondsSinceEpoch(most / 10, true).microsecondsSinceEpoch(), most);
    // The lowest int64_t is one further from zero than the highest, hence -most - 1.
    EXPECT_EQ(
        DateTime::fromMillisecondsSinceEpoch(-most / 10, true).microsecondsSinceEpoch(), -most - 1);
    EXPECT_EQ(DateTime::utc(1000000, 1, 1).microsecondsSinceEpoch(), most);
    EXPECT_EQ(DateTime::local(-1000000, 1, 1).microsecondsSinceEpoch(), -most - 1);
    EXPECT_FALSE(isHeld(DateTime::utc(1000000, 1, 1)));
}

TEST(DateTimeIso, local_fields_follow_the_zone)
{
    auto winter = DateTime::utc(2024, 1, 15, 12);
    EXPECT_EQ(winter.toLocal().hour(), 14);
    auto summer = DateTime::utc(2024, 7, 15, 12);
    EXPECT_EQ(summer.toLocal().hour(), 15);
    EXPECT_EQ(DateTime::fromMillisecondsSinceEpoch(1700000000000, true).toIso8601String(),
        QStringLiteral("2023-11-14T22:13:20.000Z"));
}

TEST(DateTimeCalendar, day_steps_keep_wall_clock_across_both_dst_changes)
{
    // Spring forward: 2024-03-31 has 23 hours; autumn back: 2024-10-27 has 25 hours.
    struct Case
    {
        int y, m, d;
        int64_t hoursToNext;
    };
    const Case cases[]
        = {{2024, 3, 30, 24}, {2024, 3, 31, 23}, {2024, 10, 27, 25}, {2024, 10, 26, 24}};
    for (const auto &c : cases) {
        auto day = DateTime::local(c.y, c.m, c.d);
        auto next = day.startOfDay().addDays(1);
        // A fixed step of 24 hours would fail here: from midnight on 2024-10-27 it reaches 23:00
        // the same day, and from 2024-03-31 it reaches 01:00 on the next. The difference is
        // elapsed time, so it shows the 25 and 23 hours.
        EXPECT_EQ(next.hour(), 0);
        EXPECT_EQ(next.date(), QDate(c.y, c.m, c.d).addDays(1));
        EXPECT_EQ(next.difference(day.startOfDay()).inHours(), c.hoursToNext);
    }
    // Stepping a year of days visits each date once.
    auto d = DateTime::local(2024, 1, 1);
    QDate expected(2024, 1, 1);
    // 2024 is a leap year, so 366 steps check each date from 1 January to 31 December, across both
    // clock changes.
    for (int i = 0; i < 366; ++i) {
        EXPECT_EQ(d.date(), expected);
        EXPECT_EQ(d.hour(), 0);
        d = d.addDays(1);
        expected = expected.addDays(1);
    }
}

TEST(DateTimeCalendar, weeks_start_on_monday_and_months_clamp)
{
    auto sunday = DateTime::local(2024, 3, 31, 18, 30);
    // Sunday is the last day of its week, so the start lies six days back. The clocks changed that
    // same morning, so the start must be midnight by Monday's offset, not by Sunday's.
    EXPECT_EQ(sunday.startOfWeek().toIso8601String(), QStringLiteral("2024-03-25T00:00:00.000"));
    // February has no 31st, so the day is cut to the 29th, the last one in 2024, rather than
    // running over into March.
    EXPECT_EQ(DateTime::local(2024, 1, 31).addMonths(1).date(), QDate(2024, 2, 29));
    EXPECT_EQ(DateTime::local(2024, 12, 31, 23, 59).startOfYear().date(), QDate(2024, 1, 1));
    EXPECT_EQ(DateTime::local(2024, 10, 27, 12).startOfMonth().date(), QDate(2024, 10, 1));
}

TEST(DateTimeCalendar, before_epoch_and_sub_second)
{
    auto dt = DateTime::fromMicrosecondsSinceEpoch(-1, true);
    EXPECT_EQ(dt.toIso8601String(), QStringLiteral("1969-12-31T23:59:59.999999Z"));
    // Seconds round down, not towards zero: one microsecond before the epoch belongs to second -1,
    // where plain integer division would give 0.
    EXPECT_EQ(dt.secondsSinceEpoch(), -1);
}

TEST(DateTimeZone, local_time_follows_a_change_of_the_system_zone)
{
    // A traveller's zone changes while the application runs; local days must follow at once.
    const QByteArray before = qgetenv("TZ");
    // Late evening in UTC makes the day differ as well as the hour: it is 01:30 on the 2nd in
    // Helsinki but 18:30 on the 1st in New York.
    const DateTime instant = DateTime::utc(2024, 7, 1, 22, 30);
    struct Case
    {
        const char *zone;
        int hour;
        int day;
        int offsetSec;
    };
    const Case cases[] = {
        {"Europe/Helsinki", 1, 2, 3 * 3600},
        {"America/New_York", 18, 1, -4 * 3600},
        {"Asia/Tokyo", 7, 2, 9 * 3600},
        {"UTC", 22, 1, 0},
    };
    for (const Case &c : cases) {
        // Only the environment variable changes between cases and no call tells DateTime of it, so
        // the conversion has to notice by itself.
        qputenv("TZ", c.zone);
        const DateTime local = instant.toLocal();
        EXPECT_EQ(local.hour(), c.hour) << c.zone;
        EXPECT_EQ(local.day(), c.day) << c.zone;
        EXPECT_EQ(local.offsetFromUtcSec(), c.offsetSec) << c.zone;
        // The way back must use the new zone too: local noon is 09:00 UTC in Helsinki, 16:00 in
        // New York and 03:00 in Tokyo.
        EXPECT_EQ(DateTime::local(2024, 7, 1, 12).toUtc().hour(), 12 - c.offsetSec / 3600)
            << c.zone;
    }
    // A null value means TZ was not set at all, which is different from set but empty, so it is
    // unset again instead of being written back.
    if (before.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", before);
    if (before == "Europe/Helsinki") {
        EXPECT_EQ(instant.toLocal().hour(), 1);
    }
}

TEST(DateTimeZone, local_fields_and_local_times_agree_with_the_zone_around_both_changes)
{
    // Offsets are remembered between transitions: every quarter hour from a day before to a day
    // after each change must read and build exactly as the zone itself says, gaps and the
    // repeated hour included, in both directions through time.
    const QDate days[]
        = {QDate(2024, 3, 30), QDate(2024, 10, 26), QDate(1999, 3, 27), QDate(2037, 10, 24)};
    // Each entry is the Saturday before a change, so the three days of 96 quarter hours have the
    // change in the middle one.
    for (const QDate &first : days) {
        const QDateTime from(first, QTime(0, 0), Qt::LocalTime);
        std::vector<int64_t> instants;
        // These steps are even in elapsed time, so in autumn they pass through both runs of the
        // repeated hour. The product is widened to 64 bits before it is scaled to milliseconds.
        for (int q = 0; q < 3 * 96; ++q)
            instants.push_back(from.toMSecsSinceEpoch() + int64_t(q) * 15 * 60 * 1000);
        std::vector<int64_t> backwards(instants.rbegin(), instants.rend());
        // Walking the same instants backwards as well catches a remembered offset that is right
        // only when time moves forward.
        for (const auto *order : {&instants, &backwards})
            for (int64_t ms : *order) {
                const QDateTime expected = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
                const DateTime local = DateTime::fromMillisecondsSinceEpoch(ms, false);
                ASSERT_EQ(local.date(), expected.date()) << ms;
                ASSERT_EQ(local.hour(), expected.time().hour()) << ms;
                ASSERT_EQ(local.minute(), expected.time().minute()) << ms;
                ASSERT_EQ(local.offsetFromUtcSec(), expected.offsetFromUtc()) << ms;
            }
        // Now q counts wall-clock quarters, not elapsed ones, so times the clock skips are built
        // too: q = 109 is 03:15 on the second day, which does not exist on 2024-03-31. QDateTime's
        // choice for such a time, and for a repeated one, is the expected answer.
        for (int q = 0; q < 3 * 96; ++q) {
            const QDate day = first.addDays(q / 96);
            const QTime time(q % 96 / 4, q % 4 * 15);
            const QDateTime expected(day, time, QTimeZone::systemTimeZone());
            const DateTime built
                = DateTime::local(day.year(), day.month(), day.day(), time.hour(), time.minute());
            ASSERT_EQ(built.millisecondsSinceEpoch(), expected.toMSecsSinceEpoch())
                << qPrintable(day.toString(Qt::ISODate)) << " " << qPrintable(time.toString());
        }
    }
}
