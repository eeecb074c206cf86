/*
 * Turns a controller's day values into coloured cells for a month or a year, and turns arrow
 * presses back into date ranges. Data runs one way: render() copies the controller's state into
 * Inputs, setInputs() keys them by day, refreshGrid() hands the shared map to the grid, and
 * layoutCells() makes the boxes that painting, hover and tooltips all read. Control runs back
 * through show(), which moves the period and reports its range to the controller, whose signals
 * lead to render() again. refreshGrid() has to run before relayout(), because the latter sizes a
 * grid that must already have the right parent and size limits.
 */
#include "views/calendar_widgets/progress_calendar_widget.h"

#include "core/foundation/l10n/texts/chart_texts.h"
#include "core/foundation/l10n/texts/dates_texts.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"
#include "kit/ui_kit/utils/ui_language.h"
#include "kit/ui_kit/velmora_widgets/error/velmora_error_text.h"
#include "kit/ui_kit/velmora_widgets/velmora_widget_style.h"
#include "views/calendar_widgets/progress_calendar_controller.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// Takes a month of 1 to 12, as a valid QDate gives it; the name table starts at 0, so March (3)
// reads entry 2.
QString progressMonthName(int month)
{
    return tx(*l10n::monthNames[month - 1]);
}

QColor progressFaded(QColor c, double alpha)
{
    c.setAlphaF(alpha);
    return c;
}

// Largest side of the month grid in pixels; beyond it a bigger widget only gains empty space
// around the grid.
constexpr double kMonthSideMax = 260.0;
constexpr int kGap = 16;

} // namespace

ProgressCalendarDayMap progressCalendarDayMap(const std::vector<ProgressCalendarInput> &inputs)
{
    ProgressCalendarDayMap map;
    map.reserve(qsizetype(inputs.size()));
    for (const ProgressCalendarInput &in : inputs) {
        // The local day counts, not the stored one: with a local time two hours ahead of UTC,
        // 22:30 UTC belongs to the next day's cell.
        const QDate day = in.date.toLocal().date();
        // QHash::insert() replaces an existing value, so without this check the last input of a
        // day would win instead of the first.
        if (!map.contains(day))
            map.insert(day, in);
    }
    return map;
}

// Places the value on a hue scale of 0 to 120 degrees: 25 between 0 and 100 gives hue 30, an
// orange.
uint32_t progressCalendarColor(double value, double minimum, double maximum)
{
    // The 0 returned here doubles as the "no fill" mark that paintEvent tests for. It can't clash
    // with a real colour, since those leave this function with full alpha.
    if (value == 0.0)
        return 0x00000000;
    const double span = maximum - minimum;
    // Equal limits have no span to divide by, so every non-zero value then gets hue 0.
    double hue = span == 0.0 ? 0.0 : (value - minimum) / span * 120.0;
    // std::clamp() lets NaN through, as its comparisons with NaN are false, so NaN has to be
    // replaced before the clamp.
    if (std::isnan(hue))
        hue = 0.0;
    // Values outside the limits take the nearest end colour: 150 between 0 and 100 gives 180, cut
    // to 120.
    hue = std::clamp(hue, 0.0, 120.0);
    return QColor::fromHslF(float(hue / 360.0), 1.0f, 0.5f).rgba();
}

QString progressCalendarValueText(double value)
{
    return calendarValueText(Value(value));
}

// Qt numbers weekdays from Monday = 1 to Sunday = 7. For a month whose 1st is a Wednesday (3) this
// gives 2 blanks when weeks start on Monday and 3 when they start on Sunday; the modulo turns a
// Sunday 1st into 0 for the latter.
int progressMonthLead(QDate month, bool startOnMonday)
{
    const int weekday = QDate(month.year(), month.month(), 1).dayOfWeek();
    return (weekday - (startOnMonday ? 1 : 0)) % 7;
}

int progressMonthItemCount(QDate month, bool startOnMonday, bool showWeekDayLabels)
{
    const int cells = progressMonthLead(month, startOnMonday) + month.daysInMonth();
    // Integer division rounds up to whole weeks: 5 blanks and 31 days make 36 cells, so 42, or 49
    // with the label row.
    const int whole = (cells + 6) / 7 * 7;
    return whole + (showWeekDayLabels ? 7 : 0);
}

