/*
 * Builds the planning calendar on screen: a frame with mode buttons and a title that shows either
 * a month grid or a week of day columns. All parts share one PlanningCalendarContext, whose
 * CalendarState holds the date, the mode and the sessions; the views read it and rebuild when it
 * emits changed(). Clicks, menus and drops go back through the context to dialogs or the store,
 * and a success reloads the state, which brings the change to the screen. Drags carry only an id,
 * looked up again at the drop. Widgets can vanish while a dialog or background work runs, so
 * callbacks hold guarded pointers.
 */
#include "views/planning/planning_calendar_views.h"

#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/types/readable_names.h"
#include "kit/ui_kit/utils/ui_language.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/dates_texts.h"
#include "core/foundation/l10n/texts/planning_texts.h"
#include "core/foundation/l10n/texts/sessions_texts.h"
#include "core/foundation/registry/service_registry.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/planning_state.h"
#include "features/planning/session_links.h"
#include "features/planning/template_tags.h"
#include "kit/components/icons/sport_type_icon.h"
#include "kit/query_pickers/datetime/date_format_helper.h"
#include "kit/query_pickers/input/column_selector.h"
#include "kit/shell_kit/navigation/navigation_pages.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/color/color_mappings.h"
#include "kit/ui_kit/context_menu/velmora_context_menu.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/tags/tag_chip_squared.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/velmora_widgets/velmora_widget_style.h"
#include "stores/database/velmora_database.h"
#include "stores/settings/providers/athlete_settings_notifier.h"
#include "views/calendar_widgets/week_calendar_parts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace velmora {

namespace {

// The theme of the widget's brightness, built once per brightness: painters ask for it often.
const AppTheme &planningThemeOf(const QWidget *widget)
{
    // Function-local statics live until the program ends, so callers may keep the reference. Which
    // of the two is right can change with the brightness, so painting code asks anew at each
    // paint.
    static const AppTheme light = velmoraThemeLight();
    static const AppTheme dark = velmoraThemeDark();
    return brightnessOf(widget) == Brightness::Dark ? dark : light;
}

// Two separate formats let a target tell the drags apart: a month cell takes templates only, while
// a day column takes both.
const QString kTemplateMime = QStringLiteral("application/x-velmora-template-id");
const QString kPlannedMime = QStringLiteral("application/x-velmora-planned-session-id");

// Takes the theme's small label font and replaces its size, so family and other traits still
// follow the theme.
QFont planningSizedFont(const AppTheme &theme, double pt, int weight = QFont::Normal)
{
    QFont f = velmoraWidgetFont(theme.labelSmall, weight);
    f.setPointSizeF(pt);
    return f;
}

// Colours through the palette: a style sheet on the label would give its font away to the
// sheets around it.
QLabel *calendarLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    // Starts from the label's own palette, so the other colour roles stay as they were.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

// An icon of the glyph font as rich text, which keeps its family under any style sheet.
QLabel *calendarGlyph(char32_t g, int px, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(
        QStringLiteral("<span style=\"font-family:'%1'; font-size:%2px; color:%3\">%4</span>")
            .arg(lucideFont(px).family())
            .arg(px)
            .arg(color.name(QColor::HexArgb), lucideGlyph(g)));
    // Marks the label as an icon, so that PlannedSessionHoverOverlay::texts() can leave it out.
    label->setProperty("glyph", true);
    return label;
}

/// Holds a mode button and tints the place behind it while its mode is current.
class CalendarModeTint : public QWidget
{
public:
    // The button is moved under this widget, which from then on owns it and lays it out without
    // margins. The tinted area is therefore the button's own.
    CalendarModeTint(QWidget *button, QWidget *parent) : QWidget(parent), m_button(button)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        button->setParent(this);
        layout->addWidget(button);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // rebuildHeader() sets this property and then repaints the button's parent, since a
        // changed property on the button would not repaint this widget by itself.
        if (!m_button->property("current").toBool())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colorWithAlpha(planningThemeOf(this).scheme.primary, 0.12));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }

private:
    QWidget *m_button;
};

/// A day of another month: a muted blank box.
class MonthBlankCell : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppTheme &theme = planningThemeOf(this);
        p.setBrush(colorWithAlpha(theme.scheme.surfaceContainerHigh, 0.3));
        p.setPen(QPen(colorWithAlpha(theme.outlineColor, 0.2), 0.5));
        // The same inset as in MonthDayWidget::paintEvent(), so blank and real cells line up.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
    }
};

// Turns a point in the widget into a 40 by 40 rectangle in window coordinates, the place the
// context menu is opened at.
QRect menuAnchorAt(QWidget *widget, QPoint local)
{
    QWidget *window = widget->window();
    return QRect(widget->mapTo(window, local), QSize(40, 40));
}

