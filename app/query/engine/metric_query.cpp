/*
 * Answers a metric query by reading rows for the domains its variables name, then filtering,
 * merging and reshaping them. velmoraMetricQuery runs the stages in a fixed order: plan custom
 * metrics, read, add source-qualified names, expand samples, filter, add tags, combine days,
 * evaluate custom metrics, roll up, sort, limit. Rows travel with the name of the read that
 * produced them, because combineDays aggregates rows of one source but lets a different source
 * overwrite. Expanded sample points carry a private marker key so that they stay out of day
 * merging.
 */
#include "query/engine/metric_query.h"

#include "core/foundation/logger.h"
#include "models/widget_models/query_row_helpers.h"
#include "query/engine/queryable_metric_catalogue.h"
#include "query/engine/rollup_and_order.h"
#include "query/engine/row_filters.h"

#include <QHash>

#include <map>
#include <unordered_map>

namespace velmora {

namespace {

const QString kDomainType = QStringLiteral("domainType");
const QString kDate = QStringLiteral("date");
// Marks a row made from one sample point. expandSampleResponse sets it; combineDays or the
// uncombined branch of velmoraMetricQuery removes it before rows are returned. The leading control
// character keeps it apart from ordinary variable names.
const QString kSamplePointKey = QStringLiteral("\x01samplePoint");

// "<source>.<domain>.<field>" (a session's own map names its fields so, "garmin.training.
// distance"): the plain catalogue name of the field, or empty for any other variable.
QString plainOfSourced(const QString &v)
{
    const qsizetype dot = v.indexOf(QLatin1Char('.'));
    // A name needs a non-empty first part and at least two dots to qualify. A three-part name that
    // is itself in the catalogue is already plain, so it is excluded too.
    if (dot <= 0 || v.count(QLatin1Char('.')) < 2 || findQueryableMetric(v)
        || !isKnownQueryVariable(v))
        return {};
    // For "garmin.training.distance" the first dot is at 6, so the text from 7 on is
    // "training.distance".
    return v.mid(dot + 1);
}

// The order of the tests matters: "custom" anywhere in the name wins, and sourced names are
// resolved before the plain prefix is taken. Without that step "garmin.training.distance" would
// give "garmin" instead of "training".
QString domainOfVariable(const QString &v)
{
    if (v.contains(QLatin1String("custom")))
        return QStringLiteral("custom");
    if (v.startsWith(QLatin1String("wellness.")))
        return QStringLiteral("wellness");
    if (const QString plain = plainOfSourced(v); !plain.isEmpty())
        return plain.left(plain.indexOf(QLatin1Char('.')));
    const qsizetype dot = v.indexOf(QLatin1Char('.'));
    // A name with no dot is its own domain, so "sleep" gives "sleep".
    return dot < 0 ? v : v.left(dot);
}

// The local day of a row, by the date rule every row answers to.
std::optional<QDate> dayOfRow(const ValueMap &row)
{
    auto date = getSuitableDateTimeFromDataPoint(row);
    // A date that cannot be read and a missing date are treated alike here, whereas combineDays
    // passes the first on as an error.
    if (!date || !date.value())
        return std::nullopt;
    return date.value()->toLocal().date();
}

// The source a row came from, as its reader names it.
QString integrationOfRow(const ValueMap &row, const QString &domain)
{
    // The unqualified key is preferred; "<domain>.integration" is the fallback for rows that name
    // their source by domain.
    const Value &own = row.value(u"integration");
    if (own.isString())
        return own.toString();
    return row.value(QString(domain + QStringLiteral(".integration"))).toString();
}

// The domain of a variable a custom metric reads: the first part of "a" or "a.b", the second of
// "garmin.sleep.duration".
QString dependencyDomainOf(const QString &v)
{
    if (v.startsWith(QLatin1String("wellness.")))
        return QStringLiteral("wellness");
    const QStringList parts = v.split(QLatin1Char('.'));
    // Three or more parts mean a leading source, so "garmin.sleep.duration" gives "sleep", while
    // "sleep.duration" gives its first part, also "sleep".
    return parts.size() >= 3 ? parts[1] : parts[0];
}

// The catalogue field behind a row key ("garmin.training.hr_average" -> "training.hr_average").
const VelmoraQuerableMetric *metricOfKey(const QString &key)
{
    // The full key is tried first, so a catalogue name with several dots is not shortened by
    // mistake.
    if (const auto *m = findQueryableMetric(key))
        return m;
    const qsizetype dot = key.indexOf(QLatin1Char('.'));
    return dot < 0 ? nullptr : findQueryableMetric(QStringView(key).mid(dot + 1));
}

// Two rows of one domain on one day (two sessions) are aggregated by the metric's kind instead
// of the later overwriting the earlier: measures add up, except averages (mean), maxima and
// minima; dimensions and texts keep the first value.
struct DayMerge
{
    // Starts as the first row of the day, with its date replaced by local midnight; later rows are
    // merged into it.
    ValueMap row;
    QHash<QString, int> counts; // how many numeric values an averaged key has taken
};

// How two values of one key on one day become one; join appends lists of samples.
enum class MergeRule { keepFirst, join, mean, max, min, sum };

// The rule depends on the key alone, which lets combineDays cache it. Keys unknown to the
// catalogue keep their first value, since nothing tells whether adding them makes sense.
MergeRule mergeRuleOf(const QString &key)
{
    const VelmoraQuerableMetric *m = metricOfKey(key);
    if (!m)
        return MergeRule::keepFirst;
    if (m->kind == MetricKind::sample)
        return MergeRule::join;
    if (m->kind != MetricKind::measure)
        return MergeRule::keepFirst;
    // From here the metric is a measure and its field name decides. Without a dot indexOf gives
    // -1, so mid(0) keeps the whole name.
    const QString field = m->variable.mid(m->variable.indexOf(QLatin1Char('.')) + 1);
    // "hr_average" must be caught here, or two sessions of 120 and 140 would add up to 260 instead
    // of averaging 130.
    if (field.contains(QLatin1String("average")) || field.endsWith(QLatin1String("_avg")))
        return MergeRule::mean;
    if (field.endsWith(QLatin1String("_max")))
        return MergeRule::max;
    if (field.endsWith(QLatin1String("_min")))
        return MergeRule::min;
    return MergeRule::sum;
}

// Folds one more value into the day's row. Values whose types do not fit the rule leave the
// current value unchanged.
void mergeSameDomain(DayMerge &day, const QString &key, const Value &value, MergeRule rule)
{
    // Indexing creates a null entry for a key the day lacks, which the next test then fills with
    // the incoming value.
    Value &current = day.row[key];
    if (current.isNull()) {
        current = value; // an averaged key counts one value until it takes another
        return;
    }
    if (rule == MergeRule::join) {
        if (!current.isList() || !value.isList())
            return;
        // The list is copied, extended and stored back, so samples stay in the order in which
        // their rows were read.
        ValueList joined = current.toList();
        for (const Value &v : value.toList())
            joined.push_back(v);
        current = Value(std::move(joined));
        return;
    }
    if (rule == MergeRule::keepFirst || !current.isNumber() || !value.isNumber())
        return;
    switch (rule) {
    case MergeRule::mean: {
        // The first value was stored without a count, hence the default of 1. For 60, 70 and 80
        // the mean goes (60*1+70)/2 = 65, then (65*2+80)/3 = 70.
        const int n = day.counts.value(key, 1);
        current = (current.toDouble() * n + value.toDouble()) / double(n + 1);
        day.counts[key] = n + 1;
        break;
    }
    case MergeRule::max:
        if (value.toDouble() > current.toDouble())
            current = value;
        break;
    case MergeRule::min:
        if (value.toDouble() < current.toDouble())
            current = value;
        break;
    // Sum is the one rule left here, as join and keepFirst have returned above.
    default:
        // Two integers stay an integer; a double on either side makes the total a double.
        if (current.isInt() && value.isInt())
            current = current.toInt() + value.toInt();
        else
            current = current.toDouble() + value.toDouble();
    }
}

// A row paired with its read, usually the domain name, or "custom" for manual inputs. combineDays
// compares this label to decide between aggregating and overwriting.
struct SourcedRow
{
    ValueMap row;
    QString source; // the read that produced it
};

// A key that names one record of its domain: its id or when it started or ended. A day that
// holds several records of the domain cannot carry one of them.
bool namesOneRecord(const QString &key)
{
    // The part after the last dot is compared, so "id", "training.id" and "garmin.training.id" are
    // all recognised.
    const QString field = key.mid(key.lastIndexOf(QLatin1Char('.')) + 1);
    return field == u"id" || field == u"session_id" || field.startsWith(u"start_time")
        || field.startsWith(u"end_time");
}

// Reduces dated rows to one per local day while sample points pass through unmerged. Output
// follows the first appearance of each day or point, and rows without a date are left out. A date
// that cannot be read fails the whole call.
Result<QueryRows> combineDays(std::vector<SourcedRow> rows)
{
    QueryRows out;
    std::unordered_map<int64_t, size_t> dayIndex;
    std::vector<DayMerge> days;
    // Runs parallel to days: both grow together, so one index serves both.
    std::vector<QHash<QString, int>> seenSources; // how many rows each source gave a day
    // Points and days live in separate vectors; this list records how they interleave, so the
    // result can be put together in input order.
    std::vector<std::pair<bool, size_t>> order; // (is sample point, index)
    QueryRows points;
    QHash<QString, MergeRule> rules; // keys repeat on every day: look each metric up once
    for (SourcedRow &sourced : rows) {
        ValueMap &row = sourced.row;
        if (row.contains(kSamplePointKey)) {
            // Expanded sample points are kept as rows of their own.
            row.remove(kSamplePointKey);
            order.push_back({true, points.size()});
            points.push_back(std::move(row));
            continue;
        }
        auto date = getSuitableDateTimeFromDataPoint(row);
        if (!date)
            return date.error();
        if (!date.value())
            continue;
        // Local midnight is the key of the day, so records at 07:00 and 19:00 on one date meet in
        // the same entry.
        const DateTime day = DateTime::fromLocalDate(date.value()->toLocal().date());
        // The row's own date must go before merging; otherwise a later row would bring its time of
        // day into the merged row.
        row.remove(kDate);
        // days.size() is the index the next push_back will fill, so the stored position is right
        // exactly when the insertion is new.
        auto [it, inserted] = dayIndex.try_emplace(day.microsecondsSinceEpoch(), days.size());
        if (inserted) {
            DayMerge merge;
            merge.row = std::move(row);
            merge.row.insert(kDate, day);
            days.push_back(std::move(merge));
            seenSources.push_back({{sourced.source, 1}});
            order.push_back({false, days.size() - 1});
            continue;
        }
        DayMerge &target = days[it->second];
        // Must be asked before the count below is raised, because that would register the source
        // and make it look already seen.
        const bool sameSource = seenSources[it->second].contains(sourced.source);
        seenSources[it->second][sourced.source] += 1;
        for (const auto &[key, value] : row) {
            // The domain type is a label, not a measurement, so it takes the latest row's value
            // instead of going through a merge rule.
            if (sameSource && key != kDomainType) {
                auto rule = rules.constFind(key);
                if (rule == rules.cend())
                    rule = rules.insert(key, mergeRuleOf(key));
                mergeSameDomain(target, key, value, *rule);
            } else {
                target.row.insert(key, value); // a later domain wins a clash
            }
        }
    }
    // A day of several records of a source says how many it holds instead of naming one.
    for (size_t i = 0; i < days.size(); ++i)
        for (auto source = seenSources[i].cbegin(); source != seenSources[i].cend(); ++source) {
            // A single record keeps its id and times, since they still describe the whole row's
            // share from that source.
            if (source.value() < 2)
                continue;
            ValueMap &row = days[i].row;
            // Keys are gathered first and removed afterwards, because removing them during the
            // loop would change the map being iterated.
            QStringList named;
            for (const auto &[key, value] : row)
                if ((key == source.key() || key.startsWith(source.key() + QLatin1Char('.'))
                        || !key.contains(QLatin1Char('.')))
                    && namesOneRecord(key))
                    named << key;
            for (const QString &key : named)
                row.remove(key);
            row.insert(combinedCountKey(source.key()), source.value());
        }
    out.reserve(order.size());
    // Each index occurs once in order, so its row can be moved out.
    for (const auto &[isPoint, i] : order)
        out.push_back(isPoint ? std::move(points[i]) : std::move(days[i].row));
    return out;
}

} // namespace

// Tells whether the activity read has to include samples. Matching is by substring, so
// source-qualified names count too: "garmin.activity.steps" contains "activity.steps".
bool activityQueryNeedsSamples(const QStringList &variables)
{
    static const char *fragments[] = {"activity.hr_samples", "activity.hr_",
        "activity.step_samples", "activity.steps", "activity.met_samples", "activity.met",
        "activity.activity_class", "activity.zone_index", "activity.zone_duration"};
    for (const QString &v : variables)
        for (const char *f : fragments)
            if (v.contains(QLatin1String(f)))
                return true;
    return false;
}

// Turns each list under a key ending in "_samples" into rows of its own, followed by the original
// row without those keys. A row with three points gives four rows. velmoraMetricQuery relies on
// the base row coming last when it works out the sources again.
QueryRows expandSampleResponse(const QueryRows &rows)
{
    QueryRows out;
    for (const ValueMap &row : rows) {
        ValueMap base;
        for (const auto &[key, value] : row) {
            if (!key.endsWith(QLatin1String("_samples"))) {
                base.insert(key, value);
                continue;
            }
            // A sample key without a list yields no points, and the key is still missing from the
            // base row.
            if (!value.isList())
                continue;
            for (const Value &point : value.toList()) {
                if (!point.isMap())
                    continue;
                ValueMap p = point.toMap();
                p.insert(kDomainType, QStringLiteral("activity"));
                p.insert(kSamplePointKey, true);
                out.push_back(std::move(p));
            }
        }
        out.push_back(std::move(base));
    }
    return out;
}

// Computes one readiness row per local day from start up to, but not including, end. Failures are
// logged and leave out the affected days; they do not fail the query. The range reader is
// preferred when both readers are set.
QueryRows queryWellnessMetrics(const MetricQueryReaders &readers, const QStringList &variables,
    const DateTime &start, const DateTime &end)
{
    QueryRows out;
    if (!readers.readiness && !readers.readinessRange)
        return out;
    std::map<QDate, ReadinessResult> ranged;
    if (readers.readinessRange && start.isBefore(end)) {
        DateTime last = start.toLocal();
        // Walks the same steps as the main loop to find the last day it will visit. From Monday
        // 08:00 to Wednesday 08:00 that is Tuesday, because Wednesday 08:00 is not before the end.
        for (DateTime d = last; d.isBefore(end); d = d.addDays(1))
            last = d;
        auto all = readers.readinessRange(start.toLocal().date(), last.date());
        if (!all) {
            getLogger("query").warning(QStringLiteral("Could not compute readiness for %1: %2")
                                           .arg(start.toIso8601String(), all.error().message));
            // With the range reader failed, no day has a result, so an empty set is returned.
            return out;
        }
        for (auto &[d, r] : all.value())
            ranged.emplace(d, r);
    }
    // Step by calendar date, so a daylight-saving change never skips or repeats a day.
    for (DateTime day = start.toLocal(); day.isBefore(end); day = day.addDays(1)) {
        // A placeholder that both branches below replace or skip past.
        Result<ReadinessResult> r = Failure(QStringLiteral("no readiness"));
        if (readers.readinessRange) {
            auto it = ranged.find(day.date());
            if (it == ranged.end())
                continue;
            r = it->second;
        } else {
            // Here readiness is set: the check at the top returned if both readers were absent.
            r = readers.readiness(day.date());
        }
        if (!r) {
            getLogger("query").warning(QStringLiteral("Could not compute readiness for %1: %2")
                                           .arg(day.toIso8601String(), r.error().message));
            continue;
        }
        const ReadinessResult &s = r.value();
        // An absent component becomes a null value instead of 0, which would read as a real score.
        auto real = [](const std::optional<int> &v) { return v ? Value(double(*v)) : Value(); };
        ValueMap row {{kDate, DateTime::fromLocalDate(day.date())}};
        for (const QString &v : variables) {
            // Only requested names are filled in. An unrecognised "wellness." name adds no key,
            // but the dated row is still produced.
            if (v == QLatin1String("wellness.readiness_score"))
                row.insert(v, double(s.score));
            else if (v == QLatin1String("wellness.readiness_sleep"))
                row.insert(v, real(s.sleep));
            else if (v == QLatin1String("wellness.readiness_hrv"))
                row.insert(v, real(s.hrv));
            else if (v == QLatin1String("wellness.readiness_rhr"))
                row.insert(v, real(s.rhr));
            else if (v == QLatin1String("wellness.readiness_tsb"))
                row.insert(v, real(s.tsb));
            else if (v == QLatin1String("wellness.readiness_confidence"))
                row.insert(v, s.confidence);
        }
        out.push_back(std::move(row));
    }
    return out;
}

// Takes variables by value because the inputs of custom metrics are appended to it, and later
// stages must see those as if they had been requested. Any failing reader ends the query with its
// error; names of undefined custom metrics are merely logged.
Result<QueryRows> velmoraMetricQuery(const MetricQueryReaders &readers, QStringList variables,
    const DateTime &start, const DateTime &end, const MetricQueryOptions &options)
{
    // Zero is allowed and gives an empty result.
    if (options.limit && *options.limit < 0)
        return Failure(QStringLiteral("limit must not be negative"), FailureKind::invalidArgument);
    const QStringList integrations = extractIntegrationsFromFilters(options.filters);
    const QStringList trainingTypes = extractTrainingTypesFromFilters(options.filters);
    std::vector<VelmoraFilter> rowFilters;
    std::vector<VelmoraFilter> tagFilters;
    // Filters on names ending in "tags" wait in their own list, because tags are attached to the
    // rows later.
    for (const VelmoraFilter &f : options.filters)
        (f.metric().endsWith(QLatin1String("tags")) ? tagFilters : rowFilters).push_back(f);

    QStringList domains;
    QStringList requestedCustom;
    for (const QString &v : variables) {
        // Domains are collected without duplicates, so each is read once in the loop below, in
        // order of first request.
        const QString d = domainOfVariable(v);
        if (d == QLatin1String("custom"))
            requestedCustom << v;
        else if (!d.isEmpty() && !domains.contains(d))
            domains << d;
    }
    // A filter on a custom metric that no column asks for: computed too, so that a failure to
    // compute it is told; its values add no rows of their own.
    QStringList filterOnlyCustom;
    for (const VelmoraFilter &f : options.filters)
        if (domainOfVariable(f.metric()) == QLatin1String("custom")
            && !requestedCustom.contains(f.metric())) {
            requestedCustom << f.metric();
            filterOnlyCustom << f.metric();
        }
    // Without a custom reader every requested custom metric counts as missing; with one, the plan
    // narrows the list.
    QStringList missingCustom = requestedCustom;
    CustomMetricQueryEntry::Plan customPlan;
    if (!requestedCustom.isEmpty() && readers.custom) {
        auto plan = readers.custom->plan(requestedCustom);
        if (!plan)
            return plan.error();
        customPlan = std::move(plan).value();
        missingCustom = customPlan.missing;
        // The evaluated metrics' inputs are read like requested variables.
        for (const QString &v : customPlan.dependencyVariables) {
            // Checked for duplicates, since an input may also be a requested column.
            if (!variables.contains(v))
                variables << v;
            const QString d = dependencyDomainOf(v);
            if (!d.isEmpty() && !d.contains(QLatin1String("custom")) && !domains.contains(d))
                domains << d;
        }
    }
    // A filter on a computed metric is judged once the values are there: the rows they are
    // computed over must not be dropped for lacking them first.
    std::vector<VelmoraFilter> customFilters;
    // Moves the filters on evaluated metrics out of rowFilters and into customFilters in one pass.
    std::erase_if(rowFilters, [&](const VelmoraFilter &f) {
        if (!customPlan.evaluateNames.contains(f.metric()))
            return false;
        customFilters.push_back(f);
        return true;
    });
    if (!missingCustom.isEmpty())
        getLogger("query").warning(
            QStringLiteral("velmoraMetricQuery: no CustomMetric defined for id(s): ")
            + missingCustom.join(QStringLiteral(", ")) + QStringLiteral(" — skipping those names"));

    // Readers only ever see catalogue names; anything else is dropped here.
    QStringList readerVariables;
    auto addReaderVariable = [&](const QString &v) {
        if (!v.contains(QLatin1String("custom.")) && isKnownQueryVariable(v)
            && !readerVariables.contains(v))
            readerVariables << v;
        // A source's field is read as the field; the rows name it for the source below.
        if (const QString plain = plainOfSourced(v);
            !plain.isEmpty() && !readerVariables.contains(plain))
            readerVariables << plain;
    };
    for (const QString &v : variables)
        addReaderVariable(v);
    // Filtered metrics are read even when no column asks for them; otherwise the rows would lack
    // the value to be judged.
    for (const VelmoraFilter &f : options.filters)
        addReaderVariable(f.metric());

    auto wants = [&](const char *fragment) {
        return std::any_of(variables.begin(), variables.end(),
            [&](const QString &v) { return v.contains(QLatin1String(fragment)); });
    };
    std::vector<SourcedRow> rows;
    auto read = [&](const MetricQueryReaders::RangeReader &reader, const QString &source,
                    bool samples) -> VoidResult {
        // A reader that is not set counts as a domain without rows, not as a failure.
        if (!reader)
            return {};
        MetricReadRequest request {
            start, end, readerVariables, integrations, samples, trainingTypes};
        auto result = reader(request);
        if (!result)
            return result.error();
        for (ValueMap &row : result.value())
            rows.push_back({std::move(row), source});
        return {};
    };
    // Names can be present only if the plan came from readers.custom, so the pointer is set here.
    // Manual rows go in first, which lets domain rows win a key clash when days are combined.
    if (!customPlan.manualInputNames.isEmpty()) {
        auto manual = readers.custom->readManualInputs(start, end, customPlan.manualInputNames);
        if (!manual)
            return manual.error();
        for (ValueMap &row : manual.value())
            rows.push_back({std::move(row), QStringLiteral("custom")});
    }
    // The read order matters later: in combineDays the row of a later source overwrites the keys
    // of an earlier one. A domain with no branch here adds no rows.
    for (const QString &d : domains) {
        VoidResult r;
        if (d == QLatin1String("sleep"))
            r = read(readers.sleep, d, wants("hr_samples") || wants("hrv_samples"));
        else if (d == QLatin1String("training"))
            r = read(readers.training, d, false);
        else if (d == QLatin1String("activity"))
            r = read(readers.activity, d, activityQueryNeedsSamples(variables));
        else if (d == QLatin1String("apple_health"))
            r = read(readers.appleHealth, d, false);
        else if (d == QLatin1String("stress"))
            r = read(readers.stress, d, false);
        else if (d == QLatin1String("sensing"))
            r = read(readers.sensing, d, false);
        else if (d == QLatin1String("wellness")) {
            QStringList wellness;
            for (const QString &v : variables)
                if (v.startsWith(QLatin1String("wellness.")))
                    wellness << v;
            for (ValueMap &row : queryWellnessMetrics(readers, wellness, start, end))
                rows.push_back({std::move(row), d});
        }
        if (r.isFailure())
            return r.error();
    }
    // The rows of a source also carry its fields under "<source>.<domain>.<field>" where those
    // names are asked for: a session script written against a session's own map (its test
    // run) reads the same keys here.
    for (const QString &v : variables) {
        const QString plain = plainOfSourced(v);
        if (plain.isEmpty())
            continue;
        const QString source = v.left(v.indexOf(QLatin1Char('.')));
        const QString domain = plain.left(plain.indexOf(QLatin1Char('.')));
        // For "garmin.training.distance", a training row whose integration is "garmin" gets a copy
        // of its "training.distance" under the longer name. An existing value under that name is
        // kept.
        for (SourcedRow &r : rows)
            if (r.source == domain && !r.row.contains(v) && r.row.contains(plain)
                && integrationOfRow(r.row, domain) == source)
                r.row.insert(v, r.row.value(plain));
    }
    // The label differs from "activity", so combineDays treats these rows as a separate source and
    // does not add their measures to the activity totals.
    if (domains.contains(QLatin1String("activity"))
        && integrations.contains(QLatin1String("apple_health"))) {
        if (auto r = read(readers.appleHealth, QStringLiteral("apple_health"), false);
            r.isFailure())
            return r.error();
    }

    const bool hasSamples = std::any_of(variables.begin(), variables.end(),
        [](const QString &v) { return v.endsWith(QLatin1String("_samples")); });
    // Moves the maps out but leaves the source labels in rows, which the pairing below still
    // reads.
    auto strip = [&]() {
        QueryRows plain;
        plain.reserve(rows.size());
        for (SourcedRow &r : rows)
            plain.push_back(std::move(r.row));
        return plain;
    };
    QueryRows plain = strip();
    if (hasSamples)
        plain = expandSampleResponse(plain);
    // Keep the source of every row through the filters: filter per row so the pairing holds.
    auto keep = [&](const QueryRows &in, const std::vector<VelmoraFilter> &filters) {
        return applyFiltersToMaps(in, filters);
    };
    std::vector<QString> sources;
    {
        // Rebuild the sources after expansion: points take the source of the row they came from.
        size_t src = 0;
        for (const ValueMap &row : plain) {
            sources.push_back(src < rows.size() ? rows[src].source : QString());
            if (!row.contains(kSamplePointKey))
                ++src;
        }
    }
    std::vector<SourcedRow> sourced;
    sourced.reserve(plain.size());
    for (size_t i = 0; i < plain.size(); ++i)
        sourced.push_back({std::move(plain[i]), sources[i]});
    // Tests one row at a time, since filtering the whole set would return rows with no link to
    // their sources. An empty filter list keeps everything.
    auto filterSourced = [&](const std::vector<VelmoraFilter> &filters) {
        if (filters.empty())
            return;
        std::vector<SourcedRow> next;
        for (SourcedRow &r : sourced)
            if (!keep(QueryRows {r.row}, filters).empty())
                next.push_back(std::move(r));
        sourced = std::move(next);
    };
    // Runs before tags are added, so dropped rows need no enrichment.
    filterSourced(rowFilters);
    const bool wantsTags = !tagFilters.empty()
        || std::any_of(readerVariables.begin(), readerVariables.end(), [](const QString &v) {
               return v == QLatin1String("tags") || v.endsWith(QLatin1String(".tags"));
           });
    if (wantsTags) {
        QueryRows tmp;
        for (SourcedRow &r : sourced)
            tmp.push_back(std::move(r.row));
        auto enriched = enrichWithTags(std::move(tmp), readers);
        if (!enriched)
            return enriched.error();
        // Rows are written back by index, so enrichWithTags must return one row per input in the
        // same order.
        for (size_t i = 0; i < sourced.size(); ++i)
            sourced[i].row = std::move(enriched.value()[i]);
    }
    filterSourced(tagFilters);

    QueryRows result;
    if (options.performDateCombining) {
        auto combined = combineDays(std::move(sourced));
        if (!combined)
            return combined.error();
        result = std::move(combined.value());
    } else {
        // Without combining, rows keep their own dates and values; just the internal marker is
        // taken off.
        for (SourcedRow &r : sourced) {
            r.row.remove(kSamplePointKey);
            result.push_back(std::move(r.row));
        }
    }
    // Custom metrics before the rollup, so rolled-up rows hold their values like any other.
    if (!customPlan.evaluateNames.isEmpty()) {
        std::vector<MetricProblem> problems;
        auto evaluated = readers.custom->evaluate(
            readers, customPlan.evaluateNames, start, end, result, problems);
        if (!evaluated)
            return evaluated.error();
        for (const MetricProblem &problem : problems) {
            // Problems are handed to the caller if it supplied a list to collect them.
            if (options.problems)
                options.problems->push_back(problem);
            // A filter on a metric that could not be computed cannot be judged, so the query fails
            // instead of returning misleading rows. Without such a filter it goes on.
            for (const VelmoraFilter &f : options.filters)
                if (f.metric() == problem.metric)
                    return Failure(problem.message, FailureKind::validation);
        }
        // In this mode the evaluated rows replace the result, and the postponed filters can be
        // applied to them directly.
        if (options.performDateCombining) {
            result = std::move(evaluated.value());
            if (!customFilters.empty())
                result = applyFiltersToMaps(result, customFilters);
        } else {
            // A row read is judged by its day's values.
            if (!customFilters.empty()) {
                // Holds pointers into the evaluated rows, which must stay in place until this
                // block ends. If two rows share a day, the later one is used.
                QHash<qint64, const ValueMap *> byDay;
                for (const ValueMap &day : evaluated.value())
                    if (const auto d = dayOfRow(day))
                        byDay.insert(d->toJulianDay(), &day);
                QueryRows kept;
                for (ValueMap &row : result) {
                    // The computed values are added to a copy, so they decide the filter without
                    // showing up in the returned row.
                    ValueMap judged = row;
                    const auto d = dayOfRow(row);
                    // A row with no date, or whose day was not evaluated, is judged on its own
                    // values.
                    if (const ValueMap *day = d ? byDay.value(d->toJulianDay()) : nullptr)
                        for (const QString &name : customPlan.evaluateNames)
                            if (day->contains(name) && !judged.contains(name))
                                judged.insert(name, day->value(name));
                    if (!applyFiltersToMaps(QueryRows {judged}, customFilters).empty())
                        kept.push_back(std::move(row));
                }
                result = std::move(kept);
            }
            // Rows stay as read; the evaluated values come as one row per day of their own.
            for (const ValueMap &day : evaluated.value()) {
                if (!customFilters.empty()
                    && applyFiltersToMaps(QueryRows {day}, customFilters).empty())
                    continue;
                ValueMap own {{kDate, day.value(kDate)}, {kDomainType, QStringLiteral("custom")}};
                for (const QString &name : customPlan.evaluateNames)
                    if (day.contains(name) && !filterOnlyCustom.contains(name))
                        own.insert(name, day.value(name));
                // Date and domain type make two entries, so a larger size means at least one
                // requested value. A day holding nothing but filter-only metrics adds no row.
                if (own.size() > 2)
                    result.push_back(std::move(own));
            }
        }
    }
    // Both options are needed; either one alone leaves the rows as they are.
    if (options.rollupType && options.rollupTimeframe) {
        auto rolled = applyRollup(result, *options.rollupType, *options.rollupTimeframe);
        if (!rolled)
            return rolled.error();
        result = std::move(rolled.value());
    }
    // Sorting follows the rollup so that it orders the final rows, largest first unless a
    // direction is given.
    if (options.orderBy)
        orderMapsBy(
            *options.orderBy, options.orderDirection.value_or(OrderType::descending), result);
    // The limit comes last, so it counts finished rows: with 25 rows and a limit of 10, the first
    // 10 in the final order remain.
    if (options.limit && qsizetype(result.size()) > *options.limit)
        result.resize(size_t(*options.limit));
    return result;
}

} // namespace velmora
