// Three pieces of the planning calendar's week grid: the time labels at its left, the day
// header row above it and the tile of a completed session. They draw what they are given.
#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/duration.h"

#include <QDate>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace velmora {

struct WeekCalendarDayHeaderData
{
    QDate date;
    bool isToday = false;
};

/// "00:00", "00:30", ...: 1440 / minutes per slot labels.
QStringList weekCalendarTimeLabels(int minutesPerSlot);

/// The hour labels of a week grid, one slot high each, right-aligned 8 px from the edge.
class WeekCalendarTimeLabelsColumn : public QWidget
{
    Q_OBJECT
public:
    WeekCalendarTimeLabelsColumn(
        int minutesPerSlot, double slotHeight, int width, int fontSize, QWidget *parent = nullptr);
    const QStringList &labels() const { return m_labels; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_labels;
    double m_slotHeight;
    int m_fontSize;
};

/// "Mon" … "Sun" by position over the days of the month, after a blank of the leading width;
/// today's column tinted in the primary colour.
class WeekCalendarDayHeaderRow : public QWidget
{
    Q_OBJECT
public:
    WeekCalendarDayHeaderRow(std::vector<WeekCalendarDayHeaderData> days, int cornerRadius = 8,
        int leadingWidth = 60, QWidget *parent = nullptr);
    const std::vector<WeekCalendarDayHeaderData> &days() const { return m_days; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<WeekCalendarDayHeaderData> m_days;
    int m_radius;
    int m_leading;
};

/// What a completed session's tile shows.
struct TrainingSessionTileData
{
    QString id;
    QString type;
    DateTime startTime;
    Duration duration;
    std::optional<int> hrAverage;
    std::optional<double> distance;
    QString distanceUnit = QStringLiteral("km");
};

/// By heart rate when above 0, else by the type's words.
uint32_t trainingTileAccentColor(std::optional<int> hrAverage, const QString &type);
/// "45s", "0s", "45m", "2h", "1h 5m".
QString trainingTileDurationText(const Duration &duration);
/// " • 12.3km • 151bpm", or empty.
QString trainingTileMetricsText(
    std::optional<double> distance, const QString &unit, std::optional<int> hrAverage);
/// The one-line form below 42 px: "<type> · <time> · <duration><metrics>".
QString trainingTileCompactLine(const TrainingSessionTileData &data);

/// The tile of one completed session: an accent bar and its type, time, duration and metrics.
class TrainingSessionCalendarWidget : public QWidget
{
    Q_OBJECT
public:
    TrainingSessionCalendarWidget(
        TrainingSessionTileData data, std::function<void()> onTap = {}, QWidget *parent = nullptr);
    const TrainingSessionTileData &data() const { return m_data; }
    bool isCompact() const { return height() < 42; }
    /// The lines drawn at the current height.
    QStringList lineTexts() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TrainingSessionTileData m_data;
    std::function<void()> m_onTap;
};

} // namespace velmora
