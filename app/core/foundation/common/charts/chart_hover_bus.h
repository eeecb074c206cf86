#pragma once

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/date_time.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

/// The kind of a chart's horizontal axis.
enum class ChartAxisType { dateTime, elapsed };

/// "ChartAxisType.dateTime" / "ChartAxisType.elapsed".
QString chartAxisTypeText(ChartAxisType type);

/// The hover line and value labels of one chart, as the chart kit offers them.
class ChartTrackball
{
public:
    virtual ~ChartTrackball() = default;
    virtual void showAtPoint(const DateTime &x, double y) = 0;
    virtual void showAtPixel(const QPointF &positionPx) = 0;
    virtual void hide() = 0;
};

/// Converts a data point of a chart's series to pixel coordinates.
class ChartSeriesController
{
public:
    virtual ~ChartSeriesController() = default;
    /// Nothing when the point cannot be placed (no layout yet, outside the axis).
    virtual std::optional<QPointF> pointToPixel(const DateTime &x, double y) = 0;
};

/// The trackball of a chart widget with showTrackballAt(x), showTrackballAtPixel(px) and
/// hideTrackball(); once the widget is gone the calls do nothing.
template<typename Chart> class WidgetChartTrackball final : public ChartTrackball
{
public:
    explicit WidgetChartTrackball(Chart *chart) : m_chart(chart) { }
    void showAtPoint(const DateTime &x, double) override
    {
        if (m_chart)
            m_chart->showTrackballAt(x);
    }
    void showAtPixel(const QPointF &positionPx) override
    {
        if (m_chart)
            m_chart->showTrackballAtPixel(positionPx);
    }
    void hide() override
    {
        if (m_chart)
            m_chart->hideTrackball();
    }

private:
    QPointer<Chart> m_chart;
};

/// The series controller of a chart widget with viewPositionOf(x, y).
template<typename Chart> class WidgetChartSeriesController final : public ChartSeriesController
{
public:
    explicit WidgetChartSeriesController(Chart *chart) : m_chart(chart) { }
    std::optional<QPointF> pointToPixel(const DateTime &x, double y) override
    {
        if (!m_chart)
            return std::nullopt;
        return m_chart->viewPositionOf(x, y);
    }

private:
    QPointer<Chart> m_chart;
};

/// One registered chart.
struct ChartSubscription
{
    QString chartId;
    ChartAxisType axisType = ChartAxisType::dateTime;
    std::shared_ptr<ChartTrackball> trackball;
    std::shared_ptr<ChartSeriesController> seriesController; // optional
    std::optional<DateTime> rangeStart;
    std::optional<DateTime> rangeEnd;

    QString toString() const;
};

/// One hover position reported by the chart under the pointer.
struct ChartHoverEvent
{
    QString source;
    ChartAxisType axisType = ChartAxisType::dateTime;
    std::optional<DateTime> x; // must be a date-time to be forwarded
    double y = 0.0;

    QString toString() const;
};

/// Moves the trackballs of all date-time charts on screen together: the chart under the pointer
/// is active, and its hover positions are shown on every other registered date-time chart.
/// Interface thread only. A forwarding runs after the current event has been handled; a hover
/// reported while one runs (a trackball that reports being moved) is dropped, never echoed.
class ChartHoverBus : public QObject, public LifecycleService
{
    Q_OBJECT
public:
    explicit ChartHoverBus(QObject *parent = nullptr);

    /// Registers a chart, replacing an earlier subscription with that id in its place.
    void subscribe(ChartSubscription subscription);
    void unsubscribe(const QString &chartId);
    /// Makes the chart active and hides every other trackball.
    void setActiveChart(const QString &chartId);
    /// Ends that chart's activity when it is active; hides every trackball in any case.
    void clearActiveChart(const QString &chartId);
    void publishHover(const ChartHoverEvent &event);

    std::vector<std::pair<QString, ChartSubscription>> subscribers() const
    {
        return m_subscriptions;
    }
    std::optional<QString> activeChartId() const { return m_activeChartId; }

    void onClose() override;

Q_SIGNALS:
    /// The active chart changed; empty when no chart is active.
    void activeChartChanged(const QString &chartId);
    /// A hover position was forwarded to the other charts.
    void hoverForwarded(const QString &sourceChartId);

private:
    void forward(const ChartHoverEvent &event);
    void setActive(std::optional<QString> chartId);

    std::vector<std::pair<QString, ChartSubscription>> m_subscriptions; // registration order
    std::optional<QString> m_activeChartId;
    bool m_forwarding = false;
};

} // namespace velmora
