#pragma once

#include <QString>

namespace velmora {

/// The phase of one hypnogram entry of a parsed night.
enum class ParsedSleepPhase { rem, deep, light, awake };

/// "rem", "deep", "light" or "awake".
inline QString parsedSleepPhaseName(ParsedSleepPhase phase)
{
    switch (phase) {
    case ParsedSleepPhase::rem:
        return QStringLiteral("rem");
    case ParsedSleepPhase::deep:
        return QStringLiteral("deep");
    case ParsedSleepPhase::light:
        return QStringLiteral("light");
    case ParsedSleepPhase::awake:
        break;
    }
    return QStringLiteral("awake");
}

/// "ParsedSleepPhase.rem" and so on.
inline QString toString(ParsedSleepPhase phase)
{
    return QStringLiteral("ParsedSleepPhase.") + parsedSleepPhaseName(phase);
}

} // namespace velmora
