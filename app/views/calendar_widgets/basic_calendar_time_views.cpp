/*
 * Draws the week view with its hour grid, the single-day view, and the small widgets they share:
 * hover cards, metric displays and tag chips. The week view copies the sessions of its seven days,
 * makes a child block on the grid for each one shown, and places the blocks by column and start
 * minute. Blocks hold no options of their own: they ask the view for options, fonts and hover
 * cards, and hand it their clicks. Hover cards are children of the top-level window, so the widget
 * that opened one must also drop it. Toggling an option rebuilds the blocks or only places and
 * repaints them, depending on whether the set of blocks changes.
 */
#include "views/calendar_widgets/basic_calendar_time_views.h"

#include "core/foundation/l10n/texts/chart_texts.h"
#include "core/foundation/l10n/texts/dates_texts.h"
#include "core/foundation/types/readable_names.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/popup_placement.h"
#include "kit/ui_kit/velmora_widgets/velmora_widget_style.h"
#include "models/widget_models/value_formatting.h"
#include "views/calendar_widgets/basic_calendar_widget.h"
#include "views/calendar_widgets/calendar_wrap_layout.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// Monday first, to match QDate::dayOfWeek(), which counts Monday as 1 and Sunday as 7; readers
// subtract one to get the index.
const char *const kDayViewWeekdays[]
    = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const char *const kDayViewMonths[] = {"January", "February", "March", "April", "May", "June",
    "July", "August", "September", "October", "November", "December"};

bool dayViewInFinnish()
{
    return AppLocalizations::current().language() == AppLocalizations::Language::fi;
}

// The day view's heading: the weekday, then the date as the language writes it.
QString dayViewWeekday(QDate date)
{
    if (!dayViewInFinnish())
        return QString::fromLatin1(kDayViewWeekdays[date.dayOfWeek() - 1]);
    // The locale gives Finnish day names in lower case, as in running text, so the first letter is
    // raised for use as a heading.
    const QString name
        = QLocale(QLocale::Finnish, QLocale::Finland).standaloneDayName(date.dayOfWeek());
    return name.left(1).toUpper() + name.mid(1);
}

// For 5 March 2024 this gives "5.3.2024" in Finnish and "March 5, 2024" otherwise. The date must
// be valid, as its month less one is the table index.
QString dayViewDate(QDate date)
{
    if (dayViewInFinnish())
        return date.toString(QStringLiteral("d.M.yyyy"));
    return QStringLiteral("%1 %2, %3")
        .arg(QString::fromLatin1(kDayViewMonths[date.month() - 1]))
        .arg(date.day())
        .arg(date.year());
}

// A completed session is named by its sport, in the interface's language.
QString calendarSessionTitle(const CalendarSession &s)
{
    // A title equal to the sport type is taken as a bare sport name and translated. A completed
    // session with a title of its own, and a session that is not completed, keep the title as
    // stored.
    return s.isCompleted && s.title == s.sportType ? sportDisplayName(s.title) : s.title;
}

// Works on its own copy of the colour, so a theme colour passed in stays unchanged. Alpha runs
// from 0 (clear) to 1 (opaque) and replaces the alpha the colour had.
QColor calendarAlpha(QColor c, double alpha)
{
    c.setAlphaF(alpha);
    return c;
}

// The colour goes into the label's palette instead of a style sheet, so it can be changed later
// through the palette alone, as SessionDetailCard does on hover. The parent owns the label.
QLabel *calendarTextLabel(
    const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

// An icon of the glyph font as rich text: a plain label's font gives way to the style sheets
// of the cards around it.
QLabel *calendarGlyphLabel(char32_t g, int px, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::RichText);
    // Font, size and colour are written into the markup itself, so they hold whatever font the
    // label ends up with. The size is in pixels and the colour carries its alpha.
    l->setText(
        QStringLiteral("<span style=\"font-family:'%1'; font-size:%2px; color:%3\">%4</span>")
            .arg(lucideFont(px).family())
            .arg(px)
            .arg(colour.name(QColor::HexArgb), lucideGlyph(g)));
    return l;
}

// The platform's short time, to the minute.
QString calendarShortTime(const TimeOfDay &t)
{
    QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    // Removes the seconds together with the separator before them: "H:mm:ss" becomes "H:mm", and
    // "h:mm:ss AP" becomes "h:mm AP". A format without seconds passes unchanged.
    format.remove(QRegularExpression(QStringLiteral("[:.]?ss?")));
    return QLocale::system().toString(QTime(t.hour, t.minute), format.trimmed());
}

