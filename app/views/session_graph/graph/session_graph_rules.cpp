/*
 * Turns a training session and the graph's settings into plain data for drawing: rows sorted by
 * time, bands, labels, tooltips, statistics and zoom ranges. prepareChartData() comes first,
 * because the row lookups, statistics and tooltips read the rows it makes, and the binary searches
 * depend on their time order. Metrics are addressed by key, and variableIndex() ties a key to its
 * slot in a row. The functions work from their arguments; what stays between calls is constant
 * colours and name tables.
 */
#include "views/session_graph/graph/session_graph_rules.h"
#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/athlete_texts.h"
#include "core/foundation/l10n/texts/comparison_texts.h"
#include "core/foundation/l10n/texts/graph_view_texts.h"
#include "core/foundation/l10n/texts/session_graph_texts.h"

#include "kit/ui_kit/color/color_mappings.h"
#include "models/widget_models/value_formatting.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace velmora::session_graph {

namespace {

QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

const QColor kGrey = QColor::fromRgba(0xFF9E9E9E);
const QColor kOptimal = QColor::fromRgba(0xFF22C55E);

// Passes each sample on as an optional double, whatever number type the map holds. A null sample
// stays empty and does not become 0.
template<typename Map, typename F> void forEachSample(const Map &map, F f)
{
    for (const auto &[time, value] : map)
        f(time, value ? std::optional<double>(double(*value)) : std::nullopt);
}

std::optional<DateTime> firstLapStart(const TrainingSession &session)
{
    const auto laps = session.getLaps();
    if (laps.empty())
        return std::nullopt;
    return laps.front()->startTime;
}

std::optional<DateTime> lastLapEnd(const TrainingSession &session)
{
    const auto laps = session.getLaps();
    if (laps.empty())
        return std::nullopt;
    return laps.back()->endTime;
}

} // namespace

// An unknown key gives -1; ChartRow::value() and sampleStatistics() test for that before they use
// the result as an index.
int variableIndex(const QString &key)
{
    return int(variableKeys().indexOf(key));
}

// An unknown key and a missing sample both come back empty, so callers can skip either with one
// test.
std::optional<double> ChartRow::value(const QString &key) const
{
    const int i = variableIndex(key);
    return i < 0 ? std::nullopt : values[size_t(i)];
}

// Makes one row for each distinct time of a lap, holding the values of all seven metrics at that
// time. Heart rate at 0 s and 1 s with power at 1 s and 2 s gives three rows, and only the one at
// 1 s has both values. A time that occurs in two laps gives two rows, one for each lap.
ChartRows prepareChartData(const TrainingSession &session)
{
    ChartRows rows;
    int lapIndex = 0;
    for (const Lap *lap : session.getLaps()) {
        // Times in first-seen order over the seven maps, each time once per lap.
        std::vector<DateTime> times;
        std::unordered_set<int64_t> seen;
        auto collect = [&](const auto &map) {
            for (const auto &entry : map)
                if (seen.insert(entry.first.microsecondsSinceEpoch()).second)
                    times.push_back(entry.first);
        };
        collect(lap->hrSamples);
        collect(lap->speedSamples);
        collect(lap->paceSamples);
        collect(lap->powerSamples);
        collect(lap->cadenceSamples);
        collect(lap->distanceSamples);
        collect(lap->altitudeSamples);
        // The rows of earlier laps are already stored, so this lap's rows begin at base.
        const size_t base = rows.size();
        rows.resize(base + times.size());
        // Finds a sample's row by its time without a search. The map is made anew for each lap, so
        // a time shared with an earlier lap leads to this lap's row and does not overwrite the
        // other one.
        std::unordered_map<int64_t, size_t> at;
        at.reserve(times.size());
        for (size_t i = 0; i < times.size(); ++i) {
            rows[base + i].timestamp = times[i];
            rows[base + i].lapIndex = lapIndex;
            at.emplace(times[i].microsecondsSinceEpoch(), base + i);
        }
        auto fill = [&](const auto &map, int index) {
            forEachSample(map, [&](const DateTime &t, std::optional<double> v) {
                // The operator[] lookup always finds its key here, since the times were collected
                // from these same seven maps. A time that was not collected would be inserted with
                // index 0 and write into the very first row.
                rows[at[t.microsecondsSinceEpoch()]].values[size_t(index)] = v;
            });
        };
        // The slot numbers must match the order of variableKeys(), by which values are read back.
        // availableVariables() repeats the same order, so a new metric has to be added in collect,
        // fill and there alike.
        fill(lap->hrSamples, 0);
        fill(lap->speedSamples, 1);
        fill(lap->paceSamples, 2);
        fill(lap->powerSamples, 3);
        fill(lap->cadenceSamples, 4);
        fill(lap->distanceSamples, 5);
        fill(lap->altitudeSamples, 6);
        ++lapIndex;
    }
    // The sort is needed because laps may overlap in time. Being stable, it leaves rows of equal
    // time in lap order, so that at a shared lap boundary the row of the earlier lap comes first.
    std::stable_sort(rows.begin(), rows.end(),
        [](const ChartRow &a, const ChartRow &b) { return a.timestamp.isBefore(b.timestamp); });
    return rows;
}

