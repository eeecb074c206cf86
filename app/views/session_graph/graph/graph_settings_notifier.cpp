/*
 * Tracks which metrics the graphs show by storing the ones switched off: a metric counts as
 * selected when it is available and not in that list. Metrics and zone overlays are coupled, since
 * turning an overlay on selects its metric, and switching off hr, pace or power clears the
 * matching zones flag. Threshold lines live in one list, from which per-metric copies are cached
 * on demand and dropped on each edit.
 */
#include "views/session_graph/graph/graph_settings_notifier.h"

#include <algorithm>

namespace velmora {

GraphSettingsNotifier::GraphSettingsNotifier(QStringList availableMetrics, QObject *parent)
    : QObject(parent), m_availableMetrics(std::move(availableMetrics))
{
}

QStringList GraphSettingsNotifier::selectedMetrics() const
{
    QStringList selected;
    for (const QString &metric : m_availableMetrics)
        if (!m_unselectedMetrics.contains(metric))
            selected << metric;
    return selected;
}

bool GraphSettingsNotifier::isSelected(const QString &metric) const
{
    return m_availableMetrics.contains(metric) && !m_unselectedMetrics.contains(metric);
}

// The switched-off list is left alone, so a metric that disappears and is offered again later is
// still off.
void GraphSettingsNotifier::setAvailableMetrics(const QStringList &metrics)
{
    m_availableMetrics = metrics;
    Q_EMIT changed();
}

void GraphSettingsNotifier::setUnselectedMetrics(const QStringList &metrics)
{
    m_unselectedMetrics = metrics;
    Q_EMIT changed();
}

// Emits nothing itself; the calling mutator does, so that one user action leads to one changed().
void GraphSettingsNotifier::select(const QString &metric)
{
    const qsizetype index = m_unselectedMetrics.indexOf(metric);
    if (index >= 0)
        m_unselectedMetrics.removeAt(index);
}

void GraphSettingsNotifier::toggleVariable(const QString &metric)
{
    const bool selectedNow = !m_unselectedMetrics.contains(metric);
    if (!m_multiGraphMode && selectedNow) {
        // Counts the available metrics that are still on. With hr and pace available and pace off,
        // the count is 1 and a toggle of hr is refused; in multiple mode the check is skipped and
        // the count may drop to zero.
        const auto count = std::count_if(m_availableMetrics.begin(), m_availableMetrics.end(),
            [this](const QString &m) { return !m_unselectedMetrics.contains(m); });
        if (count <= 1)
            return;
    }
    if (selectedNow)
        m_unselectedMetrics << metric;
    else
        select(metric);
    // A zone overlay goes off together with its metric, and selecting the metric again does not
    // bring the overlay back.
    const bool nowUnselected = m_unselectedMetrics.contains(metric);
    if (metric == u"hr" && m_showHRZones && nowUnselected)
        m_showHRZones = false;
    else if (metric == u"pace" && m_showPaceZones && nowUnselected)
        m_showPaceZones = false;
    else if (metric == u"power" && m_showPowerZones && nowUnselected)
        m_showPowerZones = false;
    Q_EMIT changed();
}

// The flag is a reference to one of the member booleans, so the four public toggles share this
// code. Turning an overlay on also selects its metric, while turning it off leaves the metric
// selected.
void GraphSettingsNotifier::toggleZone(const QString &metric, bool &flag, bool on)
{
    flag = on;
    if (on)
        select(metric);
    Q_EMIT changed();
}

void GraphSettingsNotifier::toggleHRZones(bool on)
{
    toggleZone(QStringLiteral("hr"), m_showHRZones, on);
}
void GraphSettingsNotifier::togglePaceZones(bool on)
{
    toggleZone(QStringLiteral("pace"), m_showPaceZones, on);
}
void GraphSettingsNotifier::togglePowerZones(bool on)
{
    toggleZone(QStringLiteral("power"), m_showPowerZones, on);
}
void GraphSettingsNotifier::toggleOptimalHRZone(bool on)
{
    toggleZone(QStringLiteral("hr"), m_showOptimalHRZone, on);
}

void GraphSettingsNotifier::toggleMultiGraphMode(bool on)
{
    m_multiGraphMode = on;
    Q_EMIT changed();
}

void GraphSettingsNotifier::toggleThresholdLines(bool on)
{
    m_showThresholdLines = on;
    Q_EMIT changed();
}

void GraphSettingsNotifier::addThresholdLine(const ThresholdLine &line)
{
    m_thresholdLines.push_back(line);
    m_thresholdsByVariable.clear();
    Q_EMIT changed();
}

void GraphSettingsNotifier::updateThresholdLine(const ThresholdLine &line)
{
    auto it = std::find_if(m_thresholdLines.begin(), m_thresholdLines.end(),
        [&](const ThresholdLine &l) { return l.id == line.id; });
    if (it == m_thresholdLines.end())
        return;
    *it = line;
    // The whole cache is dropped because the new line may belong to another metric than the old
    // one; refreshing only the new metric's entry would leave a stale copy under the old.
    m_thresholdsByVariable.clear();
    Q_EMIT changed();
}

void GraphSettingsNotifier::removeThresholdLine(const QString &id)
{
    std::erase_if(m_thresholdLines, [&](const ThresholdLine &l) { return l.id == id; });
    m_thresholdsByVariable.clear();
    Q_EMIT changed();
}

void GraphSettingsNotifier::clearThresholdLines()
{
    m_thresholdLines.clear();
    m_thresholdsByVariable.clear();
    Q_EMIT changed();
}

// The returned reference points into the cache. Lookups of other metrics leave it valid, since
// std::map does not move its elements, but adding, updating, removing or clearing lines
// invalidates it, so callers must not keep it across edits. A metric without lines gets a cached
// empty list.
const std::vector<ThresholdLine> &GraphSettingsNotifier::getThresholdsForVariable(
    const QString &metric) const
{
    auto it = m_thresholdsByVariable.find(metric);
    if (it != m_thresholdsByVariable.end())
        return it->second;
    std::vector<ThresholdLine> lines;
    for (const ThresholdLine &line : m_thresholdLines)
        if (line.variable == metric)
            lines.push_back(line);
    return m_thresholdsByVariable.emplace(metric, std::move(lines)).first->second;
}

} // namespace velmora

#include "moc_graph_settings_notifier.cpp"