// Undoes the lead: with 2 blanks, index 2 is the 1st and index 0 gives day -1, hence no date. The
// index must not count the label row; layoutCells() subtracts it first.
std::optional<QDate> progressMonthDateForIndex(QDate month, int index, bool startOnMonday)
{
    const int day = index - progressMonthLead(month, startOnMonday) + 1;
    if (day < 1 || day > month.daysInMonth())
        return std::nullopt;
    return QDate(month.year(), month.month(), day);
}

// The first and last columns may reach into the neighbouring years. For 2025 with Monday weeks the
// starts run from 30 December 2024 to 29 December 2025, 53 columns; layoutCells() leaves out the
// days of other years.
std::vector<QDate> progressYearWeekStarts(int year, bool startOnMonday)
{
    const auto weekStartOf = [startOnMonday](QDate d) {
        // The modulo makes Sunday 0, so in Sunday weeks a Sunday is its own week start rather than
        // going back seven days.
        return d.addDays(-(startOnMonday ? d.dayOfWeek() - 1 : d.dayOfWeek() % 7));
    };
    std::vector<QDate> starts;
    const QDate last = weekStartOf(QDate(year, 12, 31));
    for (QDate d = weekStartOf(QDate(year, 1, 1)); d <= last; d = d.addDays(7))
        starts.push_back(d);
    return starts;
}

// Takes the tighter of width and height after setting space aside for the title and arrows. With
// 900 x 300, 53 columns and wide, the width allows 800 / 53 = 15.1 and the height 260 / 9 = 28.9,
// so the side is 15.1. At the lower limit of 8 the grid can be wider than its space, and the
// scroll area takes up the rest.
double progressYearCellSize(QSize available, int weekColumns, bool wide)
{
    const double byWidth
        = (available.width() - (wide ? 100.0 : 60.0)) / double(std::max(1, weekColumns));
    const double byHeight = (available.height() - 40.0) / 9.0;
    return std::clamp(std::min(byWidth, byHeight), 8.0, 16.0);
}

QStringList progressWeekdayLetters(bool startOnMonday)
{
    // The first letter of each day's short name in the interface's language.
    QStringList letters;
    // The name table is read with Monday at 0, so Sunday weeks begin at entry 6 and wrap round to
    // Monday.
    for (int i = 0; i < 7; ++i)
        letters << tx(*l10n::shortDayNames[(i + (startOnMonday ? 0 : 6)) % 7]).left(1).toUpper();
    return letters;
}

// ---- grid

ProgressCalendarGrid::ProgressCalendarGrid(QWidget *parent)
    : QWidget(parent), m_days(std::make_shared<ProgressCalendarDayMap>()),
      m_scale(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("progressCalendarGrid"));
    // Without tracking, Qt sends move events only while a button is held, and hovering would not
    // be noticed.
    setMouseTracking(true);
    m_scale->setDuration(150);
    connect(m_scale, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_hoverScale = v.toDouble();
        update();
    });
}

void ProgressCalendarGrid::setContent(CalendarType type, QDate month,
    const ProgressCalendarConfiguration &config, std::shared_ptr<const ProgressCalendarDayMap> days,
    double minimum, double maximum)
{
    m_type = type;
    m_month = month;
    m_config = config;
    // m_days is never null, so inputOf() can use it unchecked; a null map becomes an empty one.
    m_days = days ? std::move(days) : std::make_shared<ProgressCalendarDayMap>();
    m_minimum = minimum;
    m_maximum = maximum;
    // The number of week columns depends on the year and the week start, so the fixed size is
    // worked out again with the same cell side. This needs m_month and m_config to be set already.
    if (m_type == CalendarType::yearly)
        setYearCellSize(m_yearCell);
    layoutCells();
    update();
}

