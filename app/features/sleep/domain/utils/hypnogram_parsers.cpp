/*
 * Turns the phase texts stored for Garmin, Polar and Oura nights into time-keyed phase maps, and
 * builds a whole night from a flat row. sleepFromMap works out the source, renames the row's keys
 * to one common form, lets Sleep::fromDomainPrefixedMap fill the fields and only then picks a
 * phase parser, because the parsers need the night's start or end to place their entries. The
 * parsers share no state. A text they can't use gives an empty map, while a single bad entry is
 * either skipped or counted as awake; only sleepFromMap returns an error.
 */
#include "features/sleep/domain/utils/hypnogram_parsers.h"

#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"
#include "core/foundation/utils/date_utils.h"

#include <cmath>

namespace velmora {
namespace {

constexpr qsizetype kMaxJsonHypnogram = 100000;
// At five minutes a digit this limit still covers more than 34 days, far beyond one night.
constexpr qsizetype kMaxOuraHypnogram = 10000;
// Keys from here on are instants, not offsets (1973 onwards in epoch milliseconds).
constexpr int64_t kEpochMillisecondsFloor = 100000000000;

// The word null counts as empty only when it is the exact text; with spaces around it, it goes on
// to the JSON parser.
bool isEmptyInput(const QString &text)
{
    return text.isEmpty() || text.trimmed().isEmpty() || text == QLatin1String("null");
}

const char *typeName(const Value &v)
{
    switch (v.type()) {
    case Value::Type::List:
        return "List";
    case Value::Type::String:
        return "String";
    case Value::Type::Int:
        return "int";
    case Value::Type::Double:
        return "double";
    case Value::Type::Bool:
        return "bool";
    default:
        return "Null";
    }
}

// Gives nullopt for a text that is empty, too long, not JSON or not an object, so callers need a
// single test. The label only names the source in the log lines.
std::optional<ValueMap> parseJsonSafely(const QString &text, const QString &label)
{
    if (isEmptyInput(text)) {
        getLogger("sleep").debug(label + QStringLiteral(": Empty input, returning empty map"));
        return std::nullopt;
    }
    // The size is tested before parsing, so an oversized text costs no parse; it is refused whole,
    // not cut.
    if (text.size() > kMaxJsonHypnogram) {
        getLogger("sleep").error(QStringLiteral("%1: Input too large (%2 chars), max is %3")
                                     .arg(label)
                                     .arg(text.size())
                                     .arg(kMaxJsonHypnogram));
        return std::nullopt;
    }
    auto parsed = parseJson(text);
    if (parsed.isFailure()) {
        getLogger("sleep").error(
            label + QStringLiteral(": Invalid JSON - ") + parsed.error().message);
        return std::nullopt;
    }
    if (!parsed.value().isMap()) {
        getLogger("sleep").error(label + QStringLiteral(": Expected Map<String,dynamic>, got ")
            + QString::fromLatin1(typeName(parsed.value())));
        return std::nullopt;
    }
    return parsed.value().toMap();
}

// The whole text must be a number that fits 64 bits: "12x" and an overflowing run of digits both
// give nullopt, which keeps a bad key apart from a real 0.
std::optional<int64_t> decimal(QStringView text)
{
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    return ok ? std::optional<int64_t>(v) : std::nullopt;
}

SleepPhase garminPhase(const QString &text)
{
    const QString t = text.toLower().trimmed();
    if (t == QLatin1String("light"))
        return SleepPhase::light;
    if (t == QLatin1String("deep"))
        return SleepPhase::deep;
    if (t == QLatin1String("rem"))
        return SleepPhase::rem;
    if (t == QLatin1String("awake"))
        return SleepPhase::awake;
    getLogger("sleep").warning(
        QStringLiteral("Unknown Garmin sleep level: \"%1\", defaulting to awake").arg(text));
    return SleepPhase::awake;
}

// Codes from Polar's own clock-time form. They are not phase positions: 1 is light here but deep
// as a position, so the two readings must not be swapped.
SleepPhase polarCodePhase(int64_t code)
{
    switch (code) {
    case 1:
        return SleepPhase::light;
    case 2:
        return SleepPhase::deep;
    case 3:
        return SleepPhase::rem;
    default:
        return SleepPhase::awake;
    }
}

// Digits only, so a clock time such as "23:30" fails on its colon. Passing says nothing about
// size: a run of digits too long for 64 bits passes here and is turned away later by decimal.
bool isEpochKey(const QString &key)
{
    if (key.isEmpty())
        return false;
    for (QChar c : key)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

PhaseSamples parseGarminHypnogram(const QString &text, const DateTime &start)
{
    PhaseSamples out;
    if (isEmptyInput(text))
        return out;
    auto object = parseJsonSafely(text, QStringLiteral("Garmin hypnogram"));
    if (!object)
        return out;
    for (const auto &[key, value] : *object) {
        const auto offset = decimal(key);
        // This test must come before the 86400 limit, which would otherwise reject instants as
        // offsets that are too large.
        if (offset && *offset >= kEpochMillisecondsFloor) {
            // The form the sample store is handed: instants as epoch milliseconds.
            out[DateTime::fromMillisecondsSinceEpoch(*offset)]
                = garminPhase(value.isString() ? value.toString() : value.toDisplayString());
            continue;
        }
        if (!offset || *offset < 0 || *offset > 86400) {
            getLogger("sleep").warning(QStringLiteral(
                "Invalid Garmin timestamp offset: \"%1\" (must be 0-86400 seconds), skipping")
                                           .arg(key));
            continue;
        }
        // The offset is in seconds and the instant in milliseconds: with a start of 22:00, key
        // "5400" adds 5400000 ms and lands on 23:30.
        const DateTime time
            = DateTime::fromMillisecondsSinceEpoch(start.millisecondsSinceEpoch() + *offset * 1000);
        out[time] = garminPhase(value.isString() ? value.toString() : value.toDisplayString());
    }
    return out;
}

// The answer covers the whole night, so it is worked out once over the keys before one of them is
// placed. Keys "23:30" and "00:10" give true through hour 0; "13:00" and "14:20" give false.
bool polarKeysHaveEarlyHours(const ValueMap &object)
{
    for (const auto &[key, value] : object) {
        const qsizetype colon = key.indexOf(u':');
        if (colon > 0) {
            const auto hour = decimal(QStringView(key).left(colon));
            if (hour && *hour < 12)
                return true;
        }
    }
    return false;
}

std::optional<DateTime> polarClockTimeToInstant(
    const QString &key, const DateTime &reference, bool earlyHours)
{
    const QStringList parts = key.split(u':');
    if (parts.size() != 2)
        return std::nullopt;
    const auto hour = decimal(parts[0]);
    const auto minute = decimal(parts[1]);
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59)
        return std::nullopt;
    // With early hours present the night crosses midnight, so hours from 12 up belong to the day
    // before. For a reference on Tuesday at 07:10, "23:30" becomes Monday 23:30 and "00:10"
    // Tuesday 00:10; without early hours "23:30" stays on Tuesday. Only the calendar day of the
    // reference is used, in local time, since the keys are wall-clock times.
    const DateTime base = earlyHours && *hour >= 12
        ? reference.toLocal().subtract(Duration::hours(24))
        : reference.toLocal();
    return DateTime::local(base.year(), base.month(), base.day(), int(*hour), int(*minute));
}

PhaseSamples parsePolarHypnogram(const QString &text, const DateTime &reference)
{
    PhaseSamples out;
    if (isEmptyInput(text))
        return out;
    auto object = parseJsonSafely(text, QStringLiteral("Polar hypnogram"));
    if (!object || object->isEmpty())
        return out;
    const bool early = polarKeysHaveEarlyHours(*object);
    for (const auto &[key, value] : *object) {
        if (isEpochKey(key)) {
            // A saved night's form: instants and phase positions.
            const auto ms = decimal(key);
            // The value here is a phase position, not a Polar code, and must be an integer; a
            // number held as text counts as invalid.
            const auto phase = value.isInt() ? sleepPhaseFromPosition(value.toInt()) : std::nullopt;
            if (!ms || !phase) {
                getLogger("sleep").warning(
                    QStringLiteral("Invalid Polar phase value: \"%1\", defaulting to awake")
                        .arg(value.toDisplayString()));
                // A readable instant with a bad phase is kept as awake, so the series gets no gap
                // there; without an instant there is nowhere to put the entry.
                if (ms)
                    out[DateTime::fromMillisecondsSinceEpoch(*ms)] = SleepPhase::awake;
                continue;
            }
            out[DateTime::fromMillisecondsSinceEpoch(*ms)] = *phase;
            continue;
        }
        const QStringList parts = key.split(u':');
        if (parts.size() != 2) {
            getLogger("sleep").warning(
                QStringLiteral("Invalid Polar time format: \"%1\", skipping").arg(key));
            continue;
        }
        const auto time = polarClockTimeToInstant(key, reference, early);
        if (!time) {
            getLogger("sleep").warning(
                QStringLiteral("Invalid Polar time: \"%1\", skipping").arg(key));
            continue;
        }
        // Clock-time entries may carry the code as an integer or as text, so 2 and "2" both give
        // deep.
        std::optional<int64_t> code;
        if (value.isInt())
            code = value.toInt();
        else
            code = decimal(value.isString() ? value.toString() : value.toDisplayString());
        if (!code) {
            getLogger("sleep").warning(
                QStringLiteral("Invalid Polar phase value: \"%1\", defaulting to awake")
                    .arg(value.toDisplayString()));
            out[*time] = SleepPhase::awake;
            continue;
        }
        out[*time] = polarCodePhase(*code);
    }
    return out;
}

PhaseSamples parseOuraHypnogram(const QString &text, const DateTime &start)
{
    PhaseSamples out;
    if (isEmptyInput(text))
        return out;
    if (text.size() > kMaxOuraHypnogram) {
        getLogger("sleep").error(QStringLiteral("Oura hypnogram too long: %1 chars, max is %2")
                                     .arg(text.size())
                                     .arg(kMaxOuraHypnogram));
        return out;
    }
    // The position alone gives the time, so an invalid character still uses up its five minutes
    // and later digits don't shift. "2213" from 23:00 gives light at 23:00 and 23:05, deep at
    // 23:10 and rem at 23:15.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // 0 is accepted without a warning, yet ends up as awake like 4.
        if (c < u'0' || c > u'4')
            getLogger("sleep").warning(QStringLiteral(
                "Invalid Oura phase at position %1: \"%2\" (code %3), defaulting to awake")
                                           .arg(i)
                                           .arg(c)
                                           .arg(int(c.unicode())));
        SleepPhase phase = SleepPhase::awake;
        if (c == u'1')
            phase = SleepPhase::deep;
        else if (c == u'2')
            phase = SleepPhase::light;
        else if (c == u'3')
            phase = SleepPhase::rem;
        out[start.add(Duration::seconds(i * 300))] = phase;
    }
    return out;
}

namespace {

// Tries the strongest sign first: a source-prefixed integration key with a text, then a key that
// starts with a known source, then the plain integration field.
QString detectIntegration(const ValueMap &map)
{
    for (const auto &[key, value] : map)
        if (key.contains(QLatin1String(".sleep.integration"))) {
            if (value.isString() && !value.toString().isEmpty())
                return value.toString();
            // Only the first such key is looked at; if its value is unusable, the key prefixes
            // decide.
            break;
        }
    for (const char *source : {"oura", "polar", "garmin"})
        for (const auto &[key, value] : map)
            if (key.startsWith(QString::fromLatin1(source) + u'.'))
                return QString::fromLatin1(source);
    const Value &v = map.value(u"integration");
    return v.isString() ? v.toString() : QStringLiteral("unknown");
}

} // namespace

Result<Sleep> sleepFromMap(const ValueMap &map)
{
    const Value &integrationValue = map.value(u"integration");
    if (!integrationValue.isNull() && !integrationValue.isString())
        return Failure(QStringLiteral("integration is not a text"), FailureKind::type);
    const QString integration = detectIntegration(map);
    bool prefixed = false;
    // One key with the source in front settles the form for the whole map; plain "sleep." keys are
    // then not carried over.
    for (const auto &[key, value] : map)
        if (key.startsWith(integration + u'.')) {
            prefixed = true;
            break;
        }
    const QString prefix
        = prefixed ? integration + QStringLiteral(".sleep.") : QStringLiteral("sleep.");

    // Rename the prefixed keys to the domain-prefixed form and read that.
    ValueMap renamed;
    renamed.reserve(size_t(map.size()));
    // For Oura, "oura.sleep.id" becomes "sleep.id", while keys outside the prefix are dropped.
    for (const auto &[key, value] : map)
        if (key.startsWith(prefix))
            renamed.insert(QStringLiteral("sleep.") + key.mid(prefix.size()), value);
    // Held as a copy, because the entry is removed from the map below and the id is needed after
    // that. Its kind is checked here since the model's reader won't see it.
    const Value deviceId = renamed.value(u"sleep.device_id");
    if (!deviceId.isNull() && !deviceId.isString())
        return Failure(QStringLiteral("device_id is not a text"), FailureKind::type);
    renamed.remove(u"sleep.device_id");
    renamed.remove(u"sleep.hypnogram");
    // The plain integration key doesn't start with the prefix and was left behind by the loop, so
    // the detected source is put in here.
    renamed.insert(QStringLiteral("sleep.integration"), integration);
    auto sleep = Sleep::fromDomainPrefixedMap(renamed);
    if (sleep.isFailure())
        return sleep;
    Sleep s = std::move(sleep).value();
    // The optional is set either way: a night without a device id holds an empty text, not
    // nullopt.
    s.deviceId = deviceId.isString() ? deviceId.toString() : QString();
    const Value &phases = renamed.value(u"sleep.sleep_phase");
    // Must follow the field reading, which supplies startTime and endTime. For another source the
    // hypnogram stays as fromDomainPrefixedMap left it.
    if (phases.isString()) {
        if (integration == QLatin1String("oura"))
            s.hypnogram = parseOuraHypnogram(phases.toString(), s.startTime);
        else if (integration == QLatin1String("polar"))
            // Clock times name the hours of the night's last day: the end, not the evening
            // start, is the day they belong to.
            s.hypnogram = parsePolarHypnogram(phases.toString(), s.endTime);
        else if (integration == QLatin1String("garmin"))
            s.hypnogram = parseGarminHypnogram(phases.toString(), s.startTime);
    }
    return s;
}

} // namespace velmora
