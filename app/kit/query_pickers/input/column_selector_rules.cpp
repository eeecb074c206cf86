/*
 * Decides what the column selector offers and shows, as plain functions without widgets or state.
 * Integrations narrow the catalogue to the offered metrics, the add and remove functions copy the
 * chosen list and leave the original alone, and the rest set chip order, text and size.
 */
#include "kit/query_pickers/input/column_selector_rules.h"

#include "models/widget_models/value_formatting.h"

#include <algorithm>
#include <set>

namespace velmora {

std::vector<IntegrationWithMethod> columnSelectorIntegrations()
{
    return {{QStringLiteral("polar")}, {QStringLiteral("garmin")}, {QStringLiteral("oura")}};
}

MetricList getAvailableColumns(
    DomainType domain, const std::vector<IntegrationWithMethod> &integrations)
{
    std::set<QString> connected;
    for (const auto &i : integrations)
        connected.insert(i.name.toLower());
    // The dot keeps a domain from matching a longer first part that merely begins with its name.
    const QString prefix = domainTypeName(domain) + QLatin1Char('.');
    MetricList offered;
    for (const auto &m : queryableMetricCatalogue()) {
        if (!m.variable.startsWith(prefix))
            continue;
        // With no integration connected, every metric of the domain passes, though the tags metric
        // below is then left out. Only the connected names are lowered; supportedIntegrations is
        // compared as it stands.
        if (!connected.empty()
            && std::none_of(m.supportedIntegrations.begin(), m.supportedIntegrations.end(),
                [&](const QString &s) { return connected.count(s) > 0; }))
            continue;
        offered.push_back(m);
    }
    if (domain == DomainType::training && !connected.empty())
        offered.push_back(trainingTagsMetric());
    return offered;
}

QStringList chipColumnOrder(const QStringList &selected, const QStringList &required)
{
    QStringList order = selected;
    std::stable_sort(order.begin(), order.end(), [&](const QString &a, const QString &b) {
        const bool ra = required.contains(a), rb = required.contains(b);
        if (ra != rb)
            return ra;
        return a < b;
    });
    return order;
}

std::optional<QStringList> columnsWithAdded(const QStringList &selected, const QString &variable)
{
    if (selected.contains(variable))
        return std::nullopt;
    QStringList next = selected;
    next.append(variable);
    return next;
}

QStringList columnsWithRemoved(const QStringList &selected, const QString &column)
{
    QStringList next = selected;
    next.removeOne(column);
    return next;
}

// A match at index 0 is passed over, as it would leave an empty label. "Time of day" gives "Time";
// a 41-character text without " of " becomes 37 + 3 = 40 characters. The cut before " of the " has
// no length limit.
QString shortMetricDescription(const QString &text)
{
    const qsizetype ofThe = text.indexOf(QLatin1String(" of the "));
    if (ofThe >= 1)
        return text.left(ofThe);
    const qsizetype of = text.indexOf(QLatin1String(" of "));
    if (of >= 1 && of <= 39)
        return text.left(of);
    if (text.size() > 40)
        return text.left(37) + QStringLiteral("...");
    return text;
}

QString columnChipLabel(const QString &column, const QHash<QString, VelmoraQuerableMetric> &offered)
{
    const auto it = offered.constFind(column);
    const VelmoraQuerableMetric *metric
        = it != offered.constEnd() ? &*it : findQueryableMetric(column);
    if (metric && !metric->description.isEmpty())
        return shortMetricDescription(metric->description);
    return formatting::getVariableFieldName(column);
}

// A new chip starts at 0.95, rests at 1 and reaches 1.05 under the pointer; exit 1 gives 0
// whatever the rest. InBack first takes exit below 0, so a leaving chip swells briefly before it
// shrinks.
double columnChipScale(double entry, double exit, double hover)
{
    return (0.95 + 0.05 * entry) * (1 - exit) * (1 + 0.05 * hover);
}

} // namespace velmora