// A metric is available as soon as one lap has an entry for it, even if the entry's value is null.
// The result follows the order of variableKeys(), not the order in which the laps bring the
// metrics.
QStringList availableVariables(const TrainingSession &session)
{
    std::array<bool, 7> has {};
    for (const Lap *lap : session.getLaps()) {
        has[0] = has[0] || !lap->hrSamples.empty();
        has[1] = has[1] || !lap->speedSamples.empty();
        has[2] = has[2] || !lap->paceSamples.empty();
        has[3] = has[3] || !lap->powerSamples.empty();
        has[4] = has[4] || !lap->cadenceSamples.empty();
        has[5] = has[5] || !lap->distanceSamples.empty();
        has[6] = has[6] || !lap->altitudeSamples.empty();
    }
    QStringList keys;
    for (int i = 0; i < 7; ++i)
        if (has[size_t(i)])
            keys << variableKeys()[i];
    return keys;
}

// Leaves heart rate and speed selected and lists the other available metrics as unselected: hr,
// speed and power give speedOnRight as true and power as the one unselected key.
DefaultSelection defaultSelection(const QStringList &available)
{
    DefaultSelection selection;
    selection.speedOnRight = available.contains(u"speed");
    for (const QString &key : available)
        if (key != u"hr" && key != u"speed")
            selection.unselected << key;
    return selection;
}

int mainGraphHeight(bool multiGraphMode, int selectedCount)
{
    if (!multiGraphMode)
        return 400;
    // Each chart gets 200, with room for at least one and at most four: three selected variables
    // give 600, six give 800 and none gives 200.
    return std::clamp(200 * selectedCount, 200, 800);
}

// Chooses wider label steps for longer sessions, so the axis does not fill up: 45 minutes give a
// step of 5, three hours a step of 10. A limit belongs to the smaller step, so exactly 120 minutes
// still gives 5.
int xAxisIntervalMinutes(const DateTime &first, const DateTime &last)
{
    const int64_t minutes = last.difference(first).inMinutes();
    if (minutes <= 30)
        return 1;
    if (minutes <= 120)
        return 5;
    if (minutes <= 240)
        return 10;
    return 15;
}

int xAxisIntervalMinutes(const ChartRows &rows)
{
    // The first and last row hold the outer times because the rows are sorted; an empty list has
    // neither, so it is answered beforehand.
    if (rows.empty())
        return 1;
    return xAxisIntervalMinutes(rows.front().timestamp, rows.back().timestamp);
}

QString timeAxisLabel(const DateTime &t, const DateTime &start, bool mobile)
{
    // Minutes run on past the hour: 3725 seconds show as 62:05, where elapsedText() gives
    // 01:02:05.
    const int64_t seconds = t.difference(start).inSeconds();
    const QString elapsed
        = QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
    if (mobile)
        return elapsed;
    return elapsed + QStringLiteral(" (") + clockText(t) + QStringLiteral(")");
}

QString elapsedText(Duration elapsed)
{
    const int64_t s = elapsed.inSeconds();
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QChar('0'))
        .arg((s / 60) % 60, 2, 10, QChar('0'))
        .arg(s % 60, 2, 10, QChar('0'));
}

QString clockText(const DateTime &t)
{
    return t.toLocal().toQDateTime().toString(QStringLiteral("HH:mm:ss"));
}

QString paceText(double minutesPerKm)
{
    // Rounding to whole seconds before splitting lets the carry reach the minutes: 4.999 is 299.94
    // s, rounds to 300 and gives 5:00 instead of 4:60.
    const int64_t s = int64_t(std::llround(minutesPerKm * 60.0));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QChar('0'));
}