/// A label that runs an action on a left click.
class PlanningClickLabel : public QLabel
{
public:
    PlanningClickLabel(std::function<void()> onTap, QWidget *parent)
        : QLabel(parent), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // An empty action is allowed: the click then does nothing.
        if (event->button() == Qt::LeftButton && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

// The caller owns the returned object until it hands it on; QDrag::setMimeData() takes it over.
QMimeData *planningTemplateMimeData(const QString &templateId)
{
    auto *data = new QMimeData;
    data->setData(kTemplateMime, templateId.toUtf8());
    return data;
}

QMimeData *plannedSessionMimeData(const QString &plannedSessionId)
{
    auto *data = new QMimeData;
    data->setData(kPlannedMime, plannedSessionId.toUtf8());
    return data;
}

// Gives nullopt for null data and for other formats, so drop handlers can use it both to test a
// drag and to read it.
std::optional<QString> droppedTemplateId(const QMimeData *data)
{
    if (!data || !data->hasFormat(kTemplateMime))
        return std::nullopt;
    return QString::fromUtf8(data->data(kTemplateMime));
}

std::optional<QString> droppedPlannedSessionId(const QMimeData *data)
{
    if (!data || !data->hasFormat(kPlannedMime))
        return std::nullopt;
    return QString::fromUtf8(data->data(kPlannedMime));
}

// Each service is looked up with tryFind, so the calendar can be built without some of them. The
// code below tests planning, database and athlete before it uses them.
PlanningCalendarServices PlanningCalendarServices::fromRegistry(ServiceRegistry &registry)
{
    PlanningCalendarServices s;
    s.dialogs.planning = registry.tryFind<PlanningState>();
    s.dialogs.plannedSessions = registry.tryFind<AbstractPlannedTrainingSessionRepository>();
    s.dialogs.linking = registry.tryFind<SessionLinkingService>();
    s.calendar = CalendarStateServices::fromRegistry(registry);
    s.database = registry.tryFind<VelmoraDatabase>();
    s.athlete = registry.tryFind<AthleteSettingsNotifier>();
    return s;
}

// ---- the shared context ----------------------------------------------------------------------

void PlanningCalendarContext::reportDayHover(std::optional<QDate> day)
{
    // nullopt says that the pointer has left the days. Without a listener the report is dropped.
    if (m_hover)
        m_hover->onCalendarDayHover(day);
}

// m_state is built from m_services.calendar, so the class has to declare m_services before
// m_state: members are initialised in the order of declaration, not in the order of this list.
PlanningCalendarContext::PlanningCalendarContext(PlanningCalendarServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_state(new CalendarState(m_services.calendar, this))
{
    if (auto athlete = m_services.athlete.lock()) {
        // The background work gets a weak pointer, so it does not keep the notifier alive beyond
        // its owner.
        std::weak_ptr<AthleteSettingsNotifier> holder = athlete;
        auto read = [this, holder] {
            runInBackground(
                this,
                [holder] {
                    // The lock may fail if the notifier has gone by now; the answer is then false,
                    // which means kilometres.
                    auto a = holder.lock();
                    return a && a->settings().speedUnit == SpeedUnit::miles;
                },
                [this](bool miles) {
                    // Most settings changes leave the unit alone; returning here spares the views
                    // a rebuild.
                    if (miles == m_miles)
                        return;
                    m_miles = miles;
                    // The unit is not part of the state, yet the views listen only to it. This
                    // signal makes them build their tiles again with the new unit.
                    Q_EMIT m_state->changed();
                });
        };
        // Queued, so the read starts from the event loop and not inside the code that emits the
        // change.
        connect(athlete.get(), &AthleteSettingsNotifier::changed, this, read, Qt::QueuedConnection);
        // The signal tells of later changes only; the unit in force now has to be fetched once.
        read();
    }
    // The planned list or templates changing elsewhere redraws titles and colours.
    if (auto *planning = this->planning())
        connect(planning, &PlanningState::changed, m_state, &CalendarState::changed);
}

// Walks the templates and returns a copy, so the result stays valid when the list changes. nullopt
// means an unknown id or no planning state.
std::optional<TrainingSessionTemplate> PlanningCalendarContext::templateOf(const QString &id) const
{
    if (auto *p = planning())
        for (const TrainingSessionTemplate &t : p->templates())
            if (t.id == id)
                return t;
    return std::nullopt;
}

TrainingSessionTemplate PlanningCalendarContext::unknownTemplate()
{
    TrainingSessionTemplate t;
    t.title = tx(l10n::commonUnknown);
    t.workoutType = WorkoutType::other;
    t.createdDate = DateTime::nowLocal();
    return t;
}

// A cache with background loading. nullopt means not known yet: wait for tagsLoaded() and ask
// again. An empty list means that there are no tags to show.
std::optional<std::vector<TemplateTagWithAbstractTag>> PlanningCalendarContext::tagsOf(
    const QString &templateId)
{
    // The cache holds for one load of the state. When a newer load has started, the tags may have
    // changed too, so they are fetched again on demand.
    if (m_tagLoad != m_state->loadsStarted()) {
        m_tags.clear();
        m_tagLoad = m_state->loadsStarted();
    }
    auto it = m_tags.find(templateId);
    // The entry may itself be nullopt, which means that a request is under way; the caller waits
    // for the signal and no second query starts.
    if (it != m_tags.end())
        return it->second;
    // Marks the template as requested before the work begins. Without the mark, each block of the
    // same template would start its own query.
    m_tags[templateId] = std::nullopt;
    auto db = m_services.database;
    // Without a database the mark stays, so the answer is nullopt until the next load.
    if (!db)
        return std::nullopt;
    // One stream per template: a request of another template must not drop this one.
    auto *request = new QObject(this);
    // Kept with the request to recognise an answer that arrives after a newer load has cleared the
    // cache.
    const int load = m_tagLoad;
    runInBackground(
        request,
        [db, templateId] {
            auto tags = getTemplateTagsWithColors(*db, templateId);
            // A failed query counts as no tags and is stored like that, so it is not tried again
            // before the next load.
            return tags ? tags.value() : std::vector<TemplateTagWithAbstractTag> {};
        },
        [this, request, templateId, load](std::vector<TemplateTagWithAbstractTag> tags) {
            request->deleteLater();
            // An answer for an earlier load is dropped; stored, it would put old tags into the new
            // cache.
            if (load != m_tagLoad)
                return;
            // Stored before the signal, because the listeners call tagsOf() from their slots and
            // must find the list there.
            m_tags[templateId] = std::move(tags);
            Q_EMIT tagsLoaded(templateId);
        });
    return std::nullopt;
}

// Without a template the dialog gets only the time. The empty session in the arguments is what
// sets this apart from HoverableSessionWidget::editTime().
void PlanningCalendarContext::openScheduling(
    QWidget *context, const DateTime &when, std::optional<TrainingSessionTemplate> t)
{
    // The dialog's callback may come when the calendar has gone; the guarded pointer then skips
    // the reload.
    QPointer<CalendarState> state = m_state;
    showTemplateAssignmentDialog(
        context, m_services.dialogs, {when, std::move(t), std::nullopt, [state] {
                                          if (state)
                                              state->reloadCurrentView();
                                      }});
}

void PlanningCalendarContext::moveSession(
    QWidget *context, const QString &plannedSessionId, const DateTime &slotTime)
{
    // The title is looked up before the move starts and travels with the callback, so the message
    // does not depend on lists that a reload replaces. An unknown session is called by the
    // placeholder's title.
    QString title = unknownTemplate().title;
    if (auto *p = planning())
        for (const PlannedTrainingSession &s : p->plannedSessions())
            if (s.id == plannedSessionId)
                title = templateOf(s.templateId).value_or(unknownTemplate()).title;
    // The widget can be the day dialog's body, which the user may close before the store answers.
    // No message is shown then.
    QPointer<QWidget> where = context;
    QPointer<CalendarState> state = m_state;
    // One receiver per move, as in tagsOf(), so a second move does not displace the first one's
    // answer.
    auto *request = new QObject(this);
    rescheduleStoredPlannedSession(request, m_services.dialogs, plannedSessionId, slotTime,
        [request, where, state, title, slotTime](bool ok) {
            request->deleteLater();
            auto report = [where, ok, title, slotTime] {
                if (!where)
                    return;
                if (ok)
                    showVelmoraSuccessSnackbar(where, tx(l10n::commonSuccess),
                        movedSessionMessage(title, slotTime.toLocal().time()));
                else
                    showVelmoraErrorSnackbar(
                        where, tx(l10n::commonError), tx(l10n::planFailedToMove));
            };
            // After a successful move the report goes along with the reload as its callback. After
            // a failure the calendar still shows the right slot, so the error is reported without
            // a reload.
            if (ok && state)
                state->reloadCurrentView(report);
            else
                report();
        });
}

// Keeps at most one hover card open: a card of another block is closed before the new one is
// remembered. Passing the current card again leaves it open.
void PlanningCalendarContext::setHoverCard(PlannedSessionHoverOverlay *card)
{
    if (m_card && m_card != card)
        m_card->close();
    m_card = card;
}

// Opens a dialog with one WeekDayColumn for the day, the same column class as in the week, but
// with lower slots and a shorter time scale.
void PlanningCalendarContext::openDayDetail(QWidget *context, QDate day)
{
    QPointer<PlanningCalendarContext> self = this;
    VelmoraDialogOptions options;
    options.title = calendarDayDetailTitle(day);
    options.message = tx(l10n::planViewDay);
    VelmoraDialog::show<bool>(
        context,
        [self, day](QWidget *parent, DialogCloser<bool>) -> QWidget * {
            // The body is built by a callback; if the context has gone by then, there is nothing
            // to show.
            if (!self)
                return nullptr;
            auto *body = new QWidget(parent);
            body->setObjectName(QStringLiteral("day_detail_dialog"));
            // 24 slots of 40 px make 960 px, more than this height, hence the scroll area inside.
            body->setFixedSize(500, 600);
            auto *layout = new QVBoxLayout(body);
            layout->setContentsMargins(0, 16, 0, 0);
            auto *scroll = new QScrollArea(body);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            auto *content = new QWidget(scroll);
            auto *row = new QHBoxLayout(content);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(0);
            const TimeSlotInfo slots = dayDetailSlotLayout();
            row->addWidget(new WeekCalendarTimeLabelsColumn(
                               slots.minutesPerSlot, slots.slotHeight, 50, 9, content),
                0, Qt::AlignTop);
            PlanningCalendarContext *ctx = self.data();
            WeekDayColumn::Callbacks callbacks;
            // The follow-up dialogs get the body as their context, so they belong to this dialog
            // and not to the calendar behind it.
            callbacks.templateDrop = [ctx, body](const TrainingSessionTemplate &t,
                                         const DateTime &at) { ctx->openScheduling(body, at, t); };
            callbacks.sessionMove = [ctx, body](const QString &id, const DateTime &at) {
                ctx->moveSession(body, id, at);
            };
            // An empty slot passes no template, so the user picks one in the scheduling dialog.
            callbacks.slotTap
                = [ctx, body](const DateTime &at) { ctx->openScheduling(body, at, std::nullopt); };
            auto *column
                = new WeekDayColumn(day, slots, ctx, ctx->state()->plannedSessionsForDate(day),
                    ctx->state()->trainingSessionsForDate(day), callbacks, content);
            column->setObjectName(QStringLiteral("day_detail_column"));
            row->addWidget(column, 1, Qt::AlignTop);
            // The dialog follows the calendar: a moved or scheduled session shows in its slot.
            QObject::connect(ctx->state(), &CalendarState::changed, column, [ctx, column, day] {
                // Replaces the items in the existing column, which keeps the dialog's scroll
                // position. The column is the receiver, so the connection ends with it.
                column->setItems(ctx->state()->plannedSessionsForDate(day),
                    ctx->state()->trainingSessionsForDate(day));
            });
            scroll->setWidget(content);
            layout->addWidget(scroll);
            return body;
        },
        options, {}, [](std::optional<bool>) {});
}

// ---- month ---------------------------------------------------------------------------------

MonthDayWidget::MonthDayWidget(QDate day, PlanningCalendarContext *context, QWidget *parent)
    : QWidget(parent), m_day(day), m_context(context)
{
    setAcceptDrops(true);
    // Without this attribute Qt sends no HoverEnter and HoverLeave, on which event() relies.
    setAttribute(Qt::WA_Hover);
    // The cell reads the state once, here. It does not follow later changes:
    // MonthCalendarView::rebuild() makes new cells instead.
    CalendarState *state = context->state();
    const auto planned = state->plannedSessionsForDate(day);
    const auto completed = state->trainingSessionsForDate(day);
    int linked = 0;
    for (const auto &item : planned) {
        // A session whose template cannot be found keeps its strip, with a general title and the
        // colour for other sports.
        const auto t = context->templateOf(item.templateId);
        m_strips.push_back({t ? t->title : tx(l10n::planSession),
            monthWorkoutTypeColor(t ? t->workoutType : WorkoutType::other), true});
        linked += item.isLinked ? 1 : 0;
    }
    // Completed sessions come after the planned ones, so they are the first to be left out when
    // the cell is too low.
    for (const auto &item : completed)
        m_strips.push_back({QStringLiteral("%1 · %2").arg(
                                sportDisplayName(item.type), monthStripDurationText(item.duration)),
            monthTypeColorFromText(item.type), false});
    // The total counts planned sessions only: a past day with three plans, one of them linked,
    // shows "1/3" whatever else was done that day.
    m_badge = monthLinkBadge(day, QDate::currentDate(), linked, int(planned.size()));
}

// The single source of the strips' places: painting, eliding and tooltips all use it, so they stay
// in agreement.
QRectF MonthDayWidget::stripRect(int index) const
{
    const QFontMetrics fm(planningSizedFont(planningThemeOf(this), 9));
    // 4 px of margin, the day number's line, then a gap of 3 px.
    const double top = 4 + fm.height() + 3;
    // Tall enough for its label: a bare bar said nothing about the session.
    const double high = QFontMetrics(planningSizedFont(planningThemeOf(this), 8)).height() + 2;
    // Strips follow each other 2 px apart: with a text height of 10 px a strip is 12 px high and
    // the next one begins 14 px lower.
    return QRectF(4, top + index * (high + 2), width() - 8, high);
}

void MonthDayWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme &theme = planningThemeOf(this);
    const QColor primary = theme.scheme.primary;
    const QColor text = velmoraWidgetTextColor(theme);
    const QDate today = QDate::currentDate();
    const bool isToday = m_day == today;
    const bool future = m_day > today;
    // One fill is chosen by rank: a drag over the cell beats today and the pointer, which beat the
    // faint tint of later days. Past days stay without a fill.
    QColor fill = Qt::transparent;
    if (m_dragOver)
        fill = colorWithAlpha(primary, 0.2);
    else if (isToday || underMouse())
        fill = colorWithAlpha(primary, 0.1);
    else if (future)
        fill = colorWithAlpha(theme.scheme.onSurface, 0.02);
    // Inset by half of the widest pen, 1.5 px, so today's border is not cut off at the widget's
    // edge.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    p.setBrush(fill);
    p.setPen(isToday ? QPen(primary, 1.5) : QPen(colorWithAlpha(theme.outlineColor, 0.3), 0.5));
    p.drawRoundedRect(box, 4, 4);

    const QFont dayFont = planningSizedFont(theme, 9, isToday ? QFont::Bold : QFont::Normal);
    p.setFont(dayFont);
    p.setPen(isToday ? primary : future ? colorWithAlpha(text, 0.7) : text);
    // The day number and the badge share this row, one at its left and the other at its right end.
    const QRectF topRow(4, 4, width() - 8, QFontMetrics(dayFont).height());
    p.drawText(topRow, Qt::AlignLeft | Qt::AlignVCenter, QString::number(m_day.day()));
    if (m_badge) {
        QColor c = m_badge->tone == LinkBadge::Tone::allLinked
            ? colorWithAlpha(QColor::fromRgba(sessionColor::green), 0.85)
            : m_badge->tone == LinkBadge::Tone::noneLinked
            ? colorWithAlpha(theme.scheme.onSurface, 0.35)
            : colorWithAlpha(QColor::fromRgba(sessionColor::orange), 0.85);
        p.setFont(planningSizedFont(theme, 9, QFont::DemiBold));
        p.setPen(c);
        p.drawText(topRow, Qt::AlignRight | Qt::AlignVCenter, m_badge->text);
    }
    for (int i = 0; i < int(m_strips.size()); ++i) {
        const QRectF r = stripRect(i);
        // Each strip lies below the one before, so once one does not fit, none of the rest can.
        if (r.bottom() > height() - 2)
            break;
        const QColor c = QColor::fromRgba(m_strips[size_t(i)].color);
        QPainterPath path;
        path.addRoundedRect(r, 2, 2);
        // Planned strips are paler than completed ones and get a solid bar at the left, so the two
        // differ even in the same colour.
        p.fillPath(path, colorWithAlpha(c, m_strips[size_t(i)].isPlanned ? 0.22 : 0.5));
        if (m_strips[size_t(i)].isPlanned) {
            p.save();
            // The clip gives the bar the strip's rounded corners; save and restore keep it away
            // from the text and the later strips.
            p.setClipPath(path);
            p.fillRect(QRectF(r.left(), r.top(), 2.5, r.height()), c);
            p.restore();
        }
        p.setFont(planningSizedFont(theme, 8));
        p.setPen(text);
        p.drawText(r.adjusted(5, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, stripText(i));
    }
}

// Returns the text as it is drawn: shortened to the strip's width, and empty for an index out of
// range or a strip that does not fit.
QString MonthDayWidget::stripText(int index) const
{
    if (index < 0 || index >= int(m_strips.size()))
        return {};
    // The same insets as for the text in paintEvent(); change both together or the text is
    // shortened to a wrong width.
    const QRectF r = stripRect(index).adjusted(5, 0, -2, 0);
    if (stripRect(index).bottom() > height() - 2)
        return {};
    return QFontMetrics(planningSizedFont(planningThemeOf(this), 8))
        .elidedText(m_strips[size_t(index)].label, Qt::ElideRight, int(r.width()));
}

bool MonthDayWidget::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // The general hint stands unless the pointer is on a strip, whose full label then replaces
        // it. This is how a shortened label can be read.
        QString tip = tx(l10n::planDayHint);
        // Each strip is widened by 1 px above and below, which closes the 2 px gaps between them
        // for the pointer.
        for (int i = 0; i < int(m_strips.size()); ++i)
            if (stripRect(i).adjusted(0, -1, 0, 1).contains(help->pos()))
                tip = m_strips[size_t(i)].label;
        QToolTip::showText(help->globalPos(), tip, this);
        // Handled here: the base class would go on to the widget's own tooltip.
        return true;
    }
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        m_context->reportDayHover(
            event->type() == QEvent::HoverEnter ? std::optional(m_day) : std::nullopt);
        // The fill depends on underMouse(), so entering and leaving both need a repaint.
        update();
    }
    // Hover events go on to the base class too, as do the types not treated above.
    return QWidget::event(event);
}

void MonthDayWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the cell and released elsewhere is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_context->openDayDetail(this, m_day);
}

void MonthDayWidget::contextMenuEvent(QContextMenuEvent *event)
{
    showVelmoraContextMenu(this, menuItems(), menuAnchorAt(this, event->pos()), [](VoidResult) {});
}

std::vector<VelmoraMenuItem> MonthDayWidget::menuItems()
{
    // The menu's actions run later, when a rebuild may have deleted this cell. They therefore hold
    // a guarded pointer and copies of the context and the day.
    QPointer<MonthDayWidget> self = this;
    PlanningCalendarContext *context = m_context;
    const QDate day = m_day;
    VelmoraMenuItem plan;
    plan.icon = glyph::plus;
    plan.label = tx(l10n::planPlanSession);
    plan.onTap = [self, context, day] {
        // The cell serves as the dialog's place, so without it the action does nothing. No time is
        // given here, unlike the 9:00 of a dropped template.
        if (self)
            context->openScheduling(self, DateTime::fromLocalDate(day), std::nullopt);
    };
    VelmoraMenuItem week;
    week.icon = glyph::calendar;
    week.label = tx(l10n::planGoToWeekView);
    week.onTap = [context, day] {
        // The date is set before the mode, so the week view opens on this day's week and not on
        // the one current before.
        context->state()->setCurrentDate(DateTime::fromLocalDate(day));
        context->state()->setViewMode(CalendarViewMode::week);
    };
    return {plan, week};
}

void MonthDayWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // Only templates are scheduled here; a planned session is moved in the week view.
    if (!droppedTemplateId(event->mimeData())) {
        event->ignore();
        return;
    }
    m_dragOver = true;
    update();
    event->acceptProposedAction();
}

void MonthDayWidget::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dragOver = false;
    update();
}

// The highlight is cleared first, since no leave event follows a drop.
void MonthDayWidget::dropEvent(QDropEvent *event)
{
    m_dragOver = false;
    update();
    const auto id = droppedTemplateId(event->mimeData());
    // The template may have been deleted since the drag began, so the id is looked up now, and the
    // drop is refused if nothing is found.
    const auto t = id ? m_context->templateOf(*id) : std::nullopt;
    if (!t) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // A month cell has no hours, so 9:00 is proposed as the start.
    m_context->openScheduling(this, DateTime::fromLocalDate(m_day, QTime(9, 0)), t);
}

