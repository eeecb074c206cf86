#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/integrations/polar/history_file_parsing/polar_recovery_and_hr_parsers.h"
#include "stores/training/model/training_session.h"

#include <QString>

#include <optional>

namespace velmora {

/// One training-session file of a Polar export as a `TrainingSession`: one sub-session per
/// exercise, laps cut from the automatic laps and the samples of either sample format. Pure;
/// the import runs it on a worker.
namespace PolarHistoryTrainingDataParser {

/// The file's text decoded as one JSON object. None for a session outside the range; a failure
/// for text that is no object and for a required value that is missing or malformed.
Result<std::optional<TrainingSession>> parseSessionFromJsonFileString(
    const QString &text, const QString &filePath, const PolarImportRange &range);

/// The session's start and stop days must both lie in the range.
Result<std::optional<TrainingSession>> parseTrainingSessionFile(
    const ValueMap &session, const QString &filePath, const PolarImportRange &range);

/// [start, end) of the lap.
bool isSampleDuringLap(const DateTime &time, const Lap &lap);

} // namespace PolarHistoryTrainingDataParser

} // namespace velmora
