/*
 * Converts source keys, sleep phases and activity classes to the small integers of the sample
 * store and back. Sleep phases have two numberings, the stored code (1 to 4) and the position in
 * the enum (0 to 3), and a number must go to the converter of its own kind: 2 is deep as a code
 * but light as a position. Unknown input gives either a fixed fallback or nothing, depending on
 * the function.
 */
#include "stores/samples/duckdb/sample_codes.h"

#include <array>

namespace velmora {
namespace {

// The index is the stored code, so the order must match SampleSource; moving an entry would change
// the meaning of rows already written.
const std::array<const char *, 6> kSourceKeys
    = {"polar", "oura", "garmin", "velmora", "apple_health", "intervals"};

// Indexed by the value of ActivityClass, in both directions.
const std::array<const char *, 6> kActivityClassNames
    = {"non_wear", "rest", "inactive", "low", "medium", "high"};

} // namespace

int sourceToInt(const QString &sourceKey)
{
    for (size_t i = 0; i < kSourceKeys.size(); ++i)
        if (sourceKey == QLatin1String(kSourceKeys[i]))
            return int(i);
    // This 6 is one past the last table index, so a seventh key in the table would share its code
    // with "other".
    return int(SampleSource::other);
}

QString formatSourceInt(const QString &sourceKey)
{
    return QString::number(sourceToInt(sourceKey));
}

QString intToSource(int code)
{
    if (code >= 0 && code < int(kSourceKeys.size()))
        return QString::fromLatin1(kSourceKeys[size_t(code)]);
    return QStringLiteral("unknown");
}

uint8_t sleepPhaseToCode(SleepPhase phase)
{
    switch (phase) {
    case SleepPhase::light:
        return 1;
    case SleepPhase::deep:
        return 2;
    case SleepPhase::rem:
        return 3;
    case SleepPhase::awake:
        return 4;
    }
    // Reached only by a value outside the four enumerators; awake matches the fallback of
    // sleepPhaseFromCode.
    return 4;
}

SleepPhase sleepPhaseFromCode(int64_t code)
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

std::optional<SleepPhase> sleepPhaseFromKnownCode(int64_t code)
{
    // The range is checked first because sleepPhaseFromCode alone would turn 0 or 9 into awake.
    if (code < 1 || code > 4)
        return std::nullopt;
    return sleepPhaseFromCode(code);
}

std::optional<SleepPhase> sleepPhaseFromPosition(int64_t position)
{
    if (position < 0 || position > 3)
        return std::nullopt;
    return static_cast<SleepPhase>(position);
}

std::optional<SleepPhase> sleepPhaseFromName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("rem"))
        return SleepPhase::rem;
    if (n == QLatin1String("deep"))
        return SleepPhase::deep;
    if (n == QLatin1String("light") || n == QLatin1String("core") || n == QLatin1String("asleep"))
        return SleepPhase::light;
    if (n == QLatin1String("awake") || n == QLatin1String("wake"))
        return SleepPhase::awake;
    return std::nullopt;
}

QString sleepPhaseName(SleepPhase phase)
{
    switch (phase) {
    case SleepPhase::rem:
        return QStringLiteral("rem");
    case SleepPhase::deep:
        return QStringLiteral("deep");
    case SleepPhase::light:
        return QStringLiteral("light");
    case SleepPhase::awake:
        return QStringLiteral("awake");
    }
    return {};
}

uint8_t activityClassToCode(ActivityClass c)
{
    return static_cast<uint8_t>(c);
}

std::optional<ActivityClass> activityClassFromCode(int64_t code)
{
    if (code < 0 || code > 5)
        return std::nullopt;
    return static_cast<ActivityClass>(code);
}

std::optional<ActivityClass> activityClassFromText(const QString &text)
{
    const QString t = text.trimmed().toLower();
    // A lone digit is the code itself, so " 3 " gives low; "12" falls through to the names and
    // gives nothing.
    if (t.size() == 1 && t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('5'))
        return static_cast<ActivityClass>(t[0].unicode() - '0');
    for (size_t i = 0; i < kActivityClassNames.size(); ++i)
        if (t == QLatin1String(kActivityClassNames[i]))
            return static_cast<ActivityClass>(i);
    return std::nullopt;
}

QString activityClassName(ActivityClass c)
{
    // The value is used as an index without a check, so it must be a declared class.
    return QString::fromLatin1(kActivityClassNames[size_t(c)]);
}

} // namespace velmora