MonthCalendarView::MonthCalendarView(
    PlanningCalendarContext *context, bool showWeekNumbers, QWidget *parent)
    : QWidget(parent), m_context(context), m_showWeekNumbers(showWeekNumbers),
      m_rebuild(this, [this] { rebuild(); })
{
    setObjectName(QStringLiteral("month_calendar_view"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 16);
    // The first grid is built directly, so the view is complete when the constructor returns.
    // Later changes go through m_rebuild.
    rebuild();
    connect(context->state(), &CalendarState::changed, this, [this] { m_rebuild.request(); });
    // The week numbers are written with the language's abbreviation.
    onUiLanguageChange(this, [this] { m_rebuild.request(); });
}

// Builds the whole grid anew from the state; no cell is reused.
void MonthCalendarView::rebuild()
{
    // Deleted later and not at once, because a change can start from a widget inside this very
    // grid, such as a week button still running its click.
    if (m_grid)
        m_grid->deleteLater();
    m_grid = new QWidget(this);
    const AppTheme &theme = planningThemeOf(this);
    auto *grid = new QGridLayout(m_grid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    // The day columns move one to the right when the week numbers take column 0.
    const int first = m_showWeekNumbers ? 1 : 0;
    if (m_showWeekNumbers)
        grid->setColumnMinimumWidth(0, 50);
    for (int c = 0; c < 7; ++c) {
        auto *h = calendarLabel(tx(*l10n::shortDayNames[c]),
            velmoraWidgetFont(theme.labelMedium, QFont::DemiBold), velmoraWidgetTextColor(theme),
            m_grid);
        h->setAlignment(Qt::AlignCenter);
        h->setFixedHeight(32);
        grid->addWidget(h, 0, first + c);
        grid->setColumnStretch(first + c, 1);
    }
    const QDate month = m_context->state()->currentMonth();
    const auto days = monthGridDays(month);
    const int rows = monthGridRows(month);
    for (int r = 0; r < rows; ++r) {
        // Grid row 0 holds the weekday names at a fixed height, so the weeks begin at row 1 and
        // share the remaining height equally.
        grid->setRowStretch(r + 1, 1);
        if (m_showWeekNumbers) {
            // The first day of each row is a Monday, as monthGridDays() starts on one.
            const QDate monday = days[size_t(r * 7)];
            PlanningCalendarContext *ctx = m_context;
            // The button captures the context and the date, not this view, which the switch to the
            // week replaces.
            auto *button = new VelmoraTextButton(
                monthWeekButtonText(monday),
                [ctx, monday] {
                    ctx->state()->setCurrentDate(DateTime::fromLocalDate(monday));
                    ctx->state()->setViewMode(CalendarViewMode::week);
                },
                m_grid);
            button->setObjectName(QStringLiteral("month_week_button"));
            button->setTooltipText(tx(l10n::planGoToWeekViewLower));
            button->setFont(planningSizedFont(theme, 10, QFont::Medium));
            button->setPadding(QMargins(2, 0, 2, 0));
            button->setFixedWidth(46);
            grid->addWidget(button, r + 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
        }
        for (int c = 0; c < 7; ++c) {
            const QDate day = days[size_t(r * 7 + c)];
            QWidget *cell;
            // The grid reaches only into the neighbouring months, so comparing month numbers is
            // enough without the year.
            if (day.month() == month.month()) {
                cell = new MonthDayWidget(day, m_context, m_grid);
            } else {
                cell = new MonthBlankCell(m_grid);
                cell->setObjectName(QStringLiteral("month_blank_cell"));
            }
            // A low minimum lets the grid shrink with the window instead of being held open by its
            // cells.
            cell->setMinimumSize(20, 20);
            grid->addWidget(cell, r + 1, first + c);
        }
    }
    layout()->addWidget(m_grid);
}

// Searches the current grid only, so cells of an old grid still waiting for deletion are not
// returned.
QList<MonthDayWidget *> MonthCalendarView::dayWidgets() const
{
    return m_grid ? m_grid->findChildren<MonthDayWidget *>() : QList<MonthDayWidget *>();
}

// Returns nullptr for a day outside the shown month, even one whose blank box is in the grid.
MonthDayWidget *MonthCalendarView::dayWidget(QDate day) const
{
    for (MonthDayWidget *w : dayWidgets())
        if (w->day() == day)
            return w;
    return nullptr;
}

QStringList MonthCalendarView::weekButtonTexts() const
{
    QStringList texts;
    if (!m_grid)
        return texts;
    for (auto *b : m_grid->findChildren<VelmoraTextButton *>(QStringLiteral("month_week_button")))
        texts.push_back(b->text());
    return texts;
}

// ---- week ----------------------------------------------------------------------------------

WeekDayColumn::WeekDayColumn(QDate day, TimeSlotInfo slots, PlanningCalendarContext *context,
    std::vector<CalendarPlannedSessionItem> planned,
    std::vector<CalendarTrainingSessionItem> completed, Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_day(day), m_slots(slots), m_context(context),
      m_planned(std::move(planned)), m_completed(std::move(completed)),
      m_callbacks(std::move(callbacks))
{
    setAcceptDrops(true);
    // Qt then reports moves without a pressed button, which the highlight under the pointer needs.
    setMouseTracking(true);
    // The height follows from the slots alone, 24 * 60 = 1440 px for example, so the column
    // scrolls and does not stretch.
    setFixedHeight(int(m_slots.slotCount * m_slots.slotHeight));
    rebuildBlocks();
}

// Exchanges the sessions while the column itself stays, as the open day dialog needs. The week
// view builds new columns instead.
void WeekDayColumn::setItems(std::vector<CalendarPlannedSessionItem> planned,
    std::vector<CalendarTrainingSessionItem> completed)
{
    m_planned = std::move(planned);
    m_completed = std::move(completed);
    rebuildBlocks();
    update();
}

// The local moment at which a slot begins: slot 15 of half hours is 07:30 on the column's day.
DateTime WeekDayColumn::slotTime(int index) const
{
    return DateTime::fromLocalDate(m_day, slotStartTime(m_slots, index));
}

// Top and bottom are both rounded from a multiple of the slot height, so neighbouring slots meet
// exactly even if that height is a fraction.
QRect WeekDayColumn::slotRect(int index) const
{
    const int top = int(index * m_slots.slotHeight);
    const int bottom = int((index + 1) * m_slots.slotHeight);
    return QRect(0, top, width(), bottom - top);
}

int WeekDayColumn::slotAt(QPoint position) const
{
    // Drags can report positions at the very edge; the clamp keeps the result a valid slot.
    return std::clamp(int(position.y() / m_slots.slotHeight), 0, m_slots.slotCount - 1);
}

// Makes one child widget per session and remembers its slot in m_blocks. Painting and the slot
// questions below read m_blocks, so it has to match the children.
void WeekDayColumn::rebuildBlocks()
{
    for (auto &[widget, slot] : m_blocks)
        widget->deleteLater();
    m_blocks.clear();
    PlanningState *planning = m_context->planning();
    for (const CalendarPlannedSessionItem &item : m_planned) {
        std::optional<PlannedTrainingSession> session;
        // The calendar item holds only the ids, time and link; the full session with its status
        // and notes comes from the planning state, by id.
        if (planning)
            for (const PlannedTrainingSession &s : planning->plannedSessions())
                if (s.id == item.id)
                    session = s;
        // If the planning state is absent or does not know the session, one is put together from
        // the item, so the block still appears and can be used.
        if (!session) {
            PlannedTrainingSession s;
            s.id = item.id;
            s.templateId = item.templateId;
            s.scheduledDate = item.scheduledDate;
            s.createdDate = DateTime::nowLocal();
            session = s;
        }
        auto *block = new HoverableSessionWidget(*session,
            m_context->templateOf(item.templateId)
                .value_or(PlanningCalendarContext::unknownTemplate()),
            item.isLinked, m_slots, m_context, this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        block->show();
        // The slot comes from the local start time only; how long the session lasts does not
        // change the block. Planned blocks enter the list first and so stand to the left of
        // completed ones.
        m_blocks.push_back({block, slotIndexOf(m_slots, item.scheduledDate.toLocal().time())});
    }
    const bool miles = m_context->usesMiles();
    for (const CalendarTrainingSessionItem &item : m_completed) {
        TrainingSessionTileData data;
        data.id = item.id;
        data.type = item.type;
        data.startTime = item.startTime;
        data.duration = item.duration;
        data.hrAverage = item.hrAverage;
        // A session without a distance leaves the field empty instead of showing 0.
        if (item.distance)
            data.distance = completedTileDistance(*item.distance, miles);
        data.distanceUnit = completedTileUnit(miles);
        // The tile needs a tap action; here it is an empty one.
        auto *tile = new TrainingSessionCalendarWidget(
            data, [] {}, this);
        tile->show();
        m_blocks.push_back({tile, slotIndexOf(m_slots, item.startTime.toLocal().time())});
    }
    placeBlocks();
}

// Two passes: the first counts the blocks of each slot, the second hands out the shares. Three
// blocks in slot 7 become shares 0, 1 and 2 of 3.
void WeekDayColumn::placeBlocks()
{
    std::map<int, int> perSlot;
    for (const auto &[widget, slot] : m_blocks)
        ++perSlot[slot];
    std::map<int, int> placed;
    for (const auto &[widget, slot] : m_blocks) {
        // The slot is inset by 1 px on each side, so its tint and its dividing line stay visible
        // around the blocks.
        const QRect r
            = sideBySideRect(slotRect(slot).adjusted(1, 1, -1, -1), placed[slot]++, perSlot[slot]);
        widget->setGeometry(r);
    }
}

void WeekDayColumn::resizeEvent(QResizeEvent *)
{
    // The shares depend on the width, which is known only when the layout has sized the column.
    placeBlocks();
}

// m_blocks holds both kinds of widget; the cast picks out the planned ones, in their order from
// left to right.
QList<HoverableSessionWidget *> WeekDayColumn::plannedBlocks() const
{
    QList<HoverableSessionWidget *> list;
    for (const auto &[widget, slot] : m_blocks)
        if (auto *b = qobject_cast<HoverableSessionWidget *>(widget))
            list.push_back(b);
    return list;
}

QList<TrainingSessionCalendarWidget *> WeekDayColumn::completedTiles() const
{
    QList<TrainingSessionCalendarWidget *> list;
    for (const auto &[widget, slot] : m_blocks)
        if (auto *t = qobject_cast<TrainingSessionCalendarWidget *>(widget))
            list.push_back(t);
    return list;
}

bool WeekDayColumn::slotHasSession(int index) const
{
    for (const auto &[widget, slot] : m_blocks)
        if (slot == index)
            return true;
    return false;
}

// The first block in the slot decides. As planned blocks come first, a planned session gives the
// colour when a completed one shares its slot.
uint32_t WeekDayColumn::slotColor(int index) const
{
    for (const auto &[widget, slot] : m_blocks) {
        if (slot != index)
            continue;
        if (auto *b = qobject_cast<HoverableSessionWidget *>(widget))
            return weekWorkoutTypeColor(b->sessionTemplate().workoutType);
        if (auto *t = qobject_cast<TrainingSessionCalendarWidget *>(widget))
            return weekTrainingSessionTypeColor(t->data().type);
    }
    return sessionColor::grey;
}

void WeekDayColumn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const AppTheme &theme = planningThemeOf(this);
    const QColor primary = theme.scheme.primary;
    for (int i = 0; i < m_slots.slotCount; ++i) {
        const QRect r = slotRect(i);
        const bool has = slotHasSession(i);
        // One tint by rank: the slot under a drag, then a slot with sessions in the colour of its
        // sport, then the slot under the pointer.
        if (m_dragSlot == i)
            p.fillRect(r, colorWithAlpha(primary, 0.3));
        else if (has)
            p.fillRect(r, colorWithAlpha(QColor::fromRgba(slotColor(i)), 0.3));
        else if (m_hoveredSlot == i)
            p.fillRect(r, colorWithAlpha(primary, 0.1));
        p.setPen(QPen(colorWithAlpha(theme.outlineColor, 0.2), 0.5));
        p.drawLine(QPointF(0, r.bottom() + 0.5), QPointF(width(), r.bottom() + 0.5));
        // The plus invites to add a session, so it is drawn in free slots only, even during a
        // drag.
        if (!has && (m_dragSlot == i || m_hoveredSlot == i)) {
            p.setFont(lucideFont(16));
            p.setPen(primary);
            p.drawText(r, Qt::AlignCenter, lucideGlyph(glyph::plus));
        }
    }
    p.setPen(QPen(colorWithAlpha(theme.outlineColor, 0.3), 0.5));
    // A line at the left edge only; the next column draws the one between the two.
    p.drawLine(QPointF(0.25, 0), QPointF(0.25, height()));
}

void WeekDayColumn::mouseMoveEvent(QMouseEvent *event)
{
    const int slot = slotAt(event->position().toPoint());
    // Moves come in large numbers; the cursor, the report and the repaint are needed only when the
    // slot changes.
    if (m_hoveredSlot != slot) {
        m_hoveredSlot = slot;
        // The hand marks slots where a new session can be put in an empty place.
        setCursor(slotHasSession(slot) ? Qt::ArrowCursor : Qt::PointingHandCursor);
        m_context->reportDayHover(slotTime(slot).toLocal().date());
        update();
    }
}

void WeekDayColumn::leaveEvent(QEvent *)
{
    m_hoveredSlot.reset();
    m_context->reportDayHover(std::nullopt);
    update();
}

void WeekDayColumn::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must lie inside the column: pressing and then moving off it cancels the tap.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (m_callbacks.slotTap)
        m_callbacks.slotTap(slotTime(slotAt(event->position().toPoint())));
}

void WeekDayColumn::dragEnterEvent(QDragEnterEvent *event)
{
    // Other data is refused at the door, so the move handler below need not test it again.
    if (!droppedTemplateId(event->mimeData()) && !droppedPlannedSessionId(event->mimeData())) {
        event->ignore();
        return;
    }
    m_dragSlot = slotAt(event->position().toPoint());
    update();
    event->acceptProposedAction();
}

void WeekDayColumn::dragMoveEvent(QDragMoveEvent *event)
{
    const int slot = slotAt(event->position().toPoint());
    if (m_dragSlot != slot) {
        m_dragSlot = slot;
        update();
    }
    // Accepted at each move, not just on a change of slot, since Qt asks anew for every move
    // event.
    event->acceptProposedAction();
}

void WeekDayColumn::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dragSlot.reset();
    update();
}

void WeekDayColumn::dropEvent(QDropEvent *event)
{
    // The highlight goes before the callbacks run, as they can open a dialog over the column.
    m_dragSlot.reset();
    update();
    const DateTime at = slotTime(slotAt(event->position().toPoint()));
    if (auto id = droppedTemplateId(event->mimeData())) {
        // A template that no longer exists, or a missing callback, falls through to ignore() at
        // the end.
        if (auto t = m_context->templateOf(*id); t && m_callbacks.templateDrop) {
            event->acceptProposedAction();
            m_callbacks.templateDrop(*t, at);
            return;
        }
    } else if (auto planned = droppedPlannedSessionId(event->mimeData())) {
        // The session's id is passed on without a lookup; PlanningCalendarContext::moveSession()
        // does the rest.
        if (m_callbacks.sessionMove) {
            event->acceptProposedAction();
            m_callbacks.sessionMove(*planned, at);
            return;
        }
    }
    // Reached when nothing took the drop, so the drag's source does not count it as done.
    event->ignore();
}

// The scroll area stays for the view's whole life; rebuild() exchanges the header row above it and
// the grid inside it.
WeekCalendarView::WeekCalendarView(PlanningCalendarContext *context, QWidget *parent)
    : QWidget(parent), m_context(context), m_rebuild(this, [this] { rebuild(); })
{
    setObjectName(QStringLiteral("week_calendar_view"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    layout->addWidget(m_scroll, 1);
    rebuild();
    connect(context->state(), &CalendarState::changed, this, [this] { m_rebuild.request(); });
}

void WeekCalendarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Compares layouts, not heights: with 60 px of header and a gap of 8, the answer changes only
    // where the height passes 3840 + 68 = 3908 px. Other resizes need no rebuild.
    if (weekSlotLayout(height() - 60 - 8) != m_slots)
        m_rebuild.request();
}

void WeekCalendarView::rebuild()
{
    CalendarState *state = m_context->state();
    // Stored before the columns are made, and what resizeEvent() compares with later.
    m_slots = weekSlotLayout(height() - 60 - 8);
    const QDate monday = state->currentWeek();
    const QDate today = QDate::currentDate();
    std::vector<WeekCalendarDayHeaderData> headers;
    // Each header entry pairs a day with a flag for today; in other weeks no flag is set.
    for (int d = 0; d < 7; ++d)
        headers.push_back({monday.addDays(d), monday.addDays(d) == today});
    if (m_header)
        m_header->deleteLater();
    m_header = new WeekCalendarDayHeaderRow(headers, 8, 60, this);
    // The constructor installed a QVBoxLayout, so the cast holds. Index 0 puts the new row above
    // the scroll area.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_header);

    // Read before setWidget() replaces the grid, to be given to the new one, so that a refresh
    // need not start again at midnight.
    const int scrollTop = m_scroll->verticalScrollBar()->value();
    // Made without a parent, as setWidget() takes ownership.
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new WeekCalendarTimeLabelsColumn(m_slots.minutesPerSlot, m_slots.slotHeight, 60,
                       m_slots.slotHeight < 30 ? 10 : 12, content),
        0, Qt::AlignTop);
    PlanningCalendarContext *ctx = m_context;
    // The callbacks open dialogs over the view itself, not over a column, because the next rebuild
    // deletes the columns.
    QPointer<WeekCalendarView> self = this;
    WeekDayColumn::Callbacks callbacks;
    callbacks.templateDrop = [ctx, self](const TrainingSessionTemplate &t, const DateTime &at) {
        if (self)
            ctx->openScheduling(self, at, t);
    };
    callbacks.sessionMove = [ctx, self](const QString &id, const DateTime &at) {
        if (self)
            ctx->moveSession(self, id, at);
    };
    callbacks.slotTap = [ctx, self](const DateTime &at) {
        if (self)
            ctx->openScheduling(self, at, std::nullopt);
    };
    // The seven columns get equal stretch and copies of the same callbacks; the slot's time
    // already contains the day.
    for (int d = 0; d < 7; ++d) {
        const QDate day = monday.addDays(d);
        auto *column = new WeekDayColumn(day, m_slots, ctx, state->plannedSessionsForDate(day),
            state->trainingSessionsForDate(day), callbacks, content);
        row->addWidget(column, 1, Qt::AlignTop);
    }
    m_scroll->setWidget(content); // deletes the previous grid
    m_scroll->verticalScrollBar()->setValue(scrollTop);
}

QList<WeekDayColumn *> WeekCalendarView::columns() const
{
    // The columns are direct children of the grid, so the search need not go through their blocks.
    QWidget *content = m_scroll->widget();
    return content ? content->findChildren<WeekDayColumn *>(Qt::FindDirectChildrenOnly)
                   : QList<WeekDayColumn *>();
}

// ---- planned block ---------------------------------------------------------------------------

HoverableSessionWidget::HoverableSessionWidget(PlannedTrainingSession session,
    TrainingSessionTemplate templ, bool isLinked, TimeSlotInfo slots,
    PlanningCalendarContext *context, QWidget *parent)
    : QWidget(parent), m_session(std::move(session)), m_template(std::move(templ)),
      m_linked(isLinked), m_slots(slots), m_context(context)
{
    setCursor(Qt::PointingHandCursor);
    setToolTip(QString());
    // The card opens after the pointer has rested on the block for 400 ms, so crossing the
    // calendar does not open one card after another.
    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(400);
    connect(&m_hoverTimer, &QTimer::timeout, this, [this] {
        // Asked again when the time is up: the pointer may have left, a card may be open already,
        // or the block may be hidden.
        if (m_hovered && !m_card && isVisible())
            showHoverOverlay();
    });
    connect(context, &PlanningCalendarContext::tagsLoaded, this, [this](const QString &id) {
        // The signal goes to all blocks, each with the id whose tags arrived; the others need no
        // work.
        if (id == m_template.id)
            rebuildTags();
    });
    // The first call may start the load and leave the row out; the signal above then calls it
    // again.
    rebuildTags();
}

// The card is a child of the window, not of the block, so it has to be closed here or it would
// outlast its anchor.
HoverableSessionWidget::~HoverableSessionWidget()
{
    m_hoverTimer.stop();
    removeHoverOverlay();
}

bool HoverableSessionWidget::showsTags() const
{
    return plannedBlockShowsTags(m_slots.slotHeight, !m_template.tagIds.isEmpty());
}

QStringList HoverableSessionWidget::tagTexts() const
{
    return m_tagTexts;
}

// Builds the row from scratch, so it may be called at any time: at the start and again when the
// tags have arrived.
void HoverableSessionWidget::rebuildTags()
{
    if (m_tagRow) {
        m_tagRow->deleteLater();
        m_tagRow = nullptr;
    }
    m_tagTexts.clear();
    // Asks for nothing when no tags would be drawn, which spares a query for low slots and for the
    // unknown template.
    if (!showsTags() || m_template.id.isEmpty())
        return;
    const auto tags = m_context->tagsOf(m_template.id);
    // Tags not loaded yet and an empty list look the same here: no row. In the first case
    // tagsLoaded() brings the block back.
    if (!tags || tags->empty())
        return;
    m_tagRow = new QWidget(this);
    auto *wrap = new WrapLayout(m_tagRow, 2);
    wrap->setRunSpacing(1);
    wrap->setContentsMargins(0, 0, 0, 0);
    // At most two chips fit in a block. The rest becomes a number: five tags give two chips and
    // "+3".
    for (size_t i = 0; i < std::min<size_t>(2, tags->size()); ++i) {
        const auto &tag = (*tags)[i];
        wrap->addWidget(new TagChipSquared(tag.color(), tag.displayName(), 0.5, {}, m_tagRow));
        m_tagTexts.push_back(tag.displayName());
    }
    if (tags->size() > 2) {
        const QString more = QStringLiteral("+%1").arg(tags->size() - 2);
        auto *badge = calendarLabel(more, planningSizedFont(planningThemeOf(this), 9, QFont::Bold),
            velmoraWidgetMutedColor(planningThemeOf(this)), m_tagRow);
        wrap->addWidget(badge);
        m_tagTexts.push_back(more);
    }
    placeTagRow();
    // Mouse events over the chips go to the block, so hovering, dragging and menus work there as
    // well.
    m_tagRow->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Needed when the tags arrive after the block is on screen.
    m_tagRow->show();
}

void HoverableSessionWidget::placeTagRow()
{
    if (!m_tagRow)
        return;
    const BlockTextStyle style = plannedBlockTextStyle(m_slots.slotHeight);
    // Starts below the title's line: the padding, the height of the title's font, and 2 px. The
    // font must be the one paintEvent() uses for the title.
    const int top = style.paddingY
        + QFontMetrics(planningSizedFont(planningThemeOf(this), style.fontSize, QFont::Medium))
              .height()
        + 2;
    // The minimum of 10 keeps the size positive when several blocks share a narrow slot.
    m_tagRow->setGeometry(style.paddingX + 1, top, std::max(10, width() - 2 * style.paddingX - 2),
        std::max(10, height() - top - 1));
}

void HoverableSessionWidget::resizeEvent(QResizeEvent *)
{
    placeTagRow();
}

void HoverableSessionWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme &theme = planningThemeOf(this);
    const BlockTextStyle style = plannedBlockTextStyle(m_slots.slotHeight);
    const QColor type = QColor::fromRgba(weekWorkoutTypeColor(m_template.workoutType));
    QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (m_hovered) {
        // The box grows by 3 % about its centre under the pointer.
        const QPointF c = box.center();
        // Moves the centre to the origin, scales there and moves it back; scaling alone would also
        // shift the box to the right and down.
        p.translate(c);
        p.scale(1.03, 1.03);
        p.translate(-c);
    }
    p.setBrush(m_hovered ? colorWithAlpha(theme.scheme.primary, 0.1)
                         : colorWithAlpha(theme.cardColor, 0.9));
    p.setPen(QPen(colorWithAlpha(type, 0.55), 1));
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    const QFont f = planningSizedFont(theme, style.fontSize, QFont::Medium);
    p.setFont(f);
    // Both signs are needed: a real template may be called the same as the placeholder, but it has
    // an id.
    p.setPen(m_template.title == tx(l10n::commonUnknown) && m_template.id.isEmpty()
            ? QColor::fromRgba(sessionColor::grey)
            : velmoraWidgetTextColor(theme));
    const QRectF textRect(box.left() + style.paddingX, box.top() + style.paddingY,
        box.width() - 2 * style.paddingX, QFontMetrics(f).height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(f).elidedText(m_template.title, Qt::ElideRight, int(textRect.width())));
}

void HoverableSessionWidget::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
    m_hoverTimer.start();
}

