/*
 * Turns the sleep samples of Apple Health, Garmin, Polar and Oura into rows of one shared column
 * layout and replaces the stored samples of the night with them. Each save fills a
 * RecordRowBuilder, addressed by time and column, and then hands it to the store under the source
 * key and the night's id. Entries that can't be read are logged and left out, so only the database
 * write can make a save fail. With no store registered, a save succeeds without writing. Garmin
 * nights can also go in groups, where reading the texts and writing the rows are separate steps.
 */
#include "stores/samples/duckdb/sleep/sleep_samples_repository.h"

#include "core/foundation/common/spread_work.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/hr/period_samples_store.h"
#include "stores/samples/duckdb/mapping/sample_mapping.h"
#include "stores/samples/duckdb/record_samples_writer.h"

#include <QHash>

#include <cmath>

namespace velmora {
namespace {

// Positions in kSleepColumns, passed to RecordRowBuilder::set as the column. Both lists must keep
// the same order, or values would land in a neighbouring column.
enum SleepCol {
    sleepHr,
    sleepHrv,
    sleepBreathing,
    sleepPhase,
    sleepSpo2,
    sleepStress,
    sleepMovement
};

// Names and storage kinds of the value columns. Values travel as double until the write, whatever
// kind is given here.
const std::vector<RecordColumn> kSleepColumns = {
    {"hr", SampleColumnKind::UInt8},
    {"hrv", SampleColumnKind::UInt16},
    {"breathing_rate", SampleColumnKind::Real},
    {"sleep_phase", SampleColumnKind::UInt8},
    {"spo2", SampleColumnKind::UInt8},
    {"stress", SampleColumnKind::UInt8},
    {"movement", SampleColumnKind::Real},
};

// Gives nothing for empty text, for "12.5" and for numbers beyond 64 bits; surrounding spaces are
// allowed.
std::optional<int64_t> parseInteger(const QString &text)
{
    bool ok = false;
    qlonglong v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<int64_t>(v) : std::nullopt;
}

std::optional<double> parseReal(const QString &text)
{
    bool ok = false;
    double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

/// An integer value: a JSON integer, or text holding a decimal integer.
std::optional<int64_t> integerValue(const Value &v)
{
    if (v.isInt())
        return v.toInt();
    if (v.isString())
        return parseInteger(v.toString());
    return std::nullopt;
}

// Takes any number, where integerValue takes only integers; breathing rates need this one to keep
// their fractions.
std::optional<double> realValue(const Value &v)
{
    if (v.isNumber())
        return v.toDouble();
    if (v.isString())
        return parseReal(v.toString());
    return std::nullopt;
}

/// Entries of a JSON object keyed by epoch milliseconds. `read` turns a value into the stored
/// number or nothing; unreadable entries are left out with `entryMessage`.
void readEpochObject(const std::optional<QString> &text, const QString &listMessage,
    const QString &entryMessage, const std::function<std::optional<double>(const Value &)> &read,
    const std::function<void(const DateTime &, double)> &emit)
{
    Logger &log = getLogger("samples");
    // Absent, blank and "{}" texts all mean that the provider sent no samples, so they end here
    // without a log line.
    if (!text || text->trimmed().isEmpty() || text->trimmed() == QLatin1String("{}"))
        return;
    Result<Value> parsed = parseJson(*text);
    // The JSON text "null" counts as no samples as well, and must be caught before the map check
    // below would log it.
    if (parsed.isSuccess() && parsed.value().isNull())
        return;
    // A text that is broken as a whole costs only its own column: nothing is returned to the
    // caller, and the night's other lists are still read.
    if (parsed.isFailure() || !parsed.value().isMap()) {
        log.debug(listMessage
            + (parsed.isFailure() ? parsed.error().message : QStringLiteral("not a JSON object")));
        return;
    }
    for (const auto &[key, value] : parsed.value().toMap()) {
        auto ms = parseInteger(key);
        auto number = read(value);
        // Key and value must both be readable. From {"1700000000000": 58, "x": 60} the first entry
        // is emitted, while the second is logged and skipped.
        if (!ms || !number) {
            log.debug(entryMessage + key + QStringLiteral("->") + value.toDisplayString());
            continue;
        }
        emit(DateTime::fromMillisecondsSinceEpoch(*ms, true), *number);
    }
}

// Keeps the integer rule of integerValue but returns a double, the one number type that
// readEpochObject passes on.
std::optional<double> asIntegerReal(const Value &v)
{
    auto i = integerValue(v);
    return i ? std::optional<double>(double(*i)) : std::nullopt;
}

/// Splits a provider list; a text of digits without separators is one item per digit.
QStringList splitItems(const QString &text, bool digitsArePerCharacter)
{
    // "1132" becomes four items. A single character needs no special case, since the split below
    // returns it whole, and a text with a comma is always split at the commas.
    if (digitsArePerCharacter && !text.contains(QLatin1Char(',')) && text.size() > 1) {
        bool allDigits = std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
        if (allDigits) {
            QStringList items;
            for (QChar c : text)
                items << QString(c);
            return items;
        }
    }
    // Empty parts are kept: "60,,62" gives three items. The caller derives times from the index,
    // so dropping the empty one would move 62 to an earlier time.
    return text.split(QLatin1Char(','));
}

} // namespace

SleepSamplesRepository::SleepSamplesRepository(ServiceRegistry &registry) : m_registry(registry)
{
}

namespace {

// The shared last step of the single-night saves. `sourceKey` picks the mapping, while
// `sourceName` is used only in log lines.
VoidResult writeNight(ServiceRegistry &registry, const QString &sourceKey, const QString &sleepId,
    const RecordRowBuilder &night, const QString &sourceName, bool logCount)
{
    Logger &log = getLogger("samples");
    auto service = registeredSampleStore(registry);
    // The store is looked up at each save, and its absence counts as success, so syncs go on where
    // no store could be opened.
    if (!service)
        return {};
    // The mapping id is fetched inside the callback, on the connection the replacement itself
    // uses; `created` reports whether the night was new to the mapping.
    VoidResult written = replaceRecordSamples(
        *service,
        [&](DuckDBConnection &c, bool *created) {
            return getOrCreateDuckDbSleepId(c, sourceKey, sleepId, created);
        },
        "sleep_samples", "duckdb_sleep_id", kSleepColumns, night.rows());
    if (written.isFailure()) {
        log.error(QStringLiteral("Failed to write %1 sleep samples to DuckDB: ").arg(sourceName)
            + written.error().message);
        return written;
    }
    if (logCount)
        log.debug(QStringLiteral("Saved %1 %2 sleep sample rows to DuckDB")
                      .arg(night.rows().size())
                      .arg(sourceName));
    return {};
}

} // namespace

VoidResult SleepSamplesRepository::saveAppleHealthSleepSamples(const QString &sleepId,
    const std::vector<TimedValue<int64_t>> &phases,
    const std::vector<TimedValue<double>> &breathingRates,
    const std::vector<TimedValue<int64_t>> &heartRates,
    const std::vector<TimedValue<int64_t>> &hrvs)
{
    RecordRowBuilder night;
    for (const auto &[position, t] : phases) {
        // Phases arrive as enum positions and are stored as codes, so both conversions are needed:
        // position 0 is rem and is stored as 3, position 2 is light and is stored as 1. An unknown
        // position loses only that sample.
        if (auto phase = sleepPhaseFromPosition(position))
            night.set(t, sleepPhase, sleepPhaseToCode(*phase));
        else
            getLogger("samples").debug(
                QStringLiteral("Unknown Apple Health sleep phase position %1").arg(position));
    }
    for (const auto &[hr, t] : heartRates)
        night.set(t, sleepHr, double(hr));
    for (const auto &[hrv, t] : hrvs)
        night.set(t, sleepHrv, double(hrv));
    for (const auto &[rate, t] : breathingRates)
        night.set(t, sleepBreathing, rate);
    return writeNight(m_registry, QStringLiteral("apple_health"), sleepId, night,
        QStringLiteral("Apple Health"), false);
}

namespace {

// Used by both the single save and the group read, so a night gives the same rows on either path.
// It touches only its arguments and a local builder, which lets several threads run it at once.
RecordRowBuilder garminNightRows(const std::optional<QString> &hrvText,
    const std::optional<QString> &stressText, const std::optional<QString> &heartRateText,
    const std::optional<QString> &sleepLevelsText)
{
    RecordRowBuilder night;
    // Makes the emit callback for one column. It holds a reference to the local builder, so it
    // must not be kept after this function returns; readEpochObject calls it only while it runs.
    auto into = [&night](int col) {
        return [&night, col](const DateTime &t, double v) { night.set(t, col, v); };
    };
    readEpochObject(heartRateText, QStringLiteral("Failed to parse Garmin heart rate samples: "),
        QStringLiteral("Failed to parse Garmin HR sample: "), asIntegerReal, into(sleepHr));
    readEpochObject(hrvText, QStringLiteral("Failed to parse Garmin HRV samples: "),
        QStringLiteral("Failed to parse Garmin HRV sample: "), asIntegerReal, into(sleepHrv));
    readEpochObject(stressText, QStringLiteral("Failed to parse Garmin stress samples: "),
        QStringLiteral("Failed to parse Garmin stress sample: "), asIntegerReal, into(sleepStress));
    // Garmin's numeric levels are the stored codes; level names go through the same table.
    readEpochObject(
        sleepLevelsText, QStringLiteral("Failed to parse Garmin sleep levels: "),
        QStringLiteral("Failed to parse Garmin sleep level: "),
        [](const Value &v) -> std::optional<double> {
            // Going through the phase and back limits the result to 1 to 4: 3 stays 3, while 0 or
            // 9 becomes 4 (awake). Digits sent as text, such as "2", are taken here too.
            if (auto code = integerValue(v))
                return double(sleepPhaseToCode(sleepPhaseFromCode(*code)));
            // Tried only when the text is no integer: "asleep" is read as light and stored as 1.
            // An unknown name gives nothing, and the entry is left out.
            if (v.isString())
                if (auto phase = sleepPhaseFromName(v.toString()))
                    return double(sleepPhaseToCode(*phase));
            return std::nullopt;
        },
        into(sleepPhase));
    return night;
}

} // namespace

VoidResult SleepSamplesRepository::saveGarminSleepSamples(const QString &summaryId,
    const std::optional<QString> &hrvText, const std::optional<QString> &stressText,
    const std::optional<QString> &heartRateText, const std::optional<QString> &sleepLevelsText)
{
    const RecordRowBuilder night
        = garminNightRows(hrvText, stressText, heartRateText, sleepLevelsText);
    return writeNight(
        m_registry, QStringLiteral("garmin"), summaryId, night, QStringLiteral("Garmin"), true);
}

// The result of reading a group, kept apart from the write so that the parsing can be done before
// the store is used.
struct GarminNightRows
{
    QStringList ids; // each night once, in the order first given
    // rows[i] belongs to ids[i]; the write relies on equal lengths and equal order.
    std::vector<RecordRowBuilder> rows; // by ids
};

std::shared_ptr<const GarminNightRows> SleepSamplesRepository::readGarminSleepSamples(
    const std::vector<GarminNightSampleTexts> &nights)
{
    auto read = std::make_shared<GarminNightRows>();
    // The last of a night given twice wins, as two single saves in a row would leave it.
    QHash<QString, size_t> last;
    // For nights A, B, A this leaves ids as A, B and `last` as A at 2 and B at 1, so A keeps its
    // first place but takes its last texts.
    for (size_t i = 0; i < nights.size(); ++i) {
        if (!last.contains(nights[i].summaryId))
            read->ids << nights[i].summaryId;
        last.insert(nights[i].summaryId, i);
    }
    // Reading a night's texts touches nothing shared: a group's nights are read on a few
    // threads.
    constexpr size_t kReadThreads = 4;
    // For each place in ids, the index of the night to read; 2, 1 in the example above. It is
    // filled before the threads start, so they only read it.
    std::vector<size_t> of;
    of.reserve(size_t(read->ids.size()));
    for (const QString &id : std::as_const(read->ids))
        of.push_back(last.value(id));
    // Sized before the work is spread: each thread then assigns its own elements, and the vector
    // never has to grow while others write to it.
    read->rows.resize(of.size());
    // The callback refers to local variables and fills the object returned below, so every range
    // must be done when spreadWork returns.
    spreadWork(of.size(), kReadThreads, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const GarminNightSampleTexts &n = nights[of[i]];
            read->rows[i] = garminNightRows(n.hrv, n.stress, n.heartRate, n.sleepLevels);
        }
    });
    return read;
}

