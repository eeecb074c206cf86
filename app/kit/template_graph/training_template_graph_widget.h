#pragma once

#include "kit/template_graph/template_graph_rules.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGraphicsItem;
class QGraphicsLineItem;
class QGraphicsSimpleTextItem;
class QGraphicsRectItem;
class QLabel;
class QLineSeries;
class QValueAxis;
class QStackedLayout;
class QVBoxLayout;

namespace velmora {

class AthleteSettingsNotifier;
class TemplatePreviewChartView;

/// The planned intensity of a template's steps over time: the target as a step line with
/// dashed bounds, phase and zone bands, phase labels, a legend and a tap trackball. The
/// points are computed once per change of steps, unit, zones or athlete settings.
class TrainingTemplateGraphWidget : public QWidget
{
    Q_OBJECT
public:
    TrainingTemplateGraphWidget(std::vector<WorkoutStep> steps, int height,
        AthleteSettingsNotifier *settings, QWidget *parent = nullptr);

    /// New steps; a different list takes the preferred unit again.
    void setSteps(std::vector<WorkoutStep> steps);
    QString displayUnit() const { return m_unit; }
    void setDisplayUnit(const QString &unit);
    /// Settings for a chart without a notifier to follow.
    void setAthleteSettings(std::optional<AthleteSettings> settings);
    void setShowHeartRateZones(bool show);
    void setShowPaceZones(bool show);
    const std::vector<PreviewChartPoint> &points() const { return m_points; }
    std::optional<PreviewChartAxisRange> axisRange() const { return m_range; }
    QStringList availableUnits() const { return m_units; }
    /// What the chart draws now, for tests.
    int zoneBandCount() const;
    int phaseBandCount() const;
    QStringList labelTexts() const;
    QStringList legendNames() const;
    QString hintText() const;
    /// The trackball's text at a time (as a tap there shows it).
    QString trackballText(double timeMinutes) const;
    void showTrackballAt(double timeMinutes);
    int rebuildCount() const { return m_rebuilds; }

private:
    void adoptSettings();
    void rebuild();
    void rebuildControls();
    void rebuildLegend();

    std::vector<WorkoutStep> m_steps;
    int m_height;
    QPointer<AthleteSettingsNotifier> m_notifier;
    std::optional<AthleteSettings> m_settings;
    QString m_unit = QStringLiteral("heartRate");
    bool m_showHeartRateZones = true;
    bool m_showPaceZones = true;
    QStringList m_units;
    std::vector<PreviewChartPoint> m_points;
    std::optional<PreviewChartAxisRange> m_range;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_body = nullptr;
    QComboBox *m_unitBox = nullptr;
    QCheckBox *m_zonesBox = nullptr;
    TemplatePreviewChartView *m_chart = nullptr;
    QWidget *m_legend = nullptr;
    int m_rebuilds = 0;
    QValueAxis *m_xAxis = nullptr;
    QValueAxis *m_yAxis = nullptr;
    std::vector<QLineSeries *> m_series[3];
};

} // namespace velmora