// Drops a floating card once its anchor is hidden (its page left) or gone: no leave event
// comes then, and the card would stay over whatever the window shows next.
class AnchorWatch final : public QObject
{
public:
    // The watcher is a child of the card, so it goes when the card goes and Qt then drops the
    // event filter. The card is also the context of the connection below, which ends the
    // connection if the card is destroyed before the anchor.
    AnchorWatch(QWidget *anchor, PlannedSessionHoverCard *card) : QObject(card), m_card(card)
    {
        anchor->installEventFilter(this);
        connect(anchor, &QObject::destroyed, card, [card] { card->deleteLater(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && m_card) {
            // The filter comes off first, so a second hide of the same anchor does not reach this
            // watcher while the card waits for its deferred deletion.
            watched->removeEventFilter(this);
            m_card->hide();
            m_card->deleteLater();
        }
        // The event is only observed; returning false lets the anchor handle its own hide as
        // usual.
        return false;
    }

private:
    QPointer<PlannedSessionHoverCard> m_card;
};

// The floating cards live in the window, above everything else in it.
QPointer<PlannedSessionHoverCard> floatSessionCard(
    QWidget *anchor, PlannedSessionHoverCard::Data data, int width)
{
    // A card needs a visible anchor with some width inside a window with some width; otherwise
    // there is no sensible position and the result is null. Callers therefore check the returned
    // pointer before they treat a card as open.
    QWidget *top = anchor ? anchor->window() : nullptr;
    if (!top || !anchor->isVisible() || anchor->width() <= 0 || top->width() <= 0)
        return nullptr;
    // The anchor's rectangle is translated into window coordinates, because the card is a child of
    // the window and is moved in that system.
    const QRect element(anchor->mapTo(top, QPoint(0, 0)), anchor->size());
    auto *card = new PlannedSessionHoverCard(std::move(data), width, top);
    // Without this, a card lying under the pointer would take the hover from its anchor. The
    // anchor would get a leave event, drop the card, be entered again and flicker.
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    new AnchorWatch(anchor, card);
    card->move(sessionHoverCardPosition(element, top->size(), width));
    card->show();
    card->raise();
    return card;
}

// Takes the pointer by reference and leaves it null. The card disappears at once but is deleted
// from the event loop, so this may be called from an event handler. A pointer already cleared, for
// example because AnchorWatch removed the card, is fine.
void dropSessionCard(QPointer<PlannedSessionHoverCard> &card)
{
    if (card) {
        card->hide();
        card->deleteLater();
    }
    card = nullptr;
}

} // namespace

// The compact form for the narrow blocks, with parts that are zero left out: 45 minutes gives
// "45m", 120 gives "2h" and 90 gives "1h30m". Seconds are dropped.
QString weekViewDurationText(const Duration &d)
{
    const int64_t h = d.inHours();
    const int64_t m = d.inMinutes() % 60;
    if (h < 1)
        return QStringLiteral("%1m").arg(m);
    if (m < 1)
        return QStringLiteral("%1h").arg(h);
    return QStringLiteral("%1h%2m").arg(h).arg(m);
}

// The same rule as weekViewDurationText but with a space between the parts, so 90 minutes gives
// "1h 30m".
QString hoverCardDurationText(const Duration &d)
{
    const int64_t h = d.inHours();
    const int64_t m = d.inMinutes() % 60;
    if (h < 1)
        return QStringLiteral("%1m").arg(m);
    if (m < 1)
        return QStringLiteral("%1h").arg(h);
    return QStringLiteral("%1h %2m").arg(h).arg(m);
}

// Underscores count as spaces and the rest of each word is lowered: "long_RUN" becomes "Long Run".
// Empty parts are kept, so two underscores in a row still give two spaces.
QString calendarTitleCase(const QString &text)
{
    if (text.isEmpty())
        return text;
    QStringList parts = QString(text).replace(QLatin1Char('_'), QLatin1Char(' ')).split(' ');
    for (QString &p : parts)
        if (!p.isEmpty())
            p = p.left(1).toUpper() + p.mid(1).toLower();
    return parts.join(QLatin1Char(' '));
}

// Pads both parts to two digits, so 7 and 5 give "07:05". This is a fixed 24-hour form, unlike
// calendarShortTime, which follows the platform.
QString weekTimeLabel(int hour, int minute)
{
    return QStringLiteral("%1:%2")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'));
}

QDate timeWeekStart(QDate date, bool startOnMonday)
{
    // QDate counts Monday as 1 and Sunday as 7. For a Wednesday (3) this goes back 2 days to
    // Monday, or 3 days to Sunday. For a Sunday (7) it goes back 6 days to Monday, or 7 % 7 = 0
    // days when the week starts on Sunday.
    return date.addDays(-(startOnMonday ? date.dayOfWeek() - 1 : date.dayOfWeek() % 7));
}

// Measures in minutes since midnight, which placeBlocks uses directly as pixels. Blocks and hour
// lines therefore agree only while an hour row is 60 pixels high; a change to kHourHeight needs a
// matching scale here.
WeekBlockGeometry weekBlockGeometry(const CalendarSession &s, bool details)
{
    WeekBlockGeometry g;
    g.top = s.startTime.hour * 60 + s.startTime.minute;
    // A session without a duration is drawn as one hour. The natural height is kept apart from the
    // drawn one because the text rows below are chosen by the session's real length.
    g.naturalHeight = s.duration ? int(s.duration->inMinutes()) : 60;
    // At least 24 pixels so a short session can be read and hit, but cut at midnight. A 10-minute
    // session at 08:30 has top 510 and is drawn 24 high; a 45-minute one at 23:50 has top 1430 and
    // is drawn only 10 high.
    g.drawnHeight = std::min(std::max(g.naturalHeight, 24), std::max(0, 1440 - g.top));
    // Each further row needs a longer session: over 30 minutes for the time, over 42 for TSS and
    // over 52 for splits. The last two also need a planned session that has the value, so
    // lineTexts may read those optionals without another test.
    g.showTimeRow = details && g.naturalHeight > 30;
    g.showTss = details && s.isPlanned && g.naturalHeight > 42 && s.tss.has_value();
    g.showSplits
        = details && s.isPlanned && g.naturalHeight > 52 && s.splitCount && *s.splitCount > 0;
    return g;
}

uint32_t weekBlockColor(const CalendarSession &s, bool drawnAsCompleted)
{
    if (drawnAsCompleted || s.isCompleted)
        return 0xFF4CAF50;
    return s.isPlanned ? 0xFF2196F3 : 0xFFFF9800;
}

// Completed is tested first, so a session that is both planned and completed reads as completed.
QString calendarSessionStatusText(const CalendarSession &s)
{
    if (s.isCompleted)
        return tx(l10n::calCompleted);
    return s.isPlanned ? tx(l10n::calPlanned) : tx(l10n::calActive);
}

// Puts the card 8 pixels right of the element, or left of it when it would pass the 16-pixel right
// margin. The card's height is reckoned as 120. In an 800 by 600 window, an element at (700, 550),
// 60 wide, with a 240-wide card: 700 + 68 + 240 passes 784, so x is 700 - 248 = 452; 550 + 120
// passes 584, so y is 600 - 120 - 16 = 464.
QPoint sessionHoverCardPosition(const QRect &e, QSize window, int cardWidth)
{
    const int x = e.x(), y = e.y(), w = e.width();
    const int W = window.width(), H = window.height();
    int dx = w + 8;
    if (x + dx + cardWidth > W - 16)
        dx = -(cardWidth + 8);
    int dy = 0;
    if (y + 120 > H - 16)
        dy = H - y - 120 - 16;
    // Tested after the bottom edge so that the top margin wins in a window too low for both: the
    // top of the card stays visible and its lower end may be cut.
    if (y + dy < 16)
        dy = 16 - y;
    // A window narrower than element and card together would put the card off its left edge.
    return {std::max(8, x + dx), y + dy};
}

PlannedSessionHoverCard::PlannedSessionHoverCard(Data data, int width, QWidget *parent)
    : QFrame(parent), m_data(std::move(data))
{
    setObjectName(QStringLiteral("plannedSessionHoverCard"));
    const AppTheme theme = velmoraWidgetTheme(parent);
    const SportStyle sport = sportStyleOf(m_data.sportType);
    const QColor colour = QColor::fromRgba(sport.color);
    const QColor text = velmoraWidgetTextColor(theme);
    // The rule is bound to the object name, so the border and background apply to the card alone
    // and are not taken over by the labels inside it.
    setStyleSheet(QStringLiteral("#plannedSessionHoverCard { background: %1; border: 1px solid %2;"
                                 " border-radius: 10px; }")
                      .arg(theme.cardColor.name(), colour.name()));
    // Must be the same width that sessionHoverCardPosition was given, or the choice of side would
    // be made for a card of another size.
    setFixedWidth(width);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(12, 10, 12, 10);
    l->setSpacing(8);

    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    auto *icon = calendarGlyphLabel(sport.glyph, 18, colour, this);
    icon->setObjectName(QStringLiteral("hoverCardIcon"));
    icon->setFixedSize(32, 32);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;")
                            .arg(calendarAlpha(colour, 0.15).name(QColor::HexArgb)));
    head->addWidget(icon, 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *sportLabel = calendarTextLabel(sportDisplayName(m_data.sportType),
        velmoraWidgetFont(theme.labelMedium, QFont::Bold), colour, this);
    sportLabel->setObjectName(QStringLiteral("hoverCardSport"));
    names->addWidget(sportLabel);
    auto *title = calendarTextLabel(m_data.title, velmoraWidgetFont(theme.bodyMedium), text, this);
    title->setObjectName(QStringLiteral("hoverCardTitle"));
    title->setWordWrap(true);
    // Word wrap alone would let a long title grow without limit; this holds it to two lines plus
    // two spare pixels.
    title->setMaximumHeight(QFontMetrics(title->font()).lineSpacing() * 2 + 2);
    names->addWidget(title);
    head->addLayout(names, 1);
    l->addLayout(head);

    // Only decides whether the pill row is needed. The pills themselves are added under the same
    // three conditions further down, so a new kind of pill has to be added in both places and in
    // the same order.
    const QStringList pills = pillTexts();
    if (!pills.isEmpty()) {
        auto *holder = new QWidget(this);
        auto *wrap = new CalendarWrapLayout(holder, 6);
        wrap->setContentsMargins(0, 0, 0, 0);
        const char32_t icons[] = {glyph::history, glyph::route, glyph::list};
        int i = 0;
        // The kind is an index into the icon table above: 0 for duration, 1 for distance, 2 for
        // splits. The text is escaped because the pill is rich text, where a stray "<" would be
        // read as markup.
        const auto add = [&](int kind, const QString &s) {
            auto *pill = new QLabel(holder);
            pill->setObjectName(QStringLiteral("hoverCardPill"));
            pill->setTextFormat(Qt::RichText);
            pill->setText(
                QStringLiteral("<span style=\"font-family:'%1'\">%2</span>&nbsp;%3")
                    .arg(lucideFont(11).family(), lucideGlyph(icons[kind]), s.toHtmlEscaped()));
            pill->setFont(velmoraWidgetFont(theme.labelSmall));
            pill->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px;"
                                               " padding: 2px 6px;")
                                    .arg(calendarAlpha(text, 0.08).name(QColor::HexArgb),
                                        velmoraWidgetMutedColor(theme).name()));
            wrap->addWidget(pill);
            ++i;
        };
        if (m_data.duration)
            add(0, hoverCardDurationText(*m_data.duration));
        if (m_data.distanceText)
            add(1, *m_data.distanceText);
        if (m_data.splitCount)
            add(2, tx(l10n::calSplitsOf).arg(*m_data.splitCount));
        l->addWidget(holder);
    }

    auto *foot = new QHBoxLayout;
    foot->setSpacing(6);
    const QColor muted = velmoraWidgetMutedColor(theme);
    foot->addWidget(calendarGlyphLabel(glyph::history, 12, muted, this));
    auto *time = calendarTextLabel(
        calendarShortTime(m_data.startTime), velmoraWidgetFont(theme.bodySmall), muted, this);
    time->setObjectName(QStringLiteral("hoverCardTime"));
    foot->addWidget(time);
    foot->addStretch();
    auto *status = calendarTextLabel(
        m_data.statusText, velmoraWidgetFont(theme.labelSmall, QFont::DemiBold), colour, this);
    status->setObjectName(QStringLiteral("hoverCardStatus"));
    status->setStyleSheet(QStringLiteral("background: %1; border-radius: 9px; padding: 2px 8px;")
                              .arg(calendarAlpha(colour, 0.15).name(QColor::HexArgb)));
    foot->addWidget(status);
    l->addLayout(foot);
    // The card is in no layout of its parent, so nobody else gives it a size. With the width
    // fixed, this sets the height from the content before the card is shown.
    adjustSize();
}

