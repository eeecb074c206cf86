// The basic calendar's week and day modes: the hour grid of a week with its session blocks and
// hover card, the single day's page with detail cards, and the small pieces they share.
#pragma once

#include "kit/ui_kit/theme/app_theme.h"
#include "views/calendar_widgets/basic_calendar_models.h"

#include <QDate>
#include <QFont>
#include <QFrame>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QVariantAnimation;

namespace velmora {

class VelmoraIconButton;

/// Week view block duration: "45m", "2h", "1h30m"; nothing known reads "0m".
QString weekViewDurationText(const Duration &duration);
/// Hover card duration: as the block's with a space, "1h 30m".
QString hoverCardDurationText(const Duration &duration);
/// "trail_running" -> "Trail Running", "CYCLING" -> "Cycling".
QString calendarTitleCase(const QString &text);
/// "07:05".
QString weekTimeLabel(int hour, int minute);
/// The first day of the week holding the date: Monday, or the Sunday before it.
QDate timeWeekStart(QDate date, bool startOnMonday);

/// Where a session block sits in its day column, one pixel a minute.
struct WeekBlockGeometry
{
    int top = 0;
    int naturalHeight = 60;
    /// At least 24, cut at the bottom of the day.
    int drawnHeight = 60;
    bool showTimeRow = false;
    bool showTss = false;
    bool showSplits = false;
};
WeekBlockGeometry weekBlockGeometry(const CalendarSession &session, bool sessionDetails);
/// Green for completed (and for every block drawn from the completed list), blue for planned,
/// orange otherwise.
uint32_t weekBlockColor(const CalendarSession &session, bool drawnAsCompleted);
/// "Completed", "Planned" or "Active".
QString calendarSessionStatusText(const CalendarSession &session);

/// Top-left of a floating card beside an element, both in window coordinates: right of it, or
/// left near the right edge; shifted up to fit 120 px above the bottom margin, never above 16.
QPoint sessionHoverCardPosition(const QRect &element, QSize window, int cardWidth);

/// The floating card of one calendar session: sport, title, duration, distance, splits, start
/// and status. It draws what it is given.
class PlannedSessionHoverCard : public QFrame
{
    Q_OBJECT
public:
    struct Data
    {
        QString title;
        QString sportType;
        TimeOfDay startTime;
        std::optional<Duration> duration;
        std::optional<QString> distanceText;
        std::optional<int> splitCount;
        QString statusText;
    };
    PlannedSessionHoverCard(Data data, int width, QWidget *parent = nullptr);

    const Data &data() const { return m_data; }
    /// The pills' texts in their order.
    QStringList pillTexts() const;

private:
    Data m_data;
};

class TimeBasedWeekView;

/// One session block of the week grid.
class WeekSessionBlock : public QWidget
{
    Q_OBJECT
public:
    WeekSessionBlock(
        CalendarSession session, bool drawnAsCompleted, TimeBasedWeekView *view, QWidget *parent);

    const CalendarSession &session() const { return m_session; }
    bool drawnAsCompleted() const { return m_drawnAsCompleted; }
    WeekBlockGeometry geometryRule() const;
    /// The texts drawn, line by line.
    QStringList lineTexts() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    CalendarSession m_session;
    bool m_drawnAsCompleted;
    TimeBasedWeekView *m_view;
};

/// The week mode: seven day columns over 24 hours of 60 px, sessions placed by start and sized
/// by duration, a menu of five display options and a hover card per block.
class TimeBasedWeekView : public QWidget
{
    Q_OBJECT
public:
    enum class Option {
        timeLabels,
        sessionDetails,
        sessionTap,
        plannedSessions,
        completedSessions
    };
    static constexpr int kHourHeight = 60;
    static constexpr int kLabelWidth = 48;
    static constexpr int kHoverCardWidth = 240;

    TimeBasedWeekView(bool startOnMonday, QDate focusedDate,
        const CalendarSessionsByDate &sessionsByDate,
        std::function<void(const QString &sessionId)> openSession = {}, QWidget *parent = nullptr);
    ~TimeBasedWeekView() override;

