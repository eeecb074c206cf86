#pragma once

#include "views/home_tiles/dashboard_widget/pmc_rules.h"
#include "views/session_graph/graph/power_curve_chart.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace velmora {

class Clock;

/// A small coloured card of one labelled, already formatted value.
class PmcMetricTile : public QWidget
{
    Q_OBJECT
public:
    PmcMetricTile(
        const QString &label, const QString &value, QColor color, QWidget *parent = nullptr);
    QString value() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QLabel *m_value;
};

/// The line of the last days' form values, oldest first.
class PmcSparkline : public QWidget
{
    Q_OBJECT
public:
    PmcSparkline(std::vector<double> values, QColor color, QWidget *parent = nullptr);
    const std::vector<double> &values() const { return m_values; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<double> m_values;
    QColor m_color;
};

/// The training-load pane: today's fitness, fatigue and form with its category, the week's
/// form, the projections and the year's peak. Loads once, off the interface thread.
class PmcWidgetContent : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kFailed = QStringLiteral("Failed to load training load data");
    static inline const QString kNoData = QStringLiteral("No training load data");

    PmcWidgetContent(
        const PerformanceTileServices &services, const Clock &clock, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const std::optional<PmcData> &data() const { return m_data; }
    /// The message of the no-data view, empty while loading or with data.
    QString shownMessage() const;

Q_SIGNALS:
    void loaded();

private:
    void setContent(QWidget *content);
    void showData(const PmcData &data);
    void showNoData(const QString &message);

    const Clock &m_clock;
    bool m_loading = true;
    std::optional<PmcData> m_data;
    QString m_message;
    QWidget *m_content = nullptr;
};

/// The "Power" side: the athlete's comparison power curves of one sport in W or W/kg.
class PowerCurveDashboardPane : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kNoData = QStringLiteral("No power curve data");
    static inline const QString kFailed = QStringLiteral("Failed to load power curve data");

    PowerCurveDashboardPane(
        PerformanceTileServices services, const Clock &clock, QWidget *parent = nullptr);

    bool isLoading() const { return !m_data && m_message.isEmpty(); }
    const std::optional<PowerCurvePaneData> &data() const { return m_data; }
    QString shownMessage() const { return m_message; }
    bool perKg() const { return m_perKg; }
    QString sport() const { return m_sport; }
    void reloadForSport(const QString &sport);
    void setPerKg(bool perKg);
    /// The curves as drawn: label and (duration s, value) points, empty curves left out.
    struct DrawnSeries
    {
        QString label;
        QColor color;
        std::vector<QPointF> points;
    };
    std::vector<DrawnSeries> drawnSeries() const;
    /// The chart of the curves, while they are shown.
    PowerCurveChart *chart() const;

Q_SIGNALS:
    void loaded();

private:
    void load();
    void render();
    std::vector<PowerCurveChart::Series> curves() const;

    PerformanceTileServices m_services;
    const Clock &m_clock;
    QString m_sport;
    bool m_perKg = false;
    std::optional<PowerCurvePaneData> m_data;
    QString m_message;
    QWidget *m_content = nullptr;
};

/// The performanceManagement tile: a "Load" / "Power" switch over the two panes. Each switch
/// builds its pane afresh.
class PerformanceWidgetContent : public QWidget
{
    Q_OBJECT
public:
    PerformanceWidgetContent(
        PerformanceTileServices services, QWidget *parent = nullptr, const Clock *clock = nullptr);

    bool showsPower() const { return m_power; }
    void setShowsPower(bool power);
    QWidget *pane() const { return m_pane; }

private:
    PerformanceTileServices m_services;
    const Clock &m_clock;
    bool m_power = false;
    QPushButton *m_load;
    QPushButton *m_powerButton;
    QWidget *m_pane = nullptr;
};

} // namespace velmora