// Stops a card that has not opened yet. A card already open stays; its own timer and barrier close
// it.
void HoverableSessionWidget::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
    m_hoverTimer.stop();
}

void HoverableSessionWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Remembers where the press began: mouseMoveEvent() measures the drag distance from it,
        // and the drag picture is held at that point.
        m_pressed = true;
        m_pressAt = event->position().toPoint();
    }
    // Accepted, so the press does not go on to the column below.
    event->accept();
}

void HoverableSessionWidget::mouseMoveEvent(QMouseEvent *event)
{
    // A drag begins only after the left button has moved the platform's start distance; smaller
    // moves count as part of a click.
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressAt).manhattanLength()
            < QApplication::startDragDistance())
        return;
    // Cleared first, so one press starts one drag.
    m_pressed = false;
    // Neither a waiting nor an open card may stand in the way of the drop.
    m_hoverTimer.stop();
    removeHoverOverlay();
    const AppTheme &theme = planningThemeOf(this);
    // The border tells whether the session is linked: green if so, otherwise orange.
    const QColor status = QColor::fromRgba(m_linked ? sessionColor::green : sessionColor::orange);
    // The feedback: a raised card with the title, bordered in the status colour.
    const QSize size(std::min(120, std::max(60, width())), std::min(40, std::max(24, height())));
    // The pixmap has the screen's real pixels, and the ratio set next lets the drawing go on in
    // logical units. Without it the card would look blurred on dense screens.
    QPixmap feedback(size * devicePixelRatioF());
    feedback.setDevicePixelRatio(devicePixelRatioF());
    feedback.fill(Qt::transparent);
    {
        // The painter lives in its own block, so it has finished before the drag takes the pixmap.
        QPainter p(&feedback);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(colorWithAlpha(theme.cardColor, 0.95));
        p.setPen(QPen(status, 2));
        p.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 4, 4);
        p.setPen(velmoraWidgetTextColor(theme));
        const QFont f = planningSizedFont(theme, 10, QFont::Medium);
        p.setFont(f);
        p.drawText(QRectF(6, 0, size.width() - 12, size.height()), Qt::AlignVCenter,
            QFontMetrics(f).elidedText(m_template.title, Qt::ElideRight, size.width() - 12));
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(plannedSessionMimeData(m_session.id));
    drag->setPixmap(feedback);
    // The block can be larger than the card, so the point is held inside it: a press at x 200 on a
    // card 120 wide gives 119.
    drag->setHotSpot(QPoint(
        std::min(m_pressAt.x(), size.width() - 1), std::min(m_pressAt.y(), size.height() - 1)));
    // exec() runs until the drop with its own event loop, in which the calendar can be rebuilt and
    // this block deleted. Use no member after it.
    drag->exec(Qt::MoveAction);
}

