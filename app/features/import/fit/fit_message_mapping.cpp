/*
 * Turns decoded FIT session and lap messages into TrainingSubSession and Lap values. Both mappers
 * fail when start time or elapsed time is absent, take the end as the start plus the whole seconds
 * of the elapsed time, and put zero where another number is absent. Altitude, pace and samples are
 * not set here: fillLapsWithRecords and attachLaps supply them later. The segment id built here
 * also reaches createIdFromFileIdMessage, which looks at its prefix.
 */
#include "features/import/fit/fit_message_mapping.h"

#include "models/fit/profile/messages/lap_message.h"
#include "models/fit/profile/messages/session_message.h"
#include "models/fit/profile/sport.h"

#include <QStringList>

namespace velmora {
namespace {

constexpr double kMessageMpsToKmh = 3.6;

// The enhanced field wins over the plain one when both are present.
double speedKmh(std::optional<double> plain, std::optional<double> enhanced)
{
    const auto v = enhanced ? enhanced : plain;
    return v ? *v * kMessageMpsToKmh : 0.0;
}

// The fraction is cut, not rounded: 61.9 s becomes 61 s. The mappers derive the end time from this
// value too, so start, end and duration agree.
Duration wholeSeconds(double seconds)
{
    return Duration::seconds(static_cast<int64_t>(seconds));
}

// An absent trigger gives an empty text, so it stays distinct from trigger number 0, which gives
// "0".
QString triggerText(std::optional<int64_t> value)
{
    return value ? QString::number(*value) : QString();
}

} // namespace

// Text without a dot comes back whole, as split then yields one piece; last() has a piece even for
// an empty text.
QString parseFitSport(const QString &text)
{
    return text.split(QLatin1Char('.')).last().toLower();
}

Result<TrainingSubSession> fromSessionMessage(const SessionMessage &m)
{
    const auto start = m.startTime();
    const auto elapsed = m.totalElapsedTime();
    if (!start || !elapsed)
        return Failure(QStringLiteral("session message without start time or elapsed time"),
            FailureKind::invalidArgument);
    const DateTime startUtc = start->toUtc();
    const Duration duration = wholeSeconds(*elapsed);
    const auto sport = m.sport();
    const auto profileName = m.sportProfileName();
    // Without a profile name (files of many devices) the sport number still names the sport.
    const std::optional<QString> sportName = sport ? fitSportName(*sport) : std::nullopt;
    // A profile name counts only together with a sport number; a profile name alone ends as
    // "Unknown".
    const QString sportText = (sport && profileName)
        ? parseFitSport(*profileName)
        : sportName.value_or(QStringLiteral("Unknown"));
    // The id keeps the profile name as written, else "Unknown"; the type is the lower-cased last
    // piece.
    const QString idSport = (sport && profileName) ? profileName->split(QLatin1Char('.')).last()
                                                   : QStringLiteral("Unknown");

    // A profile name "Trail.Run" starting at 1700000000000 ms gives the id "Run_1700000000000".
    // With a sport number alone the prefix is "Unknown" although the type names the sport.
    TrainingSubSession s(
        idSport + QLatin1Char('_') + QString::number(startUtc.millisecondsSinceEpoch()), startUtc,
        startUtc.add(duration), duration);
    s.type = sportText.toLower();
    s.totalDistance = m.totalDistance().value_or(0.0);
    // Zero also stands for "not recorded": attachLaps replaces zero calories by the sum of the
    // segment's laps.
    s.caloriesTotal = m.totalCalories().value_or(0);
    s.ascentTotal = static_cast<double>(m.totalAscent().value_or(0));
    s.descentTotal = static_cast<double>(m.totalDescent().value_or(0));
    s.hrAverage = m.avgHeartRate().value_or(0);
    s.hrMax = m.maxHeartRate().value_or(0);
    s.cadenceAverage = static_cast<double>(m.avgCadence().value_or(0));
    s.cadenceMax = static_cast<double>(m.maxCadence().value_or(0));
    s.powerAverage = static_cast<double>(m.avgPower().value_or(0));
    s.powerMax = static_cast<double>(m.maxPower().value_or(0));
    s.speedMax = speedKmh(m.maxSpeed(), m.enhancedMaxSpeed());
    s.speedAvg = speedKmh(m.avgSpeed(), m.enhancedAvgSpeed());
    s.triggerMethod = triggerText(m.trigger());
    s.exerciseLoad = m.trainingLoadPeak().value_or(0.0);
    s.aerobicTrainingEffect = m.totalTrainingEffect().value_or(0.0);
    s.anaerobicTrainingEffect = m.totalAnaerobicTrainingEffect().value_or(0.0);
    return s;
}

Result<Lap> fromLapMessage(const LapMessage &m)
{
    const auto start = m.startTime();
    const auto elapsed = m.totalElapsedTime();
    if (!start || !elapsed)
        return Failure(QStringLiteral("lap message without start time or elapsed time"),
            FailureKind::invalidArgument);
    const DateTime startUtc = start->toUtc();
    const Duration duration = wholeSeconds(*elapsed);
    // The id is the start in milliseconds, so it tells laps apart only by their start.
    Lap lap(QString::number(startUtc.millisecondsSinceEpoch()), startUtc, startUtc.add(duration),
        duration);
    lap.speedMax = speedKmh(m.maxSpeed(), m.enhancedMaxSpeed());
    lap.speedAvg = speedKmh(m.avgSpeed(), m.enhancedAvgSpeed());
    lap.totalDistance = m.totalDistance().value_or(0.0);
    lap.caloriesTotal = m.totalCalories().value_or(0);
    lap.ascentTotal = static_cast<double>(m.totalAscent().value_or(0));
    lap.descentTotal = static_cast<double>(m.totalDescent().value_or(0));
    lap.hrAverage = m.avgHeartRate().value_or(0);
    lap.hrMax = m.maxHeartRate().value_or(0);
    lap.powerAverage = static_cast<double>(m.avgPower().value_or(0));
    lap.powerMax = static_cast<double>(m.maxPower().value_or(0));
    lap.cadenceAverage = static_cast<double>(m.avgCadence().value_or(0));
    lap.cadenceMax = static_cast<double>(m.maxCadence().value_or(0));
    lap.triggerMethod = triggerText(m.lapTrigger());
    // Here the type is the sport number as text, not a name as in a segment.
    lap.type = m.sport() ? QString::number(*m.sport()) : QStringLiteral("Unknown");
    return lap;
}

} // namespace velmora
