#pragma once

#include "core/types/date_time.h"
#include "core/types/value.h"

#include <QString>

#include <map>
#include <optional>
#include <utility>

namespace velmora {

/// One training session found by the generic search.
struct TrainingSessionSearchResult
{
    QString id;
    QString type;
    double distance = 0.0;
    int64_t duration = 0;
    std::optional<int64_t> avgHeartRate;
    QString integration;
    std::optional<DateTime> startTime;
    ValueList tags;
    std::map<DateTime, std::pair<double, double>> positionSamples;

    ValueMap toMap() const;
    QString toJson() const;
    static TrainingSessionSearchResult fromMap(const ValueMap &map);
};

/// One night of sleep; the generic search fills id, type, date, duration, score and source.
struct SleepSessionSearchResult
{
    QString id;
    QString type;
    DateTime date;
    std::optional<DateTime> startTime;
    std::optional<DateTime> endTime;
    int64_t duration = 0;
    std::optional<int64_t> sleepScore;
    std::optional<int64_t> readinessScore;
    std::optional<int64_t> hrAvg;
    std::optional<int64_t> hrvAvg;
    std::optional<int64_t> remSleepDuration;
    std::optional<int64_t> deepSleepDuration;
    std::optional<int64_t> lightSleepDuration;
    QString integration;
    std::optional<QString> storedProviderKey;
    std::optional<QString> providerLabel;

    QString providerKey() const;
    ValueMap toMap() const;
    QString toJson() const;
};

/// One day of activity found by the generic search.
struct ActivitySearchResult
{
    QString id;
    DateTime date;
    int64_t calories = 0;
    int64_t steps = 0;
    QString integration;

    ValueMap toMap() const;
    QString toJson() const;
};

/// "integration:<segment>", or for "apple_health" "apple_health:<segment>" of the source.
QString sleepProviderKey(const QString &integration, const std::optional<QString> &sourceId = {},
    const std::optional<QString> &sourceName = {});
QString sleepProviderLabel(const QString &integration, const std::optional<QString> &sourceId = {},
    const std::optional<QString> &sourceName = {});

} // namespace velmora
