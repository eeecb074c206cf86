#pragma once

#include "features/integrations/intervals/intervals_streams_parser.h"
#include "features/integrations/intervals/models/intervals_activity.h"
#include "stores/training/model/training_session.h"

#include <optional>
#include <vector>

namespace velmora {

/// The activities without repeated ids, the first of each kept, in their order.
std::vector<IntervalsActivity> deduplicateActivities(std::vector<IntervalsActivity> activities);

/// Where the activity's session and samples start: its `start_date` instant, shown in local time.
DateTime intervalsSessionStart(const IntervalsActivity &activity);

/// One session with one segment and one lap holding the samples (none: empty sample maps),
/// a recording device when the activity names one and a power-meter link when it names a
/// power meter. The offset from UTC is taken from the recording place's wall clock.
TrainingSession parseIntervalsActivityToTrainingSession(
    const IntervalsActivity &activity, std::optional<IntervalsStreamSamples> samples);

/// Every activity converted in order; the samples are moved out of `streams`.
std::vector<TrainingSession> parseIntervalsActivitiesToTrainingSessions(
    const std::vector<IntervalsActivity> &activities, IntervalsStreamsByActivity &streams);

} // namespace velmora
