#pragma once

#include "stores/training/models/threshold_line.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace velmora {

/// The display settings of the sample graphs of one session view: the metrics the session
/// offers, the ones switched off, zone overlays, threshold lines and the multiple-graphs mode.
/// Every change emits changed() before the mutator returns. In memory only.
class GraphSettingsNotifier : public QObject
{
    Q_OBJECT
public:
    explicit GraphSettingsNotifier(QStringList availableMetrics = {}, QObject *parent = nullptr);

    QStringList availableMetrics() const { return m_availableMetrics; }
    QStringList unselectedMetrics() const { return m_unselectedMetrics; }
    /// The available metrics that are not switched off, in available order.
    QStringList selectedMetrics() const;
    bool isSelected(const QString &metric) const;
    std::vector<ThresholdLine> thresholdLines() const { return m_thresholdLines; }
    bool showHRZones() const { return m_showHRZones; }
    bool showPaceZones() const { return m_showPaceZones; }
    bool showPowerZones() const { return m_showPowerZones; }
    bool multiGraphMode() const { return m_multiGraphMode; }
    bool showOptimalHRZone() const { return m_showOptimalHRZone; }
    bool showThresholdLines() const { return m_showThresholdLines; }

    void setAvailableMetrics(const QStringList &metrics);
    void setUnselectedMetrics(const QStringList &metrics);
    /// Outside multiple mode the last selected metric cannot be switched off (nothing changes
    /// and nothing is announced).
    void toggleVariable(const QString &metric);
    void toggleHRZones(bool on);
    void togglePaceZones(bool on);
    void togglePowerZones(bool on);
    void toggleOptimalHRZone(bool on);
    void toggleMultiGraphMode(bool on);
    void toggleThresholdLines(bool on);
    void addThresholdLine(const ThresholdLine &line);
    /// Replaces the first line with the same id; announces only when one was replaced.
    void updateThresholdLine(const ThresholdLine &line);
    /// Removes every line with the id; announces also when none matched.
    void removeThresholdLine(const QString &id);
    void clearThresholdLines();
    /// The lines of one metric, in the order they were added; cached until the lines change.
    const std::vector<ThresholdLine> &getThresholdsForVariable(const QString &metric) const;

Q_SIGNALS:
    void changed();

private:
    void select(const QString &metric);
    void toggleZone(const QString &metric, bool &flag, bool on);

    QStringList m_unselectedMetrics;
    bool m_showHRZones = false;
    bool m_showPaceZones = false;
    bool m_showPowerZones = false;
    bool m_multiGraphMode = false;
    bool m_showOptimalHRZone = false;
    QStringList m_availableMetrics;
    std::vector<ThresholdLine> m_thresholdLines;
    bool m_showThresholdLines = true;
    mutable std::map<QString, std::vector<ThresholdLine>> m_thresholdsByVariable;
};

} // namespace velmora
