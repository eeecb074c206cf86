#pragma once

#include "features/analytics/efficiency/efficiency_analysis.h"
#include "features/analytics/efficiency/efficiency_calculator.h"
#include "kit/ui_kit/theme/app_theme.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace velmora {

class SimpleGraph;

namespace chart {
class ChartPictureView;
}

namespace session_details {

/// The daily efficiency factor of the weeks before the session as a line, 140 high; nothing for
/// no points.
class EfficiencyTrendChart : public QWidget
{
    Q_OBJECT
public:
    EfficiencyTrendChart(const std::vector<EfficiencyTrendPoint> &points, const QString &label,
        QWidget *parent = nullptr);
    SimpleGraph *graph() const { return m_graph; }

private:
    SimpleGraph *m_graph = nullptr;
};

/// The heart-rate bands' factor as bars, the optimal band in green; nothing when no band has
/// the value.
class ZoneDistributionChart : public QWidget
{
    Q_OBJECT
public:
    ZoneDistributionChart(const std::vector<ZoneDataPoint> &bands, const QString &label, int height,
        QWidget *parent = nullptr);
    SimpleGraph *graph() const { return m_graph; }

private:
    SimpleGraph *m_graph = nullptr;
};

/// Two lines over the same x labels, with a legend; the labels go through the formatter. Drawn
/// by our own chart painter into an image on a worker.
class DualLineChart : public QWidget
{
    Q_OBJECT
public:
    struct Line
    {
        QString name;
        QColor color;
        std::vector<double> values;
    };
    DualLineChart(QStringList xLabels, Line first, Line second,
        std::function<QString(const QString &)> formatLabel, int height, QWidget *parent = nullptr);
    chart::ChartPictureView *chartView() const { return m_view; }
    QRectF plotArea() const { return m_plot; }
    /// The two lines as drawn (cut to the shorter one).
    std::vector<Line> lines() const { return {m_first, m_second}; }
    /// The x labels as the axis shows them.
    QStringList shownLabels() const { return m_shown; }
    /// The legend's entries as shown.
    QStringList legendNames() const { return m_legend; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();

    QStringList m_xLabels;
    Line m_first;
    Line m_second;
    std::function<QString(const QString &)> m_format;
    chart::ChartPictureView *m_view;
    QRectF m_plot;
    QStringList m_shown;
    QStringList m_legend;
    /// The look the chart was last built in.
    std::optional<Brightness> m_builtFor;
};

/// Output and heart rate as shares of their thresholds over the session: the two final
/// figures, the drift between them and the two lines.
class RelativeDecouplingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit RelativeDecouplingWidget(
        const RelativeDecouplingResult &result, QWidget *parent = nullptr);
    DualLineChart *chart() const { return m_chart; }

private:
    DualLineChart *m_chart = nullptr;
};

} // namespace session_details
} // namespace velmora