QString roundedText(double value)
{
    // Halves round away from zero, so 152.5 gives 153.
    return QString::number(int64_t(std::llround(value)));
}

// Returns a half-open index range of the rows later than start and earlier than end. The upper
// bound skips rows exactly at start, and the lower bound stops before rows exactly at end: rows at
// 0, 1, 2 and 3 s with the limits 0 and 3 s give {1, 3}.
std::pair<size_t, size_t> rowsStrictlyInside(
    const ChartRows &rows, const DateTime &start, const DateTime &end)
{
    auto first = std::upper_bound(
        rows.begin(), rows.end(), start, [](const DateTime &t, const ChartRow &r) {
            return t.microsecondsSinceEpoch() < r.timestamp.microsecondsSinceEpoch();
        });
    // Searching from first onwards means that an end before start gives an empty range, not a
    // reversed one.
    auto last = std::lower_bound(first, rows.end(), end, [](const ChartRow &r, const DateTime &t) {
        return r.timestamp.microsecondsSinceEpoch() < t.microsecondsSinceEpoch();
    });
    if (last < first)
        last = first;
    return {size_t(first - rows.begin()), size_t(last - rows.begin())};
}

std::optional<size_t> nearestRowIndex(const ChartRows &rows, const DateTime &t)
{
    if (rows.empty())
        return std::nullopt;
    const int64_t us = t.microsecondsSinceEpoch();
    // This finds the first row at or after the time, so the nearest row is either it or the one
    // before. A time up to the first row or past the last has only one neighbour and is answered
    // at once.
    auto it = std::lower_bound(rows.begin(), rows.end(), us,
        [](const ChartRow &r, int64_t v) { return r.timestamp.microsecondsSinceEpoch() < v; });
    if (it == rows.begin())
        return 0;
    if (it == rows.end())
        return rows.size() - 1;
    const auto before = it - 1;
    const int64_t dBefore = us - before->timestamp.microsecondsSinceEpoch();
    // On a tie the earlier time wins: between rows at 10 s and 20 s, 15 s gives the row at 10 s.
    const int64_t dAfter = it->timestamp.microsecondsSinceEpoch() - us;
    // The earlier row of the nearest time, also when several rows share it.
    auto pick = dAfter < dBefore ? it : before;
    const int64_t at = pick->timestamp.microsecondsSinceEpoch();
    // The row before the found one is the last of those sharing its time, so this walks back to
    // the first of them.
    while (pick != rows.begin() && (pick - 1)->timestamp.microsecondsSinceEpoch() == at)
        --pick;
    return size_t(pick - rows.begin());
}

// Unlike nearestRowIndex(), accepts only a row at exactly this microsecond, and gives the first
// when several share it.
std::optional<size_t> rowAtTime(const ChartRows &rows, const DateTime &t)
{
    const int64_t us = t.microsecondsSinceEpoch();
    auto it = std::lower_bound(rows.begin(), rows.end(), us,
        [](const ChartRow &r, int64_t v) { return r.timestamp.microsecondsSinceEpoch() < v; });
    if (it == rows.end() || it->timestamp.microsecondsSinceEpoch() != us)
        return std::nullopt;
    return size_t(it - rows.begin());
}

