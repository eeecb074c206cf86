#pragma once

#include "core/foundation/types/result.h"
#include "stores/settings/models/athlete_settings.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora {

/// The three texts of one zone row as the editors show them.
struct ZoneRowTexts
{
    QString name;
    QString lower;
    QString upper;
    bool operator==(const ZoneRowTexts &) const = default;
};

/// The settings pages' automatic heart-rate zones: upper bounds at 60, 70, 80 and 90 % of the
/// maximum heart rate (halves away from zero) and the maximum itself; each lower bound one above
/// the previous upper bound. The onboarding wizard has a rule of its own.
ZoneList<HeartRateZone> percentHeartRateZones(int64_t maxHeartRate);

/// A whole number typed by the user (blanks around it allowed); none for anything else.
std::optional<int64_t> readWholeNumber(const QString &text);
/// A decimal number typed by the user, with a decimal point or comma; none for anything else.
std::optional<double> readDecimal(const QString &text);
/// As readWholeNumber and readDecimal, with the error the pages show for an unreadable field.
Result<int64_t> parseWholeNumber(const QString &text);
Result<double> parseDecimal(const QString &text);

/// The fastest zone's open bound as stored by the default zones (0.1 min per unit).
inline constexpr double kOpenPaceBoundMinutes = 0.1;
/// Bounds faster than this read as the open end rather than as a pace.
inline constexpr double kFastestReadablePaceMinutes = 1.0;

/// Decimal minutes as "m:ss" (7.47 gives 7:28, 4.5 gives 4:30); a bound under a minute is the
/// open end and reads "No limit".
QString paceBoundText(double minutes);
/// "m:ss" back to decimal minutes ("5:3" gives 5.05), "No limit" to the open bound; "Invalid pace
/// format" unless the text has exactly two parts around ":".
Result<double> parsePaceBound(const QString &text);

/// Whole seconds as "m:ss" (270 gives 4:30, 65 gives 1:05).
QString thresholdPaceText(int64_t seconds);
/// "m:ss" as whole seconds, the seconds not limited to 59 ("4:75" gives 315); "Use mm:ss format"
/// unless the text has exactly two parts, each part trimmed.
Result<int64_t> parseThresholdPace(const QString &text);

/// A real with exactly one decimal (70.4, 52.0).
QString oneDecimalText(double value);

/// Zones as the editors' rows; a default name ("Zone 1") reads in the language shown.
std::vector<ZoneRowTexts> heartRateRowTexts(const ZoneList<HeartRateZone> &zones);
std::vector<ZoneRowTexts> powerRowTexts(const ZoneList<PowerZone> &zones);
std::vector<ZoneRowTexts> paceRowTexts(const ZoneList<PaceZone> &zones);

/// The rows' default names ("Zone 1", "Alue 1") in the language shown now, the user's names as
/// written; true when a name changed.
bool showDefaultZoneNames(std::vector<ZoneRowTexts> &rows);

/// A decimal field's text with the decimal mark of the language shown now ("70.4" gives "70,4"
/// in Finnish), its digits as typed; a text that is not a number stays as it is.
QString decimalFieldText(const QString &text);

/// Rows back to zones in the editors' colours (red, orange, blue); the first text that does not
/// read fails the whole list. Names are kept as typed, except that a default name shown in either
/// language ("Alue 1") is stored as the default ("Zone 1").
Result<ZoneList<HeartRateZone>> heartRateZonesFromRows(const std::vector<ZoneRowTexts> &rows);
Result<ZoneList<PowerZone>> powerZonesFromRows(const std::vector<ZoneRowTexts> &rows);
Result<ZoneList<PaceZone>> paceZonesFromRows(const std::vector<ZoneRowTexts> &rows);

} // namespace velmora
