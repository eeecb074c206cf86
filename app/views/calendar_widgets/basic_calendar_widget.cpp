/*
 * Draws session and metric data as a month, week or day calendar inside a tile. The outer widget
 * listens to a query controller and, on each signal, shows a blank, loading or error page or
 * builds a whole new calendar from the controller's state. That calendar never moves by itself:
 * its arrows call back with a new date, the controller is asked for that period, and its signals
 * lead to the next build. Month cells paint themselves from copies of their day's data and, on a
 * click, put a popup and a transparent layer on the top-level window, which they must remove
 * themselves. Colours and most texts are fixed at build time, so a theme or language change also
 * ends in a rebuild.
 */
#include "views/calendar_widgets/basic_calendar_widget.h"

#include "core/foundation/l10n/texts/chart_texts.h"
#include "core/foundation/l10n/texts/dates_texts.h"
#include "core/foundation/types/readable_names.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/ui_language.h"
#include "kit/ui_kit/velmora_widgets/error/velmora_error_text.h"
#include "kit/ui_kit/velmora_widgets/velmora_widget_style.h"
#include "views/calendar_widgets/basic_calendar_query_controller.h"
#include "views/calendar_widgets/basic_calendar_time_views.h"

#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

// English names for the day title, indexed by QDate::dayOfWeek() - 1, so Monday has to stay first.
const char *const kWeekdays[]
    = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

bool finnish()
{
    return AppLocalizations::current().language() == AppLocalizations::Language::fi;
}

/// The month's column heads: English writes each day's initial, Finnish its short name
/// ("ma", "ti"), as one letter would not tell Tuesday from Thursday or Saturday from Sunday.
QStringList weekdayHeads(bool startOnMonday)
{
    QStringList heads;
    if (!finnish()) {
        // The doubled letters are intended: both strings hold seven characters, one per column,
        // and differ just in where Sunday stands.
        for (QChar c : startOnMonday ? QStringLiteral("MTWTFSS") : QStringLiteral("SMTWTFS"))
            heads << QString(c);
        return heads;
    }
    // The short names start at Monday. For a Sunday start the index is shifted by 6 and wrapped:
    // column 0 reads entry 6 (Sunday), column 1 reads 7 % 7 = 0 (Monday).
    for (int i = 0; i < 7; ++i)
        heads << tx(*l10n::shortDayNames[(i + (startOnMonday ? 0 : 6)) % 7]);
    return heads;
}

// Expects 1 to 12, as QDate::month() gives for a valid date. An invalid date reports 0, which lies
// outside the table.
QString monthName(int month)
{
    return tx(*l10n::monthNames[month - 1]);
}

QColor faded(QColor c, double alpha)
{
    // Replaces the alpha instead of scaling it, so a colour that was already translucent loses its
    // earlier value. The argument is a copy and the caller's colour stays as it was.
    c.setAlphaF(alpha);
    return c;
}

// Shared by the popup's fixed width and by dayPopupPosition, which must agree for the card to stay
// inside the window.
constexpr int kPopupWidth = 200;

} // namespace

// One session of the day popup: an activity icon and the title, highlighted under the pointer.
class DayPopupSessionItem : public QLabel
{
public:
    DayPopupSessionItem(const QString &title, const AppTheme &theme, QWidget *parent)
        : QLabel(parent), m_title(title), m_theme(theme)
    {
        setObjectName(QStringLiteral("dayPopupSession"));
        setTextFormat(Qt::RichText);
        setAttribute(Qt::WA_Hover);
        setHovered(false);
    }
    bool isHovered() const { return m_hovered; }
    QString title() const { return m_title; }
    // Rebuilds font, text and style sheet together, because the heavier hover font changes how
    // much of the title fits. The constructor calls it once to give the item its first look, and
    // hoverItem calls it without any pointer being involved.
    void setHovered(bool hovered)
    {
        m_hovered = hovered;
        const QColor text = velmoraWidgetTextColor(m_theme);
        QColor fill = m_theme.scheme.primary;
        // The background rule stays in the style sheet at alpha 0 when not hovered, so padding and
        // radius are the same in both states and the row doesn't jump.
        fill.setAlphaF(hovered ? 0.1 : 0.0);
        QFont f = velmoraWidgetFont(m_theme.bodySmall, hovered ? QFont::DemiBold : -1);
        setFont(f);
        const QFontMetrics fm(f);
        // The title is elided first and escaped afterwards: the other order could cut an entity
        // such as &amp; in half, and without escaping a title with "<" would be read as markup.
        // The three values go into one arg() call, so a "%1" inside a title isn't substituted
        // again.
        setText(QStringLiteral("<span style=\"font-family:'%1'; font-size:11px\">%2</span>&nbsp;%3")
                    .arg(lucideFont(11).family(), lucideGlyph(glyph::activity),
                        fm.elidedText(m_title, Qt::ElideRight, 160).toHtmlEscaped()));
        // HexArgb keeps the alpha in the colour name; the default format would drop it and paint
        // the highlight opaque.
        setStyleSheet(QStringLiteral("#dayPopupSession { background: %1; color: %2;"
                                     " border-radius: 4px; padding: 2px 4px; }")
                          .arg(fill.name(QColor::HexArgb), text.name()));
    }

protected:
    void enterEvent(QEnterEvent *) override { setHovered(true); }
    void leaveEvent(QEvent *) override { setHovered(false); }

private:
    QString m_title;
    AppTheme m_theme;
    bool m_hovered = false;
};