VoidResult SleepSamplesRepository::saveGarminSleepSamples(
    const std::vector<GarminNightSampleTexts> &nights)
{
    // Checked before reading, so that no texts are parsed when there is nowhere to write them.
    if (!registeredSampleStore(m_registry) || nights.empty())
        return {};
    return saveGarminSleepSamples(*readGarminSleepSamples(nights));
}

// Writes a group that readGarminSleepSamples has prepared. The store is looked up again because
// this overload can be called on its own.
VoidResult SleepSamplesRepository::saveGarminSleepSamples(const GarminNightRows &nights)
{
    auto service = registeredSampleStore(m_registry);
    if (!service || nights.ids.isEmpty())
        return {};
    const QStringList &ids = nights.ids;
    const std::vector<RecordRowBuilder> &rows = nights.rows;
    // The mapping ids and the samples of all nights are written in one transaction, so a failure
    // is reported for the group as a whole and not for a single night.
    VoidResult written = service->executeInTransaction([&](DuckDBConnection &c) -> VoidResult {
        std::vector<bool> created;
        // `stored` and `created` are read by the index of ids below, so all three must stay in the
        // same order.
        auto stored = getOrCreateDuckDbSleepIds(c, QStringLiteral("garmin"), ids, &created);
        if (stored.isFailure())
            return stored.error();
        std::vector<RecordSamplesOf> records;
        // Each record only points to its rows. They belong to `nights`, which outlives the
        // transaction, so no samples are copied here.
        for (size_t i = 0; i < rows.size(); ++i)
            records.push_back({stored.value()[i], created[i], &rows[i].rows()});
        return replaceManyRecordSamples(
            c, "sleep_samples", "duckdb_sleep_id", kSleepColumns, records);
    });
    if (written.isFailure()) {
        getLogger("samples").error(
            QStringLiteral("Failed to write Garmin sleep samples to DuckDB: ")
            + written.error().message);
        return written;
    }
    getLogger("samples").debug(
        QStringLiteral("Saved the sleep samples of %1 Garmin nights to DuckDB").arg(ids.size()));
    return {};
}

