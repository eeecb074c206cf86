#pragma once

#include "features/sleep/domain/models/sleep.h"
#include "views/sleep/widgets/sleep_view_rules.h"

#include <QWidget>

#include <memory>
#include <vector>

class QGraphicsRectItem;

namespace velmora {

class SleepChartView;
class SleepChartsController;

/// The night's stages minute by minute on four levels (awake at the bottom, deep at the top),
/// kept in step with the page's other charts.
class SleepHypnogramChart : public QWidget
{
    Q_OBJECT
public:
    SleepHypnogramChart(const Sleep &sleep, QString chartId,
        std::shared_ptr<SleepChartsController> controller, QWidget *parent = nullptr);

    const std::vector<SleepStageData> &points() const { return m_points; }
    const std::vector<HypnogramBar> &bars() const { return m_bars; }
    /// Null when the night has no stages.
    SleepChartView *chartView() const { return m_chart; }
    std::vector<QGraphicsRectItem *> barItems() const { return m_barItems; }

private:
    void placeBars();

    std::vector<SleepStageData> m_points;
    std::vector<HypnogramBar> m_bars;
    SleepChartView *m_chart = nullptr;
    std::vector<QGraphicsRectItem *> m_barItems;
};

} // namespace velmora
