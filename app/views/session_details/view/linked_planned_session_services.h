#pragma once

#include <memory>

namespace velmora {

class AbstractPlannedTrainingSessionRepository;
class AbstractSessionLinkRepository;
class AbstractTrainingSessionTemplateRepository;
class ServiceRegistry;

/// The planning stores the linked-session panel reads; without all three it shows nothing.
struct LinkedPlannedSessionServices
{
    std::shared_ptr<AbstractSessionLinkRepository> links;
    std::shared_ptr<AbstractPlannedTrainingSessionRepository> plans;
    std::shared_ptr<AbstractTrainingSessionTemplateRepository> templates;

    static LinkedPlannedSessionServices fromRegistry(ServiceRegistry &registry);
};

} // namespace velmora