// Adds up to three entries for each variable, in the order given, and the duration last. Unknown
// keys and variables without a value add nothing. Without rows the result is empty, so not even
// the duration is shown. The rows must be in time order, because the distance is taken from the
// first and last value.
Statistics sampleStatistics(
    std::span<const ChartRow> rows, const QStringList &variables, Duration span)
{
    Statistics out;
    if (rows.empty())
        return out;
    for (const QString &key : variables) {
        const int index = variableIndex(key);
        if (index < 0)
            continue;
        std::vector<double> values;
        values.reserve(rows.size());
        // Only samples that are present count, so gaps in a recording do not pull the mean towards
        // zero.
        for (const ChartRow &row : rows)
            if (const auto v = row.value(index))
                values.push_back(*v);
        if (values.empty())
            continue;
        const double mean
            = std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
        const auto [minIt, maxIt] = std::minmax_element(values.begin(), values.end());
        const double mn = *minIt, mx = *maxIt;
        auto add = [&](const LocalizedText &label, QString value, const char *unit) {
            out.push_back({tx(label), std::move(value), QString::fromUtf8(unit)});
        };
        if (key == u"hr") {
            add(l10n::sgAvgHr, roundedText(mean), "bpm");
            add(l10n::sgMaxHr, roundedText(mx), "bpm");
            add(l10n::sgMinHr, roundedText(mn), "bpm");
        } else if (key == u"speed") {
            add(l10n::sgAvgSpeed, decimalText(toFixed(mean, 1)), "km/h");
            add(l10n::sgMaxSpeed, decimalText(toFixed(mx, 1)), "km/h");
        } else if (key == u"pace") {
            // Over the time in motion: the pace of the mean moving speed (samples are evenly
            // spaced), not the mean of per-sample paces, which slow samples inflate.
            double moving = 0;
            // Only rows with a speed above zero count as motion, so standing still does not slow
            // the average.
            size_t movingCount = 0;
            for (const ChartRow &row : rows)
                if (const auto v = row.value(QStringLiteral("speed")); v && *v > 0) {
                    moving += *v;
                    ++movingCount;
                }
            std::vector<double> paces;
            for (double v : values)
                if (v > 0)
                    paces.push_back(v);
            // Speeds of 10 and 15 km/h average 12.5, and 60 / 12.5 = 4.8 minutes gives 4:48, where
            // the mean of the two paces would be 5:00. Without a moving speed sample the mean of
            // the positive paces is used, and without those 0.
            const double average = movingCount ? 60.0 / (moving / double(movingCount))
                : paces.empty()
                ? 0.0
                : std::accumulate(paces.begin(), paces.end(), 0.0) / double(paces.size());
            // The best pace is the lowest one, being time per kilometre. Zero values were left out
            // above, as one of them would always win here.
            const double best = paces.empty() ? 0.0 : *std::min_element(paces.begin(), paces.end());
            add(l10n::sgAvgPace, paceText(average), "min/km");
            add(l10n::sgBestPace, paceText(best), "min/km");
        } else if (key == u"power") {
            add(l10n::sgAvgPower, roundedText(mean), "W");
            add(l10n::sgMaxPower, roundedText(mx), "W");
        } else if (key == u"cadence") {
            add(l10n::sgAvgCadence, roundedText(mean), "rpm");
            add(l10n::sgMaxCadence, roundedText(mx), "rpm");
        } else if (key == u"distance") {
            // Samples are treated as a running total in metres, so the distance covered in these
            // rows is the last minus the first: 1500 to 4000 gives 2.50 km.
            add(l10n::sgDistance,
                decimalText(toFixed((values.back() - values.front()) / 1000.0, 2)), "km");
        } else if (key == u"altitude") {
            add(l10n::sgAvgAltitude, roundedText(mean), "m");
            add(l10n::sgMaxAltitude, roundedText(mx), "m");
            add(l10n::sgMinAltitude, roundedText(mn), "m");
        }
    }
    out.push_back({tx(l10n::sgDuration), prettyFormat(span), QString()});
    return out;
}

// Chooses which badges to draw so that neighbours keep a gap, given their left and right edges
// from left to right. Each is compared with the last one kept, not the last one seen: for 0–30,
// 32–60 and 40–70 with a gap of 5, the second is dropped and the third stays, since 40 is past 35.
std::vector<std::size_t> spacedBadges(
    const std::vector<std::pair<double, double>> &spans, double gapPx)
{
    std::vector<std::size_t> kept;
    std::optional<double> lastRight;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (lastRight && spans[i].first < *lastRight + gapPx)
            continue;
        kept.push_back(i);
        lastRight = spans[i].second;
    }
    return kept;
}

QColor lapColor(const std::vector<QColor> &lapColors, int lapIndex)
{
    // An empty palette would mean a remainder by zero, and a negative index would turn into a huge
    // unsigned one; both get grey.
    if (lapColors.empty() || lapIndex < 0)
        return kGrey;
    // The palette repeats: with eight colours, index 9 takes the colour at index 1.
    return lapColors[size_t(lapIndex) % lapColors.size()];
}

// Shades the parts outside the trim range: from the first lap's start to trimStart, and from
// trimEnd to the last lap's end. With either trim time missing, or no lap, there is no band.
std::vector<TimeBand> trimBands(const TrainingSession &session,
    const std::optional<DateTime> &trimStart, const std::optional<DateTime> &trimEnd,
    const QColor &primary)
{
    const auto first = firstLapStart(session);
    const auto last = lastLapEnd(session);
    if (!trimStart || !trimEnd || !first || !last)
        return {};
    const QColor fill = alpha(primary, 0.6);
    return {{*first, *trimStart, fill, Qt::transparent, 0, TimeBand::Kind::trim},
        {*trimEnd, *last, fill, Qt::transparent, 0, TimeBand::Kind::trim}};
}

