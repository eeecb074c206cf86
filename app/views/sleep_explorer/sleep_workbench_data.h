#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace velmora {

class DuckDBService;
class VelmoraDatabase;
struct Sleep;

/// One night in the sleep explorer's workbench: the summary of the night and its sample series
/// (at most "hr", "hrv", "breathing" and "hypnogram", each a map from epoch milliseconds as
/// text to the value; hypnogram values are the stored phase codes).
struct SleepWorkbenchData
{
    QString id;
    QString integration;
    QString providerKey;
    QString providerLabel;
    QString type;
    DateTime date;
    DateTime startTime;
    DateTime endTime;
    int64_t duration = 0;
    int64_t hrAverage = 0;
    int64_t hrvAverage = 0;
    std::optional<double> breathingAverage;
    std::optional<int64_t> sleepScore;
    std::optional<int64_t> readinessScore;
    std::optional<int64_t> remSleepDuration;
    std::optional<int64_t> deepSleepDuration;
    std::optional<int64_t> lightSleepDuration;
    std::optional<int64_t> awakeDuration;
    std::map<QString, Value> sampleCache;

    static SleepWorkbenchData fromSleep(const Sleep &sleep);
    void cacheSamples(const QString &key, Value series);
    /// "domainType", "id", the eighteen "<integration>.sleep.<field>" keys (absent values as
    /// null) and a key per cached series, which the map shares with the record.
    ValueMap toMapDomainPrefixed() const;
};

/// The workbench records of the nights with these ids: Oura first, then Polar ("<date>-polar"),
/// Garmin and Apple Health, each in the store's order. The samples come from the sample store in
/// one request when it is given and initialised; its failure is logged and the nights come
/// without series. A failing table read fails the call. Runs on a worker.
Result<std::vector<SleepWorkbenchData>> getSleepForWorkbench(
    VelmoraDatabase &database, DuckDBService *samples, const QStringList &ids);

} // namespace velmora