// The date text serves as the night's id in the mapping. Heart rate and HRV must be integers,
// while breathing may have fractions.
VoidResult SleepSamplesRepository::savePolarSleepSamples(const QString &dateText,
    const std::optional<QString> &heartRateText, const std::optional<QString> &hrvText,
    const std::optional<QString> &breathingText, const std::optional<QString> &hypnogramText)
{
    RecordRowBuilder night;
    auto into = [&night](int col) {
        return [&night, col](const DateTime &t, double v) { night.set(t, col, v); };
    };
    readEpochObject(heartRateText, QStringLiteral("Failed to parse Polar heart rate samples: "),
        QStringLiteral("Failed to parse Polar HR sample: "), asIntegerReal, into(sleepHr));
    readEpochObject(hrvText, QStringLiteral("Failed to parse Polar HRV samples: "),
        QStringLiteral("Failed to parse Polar HRV sample: "), asIntegerReal, into(sleepHrv));
    readEpochObject(breathingText, QStringLiteral("Failed to parse Polar breathing samples: "),
        QStringLiteral("Failed to parse Polar breathing sample: "), realValue,
        into(sleepBreathing));
    readEpochObject(
        hypnogramText, QStringLiteral("Failed to parse Polar hypnogram: "),
        QStringLiteral("Failed to parse hypnogram entry: "),
        [](const Value &v) -> std::optional<double> {
            // The hypnogram holds enum positions, unlike the Garmin levels, which are already
            // codes: 2 means light here and is stored as 1. A position outside 0 to 3 is left out
            // and doesn't become awake.
            auto position = integerValue(v);
            auto phase = position ? sleepPhaseFromPosition(*position) : std::nullopt;
            return phase ? std::optional<double>(sleepPhaseToCode(*phase)) : std::nullopt;
        },
        into(sleepPhase));
    return writeNight(
        m_registry, QStringLiteral("polar"), dateText, night, QStringLiteral("Polar"), true);
}