    std::array<QDate, 7> columnDates() const { return m_days; }
    bool option(Option o) const { return m_options[size_t(o)]; }
    void toggleOption(Option o);
    /// The menu's id and entry text of an option in its current state.
    static QString optionId(Option o);
    QString optionText(Option o) const;
    QList<WeekSessionBlock *> blocks() const;
    QScrollArea *scrollArea() const { return m_scroll; }
    /// The header's blank before the columns: 48 with time labels, else 0.
    int headerLeadWidth() const;
    /// The left edge and width of a day column inside the grid.
    QRect columnRect(int column) const;

    void showSessionOverlay(WeekSessionBlock *block, const CalendarSession &session);
    void removeSessionOverlay(const QString &sessionId);
    PlannedSessionHoverCard *hoverCard() const { return m_card; }
    const QString &hoverSessionId() const { return m_cardSessionId; }
    void blockTapped(const CalendarSession &session);

    /// What every block paints with, taken once per view.
    struct BlockStyle
    {
        AppTheme theme;
        QFont title, small, icon;
        int titleHeight = 0, smallHeight = 0;
    };
    const BlockStyle &blockStyle() const { return m_style; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class WeekGridCanvas;
    void rebuildBlocks();
    void placeBlocks();
    void openMenu();

    std::array<QDate, 7> m_days;
    BlockStyle m_style;
    CalendarSessionsByDate m_sessions;
    std::function<void(const QString &)> m_openSession;
    std::array<bool, 5> m_options {true, true, true, true, true};
    QWidget *m_header = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_grid = nullptr;
    VelmoraIconButton *m_menuButton = nullptr;
    QPointer<PlannedSessionHoverCard> m_card;
    QString m_cardSessionId;
};

/// A day's metric values: compact (values only, the first few), detailed (a column) or
/// wrapped (80 px cells).
class MetricDisplay : public QWidget
{
    Q_OBJECT
public:
    MetricDisplay(std::vector<BasicCalendarMetric> metrics, MetricDisplayMode mode,
        int maxItems = 4, QWidget *parent = nullptr);
    /// The values (and names) shown, in order.
    QStringList shownTexts() const { return m_texts; }

private:
    QStringList m_texts;
};

/// Up to five tag chips and a "+N" chip for the rest, wrapping.
class TagChipRow : public QWidget
{
    Q_OBJECT
public:
    explicit TagChipRow(
        std::vector<CalendarSessionTag> tags, int maxChips = 5, QWidget *parent = nullptr);
    QStringList chipTexts() const { return m_texts; }

private:
    QStringList m_texts;
};

/// One session of the day view: title, start and minutes; highlights on hover and, when
/// planned, floats the session's hover card beside it.
class SessionDetailCard : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kHoverCardWidth = 220;
    explicit SessionDetailCard(CalendarSession session, QWidget *parent = nullptr);
    ~SessionDetailCard() override;

    const CalendarSession &session() const { return m_session; }
    bool isHovered() const { return m_hovered; }
    PlannedSessionHoverCard *hoverCard() const { return m_card; }
    void setHovered(bool hovered);
    /// "14:05 · 90m" as the time row shows it.
    QString timeRowText() const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showOverlay();
    void closeOverlay();

    CalendarSession m_session;
    bool m_hovered = false;
    double m_tint = 0.0;
    QLabel *m_title;
    QVariantAnimation *m_fade;
    QPointer<PlannedSessionHoverCard> m_card;
};

/// The day mode: heading, metrics, session cards and the sessions' tags, scrolling.
class SingleDayView : public QScrollArea
{
    Q_OBJECT
public:
    SingleDayView(QDate date, std::vector<CalendarSession> sessions,
        std::optional<std::vector<BasicCalendarMetric>> metrics, QWidget *parent = nullptr);

    QList<SessionDetailCard *> cards() const;
    MetricDisplay *metricDisplay() const { return m_metrics; }
    TagChipRow *tagRow() const { return m_tags; }
    /// Every text label of the page in order, for checks.
    QStringList labelTexts() const;

private:
    MetricDisplay *m_metrics = nullptr;
    TagChipRow *m_tags = nullptr;
};

} // namespace velmora
