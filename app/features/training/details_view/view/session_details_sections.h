#pragma once

#include "features/training/details_view/view/session_details_rules.h"
#include "features/training/efficiency/efficiency_analysis.h"
#include "features/training/efficiency/efficiency_calculator.h"
#include "features/training/power_curve/power_curve_cp_model.h"
#include "features/training/split_analysis/split_analysis.h"

#include <QFont>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QTableWidget;
class QLabel;
class QVBoxLayout;

namespace velmora {

class ServiceRegistry;
struct MetricQueryReaders;

/// The small shared pieces of the details sections.
namespace session_details {

QLabel *sectionTitle(const QString &text, QWidget *parent);
/// Gives a label a size and weight that the page's one style sheet applies (the application's
/// sheet sets label fonts; one sheet on the page is far cheaper than one per label).
void styleLabel(QLabel *label, int pixelSize, QFont::Weight weight);
/// The page's sheet for styleLabel, set on the top widget of a page.
const QString &detailsLabelStyleSheet();
QWidget *divider(QWidget *parent, int bandHeight);
QWidget *loadingIcon(QWidget *parent);

/// Horizontal bars of the time in each zone, the times and shares beside them; 160 high.
class ZoneGraph : public QWidget
{
    Q_OBJECT
public:
    ZoneGraph(std::vector<ZoneBar> bars, QWidget *parent = nullptr);
    const std::vector<ZoneBar> &bars() const { return m_bars; }
    QSize sizeHint() const override { return {600, 160}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<ZoneBar> m_bars;
};

/// Minimum, maximum and average per metric; no space at all without rows.
class MetricStatisticsTable : public QWidget
{
    Q_OBJECT
public:
    MetricStatisticsTable(const TrainingSession &session, SpeedUnit unit, QWidget *parent = nullptr);
    const std::vector<StatisticRow> &rows() const { return m_rows; }

private:
    std::vector<StatisticRow> m_rows;
};

/// The laps with their chosen columns, an "Add column" choice and a chip per optional column.
class SessionLapsTable : public QWidget
{
    Q_OBJECT
public:
    /// The session is shared, never copied: a long session's samples are large.
    SessionLapsTable(std::shared_ptr<const TrainingSession> session, bool imperial, bool narrow, QWidget *parent = nullptr);
    QStringList visibleColumns() const { return m_visible; }
    QStringList addableColumns() const;
    void addColumn(const QString &id);
    void removeColumn(const QString &id);
    QTableWidget *table() const { return m_table; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    /// The chooser's height for the width, so wrapped chips never push the table out of view.
    void fitChooser();

    std::shared_ptr<const TrainingSession> m_session;
    std::vector<const Lap *> m_laps;
    bool m_imperial;
    bool m_narrow;
    QStringList m_visible;
    QTableWidget *m_table = nullptr;
    QWidget *m_chooser = nullptr;
    QVBoxLayout *m_column = nullptr;
};

/// One biomechanics figure, coloured by its rating.
class BiomechanicsMetricTile : public QWidget
{
    Q_OBJECT
public:
    BiomechanicsMetricTile(const BiomechanicsTile &tile, QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    bool showsWarning() const { return m_warning; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    bool m_warning;
};

QWidget *biomechanicsSection(const BiomechanicsBlocks &blocks, QWidget *parent);

/// "TRAINING LOAD": the effort, its impact on fatigue, fitness and form, and a recommendation.
/// Loads the stored load history on a worker.
class SessionEffortSection : public QWidget
{
    Q_OBJECT
public:
    SessionEffortSection(const TrainingSession &session, ServiceRegistry &registry, QWidget *parent = nullptr);
    bool isLoading() const { return m_loading; }
    const EffortSnapshots &snapshots() const { return m_snapshots; }
    double totalEffort() const { return m_effort; }

Q_SIGNALS:
    void loaded();

private:
    void showData();

    EffortKind m_kind;
    double m_effort = 0;
    EffortSnapshots m_snapshots;
    bool m_loading = true;
    QVBoxLayout *m_layout;
};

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
EfficiencyViewData computeEfficiencyViewData(const TrainingSession &session, const AthleteSettings &settings,
    const std::optional<SplitAnalysis> &split, std::vector<EfficiencyTrendPoint> trend = {});
/// The daily efficiency factor of the 90 days before the session, over sessions of its type and
/// integration; empty when the query fails.
std::vector<EfficiencyTrendPoint> efficiencyTrendPoints(const MetricQueryReaders &readers, const TrainingSession &session);

/// "EFFICIENCY & PACING".
class TrainingSessionEfficiencySection : public QWidget
{
    Q_OBJECT
public:
    TrainingSessionEfficiencySection(std::shared_ptr<const TrainingSession> session, const AthleteSettings &settings,
        ServiceRegistry &registry, QWidget *parent = nullptr);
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
    ServiceRegistry &m_registry;
    OptimalZoneRecommendation *m_zone = nullptr;
};

/// What the optimal heart-rate zone card shows, read on a worker.
struct ZoneRecommendationData
{
    std::optional<OptimalZoneResult> zone;
    std::vector<ZoneDataPoint> distribution;
    ZoneComparisonResult comparison;
};
/// "High" from a confidence of 0.67, "Medium" from 0.34, else "Low".
QString confidenceLevel(double confidence);

/// The sport's most efficient heart-rate band, its bands' factors and a recent shift.
class OptimalZoneRecommendation : public QWidget
{
    Q_OBJECT
public:
    OptimalZoneRecommendation(QString sport, ServiceRegistry &registry, QWidget *parent = nullptr);
    bool isLoading() const { return m_loading; }
    bool showsCard() const { return m_shows; }

Q_SIGNALS:
    void loaded();

private:
    void showData(const ZoneRecommendationData &data);

    QString m_sport;
    bool m_loading = true;
    bool m_shows = false;
    QVBoxLayout *m_layout;
};

/// A logarithmic-duration chart of best mean power curves.
class PowerCurveChart : public QWidget
{
    Q_OBJECT
public:
    struct Series
    {
        QString label;
        QColor color;
        std::vector<PowerCurvePoint> points;
    };
    PowerCurveChart(std::vector<Series> series, bool perKg, double weightKg, QWidget *parent = nullptr);
    const std::vector<Series> &series() const { return m_series; }
    QString axisTitle() const;
    QSize sizeHint() const override { return {600, 340}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<Series> m_series;
    bool m_perKg;
    double m_weightKg;
};

/// "POWER CURVE" of the session against its sport's all-time, 90-day and previous-season curves.
class SessionPowerCurveSection : public QWidget
{
    Q_OBJECT
public:
    SessionPowerCurveSection(QString sessionId, QString sportType, double weightKg, ServiceRegistry &registry,
        QWidget *parent = nullptr);
    bool isLoading() const { return !m_data; }
    void setShowPerKg(bool perKg);
    PowerCurveChart *chart() const { return m_chart; }
    QStringList pillTexts() const { return m_pills; }

Q_SIGNALS:
    void loaded();

private:
    void showData();

    double m_weightKg;
    bool m_perKg = false;
    std::optional<std::pair<PowerCurveSummary, PowerCurveComparisonResult>> m_data;
    PowerCurveChart *m_chart = nullptr;
    QStringList m_pills;
    QVBoxLayout *m_layout;
};

} // namespace session_details

} // namespace velmora