// The lists carry values without times, so each time is worked out from a start, a step and the
// item's index.
VoidResult SleepSamplesRepository::saveOuraSleepSamples(const QString &sleepId,
    const std::optional<QString> &heartRates, const std::optional<QString> &hrvs,
    const std::optional<QString> &movement, const std::optional<DateTime> &heartRateStart,
    const std::optional<DateTime> &hrvStart, const std::optional<double> &heartRateIntervalSec,
    const std::optional<double> &hrvIntervalSec)
{
    Logger &log = getLogger("samples");
    RecordRowBuilder night;
    // Dereferences `text` unchecked, so each call below first makes sure that it is there.
    // `integer` picks the parser, and `perDigit` lets "1132" be read as four movement values at 0,
    // 30, 60 and 90 seconds.
    auto readList = [&](const std::optional<QString> &text, const DateTime &start, double stepSec,
                        int col, bool integer, bool perDigit, const QString &message) {
        const QStringList items = splitItems(*text, perDigit);
        for (qsizetype i = 0; i < items.size(); ++i) {
            std::optional<double> v;
            if (integer) {
                auto x = parseInteger(items[i]);
                v = x ? std::optional<double>(double(*x)) : std::nullopt;
            } else {
                v = parseReal(items[i]);
            }
            // The index still counts the skipped item, which leaves a gap at its time and keeps
            // the later samples in place.
            if (!v) {
                log.debug(message + QStringLiteral("%1: ").arg(i) + items[i]);
                continue;
            }
            // Multiplying by the index rounds each offset on its own, so errors don't add up along
            // the night. With a step of 2.5 seconds, item 3 is at 7.5 and is stored at 7.
            const int64_t offsetSec = int64_t(std::trunc(double(i) * stepSec));
            night.set(start.add(Duration::seconds(offsetSec)), col, *v);
        }
    };
    // Without a start or a step no time can be given, so the whole list is passed over without a
    // log line.
    if (heartRates && !heartRates->isEmpty() && heartRateStart && heartRateIntervalSec)
        readList(heartRates, *heartRateStart, *heartRateIntervalSec, sleepHr, true, false,
            QStringLiteral("Failed to parse Oura HR sample at index "));
    // HRV has its own start and step and doesn't depend on the heart rate list.
    if (hrvs && !hrvs->isEmpty() && hrvStart && hrvIntervalSec)
        readList(hrvs, *hrvStart, *hrvIntervalSec, sleepHrv, true, false,
            QStringLiteral("Failed to parse Oura HRV sample at index "));
    // "movement_30_sec" is one digit per 30 seconds without separators.
    if (movement && !movement->isEmpty() && heartRateStart)
        readList(movement, *heartRateStart, 30, sleepMovement, false, true,
            QStringLiteral("Failed to parse Oura movement sample at index "));
    return writeNight(
        m_registry, QStringLiteral("oura"), sleepId, night, QStringLiteral("Oura"), true);
}

} // namespace velmora