// The plain texts of the pills in display order, without their icons. A value that is absent gives
// no entry, so the list is empty when the session has no duration, distance or splits.
QStringList PlannedSessionHoverCard::pillTexts() const
{
    QStringList out;
    if (m_data.duration)
        out << hoverCardDurationText(*m_data.duration);
    if (m_data.distanceText)
        out << *m_data.distanceText;
    if (m_data.splitCount)
        out << tx(l10n::calSplitsOf).arg(*m_data.splitCount);
    return out;
}

// The block keeps its own copy of the session but only a plain pointer to the view, which must be
// non-null and outlive it. drawnAsCompleted tells apart the two blocks made for a session that is
// both planned and completed.
WeekSessionBlock::WeekSessionBlock(
    CalendarSession session, bool drawnAsCompleted, TimeBasedWeekView *view, QWidget *parent)
    : QWidget(parent), m_session(std::move(session)), m_drawnAsCompleted(drawnAsCompleted),
      m_view(view)
{
    setObjectName(QStringLiteral("weekSessionBlock"));
    setAttribute(Qt::WA_Hover);
}

// Worked out anew on each call because it depends on the details option, which can change while
// the block exists. Text and placement both go through here, so they follow the same rule.
WeekBlockGeometry WeekSessionBlock::geometryRule() const
{
    return weekBlockGeometry(m_session, m_view->option(TimeBasedWeekView::Option::sessionDetails));
}

// The first line is the title and is present in each case; paintEvent relies on that. The time
// line joins start, duration and distance, leaving out what is absent, for example "07:05  1h30m"
// for a session with no distance.
QStringList WeekSessionBlock::lineTexts() const
{
    const WeekBlockGeometry g = geometryRule();
    QStringList lines {calendarSessionTitle(m_session)};
    if (g.showTimeRow) {
        QStringList parts {weekTimeLabel(m_session.startTime.hour, m_session.startTime.minute)};
        if (m_session.duration)
            parts << weekViewDurationText(*m_session.duration);
        if (m_session.distanceMeters)
            parts << formatDistance(*m_session.distanceMeters);
        lines << parts.join(QStringLiteral("  "));
    }
    // The flag from the geometry rule already guarantees a value here. It is rounded to the
    // nearest whole number, so 63.5 shows as 64.
    if (g.showTss)
        lines << QStringLiteral("TSS %1").arg(std::llround(*m_session.tss));
    if (g.showSplits)
        lines << tx(l10n::calSplits).arg(*m_session.splitCount);
    return lines;
}

