#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/duration.h"
#include "core/foundation/types/value.h"
#include "models/widget_models/shared_enumerations.h"

#include <QString>

namespace velmora {

/// Display text of one metric value, chosen by the metric's field name: distances, clock times,
/// times of day, durations, speeds, else two decimals for reals. Never fails: a value the rule
/// cannot use is shown in its plain text form.
QString attemptToFormatVariableData(
    const QString &metricName, const Value &value, bool useImperialUnits = false);

/// The field name formatting looks up ("polar.training.distance.max" gives "distance").
QString formatterFieldName(const QString &metricName);

/// "HH:MM:SS" with at least two hour digits, "-" first when negative; fractions dropped.
QString printDuration(Duration d);
/// "H:MM:SS" padded on the left with zeros to eight characters.
QString prettyFormat(Duration d);
/// First character upper case, the rest lower case.
QString cap(const QString &text);
/// The fraction as a rounded percentage ("46%", in Finnish "46 %"); the fraction must be finite.
QString formatPercentage(double fraction);
/// "12.5k" from 1000 up, whole numbers as integers, else one decimal; a decimal comma in Finnish.
QString formatProgressValue(double value);
/// "<h>h <m>m", "<m>m" or "<s>s".
QString formatDuration(Duration d);
/// "<x.y> km" from 1000 m up (a decimal comma in Finnish), else "<n> m".
QString formatDistance(double meters);
/// The instant in a date pattern (yyyy, MM, dd, HH, mm, ss), in its own zone.
QString formatDate(const DateTime &date, const QString &pattern);
/// The user's date pattern as the interface's language shows it: with none chosen ("" or
/// "yyyy-MM-dd") Finnish reads "d.M.yyyy"; a month name follows the day in Finnish. Any other
/// pattern, and every pattern in English, is kept.
QString shownDatePattern(const QString &pattern);

/// The number rounded to decimals places, exact ties away from zero, without grouping.
QString toFixed(double value, int decimals);
/// "HH:mm" of a time of day counted from midnight in the given unit; wraps around the clock.
QString formatTimeOfDay(double value, TimeUnit unit);

// The shared utilities have their own getVariableFieldName (the part after the last dot); this
// one is the capitalised column title, so it lives in its own namespace.
namespace formatting {
/// The capitalised field part of a metric name, as column titles show it.
QString getVariableFieldName(const QString &metricName);
/// A table column's title: the catalogue's name of a well-known field in the interface's
/// language, else the capitalised field part with spaces between its words ("Hr zone 1").
QString columnTitle(const QString &metricName);
} // namespace formatting

} // namespace velmora
