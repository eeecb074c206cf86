#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "stores/settings/models/athlete_settings.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class AbstractAthleteSettingsRepository;
class DuckDBService;
class ServiceRegistry;
class VelmoraDatabase;

struct TrainingRangeQueryOptions
{
    std::optional<AthleteSettings> athleteSettings; // loaded when absent
    QStringList integrations; // empty: every integration
    std::optional<QStringList> variables; // none: the base columns only
    QStringList types = {}; // lower-case; empty: every type
};

/// Where the range query finds its enrichment; each may be absent.
struct TrainingRangeServices
{
    std::shared_ptr<DuckDBService> samples;
    std::shared_ptr<AbstractAthleteSettingsRepository> athleteSettings;
};

/// Sessions starting in [start, the day after end) as flat "training.<field>" rows, newest
/// first. Distances stay in metres and speeds in km/h: display units are applied by the views.
/// Sample variables ("training.hr_samples"...) come back as lists of points {"time", "id",
/// "training.<quantity>"} under their own key.
using TrainingRangeOperation = std::function<Result<std::vector<ValueMap>>(
    const DateTime &start, const DateTime &end, const TrainingRangeQueryOptions &options)>;

TrainingRangeOperation getTrainingSessionsForRangeMap(
    VelmoraDatabase &database, TrainingRangeServices services = {});
/// The same, looking the sample store and the athlete settings up in the registry at each call.
TrainingRangeOperation getTrainingSessionsForRangeMap(
    VelmoraDatabase &database, ServiceRegistry &registry);

} // namespace velmora