void WeekSessionBlock::paintEvent(QPaintEvent *)
{
    const TimeBasedWeekView::BlockStyle &style = m_view->blockStyle();
    const AppTheme &theme = style.theme;
    const QColor colour = QColor::fromRgba(weekBlockColor(m_session, m_drawnAsCompleted));
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = theme.scheme.brightness == Brightness::Dark;
    // Opaque under the light fill, so a block on top hides the one below it.
    p.setPen(Qt::NoPen);
    p.setBrush(theme.cardColor);
    // Half a pixel in on each side, so that the one-pixel outline falls on whole pixels and is not
    // cut at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(box, 4, 4);
    p.setBrush(calendarAlpha(colour, dark ? 0.25 : 0.15));
    p.setPen(QPen(colour, 1));
    p.drawRoundedRect(box, 4, 4);

    const QStringList lines = lineTexts();
    const QRectF inner = box.adjusted(4, 2, -3, -2);
    const int lineH = style.titleHeight;
    // One line each: drawn at its baseline, which skips the layout pass of a boxed text.
    const auto baseline = [](qreal top, qreal boxH, const QFontMetrics &fm) {
        // Centres the font's height in the line box and then goes down by the ascent. With top 2,
        // a box of 16, a font height of 12 and an ascent of 10 this gives 2 + 2 + 10 = 14.
        return top + (boxH - fm.height()) / 2 + fm.ascent();
    };
    p.setPen(colour);
    p.setFont(style.icon);
    const QFontMetrics ifm(style.icon);
    const QString icon = lucideGlyph(sportStyleOf(m_session.sportType).glyph);
    p.drawText(QPointF(inner.left() + (12 - ifm.horizontalAdvance(icon)) / 2.0,
                   baseline(inner.top(), lineH, ifm)),
        icon);
    p.setFont(style.title);
    const QFontMetrics tfm(style.title);
    p.drawText(QPointF(inner.left() + 14, baseline(inner.top(), lineH, tfm)),
        tfm.elidedText(lines.front(), Qt::ElideRight, int(inner.width() - 14)));
    if (lines.size() < 2)
        return;
    const QFontMetrics sfm(style.small);
    p.setFont(style.small);
    p.setPen(velmoraWidgetTextColor(theme));
    qreal y = inner.top() + lineH;
    for (int i = 1; i < lines.size(); ++i) {
        // The rows were chosen by the session's length, not by the space at hand, so a row that
        // does not fit is dropped here with one pixel of tolerance. A block 45 high has 40 pixels
        // inside; with 14-pixel lines the title and one row fit, while a third line would end at
        // 42 and is left out.
        if (y + style.smallHeight > inner.bottom() + 1)
            break;
        p.drawText(QPointF(inner.left(), baseline(y, style.smallHeight, sfm)),
            sfm.elidedText(lines[i], Qt::ElideRight, int(inner.width())));
        y += style.smallHeight;
    }
}

void WeekSessionBlock::enterEvent(QEnterEvent *)
{
    m_view->showSessionOverlay(this, m_session);
}

void WeekSessionBlock::leaveEvent(QEvent *)
{
    // Passes the id so that the view can ignore the call when its card by now belongs to another
    // session.
    m_view->removeSessionOverlay(m_session.id);
}

void WeekSessionBlock::mouseReleaseEvent(QMouseEvent *event)
{
    // Counts only a left button released inside the block, so a press can still be cancelled by
    // dragging off it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_view->blockTapped(m_session);
}

// The hour rows, the label column and the day backgrounds; the blocks are its children.
class WeekGridCanvas : public QWidget
{
public:
    // Made without a parent because QScrollArea::setWidget takes ownership of it right after. The
    // height is fixed and only the width follows the viewport.
    explicit WeekGridCanvas(TimeBasedWeekView *view) : QWidget(nullptr), m_view(view)
    {
        setObjectName(QStringLiteral("weekGrid"));
        setFixedHeight(24 * TimeBasedWeekView::kHourHeight);
    }

protected:
    // The columns depend on this widget's width, so the blocks must move with each change of it,
    // including the one caused by a scroll bar that appears or goes.
    void resizeEvent(QResizeEvent *) override { m_view->placeBlocks(); }
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme theme = velmoraWidgetTheme(this);
        const QColor text = velmoraWidgetTextColor(theme);
        const QColor line = calendarAlpha(theme.outlineColor, 0.35);
        const QDate today = QDate::currentDate();
        QPainter p(this);
        for (int c = 0; c < 7; ++c) {
            const QRect col = m_view->columnRect(c);
            const QDate d = m_view->m_days[size_t(c)];
            // Today gets the accent tint and later days a faint shade; past days keep the plain
            // background.
            if (d == today)
                p.fillRect(col, calendarAlpha(theme.scheme.primaryContainer, 0.45));
            else if (d > today)
                p.fillRect(col, calendarAlpha(text, 0.03));
            p.setPen(line);
            p.drawLine(col.left(), 0, col.left(), height());
        }
        const bool labels = m_view->option(TimeBasedWeekView::Option::timeLabels);
        const int left = labels ? TimeBasedWeekView::kLabelWidth : 0;
        const QFont f = velmoraWidgetFont(theme.labelSmall);
        const QFontMetrics fm(f);
        p.setFont(f);
        for (int h = 0; h < 24; ++h) {
            // The line sits on the last pixel of its hour, so the one for hour 23 still falls
            // inside the grid's height. The hour's label is drawn at the top of the same row.
            const int y = (h + 1) * TimeBasedWeekView::kHourHeight - 1;
            p.setPen(line);
            p.drawLine(left, y, width(), y);
            if (labels) {
                // Right-aligned at its baseline: no layout pass per label.
                const QString label = weekTimeLabel(h, 0);
                p.setPen(velmoraWidgetMutedColor(theme));
                p.drawText(QPointF(TimeBasedWeekView::kLabelWidth - 6 - fm.horizontalAdvance(label),
                               h * TimeBasedWeekView::kHourHeight + 2 + fm.ascent()),
                    label);
            }
        }
    }

private:
    TimeBasedWeekView *m_view;
};