std::vector<TimeBand> lapBands(const TrainingSession &session, const std::vector<QColor> &lapColors)
{
    std::vector<TimeBand> bands;
    int i = 0;
    for (const Lap *lap : session.getLaps()) {
        const QColor c = alpha(lapColor(lapColors, i++), 0.5);
        // Start and end are the same, so the band has no width and only its border shows, as a
        // line at the lap's start.
        bands.push_back({lap->startTime, lap->startTime, c, c, 2, TimeBand::Kind::lap});
    }
    return bands;
}

std::vector<TimeBand> selectionBands(
    const std::optional<DateTime> &start, const std::optional<DateTime> &end, const QColor &primary)
{
    if (!start || !end)
        return {};
    return {{*start, *end, alpha(primary, 0.2), primary, 1, TimeBand::Kind::selection}};
}

std::vector<LapLabel> lapLabels(
    const TrainingSession &session, const std::vector<QColor> &lapColors)
{
    std::vector<LapLabel> labels;
    int i = 0;
    for (const Lap *lap : session.getLaps()) {
        // The number shown counts from 1, while the colour uses the index from 0 as lapBands()
        // does, so a label matches the line of its lap.
        labels.push_back({lap->startTime, tx(l10n::sgLap).arg(i + 1), lapColor(lapColors, i)});
        ++i;
    }
    return labels;
}

std::vector<DateTime> trimLines(
    const std::optional<DateTime> &trimStart, const std::optional<DateTime> &trimEnd)
{
    if (!trimStart || !trimEnd)
        return {};
    return {*trimStart, *trimEnd};
}

// The keys are positions in the zone list, counted from 1 as zoneBands() does. A sixth zone finds
// no colour here and is drawn in grey.
const std::map<int, QColor> &hrZoneColors()
{
    static const std::map<int, QColor> colors {{1, QColor::fromRgba(0xFFF8B195)},
        {2, QColor::fromRgba(0xFFF67280)}, {3, QColor::fromRgba(0xFFC06C84)},
        {4, QColor::fromRgba(0xFF6C5B7B)}, {5, QColor::fromRgba(0xFF355C7D)}};
    return colors;
}

const std::map<int, QColor> &paceZoneColors()
{
    static const std::map<int, QColor> colors {{1, QColor::fromRgba(0xFF9DB4C0)},
        {2, QColor::fromRgba(0xFF5C89A8)}, {3, QColor::fromRgba(0xFF7B6B8C)},
        {4, QColor::fromRgba(0xFF503D6E)}, {5, QColor::fromRgba(0xFF2A4B6D)}};
    return colors;
}

std::vector<ValueBand> thresholdBands(const std::vector<ThresholdLine> &lines)
{
    std::vector<ValueBand> bands;
    for (const ThresholdLine &line : lines) {
        ValueBand band;
        // A threshold is a band of no height: the fill stays transparent and the border draws the
        // line in the threshold's colour.
        band.start = band.end = line.value;
        band.fill = Qt::transparent;
        band.border = QColor::fromRgba(line.color);
        band.borderWidth = 2;
        if (line.lineStyle == LineStyle::dashed)
            band.dash = {5, 5};
        else if (line.lineStyle == LineStyle::dotted)
            band.dash = {2, 2};
        band.label = line.label;
        band.labelColor = band.border;
        band.labelAtEnd = true;
        band.labelPx = 10;
        band.labelFamily = QStringLiteral("JetBrainsMono");
        band.labelWeight = 500;
        bands.push_back(std::move(band));
    }
    return bands;
}

namespace {

// Makes a band for each zone in list order. A zone's colour follows from its position, not from
// its name or number. The scale converts the bounds to the units of the axis, and stays 1 where
// they already match.
template<typename Zone>
std::vector<ValueBand> zoneBands(const ZoneList<Zone> &zones, const std::map<int, QColor> &colors,
    double fillAlpha, double scale = 1.0)
{
    std::vector<ValueBand> bands;
    int position = 1;
    for (const auto &zone : zones) {
        ValueBand band;
        band.start = double(zone->lowerBound) * scale;
        band.end = double(zone->upperBound) * scale;
        const auto it = colors.find(position++);
        // A zone without a colour in the map gets grey with a fixed opacity, whatever fillAlpha
        // says.
        band.fill = it != colors.end() ? alpha(it->second, fillAlpha) : alpha(kGrey, 0.2);
        band.border = Qt::transparent;
        band.borderWidth = 2;
        band.label = l10n::zoneNameShown(zone->name);
        bands.push_back(std::move(band));
    }
    return bands;
}

} // namespace

