#pragma once

#include "core/foundation/types/value.h"
#include "features/planning/template_editor_updates.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace velmora {

class MCP;
class ServiceRegistry;
class TrainingSessionTemplate;

Value scheduleTrainingSessionTool(ServiceRegistry &registry, const ValueMap &arguments);
Value updatePlannedSessionTool(ServiceRegistry &registry, const ValueMap &arguments);
Value deletePlannedSessionTool(ServiceRegistry &registry, const ValueMap &arguments);
Value getPlannedSessionsTool(ServiceRegistry &registry, const ValueMap &arguments);
Value listScheduledSessionsTool(ServiceRegistry &registry, const ValueMap &arguments);

Value createTrainingTemplateTool(ServiceRegistry &registry, const ValueMap &arguments);
Value updateTrainingTemplateTool(ServiceRegistry &registry, const ValueMap &arguments);
Value deleteTrainingTemplateTool(ServiceRegistry &registry, const ValueMap &arguments);
Value listTrainingTemplatesTool(ServiceRegistry &registry, const ValueMap &arguments);

/// Registers the five planned-session tools and the four template tools. The stores and their
/// use cases are looked up at call time; handlers run on the caller's thread.
void registerAssistantPlanningTools(MCP &mcp, ServiceRegistry &registry);

} // namespace velmora
