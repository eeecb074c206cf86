// Sample store (DuckDB) and backups.
#pragma once

#include "core/foundation/types/date_time.h"

#include <map>
#include <memory>
#include <vector>

namespace velmora {

class DailyActivity;
class Sleep;
class StressModel;
class TagModel;
class TrainingSession;

/// The process-wide frame of per-day maps of the day-based domains. Nothing fills it: the
/// per-day queries look it up and take their results from the stores.
class DataFrame
{
public:
    std::map<DateTime, std::shared_ptr<const DailyActivity>> activitiesByDay;
    std::map<DateTime, std::vector<std::shared_ptr<const Sleep>>> sleepsByDay;
    std::map<DateTime, std::vector<std::shared_ptr<const StressModel>>> stressByDay;
    std::map<DateTime, std::vector<std::shared_ptr<const TagModel>>> tagsByDay;
    std::map<DateTime, std::vector<std::shared_ptr<const TrainingSession>>> trainingSessionsByDay;
};

} // namespace velmora
