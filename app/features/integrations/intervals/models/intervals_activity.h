#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

/// One completed activity of the service's activity list. Speeds are in km/h; `id` and
/// `startDateUtc` are always set (an object without them does not decode).
struct IntervalsActivity
{
    QString id;
    std::optional<QString> type;
    std::optional<QString> subtype;
    DateTime startDateUtc;
    std::optional<DateTime> startDateLocal; // wall-clock fields of the place it was recorded
    std::optional<DateTime> endDateUtc;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<int64_t> elapsedTime; // seconds
    std::optional<int64_t> movingTime;
    std::optional<double> distance;
    std::optional<double> averageSpeed;
    std::optional<double> maxSpeed;
    std::optional<int64_t> averageHeartrate;
    std::optional<int64_t> maxHeartrate;
    std::optional<double> averageWatts;
    std::optional<double> maxWatts;
    std::optional<double> normalizedPower;
    std::optional<double> totalElevationGain;
    std::optional<double> totalElevationLoss;
    std::optional<double> minElevation;
    std::optional<double> maxElevation;
    std::optional<double> avgElevation;
    std::optional<double> calories;
    std::optional<double> averageCadence;
    std::optional<double> maxCadence;
    std::optional<double> icuTrainingLoad;
    std::optional<double> icuIntensity;
    std::optional<double> trimp;
    std::optional<int64_t> perceivedExertion;
    std::optional<bool> commute;
    std::optional<bool> trainer;
    std::optional<bool> indoor;
    std::optional<QString> weatherCondition;
    std::optional<double> temperature;
    std::optional<double> windSpeed;
    std::optional<int64_t> humidity;
    std::optional<bool> hasPower;
    std::optional<bool> hasHeartrate;
    std::optional<bool> hasLocation;
    std::optional<int64_t> steps;
    std::optional<double> strideLength;
    std::optional<QStringList> tags;
    std::optional<QString> status;
    std::optional<QString> deviceName;
    std::optional<QString> powerMeter;
    std::optional<QString> powerMeterSerial;
    std::optional<QString> externalId;
    std::optional<DateTime> createdDate;
    std::optional<DateTime> modifiedDate;

    /// Reads the service's snake_case keys, then the camelCase ones toJson writes. Types are
    /// strict (an integer field refuses a fraction); a date text that does not parse, a
    /// missing id or a missing start date fails the object. Only the service's speeds are
    /// scaled to km/h: the camelCase keys already hold km/h.
    static Result<IntervalsActivity> fromJson(const Value &json);
    /// The fifty fields in the record's own keys; absent values null, speeds in km/h.
    ValueMap toJson() const;

    bool operator==(const IntervalsActivity &) const = default;
};

} // namespace velmora