std::vector<ValueBand> heartRateZoneBands(const AthleteSettings *settings)
{
    return settings ? zoneBands(settings->heartRateZones, hrZoneColors(), 0.2)
                    : std::vector<ValueBand> {};
}

std::vector<ValueBand> paceZoneBands(const AthleteSettings *settings)
{
    return settings ? zoneBands(settings->paceZones, paceZoneColors(), 0.3)
                    : std::vector<ValueBand> {};
}

std::vector<ValueBand> powerZoneBands(const AthleteSettings *settings)
{
    if (!settings)
        return {};
    // Power zones bring their own colours. Numbering them from 1 in list order is what lets
    // zoneBands() find each one by position.
    std::map<int, QColor> colors;
    int position = 1;
    for (const auto &zone : settings->powerZones)
        colors[position++] = QColor::fromRgba(zone->color);
    // The bounds are treated as percentages of the ftp: with 250, a zone from 76 to 90 becomes a
    // band from 190 to 225 W.
    return zoneBands(settings->powerZones, colors, 0.2, double(settings->ftp) / 100.0);
}

// The result is empty without a zone, so the callers add the band only when there is one. Its
// label sits at the end, like those of the thresholds.
std::optional<ValueBand> optimalZoneBand(const OptimalZoneResult *zone)
{
    if (!zone)
        return std::nullopt;
    ValueBand band;
    band.start = zone->zoneMinBpm;
    band.end = zone->zoneMaxBpm;
    band.fill = alpha(kOptimal, 0.15);
    band.border = alpha(kOptimal, 0.6);
    band.borderWidth = 1;
    band.label = tx(l10n::sgOptimal);
    band.labelColor = kOptimal;
    band.labelAtEnd = true;
    return band;
}

// Gathers the bands for the chart that holds all variables together. Thresholds come last and only
// for the variables shown, so hiding a variable also takes its lines away.
std::vector<ValueBand> singleChartZoneBands(const ZoneInputs &inputs,
    const QStringList &shownVariables,
    const std::function<const std::vector<ThresholdLine> &(const QString &)> &thresholds)
{
    std::vector<ValueBand> bands;
    auto append = [&](std::vector<ValueBand> more) {
        bands.insert(bands.end(), std::make_move_iterator(more.begin()),
            std::make_move_iterator(more.end()));
    };
    if (inputs.showHRZones)
        append(heartRateZoneBands(inputs.settings));
    if (inputs.showPaceZones)
        append(paceZoneBands(inputs.settings));
    if (inputs.showOptimalHRZone)
        if (auto band = optimalZoneBand(inputs.optimalZone))
            bands.push_back(*band);
    // The callback may be empty; calling it then would throw, so it is tested along with the
    // setting.
    if (inputs.showThresholdLines && thresholds)
        for (const QString &key : shownVariables)
            append(thresholdBands(thresholds(key)));
    return bands;
}

// Gives one chart of the multiple-graphs mode the bands of its own variable. Heart rate zones
// therefore do not end up on the scale of the power chart, where their numbers would mean nothing.
std::vector<ValueBand> multiChartZoneBands(const ZoneInputs &inputs, const QString &variable,
    const std::function<const std::vector<ThresholdLine> &(const QString &)> &thresholds)
{
    std::vector<ValueBand> bands;
    auto append = [&](std::vector<ValueBand> more) {
        bands.insert(bands.end(), std::make_move_iterator(more.begin()),
            std::make_move_iterator(more.end()));
    };
    if (variable == u"hr" && (inputs.showHRZones || inputs.showOptimalHRZone)) {
        if (inputs.showHRZones)
            append(heartRateZoneBands(inputs.settings));
        if (inputs.showOptimalHRZone)
            if (auto band = optimalZoneBand(inputs.optimalZone))
                bands.push_back(*band);
        if (inputs.showThresholdLines && thresholds)
            append(thresholdBands(thresholds(variable)));
    } else if (variable == u"pace" && inputs.showPaceZones) {
        append(paceZoneBands(inputs.settings));
        if (inputs.showThresholdLines && thresholds)
            append(thresholdBands(thresholds(variable)));
    } else if (variable == u"power" && inputs.showPowerZones) {
        append(powerZoneBands(inputs.settings));
    }
    return bands;
}

