#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

// The numeric codes the sample store keeps in place of enumerated values. Every writer and
// every reader converts through this one header, so a code written by one part of the
// application is read back as the same value by every other part.

// ---- Sources (the `source` and `integration` columns) ----

/// Source codes 0 to 5; every other key is stored as 6 and read back as "unknown".
enum class SampleSource : uint8_t {
    polar = 0,
    oura = 1,
    garmin = 2,
    velmora = 3,
    appleHealth = 4,
    intervals = 5,
    other = 6,
};

/// "polar" 0, "oura" 1, "garmin" 2, "velmora" 3, "apple_health" 4, "intervals" 5; any other
/// text (compared exactly, so "Polar" too) 6.
int sourceToInt(const QString &sourceKey);
/// The code as decimal text ("apple_health" gives "4").
QString formatSourceInt(const QString &sourceKey);
/// 0 to 5 give their keys; every other code "unknown".
QString intToSource(int code);

// ---- Sleep phases (`sleep_samples.sleep_phase`) ----

/// The phases of a night, in declaration order; their positions (rem 0, deep 1, light 2,
/// awake 3) are what the Apple Health sync and the unified sleep saver hand over.
enum class SleepPhase : uint8_t { rem = 0, deep = 1, light = 2, awake = 3 };

/// The stored phase code, the same for every source: light 1, deep 2, rem 3, awake 4. A stored
/// 0 or any other value reads back as awake.
uint8_t sleepPhaseToCode(SleepPhase phase);
SleepPhase sleepPhaseFromCode(int64_t code);
/// The phase of a stored code (1 to 4); nothing for other numbers. Every number that names a
/// phase outside the sample store (the night's map forms, chart rows) is this code too.
std::optional<SleepPhase> sleepPhaseFromKnownCode(int64_t code);
/// A phase given by its position in SleepPhase (0 to 3); nothing for other numbers.
std::optional<SleepPhase> sleepPhaseFromPosition(int64_t position);
/// "rem", "deep", "light", "awake" (also "core" as light, "asleep" as light, "wake" as awake),
/// case-insensitive; nothing for other names.
std::optional<SleepPhase> sleepPhaseFromName(const QString &name);
QString sleepPhaseName(SleepPhase phase);

// ---- Activity classes (`activity_samples.activity_class`) ----

/// Five-minute activity classes. The stored code is the provider's digit (0 non-wear,
/// 1 rest, 2 inactive, 3 low, 4 medium, 5 high), the same digit the relational copy of the
/// day keeps, so the daily-activity model can mix both without translating.
enum class ActivityClass : uint8_t {
    nonWear = 0,
    rest = 1,
    inactive = 2,
    low = 3,
    medium = 4,
    high = 5
};

uint8_t activityClassToCode(ActivityClass c);
/// 0 to 5; nothing for other codes.
std::optional<ActivityClass> activityClassFromCode(int64_t code);
/// "non_wear", "rest", "inactive", "low", "medium", "high" (trimmed, case-insensitive) or a
/// single digit 0 to 5; nothing otherwise.
std::optional<ActivityClass> activityClassFromText(const QString &text);
QString activityClassName(ActivityClass c);

} // namespace velmora
