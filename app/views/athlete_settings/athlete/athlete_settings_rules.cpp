#include "views/athlete_settings/athlete/athlete_settings_rules.h"

#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/athlete_texts.h"
#include "core/foundation/types/number_text.h"

#include <QStringList>

#include <cmath>

namespace velmora {

namespace {

QString quoted(const QString &text)
{
    return QStringLiteral("\"%1\"").arg(text);
}

} // namespace

ZoneList<HeartRateZone> percentHeartRateZones(int64_t maxHeartRate)
{
    // std::round takes halves away from zero; 175 × 0.7 lies just below 122.5 and stays 122.
    return heartRateZonesAtShares(maxHeartRate, {0.6, 0.7, 0.8, 0.9});
}

std::optional<int64_t> readWholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = t.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return int64_t(value);
}

std::optional<double> readDecimal(const QString &text)
{
    // A decimal comma, as Finnish writes the fields, reads as well as a point.
    const QString t = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    // "nan" and "inf" read as numbers but no field can hold them.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

Result<int64_t> parseWholeNumber(const QString &text)
{
    if (auto value = readWholeNumber(text))
        return *value;
    return Failure(tx(l10n::athInvalidNumber).arg(quoted(text)), FailureKind::validation);
}

Result<double> parseDecimal(const QString &text)
{
    if (auto value = readDecimal(text))
        return *value;
    return Failure(tx(l10n::athInvalidDecimal).arg(quoted(text)), FailureKind::validation);
}

QString paceBoundText(double minutes)
{
    // Under a minute per unit no one runs: that bound is the open end of the fastest zone.
    if (minutes < kFastestReadablePaceMinutes)
        return tx(l10n::athNoLimit);
    const double whole = std::floor(minutes);
    const int64_t seconds = int64_t(std::round((minutes - whole) * 60.0));
    return QStringLiteral("%1:%2").arg(qint64(whole)).arg(qint64(seconds), 2, 10, QLatin1Char('0'));
}

namespace {

/// "m:s" as two whole numbers; `wrongShape` is the text for anything without exactly one colon.
Result<std::pair<int64_t, int64_t>> minutesAndSeconds(
    const QString &text, const QString &wrongShape)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return Failure(wrongShape, FailureKind::validation);
    const auto minutes = parseWholeNumber(parts[0]);
    if (minutes.isFailure())
        return minutes.error();
    const auto seconds = parseWholeNumber(parts[1]);
    if (seconds.isFailure())
        return seconds.error();
    return std::pair {minutes.value(), seconds.value()};
}

} // namespace

Result<double> parsePaceBound(const QString &text)
{
    // A field filled in before a switch of language reads back too.
    for (const char16_t *open : {l10n::athNoLimit.en, l10n::athNoLimit.fi})
        if (text.trimmed().compare(QString::fromUtf16(open), Qt::CaseInsensitive) == 0)
            return kOpenPaceBoundMinutes;
    const auto read = minutesAndSeconds(text, tx(l10n::athInvalidPace));
    if (read.isFailure())
        return read.error();
    return double(read.value().first) + double(read.value().second) / 60.0;
}

QString thresholdPaceText(int64_t seconds)
{
    // Floor division with a non-negative rest, so the text always reads back to the value.
    int64_t minutes = seconds / 60;
    int64_t rest = seconds % 60;
    if (rest < 0) {
        rest += 60;
        --minutes;
    }
    return QStringLiteral("%1:%2").arg(qint64(minutes)).arg(qint64(rest), 2, 10, QLatin1Char('0'));
}

Result<int64_t> parseThresholdPace(const QString &text)
{
    const auto read = minutesAndSeconds(text, tx(l10n::athUseMinutesSeconds));
    if (read.isFailure())
        return read.error();
    return read.value().first * 60 + read.value().second;
}

QString oneDecimalText(double value)
{
    return decimalText(value, 1);
}

QString decimalFieldText(const QString &text)
{
    if (!readDecimal(text))
        return text;
    return decimalText(QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
}

std::vector<ZoneRowTexts> heartRateRowTexts(const ZoneList<HeartRateZone> &zones)
{
    std::vector<ZoneRowTexts> rows;
    for (const auto &z : zones)
        rows.push_back({l10n::zoneNameShown(z->name), QString::number(z->lowerBound),
            QString::number(z->upperBound)});
    return rows;
}

std::vector<ZoneRowTexts> powerRowTexts(const ZoneList<PowerZone> &zones)
{
    std::vector<ZoneRowTexts> rows;
    // Bounds worked out from watts (an account export's zones) are shown to the page's one
    // decimal, as a typed value is; the stored values stay as read.
    for (const auto &z : zones)
        rows.push_back({l10n::zoneNameShown(z->name), oneDecimalText(z->lowerBound),
            oneDecimalText(z->upperBound)});
    return rows;
}

std::vector<ZoneRowTexts> paceRowTexts(const ZoneList<PaceZone> &zones)
{
    std::vector<ZoneRowTexts> rows;
    for (const auto &z : zones)
        rows.push_back({l10n::zoneNameShown(z->name), paceBoundText(z->lowerBound),
            paceBoundText(z->upperBound)});
    return rows;
}

bool showDefaultZoneNames(std::vector<ZoneRowTexts> &rows)
{
    bool changed = false;
    for (ZoneRowTexts &row : rows) {
        const QString shown = l10n::zoneNameShown(l10n::zoneNameStored(row.name));
        changed = changed || shown != row.name;
        row.name = shown;
    }
    return changed;
}

namespace {

/// Reads each row's bounds with `parse`; the first unreadable bound is the failure.
template<typename Zone, typename Parse>
Result<ZoneList<Zone>> zonesFromRows(const std::vector<ZoneRowTexts> &rows, Parse parse)
{
    ZoneList<Zone> zones;
    for (const ZoneRowTexts &row : rows) {
        const auto lower = parse(row.lower);
        if (lower.isFailure())
            return lower.error();
        const auto upper = parse(row.upper);
        if (upper.isFailure())
            return upper.error();
        zones.push_back(
            makeZone<Zone>(l10n::zoneNameStored(row.name), lower.value(), upper.value()));
    }
    return zones;
}

} // namespace

Result<ZoneList<HeartRateZone>> heartRateZonesFromRows(const std::vector<ZoneRowTexts> &rows)
{
    return zonesFromRows<HeartRateZone>(rows, [](const QString &t) { return parseWholeNumber(t); });
}

Result<ZoneList<PowerZone>> powerZonesFromRows(const std::vector<ZoneRowTexts> &rows)
{
    return zonesFromRows<PowerZone>(rows, [](const QString &t) { return parseDecimal(t); });
}

Result<ZoneList<PaceZone>> paceZonesFromRows(const std::vector<ZoneRowTexts> &rows)
{
    return zonesFromRows<PaceZone>(rows, [](const QString &t) { return parsePaceBound(t); });
}

} // namespace velmora
