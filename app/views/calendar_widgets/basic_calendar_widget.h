#pragma once

#include "models/widget_models/calendar_configurations.h"
#include "views/calendar_widgets/basic_calendar_models.h"

#include <QDate>
#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QStackedLayout;

namespace velmora {

class BasicCalendarQueryController;

/// The colour and glyph of a sport word; the whole lower-case word must match.
struct SportStyle
{
    uint32_t color;
    char32_t glyph;
};
SportStyle sportStyleOf(const QString &sportType);

/// The sport badge of one session: filled at 30 % when completed, outlined when only planned.
void paintSessionMarker(QPainter &p, const QRectF &r, const CalendarSession &session);

/// Month grid geometry: the first day drawn and the number of week rows.
struct MonthGridLayout
{
    QDate gridStart;
    int rows = 0;
};
MonthGridLayout monthGridLayout(QDate anyDayOfMonth, bool startOnMonday);

/// Where the day popup goes: left and top in the window's coordinates.
QPoint dayPopupPosition(const QRect &cellInWindow, QSize window);

/// The floating card of one day: its date, metrics and sessions.
class DayPopupSessionItem;
class BasicCalendarDayPopup : public QFrame
{
    Q_OBJECT
public:
    BasicCalendarDayPopup(QDate date, const std::vector<CalendarSession> &sessions,
        const std::optional<std::vector<BasicCalendarMetric>> &metrics, QWidget *parent);
    /// The session items in order; the one under the pointer is highlighted.
    const std::vector<DayPopupSessionItem *> &sessionItems() const { return m_items; }
    /// The index of the highlighted item, if any.
    std::optional<int> hoveredIndex() const;
    void hoverItem(std::optional<int> index);

private:
    std::vector<DayPopupSessionItem *> m_items;
};

/// One cell of the month grid: day number, compact metrics, up to four badges and the tag
/// count; a click opens the day's popup beside the cell.
class BasicCalendarMonthDay : public QWidget
{
    Q_OBJECT
public:
    BasicCalendarMonthDay(QDate date, std::vector<CalendarSession> sessions,
        std::optional<std::vector<BasicCalendarMetric>> metrics, bool inShownMonth,
        QWidget *parent = nullptr);
    ~BasicCalendarMonthDay() override;

    QDate date() const { return m_date; }
    const std::vector<CalendarSession> &sessions() const { return m_sessions; }
    bool isPopupOpen() const { return m_popup != nullptr; }
    BasicCalendarDayPopup *popup() const { return m_popup; }
    /// "+N" over every session's rich tags, empty when there are none.
    QString tagCountText() const;
    void togglePopup();
    void closePopup();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openPopup();

    QDate m_date;
    std::vector<CalendarSession> m_sessions;
    std::optional<std::vector<BasicCalendarMetric>> m_metrics;
    bool m_inShownMonth;
    QPointer<BasicCalendarDayPopup> m_popup;
    QPointer<QWidget> m_shield;
};

/// The month grid: weekday letters and 4-6 rows of day cells.
class MonthView : public QWidget
{
    Q_OBJECT
public:
    MonthView(const BasicCalendarConfiguration &configuration, QDate currentMonth,
        const CalendarSessionsByDate &sessionsByDate, const CalendarMetricsByDate &dailyMetrics,
        QWidget *parent = nullptr);

    const MonthGridLayout &grid() const { return m_grid; }
    QList<BasicCalendarMonthDay *> cells() const;
    bool hasWeekDayLabels() const { return m_labels != nullptr; }

private:
    MonthGridLayout m_grid;
    QWidget *m_labels = nullptr;
};

/// The calendar of a tile: a header with previous and next and the view of the mode.
class BasicCalendarWidget : public QWidget
{
    Q_OBJECT
public:
    struct Inputs
    {
        BasicCalendarConfiguration configuration;
        CalendarSessionsByDate sessionsByDate;
        CalendarMetricsByDate dailyMetrics;
        QDate currentMonth;
        QDate weekStart;
        QDate selectedDate;
        std::function<void(QDate)> onMonthChanged;
        std::function<void(QDate)> onWeekChanged;
        std::function<void(QDate)> onDayChanged;
        /// Opens a completed session's details from the week view; none: blocks open nothing.
        std::function<void(const QString &sessionId)> onOpenSession;
    };

    explicit BasicCalendarWidget(Inputs inputs, QWidget *parent = nullptr);

    QString titleText() const;
    QWidget *view() const { return m_view; }
    void navigatePrevious();
    void navigateNext();

private:
    Inputs m_in;
    QLabel *m_title = nullptr;
    QWidget *m_view = nullptr;
};

/// "March 2026".
QString calendarMonthTitle(QDate month);
/// "March 30 - April 5, 2026"; a week across New Year names both years.
QString calendarWeekTitle(QDate weekStart);
/// "Sunday, March 1, 2026".
QString calendarDayTitle(QDate day);

/// The tile body over the controller: a progress indicator while loading, the error text, or
/// the calendar built from the controller's state.
class BasicCalendarWithQuery : public QWidget
{
    Q_OBJECT
public:
    BasicCalendarWithQuery(
        std::shared_ptr<BasicCalendarQueryController> controller, QWidget *parent = nullptr);
    ~BasicCalendarWithQuery() override;

    /// "empty", "loading", "error" or "calendar".
    QString shownState() const { return m_state; }
    BasicCalendarWidget *calendar() const { return m_calendar; }
    const std::shared_ptr<BasicCalendarQueryController> &controller() const { return m_controller; }
    /// How the week view opens a completed session's details.
    void setSessionOpener(std::function<void(const QString &sessionId)> open);

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    std::shared_ptr<BasicCalendarQueryController> m_controller;
    QStackedLayout *m_stack;
    QWidget *m_blank;
    QWidget *m_loading;
    QWidget *m_errorHolder;
    QWidget *m_error = nullptr;
    BasicCalendarWidget *m_calendar = nullptr;
    QString m_state;
    std::function<void(const QString &)> m_openSession;
};

} // namespace velmora