namespace {

// The weekday abbreviations and the dates ("M/d", in Finnish "d.M.") above the columns; today in
// the primary colour.
class WeekHeaderRow : public QWidget
{
public:
    explicit WeekHeaderRow(TimeBasedWeekView *view) : QWidget(view), m_view(view)
    {
        setObjectName(QStringLiteral("weekHeaderRow"));
        const AppTheme theme = velmoraWidgetTheme(view);
        // Two text lines, weekday and date, plus 8 pixels of padding. Fixed at construction from
        // the theme's font.
        setFixedHeight(QFontMetrics(velmoraWidgetFont(theme.labelSmall)).height() * 2 + 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme theme = velmoraWidgetTheme(this);
        const QDate today = QDate::currentDate();
        QPainter p(this);
        const auto days = m_view->columnDates();
        // The column edges come from the grid's width and not from this row's own, so the dates
        // stay above their columns even when a scroll bar narrows the grid.
        for (int c = 0; c < 7; ++c) {
            const QDate d = days[size_t(c)];
            const bool isToday = d == today;
            const QColor colour = isToday ? theme.scheme.primary : velmoraWidgetTextColor(theme);
            // In line with the grid's columns below.
            const QRect col = m_view->columnRect(c);
            const QRectF cell(col.left(), 2, col.width(), height() - 4);
            const QFont f1 = velmoraWidgetFont(theme.labelSmall, isToday ? QFont::Bold : -1);
            const QFont f2 = velmoraWidgetFont(theme.labelSmall, isToday ? QFont::Bold : -1);
            const int h = QFontMetrics(f1).height();
            p.setPen(colour);
            p.setFont(f1);
            p.drawText(QRectF(cell.left(), cell.top(), cell.width(), h), Qt::AlignCenter,
                tx(*l10n::shortDayNames[d.dayOfWeek() - 1]));
            p.setFont(f2);
            p.drawText(QRectF(cell.left(), cell.top() + h, cell.width(), h), Qt::AlignCenter,
                dayViewInFinnish() ? QStringLiteral("%1.%2.").arg(d.day()).arg(d.month())
                                   : QStringLiteral("%1/%2").arg(d.month()).arg(d.day()));
        }
    }

private:
    TimeBasedWeekView *m_view;
};

} // namespace

// The order of steps matters: style, days and sessions are filled first, then the grid is made,
// and only then can rebuildBlocks run, since it reads all of them. Sessions outside the shown week
// are not kept.
TimeBasedWeekView::TimeBasedWeekView(bool startOnMonday, QDate focusedDate,
    const CalendarSessionsByDate &sessionsByDate, std::function<void(const QString &)> openSession,
    QWidget *parent)
    : QWidget(parent), m_openSession(std::move(openSession))
{
    setObjectName(QStringLiteral("timeBasedWeekView"));
    // Fonts and line heights are measured once here and shared by the blocks through blockStyle(),
    // so painting a block does not have to look them up again.
    m_style.theme = velmoraWidgetTheme(parent);
    m_style.title = velmoraWidgetFont(m_style.theme.labelSmall, QFont::DemiBold);
    m_style.small = velmoraWidgetFont(m_style.theme.labelSmall);
    m_style.titleHeight = QFontMetrics(m_style.title).height();
    m_style.smallHeight = QFontMetrics(m_style.small).height();
    m_style.icon = lucideFont(std::min(11, m_style.titleHeight));
    const QDate first = timeWeekStart(focusedDate, startOnMonday);
    for (int i = 0; i < 7; ++i) {
        m_days[size_t(i)] = first.addDays(i);
        // The lookup is by exact key, so the map passed in must use the local midnight of each
        // day; a key with another time of day would leave its sessions out.
        const auto found = sessionsByDate.find(DateTime::fromLocalDate(first.addDays(i)));
        if (found != sessionsByDate.end())
            m_sessions.insert(*found);
    }
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(4, 0, 4, 4);
    l->setSpacing(2);
    auto *settings = new QHBoxLayout;
    settings->setContentsMargins(0, 0, 0, 0);
    settings->addStretch();
    m_menuButton = new VelmoraIconButton(
        glyph::settings, [this] { openMenu(); }, QString(), 14, this);
    m_menuButton->setObjectName(QStringLiteral("weekViewSettings"));
    settings->addWidget(m_menuButton);
    l->addLayout(settings);
    m_header = new WeekHeaderRow(this);
    l->addWidget(m_header);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("weekGridScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_grid = new WeekGridCanvas(this);
    m_scroll->setWidget(m_grid);
    l->addWidget(m_scroll, 1);
    rebuildBlocks();

    // Open at the earliest session of the week (else the morning), as the day starts empty.
    int firstMinute = 6 * 60;
    // Marks whether a session has been seen. Without it the 06:00 default would take part in the
    // minimum, and a week whose first session is at 18:00 would open at six in the morning.
    bool any = false;
    for (const auto &[day, list] : m_sessions)
        for (const CalendarSession &s : list) {
            const int m = s.startTime.hour * 60 + s.startTime.minute;
            firstMinute = any ? std::min(firstMinute, m) : m;
            any = true;
        }
    // Half an hour row above the full hour of the earliest start: 07:45 is 465 minutes, hour 7, so
    // the view opens half a row above 07:00. The lower bound catches sessions in the first hour
    // after midnight.
    const int y = std::max(0, (firstMinute / 60) * kHourHeight - kHourHeight / 2);
    // Before the first layout the scroll bar has no useful range and would clamp the value to it,
    // so a range is set by hand. The layout may still reset the position, hence the queued second
    // call; it is bound to this view and lapses if the view is destroyed first.
    m_scroll->verticalScrollBar()->setRange(0, 24 * kHourHeight);
    m_scroll->verticalScrollBar()->setValue(y);
    QMetaObject::invokeMethod(
        this, [this, y] { m_scroll->verticalScrollBar()->setValue(y); }, Qt::QueuedConnection);
}

TimeBasedWeekView::~TimeBasedWeekView()
{
    // The card is a child of the window and not of this view, so it would not be deleted along
    // with it.
    dropSessionCard(m_card);
    m_cardSessionId.clear();
}

QString TimeBasedWeekView::optionId(Option o)
{
    switch (o) {
    case Option::timeLabels:
        return QStringLiteral("toggle_time_labels");
    case Option::sessionDetails:
        return QStringLiteral("toggle_session_details");
    case Option::sessionTap:
        return QStringLiteral("toggle_session_tap");
    case Option::plannedSessions:
        return QStringLiteral("toggle_planned");
    case Option::completedSessions:
        return QStringLiteral("toggle_completed");
    }
    return {};
}

// The text names what a click will do, which is the opposite of the present state: an option that
// is on reads "hide" or "disable".
QString TimeBasedWeekView::optionText(Option o) const
{
    const bool on = option(o);
    switch (o) {
    case Option::timeLabels:
        return on ? tx(l10n::calHideTimeLabels) : tx(l10n::calShowTimeLabels);
    case Option::sessionDetails:
        return on ? tx(l10n::calHideDetails) : tx(l10n::calShowDetails);
    case Option::sessionTap:
        return on ? tx(l10n::calDisableTap) : tx(l10n::calEnableTap);
    case Option::plannedSessions:
        return on ? tx(l10n::calHidePlanned) : tx(l10n::calShowPlanned);
    case Option::completedSessions:
        return on ? tx(l10n::calHideCompleted) : tx(l10n::calShowCompleted);
    }
    return {};
}

void TimeBasedWeekView::toggleOption(Option o)
{
    // The enumerator's value is the index into the option array, so the two must be kept in step
    // when an option is added.
    m_options[size_t(o)] = !m_options[size_t(o)];
    // Only these two options change which blocks exist. The card goes first because rebuilding
    // deletes the block it is anchored to, and the id is cleared along with it.
    if (o == Option::plannedSessions || o == Option::completedSessions) {
        dropSessionCard(m_card);
        m_cardSessionId.clear();
        rebuildBlocks();
    }
    // Needed for the other options too: the time labels change the width left for the columns.
    // Blocks, header and grid are then repainted, since their text and lines depend on the options
    // as well.
    placeBlocks();
    for (WeekSessionBlock *b : blocks())
        b->update();
    m_header->update();
    m_grid->update();
}

void TimeBasedWeekView::openMenu()
{
    // Shown without a loop of its own; it goes when closed.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("weekViewMenu"));
    for (Option o : {Option::timeLabels, Option::sessionDetails, Option::sessionTap,
             Option::plannedSessions, Option::completedSessions}) {
        // Like the text, the icon shows the effect of a click: a crossed eye for something that is
        // visible now. The tap option uses a lock and a check mark instead.
        char32_t g = option(o) ? glyph::eyeOff : glyph::eye;
        if (o == Option::sessionTap)
            g = option(o) ? glyph::lock : glyph::check;
        QAction *a = menu->addAction(optionText(o));
        a->setObjectName(optionId(o));
        QPixmap icon(16, 16);
        icon.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixmap is copied into the icon below; a
            // pixmap should not be copied while it is being painted on.
            QPainter p(&icon);
            p.setPen(velmoraWidgetTextColor(velmoraWidgetTheme(this)));
            p.setFont(lucideFont(13));
            p.drawText(icon.rect(), Qt::AlignCenter, lucideGlyph(g));
        }
        a->setIcon(QIcon(icon));
        connect(a, &QAction::triggered, this, [this, o] { toggleOption(o); });
    }
    popupMenuBeside(menu, m_menuButton);
}

// Looks the blocks up among the grid's children on each call, so no separate list has to be kept
// in step when blocks are made or deleted.
QList<WeekSessionBlock *> TimeBasedWeekView::blocks() const
{
    return m_grid->findChildren<WeekSessionBlock *>();
}

int TimeBasedWeekView::headerLeadWidth() const
{
    return option(Option::timeLabels) ? kLabelWidth : 0;
}

// Both edges are rounded from the same unrounded column width, so neighbouring columns meet
// without gap or overlap. With the labels off and a grid 500 wide, a column is 71.43: column 0
// runs from 0 to 71 and column 1 from 71 to 143, one pixel wider, and the last one ends at exactly
// 500.
QRect TimeBasedWeekView::columnRect(int column) const
{
    const int lead = headerLeadWidth();
    const double w = (m_grid->width() - lead) / 7.0;
    const int left = lead + int(std::round(column * w));
    const int right = lead + int(std::round((column + 1) * w));
    return {left, 0, right - left, m_grid->height()};
}

void TimeBasedWeekView::rebuildBlocks()
{
    // Deleted at once and not by deleteLater, because blocks() finds whatever children still exist
    // and would hand the old ones to placeBlocks again.
    for (WeekSessionBlock *b : blocks())
        delete b;
    // Each block carries its column as a dynamic property, which placeBlocks reads back. Later
    // children lie above earlier ones, so the order of creation is also the stacking order.
    for (int c = 0; c < 7; ++c) {
        const auto found = m_sessions.find(DateTime::fromLocalDate(m_days[size_t(c)]));
        if (found == m_sessions.end())
            continue;
        // Planned first, completed on top; a session that is both is drawn twice.
        if (option(Option::plannedSessions))
            for (const CalendarSession &s : found->second)
                if (s.isPlanned)
                    (new WeekSessionBlock(s, false, this, m_grid))->setProperty("column", c);
        if (option(Option::completedSessions))
            for (const CalendarSession &s : found->second)
                if (s.isCompleted)
                    (new WeekSessionBlock(s, true, this, m_grid))->setProperty("column", c);
    }
    // Placed before they are shown, so no block appears at a default position first. The explicit
    // show is needed because a child added to a parent that is already visible stays hidden.
    placeBlocks();
    for (WeekSessionBlock *b : blocks())
        b->show();
}

void TimeBasedWeekView::placeBlocks()
{
    // A resize can arrive before the constructor has made the grid; there is nothing to place
    // then.
    if (!m_grid)
        return;
    for (WeekSessionBlock *b : blocks()) {
        const QRect col = columnRect(b->property("column").toInt());
        const WeekBlockGeometry g = b->geometryRule();
        // Two pixels of space on each side of the column, and a width of at least 4 so that a very
        // narrow column still gives a valid rectangle.
        b->setGeometry(col.left() + 2, g.top, std::max(4, col.width() - 4), g.drawnHeight);
    }
}

void TimeBasedWeekView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBlocks();
}