namespace {

// Both the card's least height and the height dayPopupPosition reckons with when it keeps the card
// off the window's lower edge.
constexpr int kPopupMinHeight = 168;

} // namespace

// Compares whole words after lower-casing: "Running" becomes "running" and gets the blue
// footprints, while "trail running" equals no entry and falls through to the grey activity style.
// An empty type ends there too.
SportStyle sportStyleOf(const QString &sportType)
{
    struct Row
    {
        std::initializer_list<const char *> words;
        SportStyle style;
    };
    // Colours are 0xAARRGGBB with full alpha, which paintSessionMarker relies on when it reads
    // them with fromRgba. A new sport needs its words in lower case here, or it can't match.
    static const Row rows[] = {
        {{"running", "run"}, {0xFF1E88E5, glyph::footprints}},
        {{"cycling", "bike", "biking"}, {0xFF43A047, glyph::bike}},
        {{"swimming", "swim"}, {0xFF00ACC1, glyph::waves}},
        {{"walking", "walk"}, {0xFFFB8C00, glyph::route}},
        {{"skiing", "ski"}, {0xFF8E24AA, glyph::mountain}},
        {{"climbing", "climb"}, {0xFF6D4C41, glyph::mountain}},
        {{"strength", "weight"}, {0xFFE53935, glyph::dumbbell}},
        {{"yoga"}, {0xFFD81B60, glyph::flower}},
    };
    const QString word = sportType.toLower();
    for (const Row &r : rows)
        for (const char *w : r.words)
            if (word == QLatin1String(w))
                return r.style;
    return {0xFF757575, glyph::activity};
}

// A session that is neither completed nor planned gets the bare glyph, with no fill or outline.
// One that is both counts as completed. The painter's state is saved and restored, so the caller's
// pen, brush and font survive.
void paintSessionMarker(QPainter &p, const QRectF &r, const CalendarSession &session)
{
    const SportStyle style = sportStyleOf(session.sportType);
    const QColor colour = QColor::fromRgba(style.color);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(session.isCompleted ? faded(colour, 0.3) : QColor(Qt::transparent));
    p.setPen(session.isPlanned && !session.isCompleted ? QPen(colour, 1) : QPen(Qt::NoPen));
    // Half a pixel inwards on each side keeps the 1-pixel outline, which is centred on its path,
    // within r.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setPen(colour);
    // The glyph follows the badge size: a height of 16 gives int(11.2) = 11, and tiny badges stop
    // at 6.
    p.setFont(lucideFont(std::max(6, int(r.height() * 0.7))));
    p.drawText(r, Qt::AlignCenter, lucideGlyph(style.glyph));
    p.restore();
}

// Any day of the month gives the same result, since the work starts from the 1st. The grid begins
// on the week start at or before it and covers whole weeks.
MonthGridLayout monthGridLayout(QDate anyDayOfMonth, bool startOnMonday)
{
    const QDate first(anyDayOfMonth.year(), anyDayOfMonth.month(), 1);
    const int weekday = first.dayOfWeek(); // 1 = Monday ... 7 = Sunday
    // Counts the cells before the 1st. For a Sunday start, weekday % 7 turns Sunday's 7 into 0 and
    // leaves Monday at 1.
    const int offset = startOnMonday ? weekday - 1 : weekday % 7;
    // Adding 6 before dividing rounds up to whole weeks. March 2026 starts on a Sunday: with
    // Monday first that is (6 + 31 + 6) / 7 = 6 rows from 23 February, with Sunday first (0 + 31 +
    // 6) / 7 = 5 rows from 1 March. A 28-day February that starts on the first column needs 4.
    const int rows = (offset + first.daysInMonth() + 6) / 7;
    return {first.addDays(-offset), rows};
}