double paceAxisMaximum(const AthleteSettings *settings)
{
    if (!settings || settings->paceZones.empty())
        return 20;
    // The last zone in the list is taken as the top one: an upper bound of 7.5 rounds up to 8 and
    // gives 28. Without zones the axis ends at 20.
    return std::ceil(settings->paceZones.back()->upperBound) + 20;
}

// Builds the lines that the single and multiple chart tooltips start with: lap, elapsed time and
// clock time. A negative lap index stands for a row outside any lap, and then the lap line is left
// out.
Tooltip tooltipHeader(
    const ChartRow &row, const DateTime &start, const std::vector<QColor> &lapColors)
{
    Tooltip lines;
    if (row.lapIndex >= 0)
        lines.push_back({std::nullopt, tx(l10n::sgLap).arg(row.lapIndex + 1), QString(),
            TooltipLine::Style::smallBold, lapColor(lapColors, row.lapIndex)});
    lines.push_back({std::nullopt, elapsedText(row.timestamp.difference(start)), QString(),
        TooltipLine::Style::smallBold, std::nullopt});
    lines.push_back({std::nullopt, clockText(row.timestamp), QString(), TooltipLine::Style::small,
        std::nullopt});
    return lines;
}

Tooltip singleChartTooltip(const ChartRow &row, const QStringList &shownVariables,
    const DateTime &start, const std::vector<QColor> &lapColors)
{
    Tooltip lines = tooltipHeader(row, start, lapColors);
    // Variables without a value at this time get no line, so the tooltip's length varies from row
    // to row.
    for (const QString &key : shownVariables)
        if (const auto v = row.value(key))
            lines.push_back({getTrainingVariableColor(key), key, decimalText(toFixed(*v, 1)),
                TooltipLine::Style::label, std::nullopt});
    return lines;
}

Tooltip multiChartTooltip(const ChartRow &row, const QString &variable, const DateTime &start,
    const std::vector<QColor> &lapColors)
{
    Tooltip lines = tooltipHeader(row, start, lapColors);
    // A missing value counts as 0 here, and the test below does the same for NaN and infinity, so
    // this tooltip always has its value line.
    const double v = row.value(variable).value_or(0.0);
    lines.push_back({getTrainingVariableColor(variable), variable,
        decimalText(toFixed(std::isfinite(v) ? v : 0.0, 1)), TooltipLine::Style::label,
        std::nullopt});
    return lines;
}

Tooltip miniChartTooltip(const ChartRow &row, const QStringList &variables)
{
    Tooltip lines;
    lines.push_back({std::nullopt, clockText(row.timestamp), QString(),
        TooltipLine::Style::labelBold, std::nullopt});
    // Values are paired with their variables by series, not by position in a group.
    for (const QString &key : variables) {
        const auto v = row.value(key);
        const QString unit = unitForVariable(key);
        // A missing value keeps its line and shows a "not available" text, so this tooltip has the
        // same number of lines at every row.
        const QString text = (v ? decimalText(toFixed(*v, 1)) : tx(l10n::cmpValueNotAvailable))
            + QStringLiteral(" ") + unit;
        lines.push_back({getTrainingVariableColor(key), key, text, TooltipLine::Style::labelBold,
            std::nullopt});
    }
    return lines;
}

Tooltip samplesGraphTooltip(
    const ChartRow &row, const DateTime &firstTime, const QStringList &visible)
{
    Tooltip lines;
    lines.push_back({std::nullopt, elapsedText(row.timestamp.difference(firstTime)), QString(),
        TooltipLine::Style::smallBold, std::nullopt});
    lines.push_back({std::nullopt, clockText(row.timestamp), QString(), TooltipLine::Style::small,
        std::nullopt});
    for (const QString &key : visible)
        if (const auto v = row.value(key))
            lines.push_back({std::nullopt, key, formatSamplesTooltipValue(key, *v),
                TooltipLine::Style::label, std::nullopt});
    return lines;
}

