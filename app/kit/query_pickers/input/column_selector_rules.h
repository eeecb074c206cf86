#pragma once

#include "core/foundation/types/integration_with_method.h"
#include "kit/query_pickers/input/queryable_metrics_dropdown_rules.h"
#include "stores/samples/domain_type.h"

#include <QHash>
#include <QStringList>

#include <optional>

namespace velmora {

/// The integrations the column selector works from: polar, garmin and oura.
std::vector<IntegrationWithMethod> columnSelectorIntegrations();

/// "training", "sleep", "activity", "sensing" or "stress".
QString domainName(DomainType domain);

/// The catalogue's metrics of the domain in catalogue order, only those a connected integration
/// supplies when any is connected; the training domain then adds the tags column.
MetricList getAvailableColumns(
    DomainType domain, const std::vector<IntegrationWithMethod> &integrations);

/// The chips' order: required columns first, each kind in code-unit order.
QStringList chipColumnOrder(const QStringList &selected, const QStringList &required);
/// The list after picking a variable; none when it is already a column.
std::optional<QStringList> columnsWithAdded(const QStringList &selected, const QString &variable);
/// The list without the first occurrence of the column.
QStringList columnsWithRemoved(const QStringList &selected, const QString &column);

/// A chip's short text of a description: before " of the " or an early " of ", else cut to 37
/// characters and "..." when longer than 40.
QString shortMetricDescription(const QString &text);
/// A chip's text: the short description of the offered (or catalogue) metric, else the field
/// name of the column.
QString columnChipLabel(
    const QString &column, const QHash<QString, VelmoraQuerableMetric> &offered);

/// The chip's scale: (0.95 + 0.05 entry) (1 - exit) (1 + 0.05 hover).
double columnChipScale(double entry, double exit, double hover);

inline constexpr int kChipEntryMs = 300;
inline constexpr int kChipExitMs = 250;
inline constexpr int kChipHoverMs = 150;

} // namespace velmora
