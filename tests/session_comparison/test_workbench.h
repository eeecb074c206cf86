/*
 * Stacks a graph above a map in one widget and carries the hovered position between them. A graph
 * hover is logged, converted to a map position and pushed to the map with a fresh input; a map
 * hover is converted and handed straight to the graph. m_source remembers which side reported
 * last, so the end of a graph hover clears the map's position only while the map has not taken
 * over.
 */
#pragma once

#include "views/session_comparison/comparison_hover.h"
#include "views/session_comparison/multi_session_map.h"
#include "views/session_comparison/training_multi_session_graph.h"
#include "views/session_comparison/training_multi_session_graph_provider.h"

#include <QVBoxLayout>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

namespace velmora::test {

/// The host of the comparison graph and map as the explorers' workbench will be: it owns the
/// provider, feeds it the sessions and colours on every build and trades hover positions.
class TestWorkbench : public QWidget
{
public:
    TestWorkbench(std::vector<TrainingSessionWithTags> sessions, std::vector<ValueMap> sessionMaps,
        std::map<QString, QColor> colors, QWidget *parent = nullptr)
        : QWidget(parent), m_sessions(std::make_shared<const std::vector<TrainingSessionWithTags>>(
                               std::move(sessions))),
          m_maps(std::move(sessionMaps)), m_colors(std::move(colors))
    {
        m_provider = new TrainingMultiSessionGraphProvider(nullptr, nullptr, this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // Both callbacks end up using m_map, which is assigned further down, so neither may run
        // before the constructor has created the map.
        m_graph = new TrainingMultiSessionGraph(
            m_provider, [this](const QString &id, const DateTime &t) { handleGraphHover(id, t); },
            [this] { handleGraphHoverEnd(); }, this);
        MultiSessionMapServices services;
        services.tiles = TileSource::offline();
        services.openSessionById = [this](const QString &id) { opened << id; };
        // mapInput() reads m_sessions, m_colors and m_mapHover, which must be set by now: the
        // first two come from the initialiser list, the last starts as an empty optional.
        m_map = new MultiSessionMap(services, mapInput(), this);
        layout->addWidget(m_graph, 1);
        layout->addWidget(m_map, 1);
        build();
    }

    /// The workbench's build: the provider gets the sessions and colours again.
    void build()
    {
        m_provider->initialize(m_maps, m_colors);
        m_map->setInput(mapInput());
    }

    TrainingMultiSessionGraphProvider *provider() const { return m_provider; }
    TrainingMultiSessionGraph *graph() const { return m_graph; }
    MultiSessionMap *map() const { return m_map; }
    const std::optional<MapHoverPosition> &mapHover() const { return m_mapHover; }
    const std::vector<GraphHoverPosition> &graphHovers() const { return m_graphHovers; }

    void handleMapHover(const MapHoverEvent &e)
    {
        // Set before the search, so a graph hover end that follows is ignored even when no session
        // has this id.
        m_source = Source::map;
        for (const TrainingSessionWithTags &s : *m_sessions)
            if (s.trainingSession.id == e.sessionId) {
                const auto hover = graphHoverFromMap(s, e.position);
                m_graph->setExternalHoverPosition(hover);
                return;
            }
    }

    QStringList opened;

private:
    enum class Source { none, graph, map };

    MultiSessionMapInput mapInput()
    {
        MultiSessionMapInput in;
        in.sessions = m_sessions;
        in.sessionColors = m_colors;
        in.hoverPosition = m_mapHover;
        in.onMapHover = [this](const MapHoverEvent &e) { handleMapHover(e); };
        return in;
    }

    void handleGraphHover(const QString &id, const DateTime &t)
    {
        m_source = Source::graph;
        m_graphHovers.push_back({id, t});
        // Cleared before the search, so an id that matches no session leaves the map without a
        // position instead of keeping the previous one.
        m_mapHover.reset();
        for (const TrainingSessionWithTags &s : *m_sessions)
            if (s.trainingSession.id == id)
                m_mapHover = mapHoverFromGraph(s, t);
        m_map->setInput(mapInput());
    }

    void handleGraphHoverEnd()
    {
        if (m_source == Source::map)
            return;
        m_mapHover.reset();
        m_map->setInput(mapInput());
    }

    SharedTrainingSessions m_sessions;
    std::vector<ValueMap> m_maps;
    std::map<QString, QColor> m_colors;
    TrainingMultiSessionGraphProvider *m_provider;
    TrainingMultiSessionGraph *m_graph;
    MultiSessionMap *m_map;
    std::optional<MapHoverPosition> m_mapHover;
    // Gains one entry per graph hover and is not emptied when a hover ends, so it keeps the order
    // of arrival, repeats included.
    std::vector<GraphHoverPosition> m_graphHovers;
    Source m_source = Source::none;
};

} // namespace velmora::test