void TimeBasedWeekView::showSessionOverlay(WeekSessionBlock *block, const CalendarSession &s)
{
    // Keeps the open card when the pointer moves between two blocks of the same session, as with
    // one drawn both as planned and as completed. The pointer is tested too, because the card can
    // vanish by itself when its anchor is hidden, leaving the id behind.
    if (m_card && m_cardSessionId == s.id)
        return;
    dropSessionCard(m_card);
    m_cardSessionId.clear();
    PlannedSessionHoverCard::Data data;
    // The template's title comes first when there is one; otherwise the card uses the same title
    // as the block.
    data.title = s.templateTitle.value_or(calendarSessionTitle(s));
    data.sportType = s.sportType;
    data.startTime = s.startTime;
    data.duration = s.duration;
    if (s.distanceMeters)
        data.distanceText = formatDistance(*s.distanceMeters);
    data.splitCount = s.splitCount;
    data.statusText = calendarSessionStatusText(s);
    m_card = floatSessionCard(block, std::move(data), kHoverCardWidth);
    // The id is stored only if a card was really opened, so a refused card does not stop a later
    // attempt for the same session.
    if (m_card)
        m_cardSessionId = s.id;
}

// Ignores a leave from a session whose card has already been replaced, so that the newer card
// stays open.
void TimeBasedWeekView::removeSessionOverlay(const QString &sessionId)
{
    if (!m_card || m_cardSessionId != sessionId)
        return;
    dropSessionCard(m_card);
    m_cardSessionId.clear();
}

// Opens a session only if taps are enabled, it is completed and a callback was given. A session
// that is only planned does not react to a click.
void TimeBasedWeekView::blockTapped(const CalendarSession &s)
{
    if (option(Option::sessionTap) && s.isCompleted && m_openSession)
        m_openSession(s.id);
}

