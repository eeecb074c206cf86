/*
 * Declares the holder a view reads for a single queried value: the getters return local copies,
 * and the inherited changed() tells when to read them again.
 */
#pragma once

#include "views/widget_kinds/query/text_query_widget_with_query.h"
#include "views/widget_kinds/state/widget_state_notifier.h"

namespace velmora {

/// Mirrors the query value controller registered under the document's id. Throws
/// ServiceNotRegistered or WidgetControllerTypeMismatch when that controller is missing.
class QueryValueWidgetStateNotifier : public WidgetStateNotifier
{
    Q_OBJECT
public:
    // A failed lookup throws out of the constructor, so an existing holder has had its controller
    // from the start.
    QueryValueWidgetStateNotifier(
        ServiceRegistry &registry, VelmoraWidgetSpecV2 widget, QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    bool hasError() const { return m_hasError; }
    const QString &errorMessage() const { return m_errorMessage; }
    const QueryValueMetric &metric() const { return m_metric; }
    const std::optional<TextQueryVariableResult> &result() const { return m_result; }
    const DateTimeRange &dateRange() const { return m_dateRange; }

private:
    // Holds a share of the controller, whose raw pointer the slots capture.
    std::shared_ptr<TextQueryWidgetController> m_controller;
    bool m_isLoading = true;
    bool m_hasError = false;
    QString m_errorMessage;
    QueryValueMetric m_metric;
    // Empty when the controller has no result; check it before reading the value.
    std::optional<TextQueryVariableResult> m_result;
    DateTimeRange m_dateRange;
};

} // namespace velmora
