#pragma once

#include <functional>

class QWidget;

namespace velmora {

class GraphSettingsNotifier;
class ServiceRegistry;
class SessionSelectionNotifier;
class TrainingMultiValueGraph;
struct TrainingMultiValueGraphConfig;

/// Makes a session's sample graph. The graph registers the controllers of its full-screen views
/// where they are set up, so the edge binds it; views that show it take the factory.
using SessionGraphFactory
    = std::function<TrainingMultiValueGraph *(const TrainingMultiValueGraphConfig &config,
        GraphSettingsNotifier *settings, SessionSelectionNotifier *selection, QWidget *parent)>;

/// The graph over the registry, which outlives every view; interface thread only.
SessionGraphFactory sessionGraphFactoryFromRegistry(ServiceRegistry &registry);

} // namespace velmora