// Works with offsets from the cell's corner, a across and c down, then adjusts them to the window.
// For a cell at (100, 200) sized 80 x 60 in a 1000 x 800 window, a = 84 and c = -60 both fit,
// giving left 178 and top 134.
QPoint dayPopupPosition(const QRect &cell, QSize window)
{
    const int x = cell.x(), y = cell.y(), w = cell.width(), h = cell.height();
    const int W = window.width(), H = window.height();
    // The card prefers the cell's right side. Near the right edge it flips to the left: with x =
    // 800 and w = 80 in a window 1000 wide, 800 + 84 + 200 passes 992, so a becomes -204 and left
    // is 590.
    int a = w + 4;
    if (x + a + kPopupWidth > W - 8)
        a = -(kPopupWidth + 4);
    // Starts one cell height above the cell. If that comes within 8 pixels of the window's top, it
    // starts at the cell's lower edge instead.
    int c = -h;
    if (y + c < 8)
        c = h;
    // Shifts the card up by just the overshoot. With y = 700 and h = 60 in a window 800 high, 640
    // + 168 = 808 is 16 past 792, so c goes from -60 to -76.
    if (y + c + kPopupMinHeight > H - 8)
        c -= (y + c + kPopupMinHeight) - (H - 8);
    // The inner max keeps the upper bound from falling below 2 in a window smaller than the card;
    // std::clamp has undefined behaviour when its bounds are crossed.
    const int left = std::clamp(x + a - 6, 2, std::max(2, W - kPopupWidth - 12 - 2));
    const int top = std::clamp(y + c - 6, 2, std::max(2, H - kPopupMinHeight - 12 - 2));
    return {left, top};
}

// Needs a non-null parent, as its theme and height are read here. Missing metrics and an empty
// list look the same: no rows and no dividing line.
BasicCalendarDayPopup::BasicCalendarDayPopup(QDate date,
    const std::vector<CalendarSession> &sessions,
    const std::optional<std::vector<BasicCalendarMetric>> &metrics, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("basicCalendarDayPopup"));
    const AppTheme theme = velmoraWidgetTheme(parent);
    const QColor text = velmoraWidgetTextColor(theme);
    setStyleSheet(QStringLiteral("#basicCalendarDayPopup { background: %1; border: 1px solid %2;"
                                 " border-radius: 8px; }")
                      .arg(theme.cardColor.name(), theme.outlineColor.name()));
    // Never below the minimum, so the clamp at the end has ordered bounds: a parent 800 high
    // allows 560, while one 200 high would give 140 and gets 168.
    const int maxHeight = std::max(kPopupMinHeight, int(parent->height() * 0.7));
    setFixedWidth(kPopupWidth);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    // Created without a parent; setWidget hands it to the scroll area once its layout is filled.
    // The labels and session items belong to it and go with the popup.
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *l = new QVBoxLayout(body);
    l->setContentsMargins(10, 8, 18, 8); // room for the scroll bar
    l->setSpacing(4);
    auto label = [&](const QString &s, bool bold = false) {
        auto *q = new QLabel(s, body);
        QFont f = velmoraWidgetFont(theme.bodySmall, bold ? QFont::Bold : -1);
        q->setFont(f);
        QPalette pal = q->palette();
        pal.setColor(QPalette::WindowText, text);
        q->setPalette(pal);
        return q;
    };
    QLabel *header = label(date.toString(QStringLiteral("yyyy-MM-dd")), true);
    header->setObjectName(QStringLiteral("dayPopupDate"));
    l->addWidget(header);
    if (metrics && !metrics->empty()) {
        for (const BasicCalendarMetric &m : *metrics) {
            auto *row = new QHBoxLayout;
            row->addWidget(label(m.name));
            row->addStretch();
            row->addWidget(label(calendarValueText(m.value), true));
            l->addLayout(row);
        }
        auto *line = new QFrame(body);
        line->setFrameShape(QFrame::HLine);
        l->addWidget(line);
    }
    if (sessions.empty())
        l->addWidget(label(tx(l10n::tileNoSessions)));
    for (const CalendarSession &s : sessions) {
        // A completed session whose title is just its raw sport word is shown under the sport's
        // display name. Planned sessions keep their title even when it equals the sport.
        auto *item = new DayPopupSessionItem(
            s.isCompleted && s.title == s.sportType ? sportDisplayName(s.title) : s.title, theme,
            body);
        l->addWidget(item);
        // Plain pointers without ownership, in the order of the sessions, so an index here is also
        // the session's index.
        m_items.push_back(item);
    }
    l->addStretch();
    scroll->setWidget(body);
    setMinimumHeight(kPopupMinHeight);
    setMaximumHeight(maxHeight);
    // A short day keeps the minimum height and a long one stops at maxHeight, where the scroll
    // area takes over.
    resize(kPopupWidth, std::clamp(body->sizeHint().height() + 4, kPopupMinHeight, maxHeight));
}