// For a monthly grid the side is only stored, to be used once the type becomes yearly.
void ProgressCalendarGrid::setYearCellSize(double side)
{
    m_yearCell = side;
    if (m_type != CalendarType::yearly)
        return;
    const int columns = int(progressYearWeekStarts(m_month.year(), m_config.startOnMonday).size());
    // 10 px hold the weekday letters and side + 8 the month heads; each cell takes 2 px more than
    // its side. A side of 12 with 53 columns gives 10 + 53 * 14 = 752 by 20 + 7 * 14 = 118.
    setFixedSize(
        int(std::ceil(10 + columns * (side + 2))), int(std::ceil(side + 8 + 7 * (side + 2))));
    layoutCells();
}

// A day without an input gets a default one carrying its date, so each cell can be drawn and given
// a tooltip. The new input isn't added to the map, which is shared and constant.
ProgressCalendarInput ProgressCalendarGrid::inputOf(QDate date) const
{
    if (auto it = m_days->constFind(date); it != m_days->constEnd())
        return *it;
    ProgressCalendarInput fresh;
    fresh.date = DateTime::fromLocalDate(date);
    return fresh;
}

// Rebuilds all boxes from the current type, month, configuration and size. An invalid month, as
// before the first setContent(), leaves both lists empty.
void ProgressCalendarGrid::layoutCells()
{
    m_cells.clear();
    m_labels.clear();
    if (!m_month.isValid())
        return;
    const QStringList letters = progressWeekdayLetters(m_config.startOnMonday);
    if (m_type == CalendarType::yearly) {
        const double side = m_yearCell;
        const int year = m_month.year();
        const std::vector<QDate> weeks = progressYearWeekStarts(year, m_config.startOnMonday);
        const double top = side + 8;
        for (int r = 0; r < 7; ++r)
            m_labels.push_back({QRectF(0, top + r * (side + 2), 10, side + 2), letters[r]});
        m_cells.reserve(weeks.size() * 7);
        for (int c = 0; c < int(weeks.size()); ++c) {
            const double x = 10 + c * (side + 2);
            // Week starts lie seven days apart, so exactly one per month falls on day 1 to 7, and
            // that column carries the month's name. In 2025 with Monday weeks the column of 30
            // December has no head and that of 6 January has it. The box is three columns wide
            // because the text doesn't fit in one cell.
            if (weeks[c].day() <= 7)
                m_labels.push_back({QRectF(x, 0, 3 * (side + 2), side + 8),
                    progressMonthName(weeks[c].month()).left(3)});
            for (int r = 0; r < 7; ++r) {
                const QDate d = weeks[c].addDays(r);
                // Skipping rather than shifting keeps the other days in their weekday rows.
                if (d.year() != year)
                    continue;
                m_cells.push_back(
                    {d, QRectF(x + 1, top + r * (side + 2) + 1, side, side), inputOf(d), true});
            }
        }
        return;
    }
    // A month needs at most 6 blanks and 31 days, so six weeks, and the label row makes seven.
    // Seven rows of side / 7 therefore fit the square in every case.
    const double side = std::min(width(), height());
    const double cell = side / 7.0;
    const bool labels = m_config.showWeekDayLabels;
    const int count = progressMonthItemCount(m_month, m_config.startOnMonday, labels);
    const int rows = count / 7;
    // The rows sit in the middle of the square.
    const double x0 = (width() - side) / 2.0;
    const double y0 = (height() - rows * cell) / 2.0;
    if (labels)
        for (int c = 0; c < 7; ++c)
            m_labels.push_back({QRectF(x0 + c * cell, y0, cell, cell), letters[c]});
    // i counts the label row too, so it gives the row on screen, while i - first is the day index
    // that progressMonthDateForIndex() expects.
    const int first = labels ? 7 : 0;
    for (int i = first; i < count; ++i) {
        const auto date = progressMonthDateForIndex(m_month, i - first, m_config.startOnMonday);
        if (!date)
            continue;
        const int row = i / 7, col = i % 7;
        const QRectF box(x0 + col * cell, y0 + row * cell, cell, cell);
        m_cells.push_back({*date, box.adjusted(2, 2, -2, -2), inputOf(*date), false});
    }
}

