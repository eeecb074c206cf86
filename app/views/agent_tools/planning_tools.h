#pragma once

#include "core/foundation/types/value.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace velmora {

class MCP;
class ServiceRegistry;
class TrainingSessionTemplate;

/// Template previews from the assistant. Every open template editor subscribes and loads what
/// is published without saving; with no subscriber a preview is dropped. Listeners are called
/// on the interface thread.
class TemplateEditorUpdateController
{
public:
    using Listener = std::function<void(const TrainingSessionTemplate &)>;
    int subscribe(Listener listener);
    void unsubscribe(int id);
    /// The number of listeners that got it.
    int publish(const TrainingSessionTemplate &preview);

private:
    std::mutex m_mutex;
    int m_nextId = 1;
    std::vector<std::pair<int, Listener>> m_listeners;
};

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