void HoverableSessionWidget::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    if (event->button() == Qt::LeftButton)
        removeHoverOverlay();
    // The block takes its taps: a tap here is no slot tap.
    event->accept();
}

std::vector<VelmoraMenuItem> HoverableSessionWidget::menuItems()
{
    // The calendar may rebuild its blocks while the menu is open, so each action first checks that
    // this one still exists.
    QPointer<HoverableSessionWidget> self = this;
    VelmoraMenuItem link;
    link.icon = glyph::route;
    link.label = tx(l10n::planLinkSession);
    link.onTap = [self] {
        if (self)
            self->linkSession();
    };
    VelmoraMenuItem edit;
    edit.icon = glyph::pencil;
    edit.label = tx(l10n::planEditTime);
    edit.onTap = [self] {
        if (self)
            self->editTime();
    };
    VelmoraMenuItem remove;
    remove.icon = glyph::trash2;
    remove.label = tx(l10n::commonDelete);
    remove.onTap = [self] {
        if (self)
            self->deleteSession();
    };
    return {link, edit, remove};
}

void HoverableSessionWidget::contextMenuEvent(QContextMenuEvent *event)
{
    showVelmoraContextMenu(this, menuItems(), menuAnchorAt(this, event->pos()), [](VoidResult) {});
}

// Opens the same dialog as scheduling, but passes the stored session along with its time and
// template.
void HoverableSessionWidget::editTime()
{
    // The state is guarded on its own and this block is not captured: it may have been replaced
    // when the dialog reports back.
    QPointer<CalendarState> state = m_context->state();
    showTemplateAssignmentDialog(this, m_context->services().dialogs,
        {m_session.scheduledDate, m_template, m_session, [state] {
             if (state)
                 state->reloadCurrentView();
         }});
}

void HoverableSessionWidget::linkSession()
{
    QPointer<CalendarState> state = m_context->state();
    showManualSessionLinkingDialog(this, m_session, m_context->services().dialogs, [state] {
        if (state)
            state->reloadCurrentView();
    });
}

void HoverableSessionWidget::deleteSession()
{
    QPointer<CalendarState> state = m_context->state();
    // Copied for the same reason: the answer may come after the block has gone.
    const QString id = m_session.id;
    showDeletePlannedSessionDialog(
        this, m_context->services().dialogs.planning, id, m_template.title, [state, id](bool ok) {
            if (ok && state)
                state->removePlannedSession(id);
        });
}

void HoverableSessionWidget::showHoverOverlay()
{
    m_card = new PlannedSessionHoverOverlay(m_session, m_template, this, m_context);
    // Registering the card closes one that another block may still have open.
    m_context->setHoverCard(m_card);
    // A card that closes itself frees the block, so a later hover opens a card again.
    connect(m_card, &PlannedSessionHoverOverlay::closed, this, [this] { m_card = nullptr; });
}

void HoverableSessionWidget::removeHoverOverlay()
{
    // The pointer is emptied before close(), which emits closed() at once; the slot connected
    // above then finds nothing left to do.
    if (auto card = std::exchange(m_card, nullptr))
        card->close();
}

// ---- hover card ------------------------------------------------------------------------------