// The pointer goes into m_cells and holds only until the next layoutCells(), which a resize or new
// content can cause. Null for a date that isn't drawn.
const ProgressCalendarDay *ProgressCalendarGrid::cellOf(QDate date) const
{
    for (const ProgressCalendarDay &c : m_cells)
        if (c.date == date)
            return &c;
    return nullptr;
}

QString ProgressCalendarGrid::toolTipOf(QDate date) const
{
    const ProgressCalendarInput in = inputOf(date);
    const bool fi = AppLocalizations::current().language() == AppLocalizations::Language::fi;
    // Finnish gives 5.3.2024, the other languages Mar 05, 2024 with their own month name.
    const QString day = fi ? date.toString(QStringLiteral("d.M.yyyy"))
                           : QStringLiteral("%1 %2, %3")
                                 .arg(progressMonthName(date.month()).left(3))
                                 .arg(date.day(), 2, 10, QLatin1Char('0'))
                                 .arg(date.year());
    return day + QLatin1Char('\n') + tx(l10n::tileValueOf).arg(progressCalendarValueText(in.value));
}

void ProgressCalendarGrid::setHovered(std::optional<QDate> date)
{
    // Mouse moves inside one cell end here; otherwise each would start the growth anew.
    if (date == m_hovered)
        return;
    m_hovered = date;
    m_scale->stop();
    // With no date the scale stays as it was, since paintEvent applies it only to a hovered cell
    // and the next hover starts again from 1.0.
    if (date) {
        m_hoverScale = 1.0;
        m_scale->setStartValue(1.0);
        m_scale->setEndValue(1.1);
        m_scale->start();
    }
    update();
}

// Hover goes before today. paintEvent makes the same choice on its own, so a change to the colours
// or their order belongs in both places.
QColor ProgressCalendarGrid::borderColorOf(const ProgressCalendarDay &cell) const
{
    const AppTheme theme = velmoraWidgetTheme(this);
    if (m_hovered && *m_hovered == cell.date)
        return theme.scheme.primary;
    if (cell.date == QDate::currentDate())
        return QColor::fromRgba(0xFF2196F3);
    return progressFaded(theme.scheme.onSurface, 0.5);
}

void ProgressCalendarGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme theme = velmoraWidgetTheme(this);
    QFont small = velmoraWidgetFont(theme.bodySmall);
    if (m_type == CalendarType::yearly)
        small.setPixelSize(std::max(8, int(m_yearCell * 0.75)));
    p.setFont(small);
    p.setPen(velmoraWidgetMutedColor(theme));
    // In the year grid a text of three characters is a month head and starts at its column's left
    // edge; the one-letter weekday labels are centred.
    for (const auto &[box, text] : m_labels)
        p.drawText(box,
            (m_type == CalendarType::yearly && text.size() == 3 ? Qt::AlignLeft | Qt::AlignVCenter
                                                                : Qt::AlignCenter),
            text);
    const QDate today = QDate::currentDate();
    const QColor muted = progressFaded(theme.scheme.onSurface, 0.5);
    const QColor today_ = QColor::fromRgba(0xFF2196F3);
    for (const ProgressCalendarDay &c : m_cells) {
        const bool hovered = m_hovered && *m_hovered == c.date;
        const bool isToday = c.date == today;
        QRectF r = c.rect;
        // Setting the size keeps the top left corner in place, so the centre is put back to let
        // the cell grow evenly on all sides.
        if (hovered) {
            const QPointF mid = r.center();
            r.setSize(r.size() * m_hoverScale);
            r.moveCenter(mid);
        }
        const double radius = c.compact ? 2 : 4;
        const uint32_t fill = ProgressCalendarDay::getColor(c.input, m_minimum, m_maximum);
        const double border = isToday || hovered ? (c.compact ? 1.8 : 2.8) : 0.8;
        p.setPen(QPen(hovered ? theme.scheme.primary : isToday ? today_ : muted, border));
        p.setBrush(fill ? QBrush(QColor::fromRgba(fill)) : QBrush(Qt::NoBrush));
        // A pen is drawn centred on its outline. Moving the outline in by half the width, 1.4 for
        // a border of 2.8, keeps the whole stroke inside the box.
        const double in = border / 2;
        p.drawRoundedRect(r.adjusted(in, in, -in, -in), radius, radius);
        if (!c.input.tags.empty()) {
            const double d = c.compact ? 4 : 8;
            p.setPen(Qt::NoPen);
            p.setBrush(theme.scheme.primary);
            p.drawEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
        }
    }
}

void ProgressCalendarGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Month cells follow the widget's size. In the year grid it is the other way round: the size
    // follows from the cells, which setYearCellSize() has laid out itself.
    if (m_type != CalendarType::yearly)
        layoutCells();
}

void ProgressCalendarGrid::mouseMoveEvent(QMouseEvent *event)
{
    std::optional<QDate> over;
    // The boxes leave out the gaps between cells, so a pointer in a gap hovers nothing.
    for (const ProgressCalendarDay &c : m_cells)
        if (c.rect.contains(event->position())) {
            over = c.date;
            break;
        }
    setHovered(over);
}

void ProgressCalendarGrid::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovered(std::nullopt);
}

bool ProgressCalendarGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        for (const ProgressCalendarDay &c : m_cells)
            if (c.rect.contains(help->pos())) {
                // With the cell's box given, Qt hides the tip as soon as the pointer leaves that
                // cell.
                QToolTip::showText(help->globalPos(), toolTipOf(c.date), this, c.rect.toRect());
                return true;
            }
        QToolTip::hideText();
        // Handled but not accepted: a tip still showing is taken down, and Qt may offer the event
        // to the parent widget.
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

// ---- calendar

ProgressCalendarWidget::ProgressCalendarWidget(Inputs inputs, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("progressCalendarWidget"));
    m_previous = new VelmoraIconButton(glyph::arrowLeft, {}, QString(), 16, this);
    m_previous->setObjectName(QStringLiteral("progressCalendarPrevious"));
    m_next = new VelmoraIconButton(glyph::arrowRight, {}, QString(), 16, this);
    m_next->setObjectName(QStringLiteral("progressCalendarNext"));
    // The type is looked up at each press, so the arrows need no new handlers when the
    // configuration changes.
    m_previous->setOnPressed([this] { isYearly() ? previousYear() : previousMonth(); });
    m_next->setOnPressed([this] { isYearly() ? nextYear() : nextMonth(); });
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("progressCalendarYearScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid sets its own fixed size, and the scroll area must keep to it for there to be
    // something to scroll.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_grid = new ProgressCalendarGrid(this);
    // setInputs() moves the month only when the range's start differs from the one held before, so
    // the first month is set here, before the inputs are moved from.
    m_currentMonth = inputs.dateRange.start.toLocal().date();
    setInputs(std::move(inputs));
    // The arrows' tooltips and the grid's month and day names follow a change of language.
    onUiLanguageChange(this, [this] { refreshGrid(); });
}

void ProgressCalendarWidget::setInputs(Inputs inputs)
{
    const QDate start = inputs.dateRange.start.toLocal().date();
    // Compared with the previous inputs' start, not with the shown month, so fresh data for an
    // unchanged range doesn't undo a move by the arrows. The check has to come before m_in is
    // replaced.
    if (start != m_in.dateRange.start.toLocal().date())
        m_currentMonth = start;
    m_in = std::move(inputs);
    m_days = std::make_shared<const ProgressCalendarDayMap>(progressCalendarDayMap(m_in.inputs));
    refreshGrid();
    relayout();
}

QString ProgressCalendarWidget::titleText() const
{
    if (isYearly())
        return QString::number(m_currentMonth.year());
    return progressMonthName(m_currentMonth.month()) + QLatin1Char(' ')
        + QString::number(m_currentMonth.year());
}