std::optional<int> BasicCalendarDayPopup::hoveredIndex() const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->isHovered())
            return int(i);
    return std::nullopt;
}

// Sets every item, so at most one stays highlighted afterwards. No index, or one past the end,
// clears them all.
void BasicCalendarDayPopup::hoverItem(std::optional<int> index)
{
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->setHovered(index && *index == int(i));
}

BasicCalendarMonthDay::BasicCalendarMonthDay(QDate date, std::vector<CalendarSession> sessions,
    std::optional<std::vector<BasicCalendarMetric>> metrics, bool inShownMonth, QWidget *parent)
    : QWidget(parent), m_date(date), m_sessions(std::move(sessions)), m_metrics(std::move(metrics)),
      m_inShownMonth(inShownMonth)
{
    setObjectName(QStringLiteral("basicCalendarDay_") + date.toString(Qt::ISODate));
    setMinimumSize(24, 24);
    setCursor(Qt::PointingHandCursor);
}

// The popup and its layer are children of the window, not of this cell, so they would outlive it
// when a rebuild deletes the month view. If the window has already destroyed them, the QPointers
// are null and nothing happens.
BasicCalendarMonthDay::~BasicCalendarMonthDay()
{
    closePopup();
}

// Adds up per session without removing duplicates: two sessions with 2 and 1 tags give "+3", even
// if they share a tag.
QString BasicCalendarMonthDay::tagCountText() const
{
    size_t n = 0;
    for (const CalendarSession &s : m_sessions)
        n += s.richTags.size();
    return n ? QStringLiteral("+") + QString::number(n) : QString();
}

void BasicCalendarMonthDay::togglePopup()
{
    if (m_popup)
        closePopup();
    else
        openPopup();
}

void BasicCalendarMonthDay::openPopup()
{
    // A second popup would overwrite the pointers to the first and leave it and its layer on the
    // window.
    if (m_popup)
        return;
    QWidget *top = window();
    if (!top || !isVisible() || width() <= 0)
        return;
    // Taken in window coordinates, since the popup is placed as a child of the window.
    const QRect cell(mapTo(top, QPoint(0, 0)), size());
    // A transparent layer over the window takes the next click outside the popup and closes it.
    m_shield = new QWidget(top);
    m_shield->setObjectName(QStringLiteral("basicCalendarPopupShield"));
    m_shield->setGeometry(top->rect());
    // The layer is a plain widget, so its presses are handled in this cell's eventFilter. It
    // covers the cell as well: a second click on the same day reaches the layer and closes the
    // popup.
    m_shield->installEventFilter(this);
    m_shield->show();
    // Made after the layer and raised, so it lies above it and gets its own clicks and hover
    // events.
    m_popup = new BasicCalendarDayPopup(m_date, m_sessions, m_metrics, top);
    m_popup->move(dayPopupPosition(cell, top->size()));
    m_popup->show();
    m_popup->raise();
}

void BasicCalendarMonthDay::closePopup()
{
    // Later: the close may come from the layer's own mouse press, with its release to follow.
    for (QPointer<QWidget> w : {QPointer<QWidget>(m_popup.data()), m_shield}) {
        // Each pointer may be null, so closing twice or with nothing open does nothing. Hiding
        // takes effect at once, while the deletion waits for the event loop.
        if (w) {
            w->hide();
            w->deleteLater();
        }
    }
    // Cleared now instead of when the deletion runs, so isPopupOpen() is false right away and the
    // next click can open a new popup.
    m_popup = nullptr;
    m_shield = nullptr;
}

