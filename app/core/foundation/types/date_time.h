#pragma once

#include "core/foundation/types/duration.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <compare>
#include <cstdint>
#include <optional>

class QDateTime;

namespace velmora {

/// An instant (microseconds since the Unix epoch) that remembers whether it is shown in UTC or in
/// the system's local zone. Field accessors (year, hour, weekday…) read the instant in that zone.
/// Calendar steps (addDays, addMonths, startOfWeek) go by calendar date and keep the wall-clock
/// time, so daylight-saving days neither repeat nor vanish.
class DateTime
{
public:
    DateTime() = default; // the epoch, UTC

    static DateTime fromMicrosecondsSinceEpoch(int64_t us, bool isUtc = false);
    static DateTime fromMillisecondsSinceEpoch(int64_t ms, bool isUtc = false);
    static DateTime fromSecondsSinceEpoch(int64_t s, bool isUtc = false);
    /// Wall-clock fields in the local zone; a time that does not exist (spring-forward gap) moves
    /// forward by the gap, as the platform does.
    static DateTime local(int year, int month = 1, int day = 1, int hour = 0, int minute = 0,
        int second = 0, int millisecond = 0, int microsecond = 0);
    static DateTime utc(int year, int month = 1, int day = 1, int hour = 0, int minute = 0,
        int second = 0, int millisecond = 0, int microsecond = 0);
    static DateTime fromLocalDate(QDate date, QTime time = QTime(0, 0));
    static DateTime fromQDateTime(const QDateTime &dt);
    static DateTime nowLocal();
    static DateTime nowUtc();

    /// ISO-8601 reading: "2024-03-01", "2024-03-01T10:00", "2024-03-01 10:00:00.123456",
    /// "...Z", "...+02:00", "...-0500", and the basic forms "20240301T100000". Text with a zone
    /// or "Z" gives a UTC value; text without one is local time.
    static std::optional<DateTime> tryParse(QStringView text);

    int64_t microsecondsSinceEpoch() const { return m_us; }
    int64_t millisecondsSinceEpoch() const;
    int64_t secondsSinceEpoch() const; // floor, also before 1970
    bool isUtc() const { return m_isUtc; }

    DateTime toUtc() const { return DateTime(m_us, true); }
    DateTime toLocal() const { return DateTime(m_us, false); }

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int millisecond() const;
    int microsecond() const;
    int weekday() const; // 1 = Monday … 7 = Sunday
    QDate date() const; // calendar date in this value's zone
    QTime time() const; // millisecond precision
    /// Offset from UTC of this instant in its zone, in seconds (0 for UTC).
    int offsetFromUtcSec() const;

    DateTime add(Duration d) const { return DateTime(m_us + d.inMicroseconds(), m_isUtc); }
    DateTime subtract(Duration d) const { return DateTime(m_us - d.inMicroseconds(), m_isUtc); }
    Duration difference(const DateTime &other) const
    {
        return Duration::microseconds(m_us - other.m_us);
    }

    /// Same wall-clock time n calendar days later, in this value's zone.
    DateTime addDays(int days) const;
    /// Same wall-clock time n months later; the day is clamped to the month's length.
    DateTime addMonths(int months) const;
    DateTime addYears(int years) const;
    DateTime startOfDay() const; // midnight of this date, in this zone
    DateTime startOfWeek() const; // Monday midnight
    DateTime startOfMonth() const;
    DateTime startOfYear() const;
    /// Whole calendar days from this value's date to other's date (each in its own zone).
    int calendarDaysTo(const DateTime &other) const;
    bool isSameDate(const DateTime &other) const;

    /// "2024-03-01T10:00:00.000" local, "2024-03-01T10:00:00.000Z" UTC; microseconds appended
    /// only when non-zero ("...00.000123").
    QString toIso8601String() const;
    /// The same with a space in place of "T".
    QString toString() const;
    QDateTime toQDateTime() const;

    bool operator==(const DateTime &o) const { return m_us == o.m_us && m_isUtc == o.m_isUtc; }
    bool isAtSameMomentAs(const DateTime &o) const { return m_us == o.m_us; }
    std::strong_ordering operator<=>(const DateTime &o) const { return m_us <=> o.m_us; }
    bool isBefore(const DateTime &o) const { return m_us < o.m_us; }
    bool isAfter(const DateTime &o) const { return m_us > o.m_us; }

private:
    DateTime(int64_t us, bool isUtc) : m_us(us), m_isUtc(isUtc) { }
    struct Fields
    {
        QDate date;
        int hour, minute, second, microsecond;
    };
    Fields fields() const;
    static DateTime fromFields(
        QDate date, int hour, int minute, int second, int microsecond, bool isUtc);

    int64_t m_us = 0;
    bool m_isUtc = true;
};

} // namespace velmora