// Each metric has its own precision and unit here. Distance is divided by 1000 and shown in km,
// while unitForVariable() names metres for the undivided value. An unknown key gives one decimal
// and no unit.
QString formatSamplesTooltipValue(const QString &key, double value)
{
    if (key == u"pace")
        return paceText(value) + QStringLiteral("/km");
    if (key == u"hr")
        return roundedText(value) + QStringLiteral(" bpm");
    if (key == u"speed")
        return decimalText(toFixed(value, 1)) + QStringLiteral(" km/h");
    if (key == u"power")
        return roundedText(value) + QStringLiteral(" W");
    if (key == u"cadence")
        return roundedText(value) + QStringLiteral(" rpm");
    if (key == u"distance")
        return decimalText(toFixed(value / 1000.0, 2)) + QStringLiteral(" km");
    if (key == u"altitude")
        return roundedText(value) + QStringLiteral(" m");
    return decimalText(toFixed(value, 1));
}

QString variableDisplayName(const QString &key)
{
    // The table keeps pointers to the texts, and tx() runs at each call, so the wording is not
    // frozen at the first use. A key without an entry is shown as it is.
    static const std::map<QString, const LocalizedText *> names {
        {QStringLiteral("hr"), &l10n::sgHeartRate}, {QStringLiteral("speed"), &l10n::sgSpeed},
        {QStringLiteral("pace"), &l10n::sgPace}, {QStringLiteral("power"), &l10n::sgPower},
        {QStringLiteral("cadence"), &l10n::sgCadence},
        {QStringLiteral("distance"), &l10n::sgDistance},
        {QStringLiteral("altitude"), &l10n::sgAltitude},
        {QStringLiteral("temperature"), &l10n::sgTemperature},
        {QStringLiteral("elevation"), &l10n::sgElevation}};
    const auto it = names.find(key);
    return it != names.end() ? tx(*it->second) : key;
}

QString unitForVariable(const QString &key)
{
    static const std::map<QString, QString> units {{QStringLiteral("hr"), QStringLiteral("bpm")},
        {QStringLiteral("speed"), QStringLiteral("km/h")},
        {QStringLiteral("pace"), QStringLiteral("min/km")},
        {QStringLiteral("power"), QStringLiteral("W")},
        {QStringLiteral("cadence"), QStringLiteral("rpm")},
        {QStringLiteral("distance"), QStringLiteral("m")},
        {QStringLiteral("altitude"), QStringLiteral("m")}};
    const auto it = units.find(key);
    return it != units.end() ? it->second : QString();
}

QString axisTitle(const QString &key)
{
    static const std::map<QString, const LocalizedText *> titles {
        {QStringLiteral("hr"), &l10n::sgAxisHeartRate},
        {QStringLiteral("speed"), &l10n::sgAxisSpeed}, {QStringLiteral("pace"), &l10n::sgAxisPace},
        {QStringLiteral("power"), &l10n::sgAxisPower},
        {QStringLiteral("cadence"), &l10n::sgAxisCadence},
        {QStringLiteral("distance"), &l10n::sgAxisDistance},
        {QStringLiteral("altitude"), &l10n::sgAxisAltitude}};
    const auto it = titles.find(key);
    return it != titles.end() ? tx(*it->second) : key;
}

QString menuVariableLabel(const QString &key)
{
    return cap(key);
}

double clampZoomLevel(double level)
{
    return std::clamp(level, kMinZoomLevel, kMaxZoomLevel);
}

QString zoomEntryText(double level)
{
    // The tiny addition makes up for binary fractions: 1.15 * 100 comes out just below 115, and
    // flooring it alone would show 114.
    return tx(l10n::graphMenuZoomLevel).arg(int64_t(std::floor(level * 100.0 + 1e-9)));
}

// Returns a window of the full range that is narrower by the zoom level and centred on the current
// view. With a full range of 0 to 100, a view of 80 to 100 and level 2, the width is 50 and the
// centre 90; the start of 65 would pass the end, so it moves to 50 and the result is 50 to 100.
std::pair<double, double> zoomedRange(
    double fullMin, double fullMax, double currentMin, double currentMax, double level)
{
    const double full = fullMax - fullMin;
    // The negated test also catches a NaN range. An empty range, or a level at or below the
    // minimum, gives the full range back.
    if (!(full > 0) || level <= kMinZoomLevel)
        return {fullMin, fullMax};
    const double width = full / clampZoomLevel(level);
    const double centre = (currentMin + currentMax) / 2.0;
    double lo = centre - width / 2.0;
    // Shifts the window back inside the full range and leaves its width alone, so zooming near an
    // edge still reaches the requested level.
    lo = std::clamp(lo, fullMin, fullMax - width);
    return {lo, lo + width};
}

} // namespace velmora::session_graph