bool BasicCalendarMonthDay::eventFilter(QObject *watched, QEvent *event)
{
    // A press of any mouse button closes. Returning true uses it up, so the widget under the layer
    // doesn't react to the click that dismissed the popup.
    if (watched == m_shield && event->type() == QEvent::MouseButtonPress) {
        closePopup();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Qt also sends this when an ancestor is hidden, for example when the tile switches to its loading
// page or to a newly built calendar.
void BasicCalendarMonthDay::hideEvent(QHideEvent *event)
{
    // The popup lives in the window: leaving the page must not leave it over the next one.
    closePopup();
    QWidget::hideEvent(event);
}

void BasicCalendarMonthDay::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        togglePopup();
}

void BasicCalendarMonthDay::paintEvent(QPaintEvent *)
{
    const AppTheme theme = velmoraWidgetTheme(this);
    // Read at each paint and not stored, so a cell that is repainted after midnight shows the
    // right day as today.
    const QDate today = QDate::currentDate();
    const bool isToday = m_date == today;
    const bool isFuture = m_date > today;
    const QColor text = velmoraWidgetTextColor(theme);
    const QColor muted = velmoraWidgetMutedColor(theme);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One pixel in on each side leaves room for the outer half of today's 2-pixel border.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor fill = Qt::transparent;
    QPen border(faded(theme.outlineColor, 0.5), 0.5);
    if (isToday) {
        fill = faded(theme.scheme.primary, 0.1);
        border = QPen(theme.scheme.secondary, 2);
    } else if (isFuture) {
        fill = faded(text, 0.03);
    }
    p.setPen(border);
    p.setBrush(fill);
    p.drawRoundedRect(box, 4, 4);

    const QRectF inner = box.adjusted(4, 2, -4, -3);
    QFont dayFont = velmoraWidgetFont(theme.bodySmall, isToday ? QFont::Bold : -1);
    p.setFont(dayFont);
    QColor dayColour = isToday ? theme.scheme.primary : (isFuture ? muted : text);
    // Days of the neighbouring months fill the grid's first and last rows; just their number is
    // dimmed, while metrics and badges are painted as usual.
    if (!m_inShownMonth)
        dayColour = faded(dayColour, 0.55);
    p.setPen(dayColour);
    const int lineH = QFontMetrics(dayFont).height();
    p.drawText(QRectF(inner.left(), inner.top(), inner.width(), lineH),
        Qt::AlignLeft | Qt::AlignVCenter, QString::number(m_date.day()));
    p.setPen(muted);
    p.setFont(lucideFont(11));
    p.drawText(QRectF(inner.right() - 14, inner.top(), 14, lineH), Qt::AlignCenter,
        lucideGlyph(glyph::ellipsis));
    // Running top of the next free line; it moves down only past what was really drawn, so a day
    // without metric values starts its badges directly under the number.
    qreal y = inner.top() + lineH;

    if (m_metrics && !m_metrics->empty()) {
        QStringList values;
        // The limit counts entries, not shown values: of five metrics whose second is null, the
        // first, third and fourth appear and the fifth doesn't move up.
        for (size_t i = 0; i < m_metrics->size() && i < 4; ++i)
            if (!(*m_metrics)[i].value.isNull())
                values << calendarValueText((*m_metrics)[i].value);
        if (!values.isEmpty()) {
            QFont f = velmoraWidgetFont(theme.labelSmall);
            p.setFont(f);
            p.setPen(text);
            const QFontMetrics fm(f);
            p.drawText(QRectF(inner.left(), y, inner.width(), fm.height()),
                Qt::AlignLeft | Qt::AlignVCenter,
                fm.elidedText(values.join(QLatin1Char(' ')), Qt::ElideRight, int(inner.width())));
            y += fm.height();
        }
    }
    qreal x = inner.left();
    for (size_t i = 0; i < m_sessions.size() && i < 4; ++i) {
        // Badges are 16 wide at steps of 18. A cell 60 wide leaves 50 inside: the second ends at
        // 34, a third would end at 52, so it goes to the next row.
        if (x + 16 > inner.right()) {
            x = inner.left();
            y += 18;
        }
        // Badges that no longer fit in height are left out without a sign; the popup still lists
        // every session.
        if (y + 16 > inner.bottom())
            break;
        paintSessionMarker(p, QRectF(x, y + 1, 16, 16), m_sessions[i]);
        x += 18;
    }
    const QString tags = tagCountText();
    if (!tags.isEmpty()) {
        QFont f = velmoraWidgetFont(theme.labelSmall, QFont::Bold);
        const QFontMetrics fm(f);
        // The extra 16 holds the tag glyph: it starts 2 in, and the text gets the space from 12 in
        // to 2 before the right edge. Painted last, the badge covers any session marker in that
        // corner.
        const qreal w = fm.horizontalAdvance(tags) + 16;
        const QRectF badge(inner.right() - w, inner.bottom() - fm.height(), w, fm.height());
        p.setPen(Qt::NoPen);
        p.setBrush(theme.scheme.secondary);
        p.drawRoundedRect(badge, 4, 4);
        p.setPen(theme.scheme.onSecondary);
        p.setFont(lucideFont(9));
        p.drawText(
            badge.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, lucideGlyph(glyph::tag));
        p.setFont(f);
        p.drawText(badge.adjusted(12, 0, -2, 0), Qt::AlignCenter, tags);
    }
}

// Builds one cell for each day of the grid, including days of the neighbouring months, and copies
// the day's data into it. The maps aren't kept, so new data needs a new view.
MonthView::MonthView(const BasicCalendarConfiguration &configuration, QDate currentMonth,
    const CalendarSessionsByDate &sessionsByDate, const CalendarMetricsByDate &dailyMetrics,
    QWidget *parent)
    : QWidget(parent), m_grid(monthGridLayout(currentMonth, configuration.startOnMonday))
{
    setObjectName(QStringLiteral("basicCalendarMonthView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 0, 4, 4);
    outer->setSpacing(0);
    const AppTheme theme = velmoraWidgetTheme(this);
    if (configuration.showWeekDayLabels) {
        m_labels = new QWidget(this);
        m_labels->setFixedHeight(24);
        auto *row = new QHBoxLayout(m_labels);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        for (const QString &day : weekdayHeads(configuration.startOnMonday)) {
            auto *l = new QLabel(day, m_labels);
            l->setAlignment(Qt::AlignCenter);
            l->setFont(velmoraWidgetFont(theme.bodySmall, QFont::Medium));
            QPalette pal = l->palette();
            pal.setColor(QPalette::WindowText, velmoraWidgetTextColor(theme));
            l->setPalette(pal);
            row->addWidget(l, 1);
        }
        outer->addWidget(m_labels);
    }
    auto *gridHolder = new QWidget(this);
    auto *grid = new QGridLayout(gridHolder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    for (int r = 0; r < m_grid.rows; ++r) {
        grid->setRowStretch(r, 1);
        for (int c = 0; c < 7; ++c) {
            const QDate day = m_grid.gridStart.addDays(7 * r + c);
            // The lookups succeed only if the maps use the same key, the DateTime that
            // fromLocalDate makes for the day. A day without an entry gets no sessions and nullopt
            // for metrics.
            const DateTime key = DateTime::fromLocalDate(day);
            const auto sessions = sessionsByDate.find(key);
            const auto metrics = dailyMetrics.find(key);
            grid->addWidget(
                new BasicCalendarMonthDay(day,
                    sessions == sessionsByDate.end() ? std::vector<CalendarSession> {}
                                                     : sessions->second,
                    metrics == dailyMetrics.end()
                        ? std::nullopt
                        : std::optional<std::vector<BasicCalendarMetric>>(metrics->second),
                    day.month() == currentMonth.month(), gridHolder),
                r, c);
        }
    }
    for (int c = 0; c < 7; ++c)
        grid->setColumnStretch(c, 1);
    outer->addWidget(gridHolder, 1);
}

// The cells are children of the inner grid holder, so the recursive search is needed to reach
// them.
QList<BasicCalendarMonthDay *> MonthView::cells() const
{
    return findChildren<BasicCalendarMonthDay *>();
}

QString calendarMonthTitle(QDate month)
{
    return monthName(month.month()) + QLatin1Char(' ') + QString::number(month.year());
}

// Takes the week's first day, whichever weekday that is. Finnish leaves out the first year when
// both ends share it, as in 30.3.–5.4.2026, and writes both otherwise, as in 28.12.2026–3.1.2027.
QString calendarWeekTitle(QDate d1)
{
    const QDate d2 = d1.addDays(6);
    // Finnish writes the days first, in digits ("28.12.–3.1.2027").
    if (finnish())
        return d1.toString(
                   d1.year() == d2.year() ? QStringLiteral("d.M.") : QStringLiteral("d.M.yyyy"))
            + QChar(0x2013) + d2.toString(QStringLiteral("d.M.yyyy"));
    // Checked before the months, so the cases below can print a single year. Gives "December 28,
    // 2026 - January 3, 2027".
    if (d1.year() != d2.year())
        return QStringLiteral("%1 %2, %3 - %4 %5, %6")
            .arg(monthName(d1.month()))
            .arg(d1.day())
            .arg(d1.year())
            .arg(monthName(d2.month()))
            .arg(d2.day())
            .arg(d2.year());
    // Names the month once: "March 2 - 8, 2026".
    if (d1.month() == d2.month())
        return QStringLiteral("%1 %2 - %3, %4")
            .arg(monthName(d1.month()))
            .arg(d1.day())
            .arg(d2.day())
            .arg(d1.year());
    return QStringLiteral("%1 %2 - %3 %4, %5")
        .arg(monthName(d1.month()))
        .arg(d1.day())
        .arg(monthName(d2.month()))
        .arg(d2.day())
        .arg(d1.year());
}

// Finnish uses the standalone day name, the basic form "sunnuntai", since the form meant for
// running dates is inflected. 1 March 2026 gives "sunnuntai 1.3.2026".
QString calendarDayTitle(QDate day)
{
    if (finnish())
        return QLocale(QLocale::Finnish, QLocale::Finland).standaloneDayName(day.dayOfWeek())
            + QLatin1Char(' ') + day.toString(QStringLiteral("d.M.yyyy"));
    return QStringLiteral("%1, %2 %3, %4")
        .arg(QString::fromLatin1(kWeekdays[day.dayOfWeek() - 1]), monthName(day.month()))
        .arg(day.day())
        .arg(day.year());
}

// The view mode is read once here and decides which one of the three views is built. Buttons,
// title and view are children of this widget.
BasicCalendarWidget::BasicCalendarWidget(Inputs inputs, QWidget *parent)
    : QWidget(parent), m_in(std::move(inputs))
{
    setObjectName(QStringLiteral("basicCalendarWidget"));
    const AppTheme theme = velmoraWidgetTheme(this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 8, 16, 8);
    const bool month = m_in.configuration.viewMode == BasicCalendarViewMode::month;
    // The tooltips name a month, so in week and day mode they stay empty.
    auto *prev = new VelmoraIconButton(
        glyph::arrowLeft, [this] { navigatePrevious(); },
        month ? tx(l10n::tilePreviousMonth) : QString(), 16, this);
    prev->setObjectName(QStringLiteral("calendarPrevious"));
    auto *next = new VelmoraIconButton(
        glyph::arrowRight, [this] { navigateNext(); }, month ? tx(l10n::tileNextMonth) : QString(),
        16, this);
    next->setObjectName(QStringLiteral("calendarNext"));
    m_title = new QLabel(titleText(), this);
    m_title->setObjectName(QStringLiteral("calendarTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(velmoraWidgetFont(theme.titleMedium));
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, velmoraWidgetTextColor(theme));
    m_title->setPalette(pal);
    header->addWidget(prev);
    header->addWidget(m_title, 1);
    header->addWidget(next);
    l->addLayout(header);
    // Updates just the header in place. The view below keeps its old texts until the owner builds
    // a new calendar.
    onUiLanguageChange(this, [this, prev, next, month] {
        prev->setTooltipText(month ? tx(l10n::tilePreviousMonth) : QString());
        next->setTooltipText(month ? tx(l10n::tileNextMonth) : QString());
        m_title->setText(titleText());
    });
    switch (m_in.configuration.viewMode) {
    case BasicCalendarViewMode::month:
        m_view = new MonthView(
            m_in.configuration, m_in.currentMonth, m_in.sessionsByDate, m_in.dailyMetrics, this);
        break;
    case BasicCalendarViewMode::week:
        m_view = new TimeBasedWeekView(m_in.configuration.startOnMonday, m_in.weekStart,
            m_in.sessionsByDate, m_in.onOpenSession, this);
        break;
    case BasicCalendarViewMode::day: {
        // Same key as in the month grid. The day view gets its own day's data, while the month and
        // week views are given the whole session map.
        const DateTime key = DateTime::fromLocalDate(m_in.selectedDate);
        const auto sessions = m_in.sessionsByDate.find(key);
        const auto metrics = m_in.dailyMetrics.find(key);
        m_view = new SingleDayView(m_in.selectedDate,
            sessions == m_in.sessionsByDate.end() ? std::vector<CalendarSession> {}
                                                  : sessions->second,
            metrics == m_in.dailyMetrics.end()
                ? std::nullopt
                : std::optional<std::vector<BasicCalendarMetric>>(metrics->second),
            this);
        break;
    }
    }
    l->addWidget(m_view, 1);
}

QString BasicCalendarWidget::titleText() const
{
    switch (m_in.configuration.viewMode) {
    case BasicCalendarViewMode::week:
        return calendarWeekTitle(m_in.weekStart);
    case BasicCalendarViewMode::day:
        return calendarDayTitle(m_in.selectedDate);
    case BasicCalendarViewMode::month:
        break;
    }
    return calendarMonthTitle(m_in.currentMonth);
}

// Reports the wanted date and changes nothing here: title and view stay until the owner builds a
// new calendar. Without a callback the click does nothing.
void BasicCalendarWidget::navigatePrevious()
{
    switch (m_in.configuration.viewMode) {
    case BasicCalendarViewMode::month: {
        // Steps from the 1st, so the callback gets the first of the month: 15 March 2026 leads to
        // 1 February 2026.
        const QDate first(m_in.currentMonth.year(), m_in.currentMonth.month(), 1);
        if (m_in.onMonthChanged)
            m_in.onMonthChanged(first.addMonths(-1));
        break;
    }
    case BasicCalendarViewMode::week:
        if (m_in.onWeekChanged)
            m_in.onWeekChanged(m_in.weekStart.addDays(-7));
        break;
    case BasicCalendarViewMode::day:
        if (m_in.onDayChanged)
            m_in.onDayChanged(m_in.selectedDate.addDays(-1));
        break;
    }
}

void BasicCalendarWidget::navigateNext()
{
    switch (m_in.configuration.viewMode) {
    case BasicCalendarViewMode::month: {
        // From the 1st, adding a month can't meet a missing day such as 31 April; the result is
        // the 1st of the next month.
        const QDate first(m_in.currentMonth.year(), m_in.currentMonth.month(), 1);
        if (m_in.onMonthChanged)
            m_in.onMonthChanged(first.addMonths(1));
        break;
    }
    case BasicCalendarViewMode::week:
        if (m_in.onWeekChanged)
            m_in.onWeekChanged(m_in.weekStart.addDays(7));
        break;
    case BasicCalendarViewMode::day:
        if (m_in.onDayChanged)
            m_in.onDayChanged(m_in.selectedDate.addDays(1));
        break;
    }
}

BasicCalendarWithQuery::BasicCalendarWithQuery(
    std::shared_ptr<BasicCalendarQueryController> controller, QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("basicCalendarWithQuery"));
    const TileBodyPages pages = makeTileBodyPages(this, QStringLiteral("basicCalendarProgress"));
    m_stack = pages.stack;
    m_blank = pages.blank;
    m_loading = pages.loading;
    m_errorHolder = pages.errorHolder;
    // A null controller is allowed: nothing is connected and render shows the blank page.
    if (m_controller) {
        auto *c = m_controller.get();
        for (auto signal : {&BasicCalendarQueryController::isLoadingChanged,
                 &BasicCalendarQueryController::hasErrorChanged,
                 &BasicCalendarQueryController::dataChanged,
                 &BasicCalendarQueryController::configurationChanged})
            connect(c, signal, this, &BasicCalendarWithQuery::render);
    }
    // The views write their days, sessions and menus when built: built again in the new
    // language.
    onUiLanguageChange(this, [this] {
        // Other states are left alone, as the next calendar is built in the current language
        // anyway. The queued call runs after the change has reached the other listeners, instead
        // of replacing widgets in the middle of it.
        if (m_state == QStringLiteral("calendar"))
            QMetaObject::invokeMethod(this, &BasicCalendarWithQuery::render, Qt::QueuedConnection);
    });
    render();
}

BasicCalendarWithQuery::~BasicCalendarWithQuery() = default;

void BasicCalendarWithQuery::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The views take their colours when built: a new theme builds the calendar again.
    if (event->type() == QEvent::PaletteChange && m_state == QStringLiteral("calendar"))
        QMetaObject::invokeMethod(this, &BasicCalendarWithQuery::render, Qt::QueuedConnection);
}

// The opener is copied into the calendar's inputs at build time, so one already on screen would
// keep the old opener without this render.
void BasicCalendarWithQuery::setSessionOpener(std::function<void(const QString &)> open)
{
    m_openSession = std::move(open);
    render();
}

// Picks the page from the controller's state; loading wins over an error. In the loading and error
// states the previous calendar stays in the stack, hidden, and calendar() still returns it.
void BasicCalendarWithQuery::render()
{
    BasicCalendarQueryController *c = m_controller.get();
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
    // One date serves all three modes, as the calendar reads the one for its mode. In month mode
    // the range must therefore start inside the month to be shown.
    const QDate start = c->dateRange().start.toLocal().date();
    BasicCalendarWidget::Inputs in;
    in.configuration = c->configuration();
    in.sessionsByDate = c->sessionsByDate();
    in.dailyMetrics = c->dailyMetrics();
    in.currentMonth = start;
    in.weekStart = start;
    in.selectedDate = start;
    // The raw pointer stays valid while the calendar can call it, since m_controller keeps the
    // controller alive and is never replaced.
    const auto go = [c](QDate d) { c->showPeriodOf(DateTime::fromLocalDate(d)); };
    in.onMonthChanged = go;
    in.onWeekChanged = go;
    in.onDayChanged = go;
    in.onOpenSession = m_openSession;
    auto *calendar = new BasicCalendarWidget(std::move(in), this);
    m_stack->addWidget(calendar);
    // The new calendar is shown before the old one is dropped, so no other page appears in
    // between. Hiding the old one also closes an open day popup.
    m_stack->setCurrentWidget(calendar);
    // Deleted later because this call may have begun in an arrow button of that same calendar,
    // whose click handler has yet to return.
    if (m_calendar)
        m_calendar->deleteLater();
    m_calendar = calendar;
}

} // namespace velmora

#include "moc_basic_calendar_widget.cpp"
