/*
 * Keeps the editors' zone rows as plain texts and converts single bounds to and from picker
 * numbers. A notifier is filled once by initialize(), then edited row by row or replaced as a
 * whole by a calculation. Changes to the set of rows or their default names announce `changed`,
 * and a new maximum heart rate or FTP announces `valueChanged`. initialize() is silent, so it has
 * to run before an editor is built on the notifier.
 */
#include "views/athlete_settings/athlete/zone_notifiers.h"

#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/athlete_texts.h"
#include "core/foundation/types/number_text.h"

#include <cmath>

namespace velmora {

// Unreadable text starts the picker at 0, or at 5 for pace. A decimal is cut to its whole part,
// and a pace of "4:30" starts at 4.
int zonePickerStart(ZoneInputType type, const QString &text)
{
    switch (type) {
    case ZoneInputType::integer:
        return int(readWholeNumber(text).value_or(0));
    case ZoneInputType::decimal: {
        const auto value = readDecimal(text);
        return value ? int(std::trunc(*value)) : 0;
    }
    case ZoneInputType::pace:
        if (text.isEmpty() || !text.contains(QLatin1Char(':')))
            return 5;
        return int(readWholeNumber(text.section(QLatin1Char(':'), 0, 0)).value_or(5));
    }
    return 0;
}

// The way back from the picker: 7 becomes "7" as an integer and "7:00" as a pace.
QString zonePickerText(ZoneInputType type, int value)
{
    switch (type) {
    case ZoneInputType::integer:
        return QString::number(value);
    case ZoneInputType::decimal:
        return decimalText(doubleToString(double(value)));
    case ZoneInputType::pace:
        break;
    }
    return QStringLiteral("%1:00").arg(value);
}

// Sends no signal, so typing doesn't cause a rebuild that would replace the field in use. An index
// out of range is ignored; any column but 0 and 1 means the upper bound.
void ZoneNotifierBase::setRowText(int index, int column, const QString &text)
{
    if (index < 0 || index >= rowCount())
        return;
    ZoneRowTexts &row = m_rows[size_t(index)];
    (column == 0 ? row.name : column == 1 ? row.lower : row.upper) = text;
}

void ZoneNotifierBase::addNewZone()
{
    m_rows.push_back(newRow());
    Q_EMIT changed();
}

void ZoneNotifierBase::removeZone(int index)
{
    if (index < 0 || index >= rowCount())
        return;
    m_rows.erase(m_rows.begin() + index);
    Q_EMIT changed();
}

void ZoneNotifierBase::showDefaultNames()
{
    if (showDefaultZoneNames(m_rows))
        Q_EMIT changed();
}

// Leaves the signal to the caller: calculations emit `changed` afterwards, initialize() doesn't.
void ZoneNotifierBase::replaceRows(std::vector<ZoneRowTexts> rows)
{
    m_rows = std::move(rows);
}

void HeartRateZoneNotifier::initialize(int64_t maxHeartRate, const ZoneList<HeartRateZone> &zones)
{
    // Only the first call counts, so a later one can't overwrite the user's edits.
    if (m_initialized)
        return;
    m_initialized = true;
    m_maxHeartRate = QString::number(maxHeartRate);
    replaceRows(heartRateRowTexts(zones));
}

void HeartRateZoneNotifier::setMaxHeartRateText(const QString &text)
{
    m_maxHeartRate = text;
    Q_EMIT valueChanged();
}

bool HeartRateZoneNotifier::canCalculateZones() const
{
    const auto value = readWholeNumber(m_maxHeartRate);
    return value && *value > 0;
}

// On failure the rows stay as they were and no signal is sent.
VoidResult HeartRateZoneNotifier::calculateAutomaticZones()
{
    const auto maxHeartRate = getMaxHeartRate();
    if (maxHeartRate.isFailure())
        return maxHeartRate.error();
    replaceRows(heartRateRowTexts(percentHeartRateZones(maxHeartRate.value())));
    Q_EMIT changed();
    return {};
}

ZoneRowTexts HeartRateZoneNotifier::newRow() const
{
    return {tx(l10n::athNewZone), QStringLiteral("0"), QStringLiteral("0")};
}

void PowerZoneNotifier::initialize(int64_t ftp, const ZoneList<PowerZone> &zones)
{
    if (m_initialized)
        return;
    m_initialized = true;
    m_ftp = QString::number(ftp);
    replaceRows(powerRowTexts(zones));
}

void PowerZoneNotifier::setFtpText(const QString &text)
{
    m_ftp = text;
    Q_EMIT valueChanged();
}

bool PowerZoneNotifier::canCalculateZones() const
{
    const auto value = readWholeNumber(m_ftp);
    return value && *value > 0;
}

VoidResult PowerZoneNotifier::calculateAutomaticZones()
{
    const auto ftp = getFtp();
    if (ftp.isFailure())
        return ftp.error();
    if (ftp.value() <= 0)
        return Failure(tx(l10n::athFtpPositive), FailureKind::validation);
    // The default zones take no FTP, so its value only decides whether the rows are replaced: 200
    // and 300 give the same rows.
    replaceRows(powerRowTexts(AthleteSettings::getDefaultPowerZones()));
    Q_EMIT changed();
    return {};
}

ZoneRowTexts PowerZoneNotifier::newRow() const
{
    return {tx(l10n::athNewZone), QStringLiteral("0"), QStringLiteral("100")};
}

// The speed unit is not read; the row texts come from the zones alone.
void PaceZoneNotifier::initialize(SpeedUnit, const ZoneList<PaceZone> &zones)
{
    if (m_initialized)
        return;
    m_initialized = true;
    replaceRows(paceRowTexts(zones));
}

ZoneRowTexts PaceZoneNotifier::newRow() const
{
    return {tx(l10n::athNewZone), QStringLiteral("5:00"), QStringLiteral("6:00")};
}

} // namespace velmora

#include "moc_zone_notifiers.cpp"