void ProgressCalendarWidget::refreshGrid()
{
    if (isYearly()) {
        // Only a grid that isn't in the scroll area yet is put there, so a plain refresh leaves
        // the scroll area's widget alone.
        if (m_scroll->widget() != m_grid) {
            m_grid->setMinimumSize(0, 0);
            m_scroll->setWidget(m_grid);
        }
        m_scroll->show();
    } else {
        // The scroll area has to let go of the grid before the calendar becomes its parent again.
        if (m_scroll->widget() == m_grid)
            m_scroll->takeWidget();
        m_grid->setParent(this);
        // The year view fixed the grid's size through these limits; unless they are lifted,
        // relayout() couldn't give the month grid its square. Changing a parent hides a widget,
        // hence the show() after it.
        m_grid->setMinimumSize(0, 0);
        m_grid->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_grid->show();
        m_scroll->hide();
    }
    m_previous->setToolTip(isYearly() ? tx(l10n::tilePreviousYear) : tx(l10n::tilePreviousMonth));
    m_next->setToolTip(isYearly() ? tx(l10n::tileNextYear) : tx(l10n::tileNextMonth));
    // Comes last because for a year it fixes the grid's size again, which the reset of the minimum
    // above would otherwise undo.
    m_grid->setContent(m_in.configuration.calendarType, m_currentMonth, m_in.configuration, m_days,
        m_in.minimumValue, m_in.maximumValue);
    update();
}

// Places arrows, title and grid by hand, in four cases: year or month, and title beside the grid
// when the widget is wider than tall, else above it. The title is measured with the same font
// paintEvent uses, so the two must change together.
void ProgressCalendarWidget::relayout()
{
    const QSize s = size();
    const QSize button = m_previous->sizeHint();
    const QFontMetrics fm(velmoraWidgetFont(velmoraWidgetTheme(this).titleMedium));
    const QString title = titleText();
    const int titleW = fm.horizontalAdvance(title) + 4;
    const int titleH = fm.height();
    m_turned = s.width() > s.height();
    if (isYearly()) {
        const int columns = int(
            progressYearWeekStarts(m_currentMonth.year(), m_in.configuration.startOnMonday).size());
        // The cell size decides the grid's size, so it is set before that size is read below.
        m_grid->setYearCellSize(progressYearCellSize(s, columns, m_turned));
        const QSize grid = m_grid->size();
        const int barH = m_scroll->horizontalScrollBar()->sizeHint().height();
        if (m_turned) {
            const int sideW = std::max(button.width(), titleH);
            const int available = std::max(0, s.width() - 2 * sideW - 2 * kGap);
            // A grid wider than the space left between the side columns is cut to it and scrolls;
            // a narrower one keeps its width, and the whole row is centred.
            const int w = std::min(grid.width(), available);
            const int h = std::min(s.height(), grid.height() + barH);
            const int x0 = (s.width() - (sideW + kGap + w + kGap + sideW)) / 2;
            const int y0 = (s.height() - h) / 2;
            const int column = button.height() + 8 + titleW;
            const int cy = (s.height() - column) / 2;
            m_previous->setGeometry(
                x0 + (sideW - button.width()) / 2, cy, button.width(), button.height());
            // Width and height are swapped, as the title runs upwards here: its line height is the
            // box's width.
            m_titleRect
                = QRect(x0 + (sideW - titleH) / 2, cy + button.height() + 8, titleH, titleW);
            m_scroll->setGeometry(x0 + sideW + kGap, y0, w, h);
            m_next->setGeometry(x0 + sideW + kGap + w + kGap + (sideW - button.width()) / 2,
                (s.height() - button.height()) / 2, button.width(), button.height());
        } else {
            const int headH = std::max(button.height(), titleH);
            const int rowW = button.width() * 2 + titleW + 2 * 8;
            const int x0 = (s.width() - rowW) / 2;
            m_previous->setGeometry(
                x0, (headH - button.height()) / 2, button.width(), button.height());
            m_titleRect = QRect(x0 + button.width() + 8, 0, titleW, headH);
            m_next->setGeometry(x0 + button.width() + 8 + titleW + 8, (headH - button.height()) / 2,
                button.width(), button.height());
            // The scroll bar is always shown, so its height is added to the grid's. In a very low
            // widget the result can be negative and is raised to 0 below.
            const int h = std::min(s.height() - headH - 8, grid.height() + barH);
            const int w = std::min(s.width(), grid.width());
            m_scroll->setGeometry((s.width() - w) / 2, headH + 8, w, std::max(0, h));
        }
        update();
        return;
    }
    if (!m_turned) {
        const int headH = std::max(button.height(), titleH);
        const int rowW = button.width() * 2 + titleW + 2 * 8;
        const int x0 = (s.width() - rowW) / 2;
        m_previous->setGeometry(x0, (headH - button.height()) / 2, button.width(), button.height());
        m_titleRect = QRect(x0 + button.width() + 8, 0, titleW, headH);
        m_next->setGeometry(x0 + button.width() + 8 + titleW + 8, (headH - button.height()) / 2,
            button.width(), button.height());
        // With a 24 px head in 300 x 400 the rest is 368, the side is capped at 260 and the grid's
        // top lands at 32 + 54 = 86.
        const int rest = s.height() - headH - 8;
        const int side = int(std::min({double(s.width()), double(rest), kMonthSideMax}));
        m_grid->setGeometry((s.width() - side) / 2, headH + 8 + (rest - side) / 2,
            std::max(0, side), std::max(0, side));
    } else {
        const int sideW = std::max(button.width(), titleH);
        // With side columns of 24 px in 500 x 200, 420 px remain in width, so the height of 200
        // decides and the row starts at x = 110.
        const int side = int(std::min(
            {double(s.width() - 2 * sideW - 2 * kGap), double(s.height()), kMonthSideMax}));
        const int x0 = (s.width() - (sideW + kGap + side + kGap + sideW)) / 2;
        const int column = button.height() + 8 + titleW;
        const int cy = (s.height() - column) / 2;
        m_previous->setGeometry(
            x0 + (sideW - button.width()) / 2, cy, button.width(), button.height());
        m_titleRect = QRect(x0 + (sideW - titleH) / 2, cy + button.height() + 8, titleH, titleW);
        m_grid->setGeometry(
            x0 + sideW + kGap, (s.height() - side) / 2, std::max(0, side), std::max(0, side));
        m_next->setGeometry(x0 + sideW + kGap + side + kGap + (sideW - button.width()) / 2,
            (s.height() - button.height()) / 2, button.width(), button.height());
    }
    update();
}

void ProgressCalendarWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme theme = velmoraWidgetTheme(this);
    p.setFont(velmoraWidgetFont(theme.titleMedium));
    p.setPen(velmoraWidgetTextColor(theme));
    if (m_turned) {
        // Read bottom to top.
        p.translate(m_titleRect.left(), m_titleRect.bottom() + 1);
        p.rotate(-90);
        p.drawText(
            QRect(0, 0, m_titleRect.height(), m_titleRect.width()), Qt::AlignCenter, titleText());
    } else {
        p.drawText(m_titleRect, Qt::AlignCenter, titleText());
    }
}

void ProgressCalendarWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ProgressCalendarWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Colours are looked up while painting, so a repaint is enough.
    if (event->type() == QEvent::PaletteChange)
        update();
}

// The new period is drawn at once with the inputs at hand, and only then reported. The name hides
// QWidget::show() for calls made through this class.
void ProgressCalendarWidget::show(QDate month)
{
    m_currentMonth = month;
    refreshGrid();
    relayout();
    notifyDateRangeChanged();
}

void ProgressCalendarWidget::previousMonth()
{
    // Counting from the 1st, addMonths() crosses the year by itself: January 2025 goes to 1
    // December 2024.
    show(QDate(m_currentMonth.year(), m_currentMonth.month(), 1).addMonths(-1));
}

void ProgressCalendarWidget::nextMonth()
{
    show(QDate(m_currentMonth.year(), m_currentMonth.month(), 1).addMonths(1));
}

void ProgressCalendarWidget::previousYear()
{
    show(QDate(m_currentMonth.year() - 1, m_currentMonth.month(), 1));
}

void ProgressCalendarWidget::nextYear()
{
    show(QDate(m_currentMonth.year() + 1, m_currentMonth.month(), 1));
}