PlannedSessionHoverOverlay::PlannedSessionHoverOverlay(PlannedTrainingSession session,
    TrainingSessionTemplate templ, QWidget *anchor, PlanningCalendarContext *context)
    : QFrame(anchor->window()), m_anchor(anchor)
{
    setObjectName(QStringLiteral("planned_session_hover_card"));
    QWidget *window = anchor->window();
    // A transparent sheet over the whole window, below the card. It catches the presses outside
    // the card, which eventFilter() turns into closing.
    m_barrier = new QWidget(window);
    m_barrier->setObjectName(QStringLiteral("planned_session_hover_barrier"));
    m_barrier->setAttribute(Qt::WA_NoSystemBackground);
    m_barrier->setGeometry(window->rect());
    m_barrier->installEventFilter(this);
    m_barrier->show();
    // The sheet goes above the window's content now; the card raises itself at the end of the
    // constructor and so lies above the sheet. The order matters, or the sheet would cover the
    // card.
    m_barrier->raise();
    // The window is watched for changes of size, which move the anchor.
    window->installEventFilter(this);

    const AppTheme &theme = planningThemeOf(window);
    const QColor text = velmoraWidgetTextColor(theme);
    const QColor muted = velmoraWidgetMutedColor(theme);
    const QColor sport = SportTypeIcon::getDefaultColor(templ.workoutType);
    // The rule names this object, so the frames inside the card do not take over its border and
    // background.
    setStyleSheet(QStringLiteral("QFrame#planned_session_hover_card { background: %1; border: 1px "
                                 "solid %2; border-radius: 8px; }")
                      .arg(theme.cardColor.name(),
                          colorWithAlpha(theme.outlineColor, 0.4).name(QColor::HexArgb)));
    setFixedWidth(kHoverCardWidth);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The width is fixed, so long content scrolls downwards only.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(11, 11, 11, 11);
    v->setSpacing(12);

    // Header: the sport tile, the title and the sport's name.
    auto *header = new QHBoxLayout;
    auto *tile = new QFrame(content);
    tile->setFixedSize(40, 40);
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;")
                            .arg(colorWithAlpha(sport, 0.15).name(QColor::HexArgb)));
    auto *tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(8, 8, 8, 8);
    tileLayout->addWidget(new SportTypeIcon(templ.workoutType, 24, tile));
    header->addWidget(tile, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = calendarLabel(
        templ.title, velmoraWidgetFont(theme.bodyMedium, QFont::DemiBold), text, content);
    title->setObjectName(QStringLiteral("hover_card_title"));
    title->setWordWrap(true);
    // Room for two lines; a longer title is cut off there.
    title->setMaximumHeight(QFontMetrics(title->font()).lineSpacing() * 2 + 2);
    titles->addWidget(title);
    titles->addWidget(calendarLabel(
        workoutTypeLabel(templ.workoutType), velmoraWidgetFont(theme.labelSmall), sport, content));
    header->addLayout(titles, 1);
    v->addLayout(header);

    // Schedule: day and time, status.
    auto *schedule = new QFrame(content);
    schedule->setObjectName(QStringLiteral("hover_schedule"));
    schedule->setStyleSheet(
        QStringLiteral("QFrame#hover_schedule { background: %1; border-radius: "
                       "6px; }")
            .arg(colorWithAlpha(theme.scheme.onSurface, 0.05).name(QColor::HexArgb)));
    auto *sv = new QVBoxLayout(schedule);
    sv->setContentsMargins(8, 6, 8, 6);
    // Adds a line with an icon and a text in one colour and returns the text's label, so a caller
    // can give it a name.
    auto iconRow = [&](char32_t icon, const QString &line, const QFont &font, const QColor &c) {
        auto *h = new QHBoxLayout;
        auto *i = calendarGlyph(icon, 13, c, schedule);
        h->addWidget(i);
        auto *l = calendarLabel(line, font, c, schedule);
        h->addWidget(l, 1);
        sv->addLayout(h);
        return l;
    };
    const QString when = tx(l10n::planAtTime)
                             .arg(DateFormatHelper::formatDate(window, session.scheduledDate),
                                 DateFormatHelper::formatTime(session.scheduledDate));
    iconRow(glyph::history, when, velmoraWidgetFont(theme.bodySmall), text)
        ->setObjectName(QStringLiteral("hover_card_when"));
    // Scheduled and rescheduled share the calendar icon; the text and the colour beside it tell
    // them apart.
    const char32_t statusIcon = session.status == PlannedSessionStatus::completed
        ? glyph::circleCheck
        : session.status == PlannedSessionStatus::skipped ? glyph::x
                                                          : glyph::calendar;
    iconRow(statusIcon, plannedStatusLabel(session.status),
        velmoraWidgetFont(theme.labelSmall, QFont::DemiBold),
        QColor::fromRgba(plannedStatusColor(session.status)));
    v->addWidget(schedule);

    if (templ.description && !templ.description->isEmpty()) {
        auto *d
            = calendarLabel(*templ.description, velmoraWidgetFont(theme.bodySmall), muted, content);
        d->setWordWrap(true);
        // At most three lines of the description, which keeps the figures and tags below it in
        // reach.
        d->setMaximumHeight(QFontMetrics(d->font()).lineSpacing() * 3 + 2);
        v->addWidget(d);
    }

    // Collects only the figures the template has, so a template without any adds no empty row of
    // chips.
    std::vector<std::tuple<char32_t, QString, QString>> metrics;
    if (templ.totalTimePlanned)
        metrics.emplace_back(
            glyph::history, plannedDurationText(*templ.totalTimePlanned), tx(l10n::planDuration));
    if (templ.distancePlanned)
        metrics.emplace_back(
            glyph::route, plannedDistanceText(*templ.distancePlanned), tx(l10n::planDistance));
    if (templ.tssPlanned)
        metrics.emplace_back(
            glyph::zap, QString::number(*templ.tssPlanned, 'f', 0), QStringLiteral("TSS"));
    if (templ.ifPlanned)
        metrics.emplace_back(
            glyph::activity, decimalText(*templ.ifPlanned, 2), QStringLiteral("IF"));
    if (!templ.structure.empty())
        metrics.emplace_back(glyph::list, QString::number(templ.structure.size()),
            tx(l10n::planStepsAfterCount, int64_t(templ.structure.size())));
    if (!metrics.empty()) {
        auto *chips = new QWidget(content);
        auto *wrap = new WrapLayout(chips, 12);
        wrap->setRunSpacing(8);
        wrap->setContentsMargins(0, 0, 0, 0);
        for (const auto &[icon, value, label] : metrics) {
            auto *chip = new QWidget(chips);
            auto *h = new QHBoxLayout(chip);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(4);
            h->addWidget(calendarGlyph(icon, 12, muted, chip));
            h->addWidget(calendarLabel(
                value, velmoraWidgetFont(theme.bodySmall, QFont::DemiBold), text, chip));
            h->addWidget(calendarLabel(label, planningSizedFont(theme, 10), muted, chip));
            wrap->addWidget(chip);
            // The same figures as plain text, such as "45m" followed by its label.
            m_metrics.push_back(value + QLatin1Char(' ') + label);
        }
        v->addWidget(chips);
    }

    if (!templ.tagIds.isEmpty() && !templ.id.isEmpty()) {
        // The host goes into the layout even while it is empty, which keeps the tags' place
        // between the figures and the notes when they arrive later.
        auto *tagHost = new QWidget(content);
        tagHost->setObjectName(QStringLiteral("hover_card_tags"));
        auto *tv = new QVBoxLayout(tagHost);
        tv->setContentsMargins(0, 0, 0, 0);
        // Theme and colour are captured by value: the function may run after the constructor has
        // returned and its locals are gone.
        auto fill = [tagHost, tv, theme, muted](
                        const std::vector<TemplateTagWithAbstractTag> &tags) {
            // Fills the host once; a later tagsLoaded() for the same template finds it filled and
            // adds nothing twice.
            if (tags.empty() || tv->count() > 0)
                return;
            tv->addWidget(calendarLabel(
                tx(l10n::pickerTags), velmoraWidgetFont(theme.labelSmall), muted, tagHost));
            auto *chips = new QWidget(tagHost);
            auto *wrap = new WrapLayout(chips, 6);
            wrap->setRunSpacing(6);
            wrap->setContentsMargins(0, 0, 0, 0);
            for (const auto &tag : tags)
                wrap->addWidget(new TagChipSquared(tag.color(), tag.displayName(), 0.9, {}, chips));
            tv->addWidget(chips);
        };
        // Tags already in the cache are shown at once. Otherwise the call has started or joined a
        // load, and the signal brings them.
        if (auto tags = context->tagsOf(templ.id))
            fill(*tags);
        else
            connect(context, &PlanningCalendarContext::tagsLoaded, tagHost,
                [context, id = templ.id, fill, this](const QString &loaded) {
                    // The signal serves all templates, so others are left out.
                    if (loaded != id)
                        return;
                    if (auto tags = context->tagsOf(id))
                        fill(*tags);
                    adjustSize();
                    // Placed anew after the tags have changed the content.
                    place();
                });
        v->addWidget(tagHost);
    }

    if (session.notes && !session.notes->isEmpty()) {
        auto *divider = new QFrame(content);
        divider->setFixedHeight(1);
        divider->setStyleSheet(
            QStringLiteral("background: %1;")
                .arg(colorWithAlpha(theme.outlineColor, 0.4).name(QColor::HexArgb)));
        v->addWidget(divider);
        auto *h = new QHBoxLayout;
        h->addWidget(calendarGlyph(glyph::pencil, 11, muted, content));
        h->addWidget(
            calendarLabel(tx(l10n::planNotes), velmoraWidgetFont(theme.labelSmall), muted, content),
            1);
        v->addLayout(h);
        QFont italic = velmoraWidgetFont(theme.bodySmall);
        italic.setItalic(true);
        auto *n = calendarLabel(*session.notes, italic, muted, content);
        n->setObjectName(QStringLiteral("hover_card_notes"));
        n->setWordWrap(true);
        n->setMaximumHeight(QFontMetrics(italic).lineSpacing() * 3 + 2);
        v->addWidget(n);
    }
    // Spare height gathers at the bottom and does not spread between the sections.
    v->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    // The card is as high as its content up to the limit that plannedHoverCardPosition() reckons
    // with; beyond that the content scrolls.
    setFixedHeight(std::min(kHoverCardMaxHeight, content->sizeHint().height() + 4));

    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(200);
    connect(&m_closeTimer, &QTimer::timeout, this, [this] {
        // Looks again when the time is up: the pointer may have come back, or the card may be
        // closing already.
        if (!m_closed && !m_hovered)
            close();
    });
    // Placed before it is shown, so it does not appear in a corner first.
    place();
    show();
    raise();
}

PlannedSessionHoverOverlay::~PlannedSessionHoverOverlay()
{
    m_closeTimer.stop();
    // The barrier is a child of the window and would stay there, still catching presses, if the
    // card did not delete it.
    if (m_barrier)
        m_barrier->deleteLater();
}

void PlannedSessionHoverOverlay::place()
{
    QWidget *window = parentWidget();
    // An anchor that has been deleted or is out of sight leaves the card nothing to stand beside,
    // so it hides.
    if (!m_anchor || !window || !m_anchor->isVisible()) {
        hide();
        return;
    }
    // The card is a child of the window, so the anchor's place has to be given in the window's
    // coordinates.
    const QRect anchor(m_anchor->mapTo(window, QPoint(0, 0)), m_anchor->size());
    move(plannedHoverCardPosition(anchor, window->size()));
    if (m_barrier)
        m_barrier->setGeometry(window->rect());
}

