/*
 * Carries intraday heart-rate, MET and step samples to the sample store. Mixed samples are split
 * by kind, heart rate is regrouped per source and local day, and each kind goes to its own
 * repository. Whole heart-rate days are first tried as one batch and, if that fails, are flattened
 * into samples and sent one day at a time down the same path. Oura items can be turned into such
 * days, and a separate check tells whether given heart-rate readings are stored already.
 */
#include "features/daily/generic_period/generic_period.h"

#include "core/foundation/logger.h"
#include "stores/samples/duckdb/hr/hr_samples_repository.h"
#include "stores/samples/duckdb/met/met_samples_repository.h"
#include "stores/samples/duckdb/sample_codes.h"
#include "stores/samples/duckdb/steps/step_samples_repository.h"

#include <map>

namespace velmora {

// The day's own date is not carried over; saveGenericPeriod works the day out again from each
// timestamp.
std::vector<GenericPeriodEntity> continuousHrToGenericPeriodEntities(const ContinuousHrData &day)
{
    std::vector<GenericPeriodEntity> out;
    out.reserve(day.data.size());
    const int code = sourceToInt(day.integration);
    for (const auto &[t, bpm] : day.data)
        out.push_back({t, double(bpm), GenericPeriodType::heartRate, code});
    return out;
}

VoidResult saveGenericPeriod(
    ServiceRegistry &registry, const std::vector<GenericPeriodEntity> &samples)
{
    std::vector<ValueMap> met;
    std::vector<ValueMap> steps;
    // (source, local day) -> readings, in order of first appearance.
    std::vector<ContinuousHrData> hr;
    // Holds positions and not pointers, because appending to the vector may move its elements.
    std::map<std::pair<QString, QDate>, size_t> hrIndex;
    for (const GenericPeriodEntity &s : samples) {
        const QString key = intToSource(s.integration);
        switch (s.type) {
        case GenericPeriodType::steps:
            steps.push_back(
                {{"integration", key}, {"timestamp", s.timestamp}, {"steps", int64_t(s.value)}});
            break;
        case GenericPeriodType::met:
            met.push_back({{"integration", key}, {"timestamp", s.timestamp}, {"met", s.value}});
            break;
        case GenericPeriodType::heartRate: {
            // The local day decides the group: a reading at 23:30 UTC belongs to the next day in a
            // zone two hours ahead.
            const QDate day = s.timestamp.toLocal().date();
            // The size is taken before the append, so it is the position the new group will get.
            // With two groups present, a new pair of source and day is given 2 and the append
            // below fills that slot.
            auto [it, fresh] = hrIndex.try_emplace({key, day}, hr.size());
            if (fresh)
                hr.push_back({{}, DateTime::fromLocalDate(day), key});
            // The fraction is cut off, not rounded: 72.9 is stored as 72. Steps are treated the
            // same way.
            hr[it->second].data[s.timestamp] = int64_t(s.value);
            break;
        }
        }
    }
    // Starts as a success, so a kind without samples is passed over. The first failing write keeps
    // the later kinds from being tried, and nothing here undoes the writes before it.
    VoidResult r;
    if (!hr.empty())
        r = HrSamplesRepository(registry).saveHrSamples(hr);
    if (r.isSuccess() && !met.empty())
        r = MetSamplesRepository(registry).saveMetSamples(met);
    if (r.isSuccess() && !steps.empty())
        r = StepSamplesRepository(registry).saveStepSamples(steps);
    if (r.isFailure())
        getLogger("activity")
            .error(QStringLiteral("Failed to save generic period samples to DuckDB"),
                r.error().message);
    return r;
}

VoidResult saveContinuousHrData(
    ServiceRegistry &registry, const std::vector<ContinuousHrData> &days)
{
    // All days in one write; only when that fails are they tried one by one.
    if (days.size() > 1 && HrSamplesRepository(registry).saveHrSamples(days).isSuccess())
        return {};
    // A list of one day comes straight here without the joint attempt; an empty list runs through
    // to success.
    QStringList failed;
    for (const ContinuousHrData &day : days) {
        // One bad day does not keep the days after it out of the store.
        if (saveGenericPeriod(registry, continuousHrToGenericPeriodEntities(day)).isFailure())
            failed << day.date.toLocal().date().toString(Qt::ISODate);
    }
    if (!failed.isEmpty())
        return Failure(QStringLiteral("Heart rate of %1 could not be saved")
                           .arg(failed.join(QStringLiteral(", "))),
            FailureKind::store);
    return {};
}

Result<std::vector<ContinuousHrData>> convertOuraHrDataToContinuousHrData(const ValueList &items)
{
    std::vector<ContinuousHrData> out;
    std::map<QDate, size_t> index;
    for (const Value &v : items) {
        const ValueMap item = v.toMap();
        const auto t = item.value(u"timestamp").isString()
            ? DateTime::tryParse(item.value(u"timestamp").toString())
            : std::nullopt;
        if (!t || !item.value(u"bpm").isInt())
            return Failure(QStringLiteral("A heart-rate item has no readable time or bpm"),
                FailureKind::format);
        // The user's local calendar day, as every daily figure.
        const QDate day = t->toLocal().date();
        // Items of one day need not be adjacent, since the index finds the group again. A later
        // item with the same instant overwrites the earlier one.
        auto [it, fresh] = index.try_emplace(day, out.size());
        if (fresh)
            out.push_back({{}, DateTime::fromLocalDate(day), QStringLiteral("oura")});
        out[it->second].data[*t] = item.value(u"bpm").toInt();
    }
    return out;
}

// Stops with false at the first reading that is missing or has other beats. Instants are compared
// to the microsecond, and each source is queried once.
bool storesHeartRateReadings(
    ServiceRegistry &registry, const std::vector<GenericPeriodEntity> &samples)
{
    // source code -> instant (microseconds) -> beats
    std::map<int, std::map<int64_t, int64_t>> wanted;
    // A later sample of the same source and instant replaces the earlier one, as it does when
    // saving, so the comparison is made with the value that would be stored.
    for (const GenericPeriodEntity &s : samples)
        if (s.type == GenericPeriodType::heartRate && s.value >= 0 && s.value <= 255)
            wanted[s.integration][s.timestamp.microsecondsSinceEpoch()] = int64_t(s.value);
    // With no heart rate to compare the answer is false, so a list of only steps or MET does not
    // pass for one already stored.
    if (wanted.empty())
        return false;
    HrSamplesRepository store(registry);
    for (const auto &[code, readings] : wanted) {
        // The map is sorted, so its ends give the range. The upper bound lies one microsecond past
        // the last reading, so that even an exclusive bound covers it: readings at 1000 and 5000
        // ask for 1000 to 5001.
        const DateTime from = DateTime::fromMicrosecondsSinceEpoch(readings.begin()->first, true);
        const DateTime to
            = DateTime::fromMicrosecondsSinceEpoch(std::prev(readings.end())->first + 1, true);
        std::map<int64_t, int64_t> stored;
        for (const ValueMap &row : store.getHrSamplesForRange(from, to, intToSource(code)))
            stored[row.value(u"timestamp").toDateTime().microsecondsSinceEpoch()]
                = row.value(u"hr").toInt();
        // Only the wanted instants are looked up; other stored rows inside the range do not affect
        // the answer.
        for (const auto &[t, bpm] : readings) {
            const auto it = stored.find(t);
            if (it == stored.end() || it->second != bpm)
                return false;
        }
    }
    return true;
}

} // namespace velmora
