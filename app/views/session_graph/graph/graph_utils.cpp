/*
 * Supplies the value rules, display names, presets and colours for threshold lines through free
 * functions whose only state is constant tables built on first use. Metric keys such as "hr" pick
 * the entry, and an unknown key falls back to no range, a capitalised name or an empty preset
 * list. Validation takes its limits from getValueRange() and prints them with realText().
 */
#include "views/session_graph/graph/graph_utils.h"

#include "core/foundation/l10n/texts/session_graph_texts.h"

#include <map>

namespace velmora {

QString realText(double value)
{
    // The 'g' format drops trailing zeros, so 250 comes out as "250" and needs the suffix, while
    // 0.5 already has its point. Exponent forms such as "1e+20", infinity and NaN are left as they
    // are, because ".0" would make them malformed.
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u"inf")
        && !text.contains(u"nan"))
        text += QStringLiteral(".0");
    return text;
}

namespace GraphUtils {

std::optional<std::pair<double, double>> getValueRange(const QString &metric)
{
    static const std::map<QString, std::pair<double, double>> ranges {
        {QStringLiteral("hr"), {0.0, 300.0}}, {QStringLiteral("power"), {0.0, 5000.0}},
        {QStringLiteral("cadence"), {0.0, 250.0}}, {QStringLiteral("speed"), {0.0, 100.0}},
        {QStringLiteral("pace"), {0.0, 20.0}}, {QStringLiteral("altitude"), {-500.0, 10000.0}}};
    const auto it = ranges.find(metric);
    if (it == ranges.end())
        return std::nullopt;
    return it->second;
}

std::optional<QString> validateThresholdValue(const QString &text, const QString &metric)
{
    // Only a truly empty text gets this message; blanks alone pass here, are trimmed to nothing
    // and fail as a number. The conversion follows the C locale, so "12.5" parses and "12,5" does
    // not.
    if (text.isEmpty())
        return tx(l10n::thrEnterValue);
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        return tx(l10n::thrEnterNumber);
    const auto range = getValueRange(metric);
    // Without a range only the sign is checked: for "distance", 0 passes, -1 is refused and there
    // is no upper limit.
    if (!range) {
        if (value < 0)
            return tx(l10n::thrNotNegative);
        return std::nullopt;
    }
    // Both limits are allowed values: for hr, 300 passes and 300.5 is refused with a message
    // naming 0.0 and 300.0.
    if (value < range->first || value > range->second)
        return tx(l10n::thrBetween).arg(realText(range->first), realText(range->second));
    return std::nullopt;
}

QString formatVariableName(const QString &metric)
{
    // The table stores pointers to the texts instead of finished strings, so tx() runs at each
    // call and its result is not fixed when the table is first built.
    static const std::map<QString, const LocalizedText *> names {
        {QStringLiteral("hr"), &l10n::sgHeartRate}, {QStringLiteral("power"), &l10n::sgPower},
        {QStringLiteral("pace"), &l10n::sgPace}, {QStringLiteral("speed"), &l10n::sgSpeed},
        {QStringLiteral("cadence"), &l10n::sgCadence},
        {QStringLiteral("altitude"), &l10n::sgAltitude},
        {QStringLiteral("distance"), &l10n::sgDistance}};
    const auto it = names.find(metric);
    if (it != names.end())
        return tx(*it->second);
    // Only the first character changes, so a key like "step_length" becomes "Step_length" with its
    // underscore kept.
    if (metric.isEmpty())
        return QString();
    return metric.left(1).toUpper() + metric.mid(1);
}

} // namespace GraphUtils

std::vector<ThresholdLinePreset> thresholdLinePresets(const QString &metric)
{
    if (metric == u"hr")
        return {{tx(l10n::thrLtHr), tx(l10n::thrLtHrHelp)},
            {tx(l10n::thrMaxHr), tx(l10n::thrMaxHrHelp)},
            {tx(l10n::thrAerobicHr), tx(l10n::thrAerobicHrHelp)},
            {tx(l10n::thrRecoveryHr), tx(l10n::thrRecoveryHrHelp)}};
    if (metric == u"power")
        return {{QStringLiteral("FTP"), tx(l10n::thrFtpHelp)},
            {QStringLiteral("MAP"), tx(l10n::thrMapHelp)},
            {tx(l10n::thrSweetSpot), tx(l10n::thrSweetSpotHelp)}};
    if (metric == u"pace")
        return {{tx(l10n::thrThreshold), tx(l10n::thrThresholdHelp)},
            {tx(l10n::thrGoalPace), tx(l10n::thrGoalPaceHelp)},
            {tx(l10n::thrEasyPace), tx(l10n::thrEasyPaceHelp)}};
    if (metric == u"speed")
        return {{tx(l10n::thrTargetSpeed), tx(l10n::thrTargetSpeedHelp)},
            {tx(l10n::sgMaxSpeed), tx(l10n::thrMaxSpeedHelp)}};
    return {};
}

const std::vector<uint32_t> &thresholdLinePalette()
{
    static const std::vector<uint32_t> palette {0xFFEF4444, 0xFFF97316, 0xFFEAB308, 0xFF22C55E,
        0xFF3B82F6, 0xFF8B5CF6, 0xFFEC4899, 0xFF06B6D4};
    return palette;
}

QString lineStyleLabel(LineStyle style)
{
    switch (style) {
    case LineStyle::solid:
        return tx(l10n::thrSolid);
    case LineStyle::dashed:
        return tx(l10n::thrDashed);
    case LineStyle::dotted:
        return tx(l10n::thrDotted);
    }
    // Reached only by a value outside the three named styles, such as one cast from an integer.
    return QString();
}

} // namespace velmora
