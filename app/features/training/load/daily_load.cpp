/*
 * Builds a gap-free map of daily loads from session totals and derives from it a fast and a slow
 * moving average, their difference and their ratio. dailyLoadsFromSessionTotals yields a map in
 * the shape calculateDailyLoadSeries takes. There both averages come first, because balance and
 * ratio are computed from them and not from the raw loads. predictTSB continues the same two
 * averages over planned loads, and the band functions turn a balance into a category, a colour and
 * text.
 */
#include "features/training/load/daily_load.h"

#include <cmath>

namespace velmora {

// A balance exactly on a bound falls into the lower band: 15 is fresh, 5 is neutral, -5 is
// fatigued and -30 is overreached.
FormCategory formCategoryForTsb(double tsb)
{
    // NaN fails every test and so lands in the lowest band.
    if (tsb > 15)
        return FormCategory::veryFresh;
    if (tsb > 5)
        return FormCategory::fresh;
    if (tsb > -5)
        return FormCategory::neutral;
    if (tsb > -15)
        return FormCategory::fatigued;
    if (tsb > -30)
        return FormCategory::veryFatigued;
    return FormCategory::overreached;
}

uint32_t formCategoryColor(FormCategory category)
{
    switch (category) {
    case FormCategory::overreached: return 0xFFD32F2F;
    case FormCategory::veryFatigued: return 0xFFF44336;
    case FormCategory::fatigued: return 0xFFFF9800;
    case FormCategory::neutral: return 0xFF2196F3;
    case FormCategory::fresh: return 0xFF8BC34A;
    case FormCategory::veryFresh: return 0xFF4CAF50;
    }
    // Reached only by a value that matches no enumerator; it shares the colour of neutral.
    return 0xFF2196F3;
}

QString formCategoryLabel(FormCategory category)
{
    switch (category) {
    case FormCategory::overreached: return QStringLiteral("Overreached");
    case FormCategory::veryFatigued: return QStringLiteral("Very Fatigued");
    case FormCategory::fatigued: return QStringLiteral("Fatigued");
    case FormCategory::neutral: return QStringLiteral("Neutral");
    case FormCategory::fresh: return QStringLiteral("Fresh");
    case FormCategory::veryFresh: return QStringLiteral("Very Fresh");
    }
    return {};
}

QString toText(FormCategory category)
{
    // Indexed by the enumerator's integer value, so the order must follow the enum declaration:
    // neutral is 3 and picks names[3].
    static const char *names[] = {"overreached", "veryFatigued", "fatigued", "neutral", "fresh", "veryFresh"};
    return QStringLiteral("FormCategory.") + QLatin1String(names[int(category)]);
}

DailyLoads calculateEMA(const DailyLoads &daily, int spanDays)
{
    DailyLoads out;
    if (daily.empty())
        return out;
    // A span of 7 gives 0.25 and a span of 42 gives 2/43, about 0.047.
    const double alpha = 2.0 / (spanDays + 1.0);
    double average = daily.begin()->second;
    for (auto it = daily.begin(); it != daily.end(); ++it) {
        if (it != daily.begin())
            average = it->second * alpha + average * (1 - alpha);
        // Days arrive in ascending order, so the end is the right hint for the insertion.
        out.emplace_hint(out.end(), it->first, average);
    }
    return out;
}

DailyLoads calculateATL(const DailyLoads &daily) { return calculateEMA(daily, 7); }
DailyLoads calculateCTL(const DailyLoads &daily) { return calculateEMA(daily, 42); }

// The days of ctl decide the result, and a day absent from atl counts as 0 acute load. Loads of
// 100 then 0 give 75 acute and about 95.3 chronic on the second day, so a balance of about 20.3.
DailyLoads calculateTSB(const DailyLoads &atl, const DailyLoads &ctl)
{
    DailyLoads out;
    for (const auto &[day, c] : ctl) {
        const auto a = atl.find(day);
        out.emplace_hint(out.end(), day, c - (a == atl.end() ? 0.0 : a->second));
    }
    return out;
}

DailyLoads calculateACWR(const DailyLoads &atl, const DailyLoads &ctl)
{
    DailyLoads out;
    for (const auto &[day, a] : atl) {
        const auto c = ctl.find(day);
        const double chronic = c == ctl.end() ? 0.0 : c->second;
        // Without a positive chronic load the ratio is set to 0, which avoids dividing by zero.
        out.emplace_hint(out.end(), day, chronic > 0 ? a / chronic : 0.0);
    }
    return out;
}

DailyLoadSeries calculateDailyLoadSeries(const DailyLoads &daily)
{
    DailyLoadSeries series;
    series.daily = daily;
    series.atl = calculateATL(daily);
    series.ctl = calculateCTL(daily);
    series.tsb = calculateTSB(series.atl, series.ctl);
    series.acwr = calculateACWR(series.atl, series.ctl);
    return series;
}

std::vector<double> predictTSB(const std::vector<double> &plannedLoads, double atl, double ctl)
{
    std::vector<double> out;
    out.reserve(plannedLoads.size());
    for (double load : plannedLoads) {
        // These factors are calculateEMA's weights for spans 42 and 7 written out, so they must
        // change together with calculateCTL and calculateATL. From atl 80 and ctl 60, a rest day
        // gives 60 and about 57.2, a balance of about -2.8.
        ctl = load * 2.0 / 43.0 + ctl * 41.0 / 43.0;
        atl = load * 0.25 + atl * 0.75;
        out.push_back(ctl - atl);
    }
    return out;
}

DailyLoads dailyLoadsFromSessionTotals(
    const std::vector<std::pair<DateTime, double>> &sessionStartsAndTotals,
    const DateTime &firstDay, const DateTime &lastDay)
{
    DailyLoads out;
    const DateTime last = lastDay.toLocal().startOfDay();
    for (DateTime day = firstDay.toLocal().startOfDay(); !day.isAfter(last); day = day.addDays(1))
        out.emplace_hint(out.end(), day, 0.0);
    for (const auto &[start, total] : sessionStartsAndTotals) {
        // One NaN or infinite total would spoil its day and, through the running average, the days
        // after it.
        if (!std::isfinite(total))
            continue;
        // Uses the same local midnight as the keys, so two sessions of 40 and 25 on one day meet
        // in one entry of 65.
        const DateTime day = start.toLocal().startOfDay();
        if (day.isBefore(out.empty() ? day : out.begin()->first) || day.isAfter(last))
            continue;
        out[day] += total;
    }
    return out;
}

} // namespace velmora
