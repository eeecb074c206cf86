#pragma once

#include "core/foundation/types/value.h"

namespace velmora {

class ServiceRegistry;

/// get_training_session_by_id: the session's summary map without any "*_samples" field.
Value getTrainingSessionByIdTool(ServiceRegistry &registry, const ValueMap &arguments);
/// get_readiness: today's readiness as text; a failure is a failure reply.
Value getReadinessTool(ServiceRegistry &registry, const ValueMap &arguments);
/// open_training_session: the details of a session by id or by a start time within 60 s.
Value openTrainingSessionTool(ServiceRegistry &registry, const ValueMap &arguments);
/// open_sleep_session: a night's details by id or by date.
Value openSleepSessionTool(ServiceRegistry &registry, const ValueMap &arguments);
/// open_daily_activity: a day's activity details.
Value openDailyActivityTool(ServiceRegistry &registry, const ValueMap &arguments);

/// Removes every map entry whose key ends in "_samples", at any depth.
void removeSamplePayloadFields(Value &value);

} // namespace velmora