// Chooses one of three layouts and records the texts in m_texts. maxItems limits the compact mode
// only; the other two show the whole list. With no metrics the widget shrinks to nothing and gets
// no layout.
MetricDisplay::MetricDisplay(
    std::vector<BasicCalendarMetric> metrics, MetricDisplayMode mode, int maxItems, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("metricDisplay"));
    if (metrics.empty()) {
        setFixedSize(0, 0);
        return;
    }
    const AppTheme theme = velmoraWidgetTheme(parent);
    const QColor text = velmoraWidgetTextColor(theme);
    const QColor muted = velmoraWidgetMutedColor(theme);
    const QFont valueFont = velmoraWidgetFont(theme.bodyMedium, QFont::Bold);
    const QFont nameFont = velmoraWidgetFont(theme.bodySmall);
    const auto valueOf = [](const BasicCalendarMetric &m) {
        return m.value.isNull() ? QStringLiteral("N/A") : calendarValueText(m.value);
    };
    switch (mode) {
    case MetricDisplayMode::compact: {
        auto *wrap = new CalendarWrapLayout(this, 4);
        wrap->setContentsMargins(0, 0, 0, 0);
        // The limit counts positions in the list and not labels shown. With a limit of 3 and the
        // values 5, none, 7 and 9, the labels are 5 and 7: the missing value is skipped and the
        // fourth is not reached.
        for (size_t i = 0; i < metrics.size() && int(i) < maxItems; ++i) {
            if (metrics[i].value.isNull())
                continue;
            m_texts << calendarValueText(metrics[i].value);
            wrap->addWidget(
                calendarTextLabel(m_texts.back(), velmoraWidgetFont(theme.labelSmall), text, this));
        }
        break;
    }
    case MetricDisplayMode::detailed: {
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(4);
        for (const BasicCalendarMetric &m : metrics) {
            m_texts << valueOf(m) << m.name;
            col->addWidget(calendarTextLabel(valueOf(m), valueFont, text, this));
            col->addWidget(calendarTextLabel(m.name, nameFont, muted, this));
        }
        break;
    }
    case MetricDisplayMode::wrapped: {
        auto *wrap = new CalendarWrapLayout(this, 8);
        wrap->setContentsMargins(0, 0, 0, 0);
        for (const BasicCalendarMetric &m : metrics) {
            // The recorded name is the full one, even when the label below has to cut it. A
            // missing value is recorded as "N/A", just as it is shown.
            m_texts << valueOf(m) << m.name;
            auto *cell = new QWidget(this);
            cell->setObjectName(QStringLiteral("metricCell"));
            cell->setFixedWidth(80);
            auto *cl = new QVBoxLayout(cell);
            cl->setContentsMargins(0, 0, 0, 0);
            cl->setSpacing(2);
            auto *value = calendarTextLabel(valueOf(m), valueFont, text, cell);
            value->setAlignment(Qt::AlignCenter);
            cl->addWidget(value);
            const QFontMetrics fm(nameFont);
            // Two lines at most, the rest cut.
            QString shown = m.name;
            // Measures the wrapped name in the cell's width of 80. If it needs more than two
            // lines, characters are taken off the end until the rest fits together with the
            // ellipsis. The loop stops at one character, so it ends even with a very large font.
            if (fm.boundingRect(QRect(0, 0, 80, 1000), Qt::TextWordWrap, shown).height()
                > fm.lineSpacing() * 2) {
                while (shown.size() > 1
                    && fm.boundingRect(
                             QRect(0, 0, 80, 1000), Qt::TextWordWrap, shown + QChar(0x2026))
                            .height()
                        > fm.lineSpacing() * 2)
                    shown.chop(1);
                shown += QChar(0x2026);
            }
            auto *name = calendarTextLabel(shown, nameFont, muted, cell);
            name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            name->setWordWrap(true);
            // The name takes the height of two lines even when it fills only one, so the cells in
            // a row line up.
            name->setFixedSize(80, fm.lineSpacing() * 2 + 2);
            cl->addWidget(name);
            wrap->addWidget(cell);
        }
        break;
    }
    }
}