void PlannedSessionHoverOverlay::close()
{
    // Several places call this: the timer, the barrier, the block and the context. The flag lets
    // only the first call act, so closed() is emitted once.
    if (m_closed)
        return;
    m_closed = true;
    m_closeTimer.stop();
    // Hidden right away, together with the barrier, because deleteLater() waits for the event
    // loop.
    hide();
    if (m_barrier)
        m_barrier->hide();
    // Sent while the card still exists, so the block can let go of its pointer before the
    // deletion.
    Q_EMIT closed();
    deleteLater();
}

QStringList PlannedSessionHoverOverlay::texts() const
{
    QStringList list;
    // Icons and empty labels are left out, so the list holds what a user can read on the card.
    for (QLabel *l : findChildren<QLabel *>())
        if (!l->text().isEmpty() && !l->property("glyph").toBool())
            list.push_back(l->text());
    return list;
}

void PlannedSessionHoverOverlay::enterEvent(QEnterEvent *)
{
    // Coming back in time cancels the pending close.
    m_closeTimer.stop();
    m_hovered = true;
}

void PlannedSessionHoverOverlay::leaveEvent(QEvent *)
{
    m_closeTimer.stop();
    // The pointer has 200 ms to return before the card closes, so slipping over its edge does no
    // harm.
    m_closeTimer.start();
    m_hovered = false;
}

bool PlannedSessionHoverOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // A press with any button outside the card closes it. Returning true uses the press up, so it
    // does not also act on what lies below.
    if (watched == m_barrier && event->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    // The barrier has to cover the new size, and the card may need another side of its anchor.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

// ---- frame ---------------------------------------------------------------------------------

MultiLevelCalendarWidget::MultiLevelCalendarWidget(
    PlanningCalendarServices services, QWidget *parent)
    : QWidget(parent), m_context(new PlanningCalendarContext(std::move(services), this))
{
    setObjectName(QStringLiteral("multi_level_calendar"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(0);
    auto *modes = new QHBoxLayout;
    // Equal stretch on both sides keeps the two mode buttons in the middle.
    modes->addStretch(1);
    m_monthButton = new VelmoraOutlinedButton(
        tx(l10n::planMonth), [this] { switchView(CalendarViewMode::month); }, this);
    m_monthButton->setObjectName(QStringLiteral("calendar_month_button"));
    m_weekButton = new VelmoraOutlinedButton(
        tx(l10n::planWeek), [this] { switchView(CalendarViewMode::week); }, this);
    m_weekButton->setObjectName(QStringLiteral("calendar_week_button"));
    // Each button sits in a tint widget, which paints behind it while its mode is current.
    modes->addWidget(new CalendarModeTint(m_monthButton, this));
    modes->addWidget(new CalendarModeTint(m_weekButton, this));
    modes->addStretch(1);
    layout->addLayout(modes);
    layout->addSpacing(16);
    auto *nav = new QHBoxLayout;
    // The state belongs to the context, a child of this frame, and the buttons are children too;
    // so they capture the plain pointer.
    CalendarState *state = m_context->state();
    auto *previous = new VelmoraIconButton(
        glyph::arrowLeft, [state] { state->navigatePrevious(); }, QString(), 16, this);
    previous->setObjectName(QStringLiteral("calendar_previous"));
    auto *next = new VelmoraIconButton(
        glyph::arrowRight, [state] { state->navigateNext(); }, QString(), 16, this);
    next->setObjectName(QStringLiteral("calendar_next"));
    // A click on the title returns to today.
    m_title = new PlanningClickLabel([state] { state->goToToday(); }, this);
    m_title->setObjectName(QStringLiteral("calendar_title"));
    onUiLanguageChange(m_title, [this] { rebuildHeader(); });
    // The style sheet sizes labels; the role keeps the title's size across theme changes.
    m_title->setProperty("role", QStringLiteral("titleLarge"));
    m_title->setAlignment(Qt::AlignCenter);
    nav->addWidget(previous);
    nav->addWidget(m_title, 1);
    nav->addWidget(next);
    layout->addLayout(nav);
    // A fixed host for the changing view: the fade acts on the host, so the view can be exchanged
    // while it is invisible.
    m_viewHost = new QWidget(this);
    new QVBoxLayout(m_viewHost);
    m_viewHost->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_viewHost, 1);

    // One animation serves both ways: forwards it fades the view in from 0 to 1, backwards it
    // fades it out.
    m_fadeAnimation = new QVariantAnimation(this);
    m_fadeAnimation->setDuration(140);
    m_fadeAnimation->setEasingCurve(QEasingCurve::InOutCubic);
    m_fadeAnimation->setStartValue(0.0);
    m_fadeAnimation->setEndValue(1.0);
    connect(m_fadeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        // The effect is there only while the view fades: left on the host, even disabled, it
        // kept the week's scroll area from painting its hours until a scroll.
        const double opacity = v.toDouble();
        // At full opacity the effect is removed, which also deletes it; the next fade makes a new
        // one.
        if (opacity >= 1.0) {
            m_viewHost->setGraphicsEffect(nullptr);
            return;
        }
        auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_viewHost->graphicsEffect());
        if (!fade) {
            fade = new QGraphicsOpacityEffect(m_viewHost);
            m_viewHost->setGraphicsEffect(fade);
        }
        fade->setOpacity(opacity);
    });
    m_fadeAnimation->start();

    connect(state, &CalendarState::changed, this, [this] {
        rebuildHeader();
        // While the old view fades out, the exchange is left to the handler in switchView(); done
        // here, the new view would appear halfway and fade away. In other cases the view may
        // follow the state at once.
        if (m_fadeAnimation->direction() == QAbstractAnimation::Forward
            || m_fadeAnimation->state() != QAbstractAnimation::Running)
            showCurrentView();
    });
    rebuildHeader();
    showCurrentView();
}

QString MultiLevelCalendarWidget::titleText() const
{
    return m_title->text();
}

// Returns nullptr while the week is shown; weekView() is its counterpart.
MonthCalendarView *MultiLevelCalendarWidget::monthView() const
{
    return qobject_cast<MonthCalendarView *>(m_view);
}

WeekCalendarView *MultiLevelCalendarWidget::weekView() const
{
    return qobject_cast<WeekCalendarView *>(m_view);
}

// Brings the title and both buttons in line with the state, the language and the theme. It sets
// each property anew, so it can be called at any time.
void MultiLevelCalendarWidget::rebuildHeader()
{
    const AppTheme &theme = planningThemeOf(this);
    m_title->setFont(velmoraWidgetFont(theme.titleLarge, QFont::Bold));
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, velmoraWidgetTextColor(theme));
    m_title->setPalette(pal);
    m_title->setText(m_context->state()->displayTitle());
    const bool month = m_context->state()->viewMode() == CalendarViewMode::month;
    for (auto [button, current] : {std::pair {m_monthButton, month}, {m_weekButton, !month}}) {
        // An empty colour gives the button back its own, which the button that is no longer
        // current needs.
        button->setTextColor(current ? std::optional<QColor>(theme.scheme.primary) : std::nullopt);
        QFont f = button->font();
        f.setWeight(current ? QFont::DemiBold : QFont::Normal);
        button->setFont(f);
        // Read by CalendarModeTint::paintEvent(); the update of the parent below makes it look
        // again.
        button->setProperty("current", current);
        if (button->parentWidget())
            button->parentWidget()->update();
    }
}

void MultiLevelCalendarWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The colours are copied into the title's palette and the buttons, so a new theme has to be
    // copied again. rebuildHeader() changes the children's palettes, not this widget's, and so
    // does not call itself through this event.
    if (event->type() == QEvent::PaletteChange)
        rebuildHeader();
}

void MultiLevelCalendarWidget::showCurrentView()
{
    const CalendarViewMode mode = m_context->state()->viewMode();
    // Runs at changes of the date as well. The view for the same mode stays and rebuilds itself
    // through its own connection to the state.
    if (m_shownMode == mode)
        return;
    m_shownMode = mode;
    // Deleted later, since the switch may come from a button or menu inside the old view.
    if (m_view)
        m_view->deleteLater();
    if (mode == CalendarViewMode::week)
        m_view = new WeekCalendarView(m_context, m_viewHost);
    else
        m_view = new MonthCalendarView(m_context, true, m_viewHost);
    m_viewHost->layout()->addWidget(m_view);
}

// Fades the old view out, exchanges it, and fades the new one in. The mode in the state changes
// only between the two halves.
void MultiLevelCalendarWidget::switchView(CalendarViewMode mode)
{
    // The current mode's button does nothing, so there is no needless fade.
    if (mode == m_context->state()->viewMode())
        return;
    m_fadeAnimation->stop();
    m_fadeAnimation->setDirection(QAbstractAnimation::Backward);
    // Drops the handler of a switch still under way: after two quick clicks only the later one
    // counts.
    disconnect(m_fadeAnimation, &QVariantAnimation::finished, this, nullptr);
    connect(m_fadeAnimation, &QVariantAnimation::finished, this, [this, mode] {
        // The fade-in ends with the same signal, so the handler takes itself off first or it would
        // start over without end.
        disconnect(m_fadeAnimation, &QVariantAnimation::finished, this, nullptr);
        m_context->state()->setViewMode(mode);
        // Returns at once if the state's change has already brought the new view.
        showCurrentView();
        // Turned round before the start, so the animation runs from 0 up to 1.
        m_fadeAnimation->setDirection(QAbstractAnimation::Forward);
        m_fadeAnimation->start();
    });
    m_fadeAnimation->start();
}

} // namespace velmora

#include "moc_planning_calendar_views.cpp"
