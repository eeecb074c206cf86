#pragma once

#include "models/graph_data/graph_configuration.h"
#include "models/widget_models/velmora_filter.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

namespace velmora {

class BackgroundWork;
class PreferencesStore;

/// The state of one graph frame that is not the graph's configuration: whether its metric list
/// is shown (stored for every frame under one preference), the graph-specific filters being
/// edited, and a working copy of the correlation settings.
class GraphWithControlButtonsController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isVariableListExpanded READ isVariableListExpanded NOTIFY
            isVariableListExpandedChanged)
    Q_PROPERTY(bool correlationsShown READ correlationsShown NOTIFY correlationStateChanged)
public:
    /// The preference's bare name; stored behind the storage namespace prefix.
    static inline const QString kVariableListExpandedKey = QStringLiteral("variable_list_expanded");

    /// Reads the stored flag on a worker; without a store the list stays expanded.
    GraphWithControlButtonsController(std::vector<VelmoraFilter> filters,
        std::shared_ptr<PreferencesStore> preferences, BackgroundWork *work = nullptr,
        QObject *parent = nullptr);

    bool isVariableListExpanded() const { return m_expanded; }
    const std::vector<VelmoraFilter> &workingFilters() const { return m_workingFilters; }
    bool correlationsShown() const { return m_correlationsShown; }
    CorrelationMode workingCorrelationMode() const { return m_mode; }
    const QStringList &workingCorrelationMetrics() const { return m_metrics; }

    /// The frame shows the change at once; the write runs on a worker.
    void toggleVariableList();
    void onFiltersChanged(std::vector<VelmoraFilter> filters);
    void setWorkingFilters(std::vector<VelmoraFilter> filters)
    {
        onFiltersChanged(std::move(filters));
    }
    static bool canShowCorrelations(const QStringList &metricNames)
    {
        return metricNames.size() >= 2;
    }
    void toggleCorrelations();
    struct CorrelationState
    {
        bool shown;
        CorrelationMode mode;
        QStringList metrics;
    };
    CorrelationState getCorrelationState() const
    {
        return {m_correlationsShown, m_mode, m_metrics};
    }
    void initializeCorrelationState(const GraphConfiguration &configuration);

    static QString storageKey();

Q_SIGNALS:
    void isVariableListExpandedChanged();
    void workingFiltersChanged();
    void correlationStateChanged();

private:
    void loadSavedState();

    std::shared_ptr<PreferencesStore> m_preferences;
    BackgroundWork *m_work;
    QObject *m_writes;
    bool m_expanded = true;
    std::vector<VelmoraFilter> m_workingFilters;
    bool m_correlationsShown = false;
    CorrelationMode m_mode = CorrelationMode::none;
    QStringList m_metrics;
};

} // namespace velmora