namespace {

// A rounded chip with one line of text. With a colour it has a tinted fill and a dot; without one
// it is the neutral, bold chip that TagChipRow uses for its "+N" count.
class CalendarTagChip : public QWidget
{
public:
    CalendarTagChip(const QString &text, std::optional<QColor> colour, QWidget *parent)
        : QWidget(parent), m_text(text), m_colour(colour)
    {
        setObjectName(QStringLiteral("tagChip"));
        const AppTheme theme = velmoraWidgetTheme(parent);
        m_font = velmoraWidgetFont(theme.labelSmall, colour ? -1 : QFont::Bold);
        const QFontMetrics fm(m_font);
        // The extra width matches the offsets used in paintEvent: 8 before the text, 10 more for
        // the dot, 6 after it, and the rest for the outline and rounding. Text 40 wide with a dot
        // gives a chip 66 wide and 41 pixels of room. Beyond a width of 160 the text is shortened
        // with an ellipsis.
        const int w = std::min(160, fm.horizontalAdvance(text) + (colour ? 26 : 16));
        setFixedSize(w, fm.height() + 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme theme = velmoraWidgetTheme(this);
        const QColor text = velmoraWidgetTextColor(theme);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal r = box.height() / 2;
        if (m_colour) {
            p.setBrush(calendarAlpha(*m_colour, 0.2));
            p.setPen(QPen(calendarAlpha(*m_colour, 0.5), 1));
        } else {
            p.setBrush(calendarAlpha(text, 0.08));
            p.setPen(QPen(calendarAlpha(text, 0.2), 1));
        }
        p.drawRoundedRect(box, r, r);
        qreal x = box.left() + 8;
        if (m_colour) {
            p.setPen(Qt::NoPen);
            p.setBrush(*m_colour);
            p.drawEllipse(QPointF(x + 3, box.center().y()), 3, 3);
            x += 10;
        }
        p.setPen(text);
        p.setFont(m_font);
        const QFontMetrics fm(m_font);
        p.drawText(QRectF(x, box.top(), box.right() - x - 6, box.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            fm.elidedText(m_text, Qt::ElideRight, int(box.right() - x - 6)));
    }

private:
    QString m_text;
    std::optional<QColor> m_colour;
    QFont m_font;
};

} // namespace

// Shows the first maxChips tags in the order given, followed by one chip that counts the rest: 7
// tags with a limit of 5 give five chips and "+2". Exactly 5 tags give no count chip.
TagChipRow::TagChipRow(std::vector<CalendarSessionTag> tags, int maxChips, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tagChipRow"));
    if (tags.empty()) {
        setFixedSize(0, 0);
        return;
    }
    auto *wrap = new CalendarWrapLayout(this, 6);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (size_t i = 0; i < tags.size() && int(i) < maxChips; ++i) {
        m_texts << tags[i].name;
        wrap->addWidget(new CalendarTagChip(tags[i].name, QColor::fromRgba(tags[i].color), this));
    }
    if (int(tags.size()) > maxChips) {
        m_texts << QStringLiteral("+%1").arg(int(tags.size()) - maxChips);
        wrap->addWidget(new CalendarTagChip(m_texts.back(), std::nullopt, this));
    }
}

SessionDetailCard::SessionDetailCard(CalendarSession session, QWidget *parent)
    : QFrame(parent), m_session(std::move(session))
{
    setObjectName(QStringLiteral("sessionDetailCard"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    const AppTheme theme = velmoraWidgetTheme(parent);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(12, 10, 12, 10);
    l->setSpacing(4);
    m_title = calendarTextLabel(calendarSessionTitle(m_session),
        velmoraWidgetFont(theme.bodyMedium, QFont::Bold), velmoraWidgetTextColor(theme), this);
    m_title->setObjectName(QStringLiteral("sessionCardTitle"));
    // An explicit minimum replaces the label's own, which would be as wide as its text, so a long
    // title does not force the whole page wider.
    m_title->setMinimumWidth(40);
    l->addWidget(m_title);
    auto *row = calendarTextLabel(
        timeRowText(), velmoraWidgetFont(theme.bodySmall), velmoraWidgetMutedColor(theme), this);
    row->setObjectName(QStringLiteral("sessionCardTime"));
    l->addWidget(row);
    // Kept for the session's own metric rows, which no store gives yet.
    auto *metrics = new QWidget(this);
    metrics->setObjectName(QStringLiteral("sessionCardMetrics"));
    new QVBoxLayout(metrics);
    metrics->layout()->setContentsMargins(0, 0, 0, 0);
    l->addWidget(metrics);
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(150);
    // Each step of the fade stores its value and asks for a repaint; paintEvent turns the value,
    // from 0 to 1, into the strength of the tint.
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_tint = v.toDouble();
        update();
    });
}

SessionDetailCard::~SessionDetailCard()
{
    // The hover card belongs to the window, so it has to be dropped here if this widget goes while
    // it is open.
    dropSessionCard(m_card);
}

QString SessionDetailCard::timeRowText() const
{
    QString s = calendarShortTime(m_session.startTime);
    // Gives the whole length in minutes, so an hour and a half reads "90m", unlike the week view
    // with its hours and minutes.
    if (m_session.duration)
        s += QStringLiteral("  ·  %1m").arg(m_session.duration->inMinutes());
    return s;
}

// The one place where the hover state changes: it sets the title colour at once, starts the fade
// of the background, and opens or closes the floating card. A repeated call with the same state
// does nothing, so a running fade is not started over.
void SessionDetailCard::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    const AppTheme theme = velmoraWidgetTheme(this);
    QPalette pal = m_title->palette();
    pal.setColor(
        QPalette::WindowText, hovered ? theme.scheme.primary : velmoraWidgetTextColor(theme));
    m_title->setPalette(pal);
    m_fade->stop();
    // Starts from the present tint and not from an end point, so a pointer that leaves halfway,
    // say at 0.4, fades from 0.4 back to 0 without a jump.
    m_fade->setStartValue(m_tint);
    m_fade->setEndValue(hovered ? 1.0 : 0.0);
    m_fade->start();
    if (hovered)
        showOverlay();
    else
        closeOverlay();
}

void SessionDetailCard::enterEvent(QEnterEvent *)
{
    setHovered(true);
}

void SessionDetailCard::leaveEvent(QEvent *)
{
    setHovered(false);
}

// Only planned sessions get a floating card, and only one at a time. Distance and splits are not
// passed on, so the card can show a pill for the duration at most.
void SessionDetailCard::showOverlay()
{
    if (!m_session.isPlanned || m_card)
        return;
    PlannedSessionHoverCard::Data data;
    // An untitled session gets a general name here, so the card does not show an empty title line.
    data.title = m_session.title.isEmpty() ? tx(l10n::calPlannedSession) : m_session.title;
    data.sportType = m_session.sportType;
    data.startTime = m_session.startTime;
    data.duration = m_session.duration;
    data.statusText = tx(l10n::calPlanned);
    m_card = floatSessionCard(this, std::move(data), kHoverCardWidth);
}

void SessionDetailCard::closeOverlay()
{
    dropSessionCard(m_card);
}

void SessionDetailCard::paintEvent(QPaintEvent *)
{
    const AppTheme theme = velmoraWidgetTheme(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(calendarAlpha(theme.outlineColor, 0.6), 1));
    QColor fill = theme.cardColor;
    p.setBrush(fill);
    p.drawRoundedRect(box, 8, 8);
    // The tint is laid over the opaque card colour as a second shape, at 8 percent of the primary
    // colour when fully hovered. At rest it is skipped.
    if (m_tint > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(calendarAlpha(theme.scheme.primary, 0.08 * m_tint));
        p.drawRoundedRect(box, 8, 8);
    }
}

// Builds the whole page once from top to bottom: heading, metrics, then the sessions with their
// tags or a box saying there are none. Nothing is updated later, so another day or new data needs
// a new view.
SingleDayView::SingleDayView(QDate date, std::vector<CalendarSession> sessions,
    std::optional<std::vector<BasicCalendarMetric>> metrics, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("singleDayView"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    const AppTheme theme = velmoraWidgetTheme(parent);
    const QColor text = velmoraWidgetTextColor(theme);
    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(16, 16, 16, 16);
    l->setSpacing(8);
    const QFont bold = velmoraWidgetFont(theme.titleSmall, QFont::Bold);
    l->addWidget(calendarTextLabel(
        dayViewWeekday(date), velmoraWidgetFont(theme.titleMedium, QFont::Bold), text, page));
    l->addWidget(calendarTextLabel(dayViewDate(date), velmoraWidgetFont(theme.bodyMedium),
        velmoraWidgetMutedColor(theme), page));
    // No metrics and an empty list are treated alike: the section is left out with its heading,
    // and m_metrics is not set here.
    if (metrics && !metrics->empty()) {
        l->addSpacing(8);
        l->addWidget(calendarTextLabel(tx(l10n::calMetrics), bold, text, page));
        m_metrics = new MetricDisplay(*metrics, MetricDisplayMode::wrapped, 4, page);
        l->addWidget(m_metrics);
    }
    l->addSpacing(8);
    if (sessions.empty()) {
        auto *box = new QLabel(tx(l10n::calNoSessions), page);
        box->setObjectName(QStringLiteral("noSessionsBox"));
        QFont f = velmoraWidgetFont(theme.bodyMedium);
        f.setItalic(true);
        box->setFont(f);
        box->setAlignment(Qt::AlignCenter);
        box->setMinimumHeight(56);
        box->setStyleSheet(QStringLiteral("#noSessionsBox { color: %1; border: 1px solid %2;"
                                          " border-radius: 8px; }")
                               .arg(velmoraWidgetMutedColor(theme).name(),
                                   calendarAlpha(theme.outlineColor, 0.6).name(QColor::HexArgb)));
        l->addWidget(box);
    } else {
        l->addWidget(
            calendarTextLabel(tx(l10n::calSessionsCount).arg(sessions.size()), bold, text, page));
        std::vector<CalendarSessionTag> tags;
        // Makes a card for each session in the order given and gathers their tags into one list
        // for the row below. Tags are joined as they come, without merging, so one carried by two
        // sessions is counted twice.
        for (const CalendarSession &s : sessions) {
            l->addWidget(new SessionDetailCard(s, page));
            tags.insert(tags.end(), s.richTags.begin(), s.richTags.end());
        }
        if (!tags.empty()) {
            l->addSpacing(8);
            l->addWidget(calendarTextLabel(tx(l10n::calTags), bold, text, page));
            m_tags = new TagChipRow(std::move(tags), 5, page);
            l->addWidget(m_tags);
        }
    }
    // Takes up the space left over, so a short day stays at the top of the page instead of being
    // spread over its height.
    l->addStretch();
    // Hands the page to the scroll area, which owns it from now on. cards() and labelTexts() reach
    // the page through widget(), so they depend on this call.
    setWidget(page);
}

QList<SessionDetailCard *> SingleDayView::cards() const
{
    return widget()->findChildren<SessionDetailCard *>();
}

QStringList SingleDayView::labelTexts() const
{
    QStringList out;
    // Only labels placed directly on the page are read: the headings, the date and the box for a
    // day without sessions. Labels inside session cards and metric cells have another parent and
    // are left out.
    for (QLabel *l : widget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        out << l->text();
    return out;
}

} // namespace velmora

#include "moc_basic_calendar_time_views.cpp"
