#pragma once

#include "features/analytics/efficiency/efficiency_analysis.h"
#include "features/analytics/efficiency/efficiency_calculator.h"
#include "features/analytics/split_analysis/split_analysis.h"
#include "stores/settings/models/athlete_settings.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace velmora {
struct MetricQueryReaders;
struct SessionSectionServices;
struct TrainingSession;
} // namespace velmora

namespace velmora::session_details {

class OptimalZoneRecommendation;

/// What the efficiency section shows, computed on a worker.
struct EfficiencyViewData
{
    bool isRunning = false;
    bool isCycling = false;
    std::optional<double> hrPaceFactor;
    std::optional<double> hrPowerFactor;
    std::optional<double> decouplingPercent;
    std::optional<double> runningEconomy;
    std::optional<EfficiencyDecouplingResult> decoupling;
    std::optional<RelativeDecouplingResult> relativeDecoupling;
    std::optional<SplitAnalysis> splitAnalysis;
    std::vector<EfficiencyTrendPoint> trendPoints;
    std::vector<EfficiencyRecommendation> recommendations;
};
EfficiencyViewData computeEfficiencyViewData(const TrainingSession &session,
    const AthleteSettings &settings, const std::optional<SplitAnalysis> &split,
    std::vector<EfficiencyTrendPoint> trend = {});
/// The daily efficiency factor of the 90 days before the session, over sessions of its type and
/// integration; empty when the query fails.
std::vector<EfficiencyTrendPoint> efficiencyTrendPoints(
    const MetricQueryReaders &readers, const TrainingSession &session);

/// The split of the session's stored rows, when the read that brought the page its samples
/// worked it out (the section then reads no rows); absent, the section reads them itself.
using HeldSplit = std::optional<std::optional<SplitAnalysis>>;

/// "EFFICIENCY & PACING".
class TrainingSessionEfficiencySection : public QWidget
{
    Q_OBJECT
public:
    TrainingSessionEfficiencySection(std::shared_ptr<const TrainingSession> session,
        const AthleteSettings &settings, const SessionSectionServices &services,
        QWidget *parent = nullptr, HeldSplit heldSplit = std::nullopt);
    OptimalZoneRecommendation *optimalZone() const { return m_zone; }
    bool isLoading() const { return m_loading; }
    const std::optional<EfficiencyViewData> &data() const { return m_data; }
    /// The metric items' texts ("HR-Power Factor: 1.23 W/bpm").
    QStringList metricTexts() const { return m_metricTexts; }

Q_SIGNALS:
    void loaded();

private:
    void showData();

    AthleteSettings m_settings;
    bool m_loading = true;
    std::optional<EfficiencyViewData> m_data;
    QStringList m_metricTexts;
    QVBoxLayout *m_layout;
    QString m_sport;
    OptimalZoneRecommendation *m_zone = nullptr;
};

} // namespace velmora::session_details
