// The progress calendar: one metric's value per day as coloured cells, a month grid or a year of
// week columns, with its loading and error states.
#pragma once

#include "core/foundation/utils/date_time_range.h"
#include "models/widget_models/calendar_configurations.h"
#include "views/calendar_widgets/basic_calendar_models.h"

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QScrollArea;
class QStackedLayout;
class QVariantAnimation;

namespace velmora {

class ProgressCalendarWithQueryController;
class VelmoraIconButton;

/// The inputs keyed by their local day, the first input of a day winning; built once per
/// change of the inputs, never per cell.
using ProgressCalendarDayMap = QHash<QDate, ProgressCalendarInput>;
ProgressCalendarDayMap progressCalendarDayMap(const std::vector<ProgressCalendarInput> &inputs);

/// The fill of a value: none for exactly 0, else the hue of its place between minimum (red)
/// and maximum (green) at full saturation and half lightness.
uint32_t progressCalendarColor(double value, double minimum = 0.0, double maximum = 100.0);
/// The shortest text of the double that keeps one decimal: 12.5, 100.0, 0.0.
QString progressCalendarValueText(double value);
/// Blank cells before the month's 1st.
int progressMonthLead(QDate month, bool startOnMonday);
/// Cells of the month grid: whole weeks, plus the label row when shown.
int progressMonthItemCount(QDate month, bool startOnMonday, bool showWeekDayLabels);
/// The date of a day cell counted from the first day row; none for a blank cell.
std::optional<QDate> progressMonthDateForIndex(QDate month, int index, bool startOnMonday);
/// The first day of each week column of the year, from the week of January 1 to that of
/// December 31.
std::vector<QDate> progressYearWeekStarts(int year, bool startOnMonday);
/// The year grid's cell side for the space, clamped to 8 ... 16 px.
double progressYearCellSize(QSize available, int weekColumns, bool wide);
/// "M", "T", ... in week order.
QStringList progressWeekdayLetters(bool startOnMonday);

/// One drawn day: its input, where it sits and whether it is a small year cell.
struct ProgressCalendarDay
{
    QDate date;
    QRectF rect;
    ProgressCalendarInput input;
    bool compact = false;

    static uint32_t getColor(const ProgressCalendarInput &input, double minimum, double maximum)
    {
        return progressCalendarColor(input.value, minimum, maximum);
    }
};

/// The cells of one month or one year, painted in one pass: hover, today and tag marks, and
/// each cell's tooltip.
class ProgressCalendarGrid : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressCalendarGrid(QWidget *parent = nullptr);

    /// month's year (yearly) or year and month are drawn.
    void setContent(CalendarType type, QDate month, const ProgressCalendarConfiguration &config,
        std::shared_ptr<const ProgressCalendarDayMap> days, double minimum, double maximum);
    /// The year grid's cell side; its size follows from it.
    void setYearCellSize(double side);

    const std::vector<ProgressCalendarDay> &cells() const { return m_cells; }
    const ProgressCalendarDay *cellOf(QDate date) const;
    /// Weekday letters and month heads with their boxes.
    const std::vector<std::pair<QRectF, QString>> &labels() const { return m_labels; }
    QString toolTipOf(QDate date) const;
    std::optional<QDate> hoveredDate() const { return m_hovered; }
    void setHovered(std::optional<QDate> date);
    /// Border colour of a cell as drawn now.
    QColor borderColorOf(const ProgressCalendarDay &cell) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void layoutCells();
    ProgressCalendarInput inputOf(QDate date) const;

    CalendarType m_type = CalendarType::monthly;
    QDate m_month;
    ProgressCalendarConfiguration m_config;
    std::shared_ptr<const ProgressCalendarDayMap> m_days;
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    double m_yearCell = 12.0;
    std::vector<ProgressCalendarDay> m_cells;
    std::vector<std::pair<QRectF, QString>> m_labels;
    std::optional<QDate> m_hovered;
    double m_hoverScale = 1.0;
    QVariantAnimation *m_scale;
};

/// A progress calendar for one configuration, its inputs and the controller's range; the arrows
/// move a month or a year and report the new period.
class ProgressCalendarWidget : public QWidget
{
    Q_OBJECT
public:
    struct Inputs
    {
        ProgressCalendarConfiguration configuration;
        std::vector<ProgressCalendarInput> inputs;
        DateTimeRange dateRange;
        double maximumValue = 100.0;
        double minimumValue = 0.0;
        std::function<void(const DateTimeRange &)> onDateRangeChanged;
    };

    explicit ProgressCalendarWidget(Inputs inputs, QWidget *parent = nullptr);

    /// New inputs; the shown month follows a range whose start moved.
    void setInputs(Inputs inputs);
    QDate currentMonth() const { return m_currentMonth; }
    QString titleText() const;
    /// Whether the title stands turned beside the grid rather than above it.
    bool titleTurned() const { return m_turned; }
    QRect titleRect() const { return m_titleRect; }
    ProgressCalendarGrid *grid() const { return m_grid; }
    QScrollArea *yearScroll() const { return m_scroll; }
    VelmoraIconButton *previousButton() const { return m_previous; }
    VelmoraIconButton *nextButton() const { return m_next; }

    void previousMonth();
    void nextMonth();
    void previousYear();
    void nextYear();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool isYearly() const { return m_in.configuration.calendarType == CalendarType::yearly; }
    void show(QDate month);
    void notifyDateRangeChanged();
    void refreshGrid();
    void relayout();

    Inputs m_in;
    std::shared_ptr<const ProgressCalendarDayMap> m_days;
    QDate m_currentMonth;
    VelmoraIconButton *m_previous;
    VelmoraIconButton *m_next;
    ProgressCalendarGrid *m_grid;
    QScrollArea *m_scroll;
    QRect m_titleRect;
    bool m_turned = false;
};

/// The tile body: a spinner while loading, the error text, else the calendar over the
/// controller's inputs.
class ProgressCalendarWithQuery : public QWidget
{
    Q_OBJECT
public:
    ProgressCalendarWithQuery(
        std::shared_ptr<ProgressCalendarWithQueryController> controller, QWidget *parent = nullptr);
    ~ProgressCalendarWithQuery() override;

    /// "empty", "loading", "error" or "calendar".
    QString shownState() const { return m_state; }
    ProgressCalendarWidget *calendar() const { return m_calendar; }
    const std::shared_ptr<ProgressCalendarWithQueryController> &controller() const
    {
        return m_controller;
    }

private:
    void render();

    std::shared_ptr<ProgressCalendarWithQueryController> m_controller;
    QStackedLayout *m_stack;
    QWidget *m_blank;
    QWidget *m_loading;
    QWidget *m_errorHolder;
    QWidget *m_error = nullptr;
    ProgressCalendarWidget *m_calendar = nullptr;
    QString m_state;
};

} // namespace velmora
