/*
 * Turns a training session, the athlete's zones and the stored daily efforts into finished texts,
 * flags, colours and rows for the details view. The functions keep no session state between calls:
 * each works from its arguments, so they can be called in any order. Most figures start in the
 * laps' sample maps, which anyLap and lapValues read through a pointer to the wanted map; other
 * figures come from the session's own totals. Values are kept in metric units until the last step,
 * where they are converted for display and a missing one becomes "-". Column ids and metric keys
 * are plain strings that several functions must spell alike.
 */
#include "views/session_details/view/session_details_rules.h"

#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/activity_texts.h"
#include "core/foundation/l10n/texts/athlete_texts.h"
#include "core/foundation/l10n/texts/metric_names_texts.h"
#include "core/foundation/l10n/texts/readable_names_texts.h"
#include "core/foundation/l10n/texts/session_details_texts.h"
#include "core/foundation/l10n/texts/sessions_texts.h"
#include "core/foundation/types/readable_names.h"
#include "features/analytics/util/sample_series.h"
#include "models/fit/profile/garmin_product.h"
#include "models/widget_models/value_formatting.h"
#include "stores/settings/models/zone_lookup.h"
#include "stores/training/model/session_entity_mapper.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace velmora::session_details {

namespace {

// Two forms of the same ratio: the first converts figures already in km or km/h, the second
// divides raw metres in the laps table. Change them together, or a lap's average and maximum speed
// would be converted differently.
constexpr double kMilesPerKm = 0.621371;
constexpr double kMetresPerMile = 1609.34;

// Picks the sample map through a pointer to member, so one body serves each metric. It tests for
// entries, not for values: a map that holds only empty optionals still counts as having samples,
// while lapValues would return nothing for it.
template<typename V>
bool anyLap(const TrainingSession &session, SampleMap<V> LapSampleMaps::*member)
{
    for (const Lap *lap : session.getLaps()) {
        if (!(lap->*member).empty())
            return true;
    }
    return false;
}

// Joins one metric's samples of all laps in lap order and drops their times. Empty optionals are
// skipped, but zeros and NaN are kept, so callers that want real readings must filter them out.
template<typename V>
std::vector<double> lapValues(const TrainingSession &session, SampleMap<V> LapSampleMaps::*member)
{
    std::vector<double> values;
    for (const Lap *lap : session.getLaps()) {
        for (const auto &[time, value] : lap->*member) {
            if (value)
                values.push_back(double(*value));
        }
    }
    return values;
}

// Plain mean in which each sample weighs the same, however long the gap to the next one. No
// samples gives nullopt rather than 0, so callers can leave a tile out; a single NaN makes the
// whole result NaN.
std::optional<double> average(const std::vector<double> &values)
{
    if (values.empty())
        return std::nullopt;
    double sum = 0;
    for (double v : values)
        sum += v;
    return sum / double(values.size());
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Shared body of the three zone graphs; only the label differs by zone type. Zones and durations
// are matched by name, so a duration whose name fits no zone is ignored, and a zone without a
// duration still gets a bar. The bars keep the order of the zones.
template<typename Zone, typename Label>
std::vector<ZoneBar> zoneBars(
    const ZoneMap<Duration> &durations, Duration total, const ZoneList<Zone> &zones, Label label)
{
    std::vector<ZoneBar> bars;
    // Shares of the time the zones hold, so they add up to 100 % whatever the samples left out
    // (pauses, the last sample); the session's duration only when no zone holds any time.
    int64_t zoneSeconds = 0;
    for (const auto &zone : zones)
        for (const auto &[name, duration] : durations)
            if (zone && name == zone->name) {
                zoneSeconds += duration.inSeconds();
                break;
            }
    // With 600, 300 and 100 seconds in three zones the divisor is 1000 and the shares are 60, 30
    // and 10 %. The session's total may itself be 0, which is why the division below is still
    // guarded.
    const int64_t totalSeconds = zoneSeconds > 0 ? zoneSeconds : total.inSeconds();
    for (const auto &zone : zones) {
        if (!zone)
            continue;
        ZoneBar bar;
        bar.label = label(*zone);
        for (const auto &[name, duration] : durations) {
            if (name == zone->name) {
                bar.duration = duration;
                break;
            }
        }
        bar.percentage = totalSeconds != 0
            ? double(bar.duration.inSeconds()) / double(totalSeconds) * 100.0
            : 0.0;
        // Only the text is rounded to whole percent; the percentage field keeps the exact share.
        // Three equal zones each read 33 %, so the shown numbers may add up to 99 though the
        // shares make 100.
        bar.durationText = prettyFormat(bar.duration) + QStringLiteral("  ")
            + percentText(fixed(bar.percentage, 0));
        bars.push_back(std::move(bar));
    }
    return bars;
}

} // namespace

QString formatPace(double minutes)
{
    // Written as a negated comparison so that NaN is caught as well as zero and negatives.
    // Infinity, as a pace at zero speed would be, also ends here and never reaches llround.
    if (!(minutes > 0) || !std::isfinite(minutes))
        return QStringLiteral("-");
    // Rounds to whole seconds before splitting, so the carry reaches the minutes: 4.999 minutes is
    // 299.94 s, becomes 300 and gives "5:00", never "4:60". Minutes are not wrapped into hours, so
    // 75 minutes gives "75:00".
    const int64_t s = std::llround(minutes * 60.0);
    return QString::number(s / 60) + QLatin1Char(':')
        + QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString formatClockDuration(Duration d)
{
    // A negative span, such as an end before its start, is shown as "00:00:00" instead of with
    // minus signs inside the fields.
    const int64_t s = std::max<int64_t>(0, d.inSeconds());
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// The test is on the unrounded value: 0.3 with no decimals gives "0", not "-". NaN fails the
// comparison and gives "-". Callers use this to show 0 as "no reading".
QString positiveFixed(double value, int decimals)
{
    return value > 0 ? decimalText(fixed(value, decimals)) : QStringLiteral("-");
}

QStringList availableMetrics(const TrainingSession &session)
{
    QStringList keys;
    if (anyLap(session, &LapSampleMaps::hrSamples))
        keys << QStringLiteral("hr");
    if (anyLap(session, &LapSampleMaps::speedSamples))
        keys << QStringLiteral("speed");
    if (anyLap(session, &LapSampleMaps::paceSamples))
        keys << QStringLiteral("pace");
    if (anyLap(session, &LapSampleMaps::powerSamples))
        keys << QStringLiteral("power");
    if (anyLap(session, &LapSampleMaps::cadenceSamples))
        keys << QStringLiteral("cadence");
    if (anyLap(session, &LapSampleMaps::distanceSamples))
        keys << QStringLiteral("distance");
    if (anyLap(session, &LapSampleMaps::altitudeSamples))
        keys << QStringLiteral("altitude");
    return keys;
}

// Gives 0 when there is no minimum, which positiveFixed later shows as "-". An unknown key also
// gives 0, and so does "distance", which availableMetrics can list but which has no case here.
double minValueFromLaps(const TrainingSession &session, const QString &key)
{
    if (session.getLaps().empty())
        return 0;
    // The lowest value is the samples' own: without samples (none in the file, or a store
    // another running program holds) there is none, never the average in its place.
    auto positiveMin = [](const std::vector<double> &values) {
        // Infinity marks "nothing found yet", so no real reading can be mistaken for it. Zeros and
        // NaN fail the v > 0 test: speeds of 0, 8.4 and 12.1 give 8.4, and only zeros give 0.
        double best = std::numeric_limits<double>::infinity();
        for (double v : values) {
            if (v > 0)
                best = std::min(best, v);
        }
        return std::isfinite(best) ? best : 0.0;
    };
    if (key == QLatin1String("pace"))
        return positiveMin(lapValues(session, &LapSampleMaps::paceSamples));
    if (key == QLatin1String("hr"))
        return positiveMin(lapValues(session, &LapSampleMaps::hrSamples));
    if (key == QLatin1String("speed"))
        return positiveMin(lapValues(session, &LapSampleMaps::speedSamples));
    // The one metric taken from the session's own figure instead of the samples, so it also skips
    // the positive-only filter.
    if (key == QLatin1String("altitude"))
        return session.altitudeMin;
    if (key == QLatin1String("cadence"))
        return positiveMin(lapValues(session, &LapSampleMaps::cadenceSamples));
    if (key == QLatin1String("power"))
        return positiveMin(lapValues(session, &LapSampleMaps::powerSamples));
    return 0;
}

std::vector<StatisticRow> statisticRows(const TrainingSession &s, SpeedUnit unit)
{
    // Any unit other than meters is treated as miles here.
    const bool miles = unit != SpeedUnit::meters;
    // Pace per mile is the pace per km over the miles in a km; speed per hour the other way.
    const double paceFactor = miles ? 1.0 / kMilesPerKm : 1.0;
    // The two factors are inverses: 5.0 min/km becomes 8.05 min/mi ("8:03"), while 12.0 km/h
    // becomes 7.5 mph. Swapping them would give believable but wrong numbers.
    const double speedFactor = miles ? kMilesPerKm : 1.0;
    std::vector<StatisticRow> rows;
    if (showsPace(s) && (s.paceAverage > 0 || s.paceMax > 0)) {
        // The pace of the lowest and of the highest speed; the average over the time in motion.
        const double slowest = speedToPace(minValueFromLaps(s, QStringLiteral("speed")));
        // Without a maximum speed the session's stored best pace stands in. The slowest pace has
        // no such substitute: formatPace shows "-" if its conversion gives nothing positive and
        // finite.
        const double fastest = s.speedMax > 0 ? speedToPace(s.speedMax) : s.paceMax;
        rows.push_back({tx(l10n::detPace), formatPace(slowest * paceFactor),
            formatPace(fastest * paceFactor), formatPace(s.paceAverage * paceFactor),
            miles ? QStringLiteral("min/mi") : QStringLiteral("min/km")});
    }
    // Heart rate from the samples where there are samples, as the zones are: a device's session
    // figures may disagree with its own recording.
    std::vector<double> hr = lapValues(s, &LapSampleMaps::hrSamples);
    // Drops zero readings, which would otherwise become the minimum and pull the average down. NaN
    // goes as well, and must, because minmax_element needs values that can be ordered.
    hr.erase(std::remove_if(hr.begin(), hr.end(), [](double v) { return !(v > 0); }), hr.end());
    if (!hr.empty()) {
        const auto [low, high] = std::minmax_element(hr.begin(), hr.end());
        rows.push_back({tx(l10n::detHeartRate), positiveFixed(*low, 0), positiveFixed(*high, 0),
            positiveFixed(average(hr).value_or(0), 0), QStringLiteral("bpm")});
    } else if (s.hrAverage > 0 || s.hrMax > 0) {
        // Session figures are used only when no positive sample is left. They include no minimum,
        // so the 0.0 is passed on purpose to get "-" in that cell.
        rows.push_back(
            {tx(l10n::detHeartRate), positiveFixed(0.0, 0), positiveFixed(double(s.hrMax), 0),
                positiveFixed(double(s.hrAverage), 0), QStringLiteral("bpm")});
    }
    // This row and those below appear on the strength of the session's figures, not of the
    // samples. A session with totals but no samples therefore keeps its speed, power and cadence
    // rows, with "-" as the minimum.
    if (s.speedAvg > 0 || s.speedMax > 0) {
        rows.push_back({tx(l10n::detSpeed),
            positiveFixed(minValueFromLaps(s, QStringLiteral("speed")) * speedFactor, 1),
            positiveFixed(s.speedMax * speedFactor, 1), positiveFixed(s.speedAvg * speedFactor, 1),
            miles ? QStringLiteral("mph") : QStringLiteral("km/h")});
    }
    if (s.powerAverage > 0 || s.powerMax > 0) {
        rows.push_back({tx(l10n::detPower),
            positiveFixed(minValueFromLaps(s, QStringLiteral("power")), 0),
            positiveFixed(s.powerMax, 0), positiveFixed(s.powerAverage, 0), QStringLiteral("W")});
    }
    if (s.cadenceAverage > 0 || s.cadenceMax > 0) {
        rows.push_back(
            {tx(l10n::detCadence), positiveFixed(minValueFromLaps(s, QStringLiteral("cadence")), 0),
                positiveFixed(s.cadenceMax, 0), positiveFixed(s.cadenceAverage, 0),
                QStringLiteral("rpm")});
    }
    if (s.altitudeAverage > 0 || s.altitudeMax > 0 || s.altitudeMin > 0) {
        rows.push_back({tx(l10n::detAltitude), positiveFixed(s.altitudeMin, 0),
            positiveFixed(s.altitudeMax, 0), positiveFixed(s.altitudeAverage, 0),
            QStringLiteral("m")});
    }
    return rows;
}

namespace {
/// A Polar load's level as stored ("MEDIUM", "VERY_HIGH") in the words of the language.
QString loadLevelShown(const std::optional<QString> &level)
{
    if (!level || level->trimmed().isEmpty())
        return {};
    // Built once, on first use, so it holds pointers to the texts and leaves producing the words
    // to each call.
    static const QHash<QString, const LocalizedText *> levels {
        {QStringLiteral("very_low"), &l10n::detLoadVeryLow},
        {QStringLiteral("low"), &l10n::actLow},
        {QStringLiteral("medium"), &l10n::actMedium},
        {QStringLiteral("high"), &l10n::actHigh},
        {QStringLiteral("very_high"), &l10n::detLoadVeryHigh},
        {QStringLiteral("not_rated"), &l10n::detLoadNotRated},
    };
    // Brings the stored spellings to one form, so "VERY_HIGH" and " Very High " both look up
    // "very_high". New entries in the table must be written in lower case with underscores.
    QString key = level->trimmed().toLower();
    key.replace(QLatin1Char(' '), QLatin1Char('_'));
    // A key that is not in the table yields a null pointer. The level is then shown in its own
    // words instead of being dropped.
    if (const LocalizedText *text = levels.value(key))
        return tx(*text);
    return identifierAsWords(*level);
}
} // namespace

std::vector<KeyFigure> keyFigures(const TrainingSession &s, SpeedUnit unit)
{
    std::vector<KeyFigure> figures;
    figures.push_back({tx(l10n::pickerDate),
        s.startTime.toLocal().toQDateTime().toString(QStringLiteral("yyyy-MM-dd")), {}});
    if (s.device)
        figures.push_back({tx(l10n::detDevice),
            s.device->product().isEmpty() || s.device->product() == QLatin1String("unknown")
                ? tx(l10n::sourceUnknown)
                : readableProductName(s.device->product()),
            {}});
    figures.push_back({tx(l10n::metricNameIntegration), sourceDisplayName(s.integration), {}});
    // Measured from start to end, so pauses are included, unlike a time in motion.
    figures.push_back({tx(l10n::metricNameDuration),
        prettyFormat(Duration::seconds(s.endTime.difference(s.startTime).inSeconds())), {}});
    const bool metres = unit == SpeedUnit::meters;
    // The total distance is in metres: 10000 gives "10.00" km or "6.21" mi. It is listed even when
    // 0, unlike calories, ascent and descent below.
    const double km = s.totalDistance / 1000.0;
    figures.push_back(
        {tx(l10n::metricNameDistance), decimalText(fixed(metres ? km : km * kMilesPerKm, 2)),
            metres ? QStringLiteral("km") : QStringLiteral("mi")});
    if (s.caloriesTotal > 0)
        figures.push_back({tx(l10n::metricNameCalories), QString::number(s.caloriesTotal),
            QStringLiteral("kcal")});
    if (s.ascentTotal > 0)
        figures.push_back(
            {tx(l10n::metricNameAscent), fixed(s.ascentTotal, 0), QStringLiteral("m")});
    if (s.descentTotal > 0)
        figures.push_back(
            {tx(l10n::metricNameDescent), fixed(s.descentTotal, 0), QStringLiteral("m")});
    if (s.integration == QLatin1String("polar")) {
        // The load's level takes the place of the unit. When no level is stored the unit is an
        // empty string, not nullopt as in the figures above that have no unit. A missing or zero
        // load adds no figure at all.
        auto load = [&figures](const QString &label, const std::optional<double> &value,
                        const std::optional<QString> &text) {
            if (value && *value > 0)
                figures.push_back({label, decimalText(fixed(*value, 1)), loadLevelShown(text)});
        };
        load(tx(l10n::detCardioLoad), s.polarCardioLoad, s.polarCardioLoadInterpretation);
        load(tx(l10n::detMuscleLoad), s.polarMuscleLoad, s.polarMuscleLoadInterpretation);
        load(tx(l10n::detPerceivedLoad), s.polarPerceivedLoad, s.polarPerceivedLoadInterpretation);
    }
    return figures;
}

std::vector<ZoneBar> heartRateZoneBars(
    const ZoneMap<Duration> &durations, Duration total, const ZoneList<HeartRateZone> &zones)
{
    return zoneBars(durations, total, zones, [](const HeartRateZone &z) {
        return QStringLiteral("%1 (%2-%3)")
            .arg(l10n::zoneNameShown(z.name))
            .arg(z.lowerBound)
            .arg(z.upperBound);
    });
}

std::vector<ZoneBar> paceZoneBars(
    const ZoneMap<Duration> &durations, Duration total, const ZoneList<PaceZone> &zones)
{
    // Bounds as the athlete settings write them (m:ss); a bound under a minute per unit is
    // the open end of the fastest zone.
    return zoneBars(durations, total, zones, [](const PaceZone &z) {
        // Negated so that a NaN bound counts as open too.
        const bool lowerOpen = !(z.lowerBound >= 1.0);
        const bool upperOpen = !(z.upperBound >= 1.0);
        // Only when exactly one bound is open is the other shown alone: bounds 0 and 4.25 give the
        // open-ended text with "4:15". With both open the plain range is written, and formatPace
        // puts "-" for a bound that is not above 0.
        if (lowerOpen != upperOpen)
            return tx(l10n::paceZoneOpenFastest)
                .arg(l10n::zoneNameShown(z.name),
                    formatPace(lowerOpen ? z.upperBound : z.lowerBound));
        return QStringLiteral("%1 (%2-%3)")
            .arg(l10n::zoneNameShown(z.name), formatPace(z.lowerBound), formatPace(z.upperBound));
    });
}

std::vector<ZoneBar> powerZoneBars(
    const ZoneMap<Duration> &durations, Duration total, const ZoneList<PowerZone> &zones)
{
    return zoneBars(durations, total, zones, [](const PowerZone &z) {
        return QStringLiteral("%1 (%2-%3)")
            .arg(l10n::zoneNameShown(z.name), fixed(z.lowerBound, 0),
                percentText(fixed(z.upperBound, 0)));
    });
}

// Walks all laps' power samples as one series, so the gap from the last sample of a lap to the
// first of the next also counts. Returns an empty map, not zeroed zones, when there is nothing to
// measure or no FTP to compare with.
ZoneMap<Duration> powerDurationInZones(
    const TrainingSession &session, const ZoneList<PowerZone> &zones, int64_t ftp)
{
    ZoneMap<Duration> result;
    if (zones.empty() || ftp <= 0)
        return result;
    SampleSeries power;
    // An earlier lap keeps a time two laps share; overlapping laps merge in one pass each.
    for (const Lap *lap : session.getLaps()) {
        std::vector<std::pair<DateTime, double>> run;
        run.reserve(lap->powerSamples.size());
        for (const auto &[time, value] : lap->powerSamples) {
            // A missing reading is left out before the gaps are measured, so its time goes to the
            // reading before it: with values at 0 s and 2 s and none at 1 s, the first gets 2 s.
            if (value && std::isfinite(*value))
                run.emplace_back(time, *value);
        }
        // The empty callback leaves the value already in the series as it is when two samples
        // share a time. The run has to be in time order, which it takes from the iteration over
        // powerSamples.
        power.mergeSorted(run.begin(), run.end(), [](double &, double) {});
    }
    if (power.empty())
        return result;
    // One sum per zone, by the same index that powerZoneIndex returns. Whole microseconds keep
    // many short gaps from losing fractions.
    std::vector<int64_t> microseconds(zones.size(), 0);
    constexpr int64_t kMaxGapUs = 10'000'000; // a pause is not time in a zone
    for (auto it = power.begin(); it != power.end(); ++it) {
        auto next = std::next(it);
        // The last sample has no successor and so adds no time; a single sample leaves each zone
        // at 0.
        if (next == power.end())
            break;
        // Samples at 0 s, 1 s and 61 s give 1 s to the first reading's zone and 10 s to the
        // second's; the other 50 s belong to no zone.
        const int64_t gap = std::min(
            kMaxGapUs, next->first.microsecondsSinceEpoch() - it->first.microsecondsSinceEpoch());
        // Zone bounds are in percent of FTP, so watts are converted first: 200 W at an FTP of 250
        // is 80 %.
        if (const auto zone = powerZoneIndex(zones, it->second / double(ftp) * 100.0))
            microseconds[*zone] += gap;
    }
    // Zones without any time are listed too, under the names that powerZoneBars later matches on.
    for (size_t i = 0; i < zones.size(); ++i)
        result.emplace_back(zones[i]->name, Duration::microseconds(microseconds[i]));
    return result;
}

// Either of the two type texts naming a bike is enough to hide pace. "biking" needs its own test
// because it does not contain "bike". A word added to isBiomechanicsCycling takes effect here as
// well.
bool showsPace(const TrainingSession &session)
{
    const auto onABike = [](const QString &type) {
        const QString t = type.toLower();
        return isBiomechanicsCycling(t) || t.contains(QLatin1String("biking"))
            || t.contains(QLatin1String("ride"));
    };
    return !onABike(session.sessionType()) && !onABike(session.type);
}

// Matches parts of words in any letter case, so "Trail_Running" and "run" both qualify.
bool isBiomechanicsRunning(const QString &type)
{
    const QString t = type.toLower();
    return t.contains(QLatin1String("run")) || t.contains(QLatin1String("trail"))
        || t.contains(QLatin1String("track"));
}

bool isBiomechanicsCycling(const QString &type)
{
    const QString t = type.toLower();
    return t.contains(QLatin1String("cycl")) || t.contains(QLatin1String("bike"))
        || t.contains(QLatin1String("ebike"));
}

// The running and cycling tests are independent: a type such as "track cycling" passes both, and
// the samples then decide which blocks appear. A block is left unset when none of its metrics has
// a value. Averages that are NaN set neither flag.
BiomechanicsBlocks biomechanicsBlocks(const TrainingSession &s)
{
    BiomechanicsBlocks blocks;
    auto nan = [](double v) { return std::isnan(v); };
    if (isBiomechanicsRunning(s.type)) {
        const auto stride = lapValues(s, &LapSampleMaps::runningStrideLengthSamples);
        const auto contact = lapValues(s, &LapSampleMaps::runningGroundContactTimeSamples);
        const auto oscillation = lapValues(s, &LapSampleMaps::runningVerticalOscillationSamples);
        const auto balance = lapValues(s, &LapSampleMaps::stanceTimeBalanceSamples);
        if (!stride.empty() || !contact.empty() || !oscillation.empty() || !balance.empty()) {
            std::vector<BiomechanicsTile> tiles;
            if (auto a = average(stride))
                tiles.push_back({tx(l10n::detStrideLength), fixed(*a, 2) + QStringLiteral(" m"),
                    !nan(*a) && *a >= 1.6 && *a <= 2.4, false});
            if (auto a = average(contact))
                tiles.push_back({tx(l10n::detGroundContact), fixed(*a, 0) + QStringLiteral(" ms"),
                    !nan(*a) && *a >= 180 && *a <= 250, false});
            if (auto a = average(oscillation))
                tiles.push_back({tx(l10n::detVerticalOsc), fixed(*a, 1) + QStringLiteral(" mm"),
                    !nan(*a) && *a <= 8, false});
            // Balance is the one running metric that can warn. Its flags are opposites: 48 to 52
            // inclusive is optimal, and 53.1 is a warning. The other tiles merely stop being
            // optimal outside their range.
            if (auto a = average(balance))
                tiles.push_back({tx(l10n::detLRBalance), percentText(fixed(*a, 1)),
                    !nan(*a) && *a >= 48 && *a <= 52, !nan(*a) && (*a < 48 || *a > 52)});
            blocks.running = std::move(tiles);
        }
    }
    if (isBiomechanicsCycling(s.type)) {
        const auto balance = lapValues(s, &LapSampleMaps::leftRightBalanceSamples);
        const auto torqueL = lapValues(s, &LapSampleMaps::leftTorqueEffectivenessSamples);
        const auto torqueR = lapValues(s, &LapSampleMaps::rightTorqueEffectivenessSamples);
        const auto smoothL = lapValues(s, &LapSampleMaps::leftPedalSmoothnessSamples);
        const auto smoothR = lapValues(s, &LapSampleMaps::rightPedalSmoothnessSamples);
        if (!balance.empty() || !torqueL.empty() || !torqueR.empty() || !smoothL.empty()
            || !smoothR.empty()) {
            std::vector<BiomechanicsTile> tiles;
            if (auto a = average(balance))
                tiles.push_back({tx(l10n::detLRBalance), percentText(fixed(*a, 1)),
                    !nan(*a) && *a >= 48 && *a <= 52, !nan(*a) && (*a < 48 || *a > 52)});
            const auto tl = average(torqueL), tr = average(torqueR);
            // Needs both sides; with values from one side only, the tile is left out though the
            // block is still present. Each side weighs the same however many samples it has, so
            // averages of 70 and 80 give 75.
            if (tl && tr) {
                const double v = (*tl + *tr) / 2;
                tiles.push_back({tx(l10n::detTorqueEffect), percentText(fixed(v, 0)),
                    !nan(v) && v >= 60, false});
            }
            const auto sl = average(smoothL), sr = average(smoothR);
            if (sl && sr) {
                const double v = (*sl + *sr) / 2;
                tiles.push_back({tx(l10n::detPedalSmooth), percentText(fixed(v, 0)),
                    !nan(v) && v >= 60, false});
            }
            blocks.cycling = std::move(tiles);
        }
    }
    return blocks;
}

uint32_t biomechanicsTileColor(bool isOptimal, bool isWarning)
{
    if (isWarning)
        return 0xFFFF9800;
    return isOptimal ? 0xFF4CAF50 : 0xFFFFC107;
}

// Calculates the load twice for the same stored day, once without and once with this session's
// effort. Both snapshots stay unset when no stored day lies at or before the start, and "after"
// also stays unset when the session has no effort.
EffortSnapshots effortSnapshots(const TrainingLoadData &stored, const DateTime &sessionStart,
    double sessionEffort, bool storedDayHoldsSession)
{
    EffortSnapshots snapshots;
    // The session's day: the latest stored day at or before its start.
    std::optional<DateTime> day;
    // Each fitting key replaces the one before, so this relies on the days being visited in
    // ascending order.
    for (const auto &[key, value] : stored.daily) {
        if (!(sessionStart < key))
            day = key;
    }
    if (!day)
        return snapshots;
    const double dayEffort = [&] {
        auto it = stored.daily.find(*day);
        return it == stored.daily.end() ? 0.0 : it->second;
    }();
    // The day found may be an earlier date when nothing is stored for the session's date. Its
    // effort then cannot contain this session, whatever the caller's flag says, and nothing may be
    // subtracted from it.
    const bool sameDay
        = day->toLocal().toQDateTime().date() == sessionStart.toLocal().toQDateTime().date();
    const bool holds = storedDayHoldsSession && sameDay;

    // Runs both load calculations over the given days and reads them at the chosen day, a missing
    // entry counting as 0. With an ATL of 60 and a CTL of 50, tsb is -10 and acwr 1.2; without a
    // positive CTL, acwr is 0 to avoid dividing by zero.
    auto snapshotAt = [&day](const DailyEfforts &daily) {
        const auto atl = DailyEffortAggregator::calculateATL(daily);
        const auto ctl = DailyEffortAggregator::calculateCTL(daily);
        TrainingLoadSnapshot s;
        s.date = *day;
        auto at = [&day](const DailyEfforts &m) {
            auto it = m.find(*day);
            return it == m.end() ? 0.0 : it->second;
        };
        s.dailyEffort = at(daily);
        s.atl = at(atl);
        s.ctl = at(ctl);
        s.tsb = s.ctl - s.atl;
        s.acwr = s.ctl > 0 ? s.atl / s.ctl : 0.0;
        return s;
    };
    // Days after the chosen one are cut off, so later training cannot influence the snapshots of
    // an older session.
    DailyEfforts history;
    for (const auto &[key, value] : stored.daily) {
        if (!(*day < key))
            history.emplace(key, value);
    }
    DailyEfforts before = history;
    // With 120 stored and a session of 80: if the store holds the session, before is 40 and after
    // 120; if not, before is 120 and after 200. The lower limit of 0 covers a session effort
    // larger than the stored day's.
    before[*day] = holds ? std::max(0.0, dayEffort - sessionEffort) : dayEffort;
    snapshots.before = snapshotAt(before);
    if (sessionEffort > 0) {
        DailyEfforts after = history;
        after[*day] = holds ? dayEffort : dayEffort + sessionEffort;
        snapshots.after = snapshotAt(after);
        // Set only after the calculation, because the values are looked up under the stored day's
        // key and not under the session's start.
        snapshots.after->date = sessionStart;
    }
    return snapshots;
}

// The order is a ranking: a session with power, pace and heart rate samples is labelled as
// power-based. Keep power first and heart rate last, or mixed recordings change their label.
EffortKind effortKind(const TrainingSession &s)
{
    if (anyLap(s, &LapSampleMaps::powerSamples))
        return {0xFF2196F3, tx(l10n::detPowerBasedTss)};
    if (anyLap(s, &LapSampleMaps::paceSamples))
        return {0xFF4CAF50, tx(l10n::detPaceBasedRss)};
    if (anyLap(s, &LapSampleMaps::hrSamples))
        return {0xFFFF9800, tx(l10n::detHrBasedTrimp)};
    return {0xFF9E9E9E, tx(l10n::detEffortScore)};
}

// The limits are exclusive, so exactly 200 is still moderate and exactly 100 is light. A missing
// tsbAfter counts as 0 and adds no fatigue note.
RecoveryRecommendation recoveryRecommendation(double e, std::optional<double> tsbAfter)
{
    RecoveryRecommendation r;
    if (e > 200)
        r = {0xFFFF9800, tx(l10n::detHighLoad), 0};
    else if (e > 150)
        r = {0xFF2196F3, tx(l10n::detModerateLoad), 1};
    else if (e > 100)
        r = {0xFF4CAF50, tx(l10n::detGoodStimulus), 2};
    else
        r = {0xFF4CAF50, tx(l10n::detLightSession), 2};
    // Adds to the text and replaces the colour but leaves the level alone: an effort of 160 with a
    // tsb of -25 keeps level 1 and turns 0xFFF44336.
    if (tsbAfter.value_or(0.0) < -20) {
        r.text += tx(l10n::detHighFatigue);
        r.color = 0xFFF44336;
    }
    return r;
}

QString impactChangeText(double before, double after)
{
    // Only the plus needs adding, as a falling value brings its own minus sign.
    const double change = after - before;
    return (change > 0 ? QStringLiteral("+") : QString()) + fixed(change, 1);
}

// The ids link this list to lapCell, lapColumnAvailable and defaultLapColumns, so a new or renamed
// column has to be changed there too. The first three are marked fixed, and they are the same
// three that a narrow table starts with.
std::vector<LapColumn> lapColumns(bool imperial)
{
    const QString distance = imperial ? QStringLiteral("mi") : QStringLiteral("km");
    const QString speed = imperial ? QStringLiteral("mph") : QStringLiteral("km/h");
    return {
        {QStringLiteral("index"), QStringLiteral("#"), true},
        {QStringLiteral("duration"), tx(l10n::metricNameDuration), true},
        {QStringLiteral("distance"), tx(l10n::detDistanceUnit).arg(distance), true},
        {QStringLiteral("avgHr"), tx(l10n::detAvgHr)},
        {QStringLiteral("maxHr"), tx(l10n::detMaxHr)},
        {QStringLiteral("avgSpeed"), tx(l10n::detAvgSpeedUnit).arg(speed)},
        {QStringLiteral("maxSpeed"), tx(l10n::detMaxSpeedUnit).arg(speed)},
        {QStringLiteral("avgCadence"), tx(l10n::detAvgCadence)},
        {QStringLiteral("maxCadence"), tx(l10n::detMaxCadence)},
        {QStringLiteral("calories"), tx(l10n::detCaloriesKcal)},
        {QStringLiteral("ascent"), tx(l10n::detAscentM)},
        {QStringLiteral("descent"), tx(l10n::detDescentM)},
        {QStringLiteral("avgPower"), tx(l10n::detAvgPower)},
        {QStringLiteral("maxPower"), tx(l10n::detMaxPower)},
    };
}

// Only the four ids tested here can be unavailable; any other id, even an unknown one, returns
// true. Without laps these four are unavailable.
bool lapColumnAvailable(const QString &id, const std::vector<const Lap *> &laps)
{
    auto any = [&laps](auto pred) { return std::any_of(laps.begin(), laps.end(), pred); };
    if (id == QLatin1String("ascent"))
        return any([](const Lap *l) { return l->ascentTotal > 0; });
    if (id == QLatin1String("descent"))
        return any([](const Lap *l) { return l->descentTotal > 0; });
    if (id == QLatin1String("avgPower"))
        return any([](const Lap *l) { return l->powerAverage > 0; });
    if (id == QLatin1String("maxPower"))
        return any([](const Lap *l) { return l->powerMax > 0; });
    return true;
}

// Texts for one cell, with index counted from 0 and shown from 1. Heart rate, calories and power
// show "-" for 0, while cadence, ascent and descent show "0". An id without a case gives an empty
// text.
QString lapCell(const QString &id, const Lap &lap, int index, bool imperial)
{
    const double divisor = imperial ? kMetresPerMile : 1000.0;
    if (id == QLatin1String("index"))
        return QString::number(index + 1);
    if (id == QLatin1String("duration"))
        return prettyFormat(lap.duration);
    if (id == QLatin1String("distance"))
        return decimalText(fixed(lap.totalDistance / divisor, 2));
    // A lap without heart rate or calories has none of them, not 0.
    if (id == QLatin1String("avgHr"))
        return positiveFixed(double(lap.hrAverage), 0);
    if (id == QLatin1String("maxHr"))
        return positiveFixed(double(lap.hrMax), 0);
    if (id == QLatin1String("avgSpeed")) {
        // A lap under one second has no speed to show (the division has no result).
        const int64_t seconds = lap.duration.inSeconds();
        if (seconds < 1)
            return QStringLiteral("-");
        // Worked out from distance and time, not read from the lap: 1000 m in 300 s is 1.0 /
        // 0.0833 h, or "12.0" km/h.
        return decimalText(fixed((lap.totalDistance / divisor) / (double(seconds) / 3600.0), 1));
    }
    // The stored maximum is already per hour in km, so it takes the km factor and not the divisor
    // in metres.
    if (id == QLatin1String("maxSpeed"))
        return decimalText(fixed(imperial ? lap.speedMax * kMilesPerKm : lap.speedMax, 1));
    if (id == QLatin1String("avgCadence"))
        return fixed(lap.cadenceAverage, 0);
    if (id == QLatin1String("maxCadence"))
        return fixed(lap.cadenceMax, 0);
    if (id == QLatin1String("calories"))
        return positiveFixed(double(lap.caloriesTotal), 0);
    if (id == QLatin1String("ascent"))
        return fixed(lap.ascentTotal, 0);
    if (id == QLatin1String("descent"))
        return fixed(lap.descentTotal, 0);
    if (id == QLatin1String("avgPower"))
        return positiveFixed(lap.powerAverage, 0);
    if (id == QLatin1String("maxPower"))
        return positiveFixed(lap.powerMax, 0);
    return {};
}

// Columns shown before the user's own choice would apply; cadence and calories are offered by
// lapColumns but are not among them. On wide tables the four optional columns are added only if
// some lap has a value above 0.
QStringList defaultLapColumns(bool narrow, const std::vector<const Lap *> &laps)
{
    QStringList ids {
        QStringLiteral("index"), QStringLiteral("duration"), QStringLiteral("distance")};
    if (narrow)
        return ids;
    ids << QStringLiteral("avgHr") << QStringLiteral("maxHr") << QStringLiteral("avgSpeed")
        << QStringLiteral("maxSpeed");
    for (const char *id : {"ascent", "descent", "avgPower", "maxPower"}) {
        if (lapColumnAvailable(QLatin1String(id), laps))
            ids << QLatin1String(id);
    }
    return ids;
}

PaceFactorDisplay paceFactorDisplay(double factorPerKm, SpeedUnit unit)
{
    if (unit == SpeedUnit::miles)
        return {factorPerKm * kMilesPerKm, tx(l10n::detMinMiPerBpm)};
    return {factorPerKm, tx(l10n::detMinKmPerBpm)};
}

QString signedPercentText(double percent)
{
    // The sign is chosen apart from the size, so zero gets a plus ("+0.0" before the percent sign)
    // and percentText receives a number without a sign.
    return (percent >= 0 ? QStringLiteral("+") : QStringLiteral("-"))
        + percentText(QString::number(std::abs(percent), 'f', 1));
}

QString splitHalvesText(double firstSeconds, double secondSeconds)
{
    auto part = [](double seconds) {
        // Cuts off fractions instead of rounding: 725.9 s gives "12m 05s". Negative input becomes
        // 0, and so does NaN, because max keeps its first argument when the comparison fails.
        const int64_t s = int64_t(std::max(0.0, seconds));
        return QStringLiteral("%1m %2s").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    };
    return tx(l10n::detSplitHalves).arg(part(firstSeconds), part(secondSeconds));
}

// An invalid date has 0 for each part and gives "0/0/0".
QString plannedDateText(QDate date)
{
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

} // namespace velmora::session_details
