/*
 * Declares the state holder for chart widgets, whose getters read local copies and never call the
 * controller. A view reads them once after construction and again on each changed(), which does
 * not say which value moved.
 */
#pragma once

#include "query/graph_controller/graph_with_data_query_controller.h"
#include "views/widget_kinds/state/widget_state_notifier.h"

namespace velmora {

/// Mirrors the chart controller registered under a tag (the widget id, or the chart content's
/// own tag). Throws when that controller is missing.
class GraphWidgetStateNotifier : public WidgetStateNotifier
{
    Q_OBJECT
public:
    // The tag comes separately because it may differ from the widget's id.
    GraphWidgetStateNotifier(ServiceRegistry &registry, VelmoraWidgetSpecV2 widget, QString tag,
        QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    bool hasData() const { return m_hasData; }
    bool hasError() const { return m_hasError; }
    // This and the other reference getters point into members that a later update overwrites in
    // place, so copy the value to compare old with new.
    const QString &errorMessage() const { return m_errorMessage; }
    const GraphConfiguration &configuration() const { return m_configuration; }
    const std::vector<VelmoraVariableWithData> &variablesWithData() const { return m_variables; }
    const DateTimeRange &dateRange() const { return m_dateRange; }
    const ValueMap &correlationData() const { return m_correlation; }

private:
    // Shared ownership keeps the controller alive for the raw pointer the subscribed slots use.
    std::shared_ptr<GraphWithDataQueryController> m_controller;
    bool m_isLoading = true;
    bool m_hasData = false;
    bool m_hasError = false;
    QString m_errorMessage;
    GraphConfiguration m_configuration;
    std::vector<VelmoraVariableWithData> m_variables;
    DateTimeRange m_dateRange;
    ValueMap m_correlation;
};

} // namespace velmora