// Reports the whole shown period by its first and last day, such as 1 to 29 February 2024,
// whichever day m_currentMonth holds. Without a callback the arrows still move the view.
void ProgressCalendarWidget::notifyDateRangeChanged()
{
    if (!m_in.onDateRangeChanged)
        return;
    const QDate m = m_currentMonth;
    const DateTimeRange range = isYearly()
        ? DateTimeRange {DateTime::fromLocalDate(QDate(m.year(), 1, 1)),
            DateTime::fromLocalDate(QDate(m.year(), 12, 31))}
        : DateTimeRange {DateTime::fromLocalDate(QDate(m.year(), m.month(), 1)),
            DateTime::fromLocalDate(QDate(m.year(), m.month(), m.daysInMonth()))};
    m_in.onDateRangeChanged(range);
}

// ---- tile body

ProgressCalendarWithQuery::ProgressCalendarWithQuery(
    std::shared_ptr<ProgressCalendarWithQueryController> controller, QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("progressCalendarWithQuery"));
    const TileBodyPages pages = makeTileBodyPages(this, QStringLiteral("progressCalendarProgress"));
    m_stack = pages.stack;
    m_blank = pages.blank;
    m_loading = pages.loading;
    m_errorHolder = pages.errorHolder;
    if (m_controller) {
        auto *c = m_controller.get();
        // One loop serves all four because the signals share a signature. Any of them leads to a
        // full render(), which reads the state afresh, so their order doesn't matter.
        for (auto signal : {&ProgressCalendarWithQueryController::isLoadingChanged,
                 &ProgressCalendarWithQueryController::hasErrorChanged,
                 &ProgressCalendarWithQueryController::dataChanged,
                 &ProgressCalendarWithQueryController::configurationChanged})
            connect(c, signal, this, &ProgressCalendarWithQuery::render);
    }
    // Shows the state the controller already has, without waiting for a signal.
    render();
}

ProgressCalendarWithQuery::~ProgressCalendarWithQuery() = default;

// The first state that applies wins: no controller, loading, error, then the calendar. An existing
// calendar is kept behind the other pages, so it comes back with its month when the range's start
// is the same.
void ProgressCalendarWithQuery::render()
{
    ProgressCalendarWithQueryController *c = m_controller.get();
    if (!c) {
        m_state = QStringLiteral("empty");
        m_stack->setCurrentWidget(m_blank);
        return;
    }
    if (c->isLoading()) {
        m_state = QStringLiteral("loading");
        m_stack->setCurrentWidget(m_loading);
        return;
    }
    if (c->hasError()) {
        m_state = QStringLiteral("error");
        showTileBodyError(m_stack, m_errorHolder, m_error, c->errorMessage());
        return;
    }
    m_state = QStringLiteral("calendar");
    // The value limits aren't set here, so the colours run over the 0 to 100 that Inputs starts
    // with.
    ProgressCalendarWidget::Inputs in;
    in.configuration = c->calendarConfig();
    in.inputs.reserve(c->calendarInputs().size());
    for (const CalendarInput &i : c->calendarInputs())
        in.inputs.push_back(ProgressCalendarInput::of(i));
    in.dateRange = c->dateRange();
    // The callback is kept inside the calendar, so it holds the controller weakly: it neither
    // prolongs its life nor calls it once it is gone. The calendar type is read when the callback
    // runs.
    QPointer<ProgressCalendarWithQueryController> held(c);
    in.onDateRangeChanged = [held](const DateTimeRange &range) {
        if (held)
            held->showDateRange(
                normalizeDateRangeForCalendarType(range, held->calendarConfig().calendarType));
    };
    // The calendar is made at the first successful render and then only given new inputs, as a new
    // one would lose the month reached with the arrows.
    if (m_calendar) {
        m_calendar->setInputs(std::move(in));
    } else {
        m_calendar = new ProgressCalendarWidget(std::move(in), this);
        m_stack->addWidget(m_calendar);
    }
    m_stack->setCurrentWidget(m_calendar);
}

} // namespace velmora

#include "moc_progress_calendar_widget.cpp"
