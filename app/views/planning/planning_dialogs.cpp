/*
 * Builds the planning dialogs: scheduling or moving a planned session, linking it to a recorded
 * one, confirming deletions and showing a Garmin workout. Each show function hands VelmoraDialog a
 * builder that creates the content widget and gives it a closer; the final dialog result is
 * ignored, so outcomes travel through callbacks and snackbars instead. Changes go through
 * PlanningState, while slow reads run in runInBackground and come back to the widget as a result.
 * A dialog may be gone when an operation finishes, so completion callbacks hold QPointers to the
 * content and its window and test them before use. Both content widgets keep their state in
 * members and rebuild their rows from it after a change.
 */
#include "views/planning/planning_dialogs.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/metric_names_texts.h"
#include "core/foundation/l10n/texts/notice_texts.h"
#include "core/foundation/l10n/texts/planning_texts.h"
#include "core/foundation/l10n/texts/session_details_texts.h"
#include "core/foundation/l10n/texts/sessions_texts.h"
#include "core/foundation/l10n/texts/settings_texts.h"
#include "core/foundation/types/readable_names.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/planning_state.h"
#include "kit/components/icons/sport_type_icon.h"
#include "kit/query_pickers/datetime/date_format_helper.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/color/color_mappings.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/velmora_widgets/velmora_widget_style.h"
#include "views/planning/planning_calendar_rules.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimeEdit>
#include <QUuid>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Colours through the palette, so the label keeps its font under the sheets around it.
QLabel *planningLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

/// A frame that runs an action on a left click.
class PlanningTapFrame : public QFrame
{
public:
    // onTap may be empty: the release handler tests it first, because calling an empty
    // std::function throws.
    PlanningTapFrame(std::function<void()> onTap, QWidget *parent)
        : QFrame(parent), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Plain labels ignore mouse events, so a click on the text inside a row travels up to this
    // frame. The action may rebuild the list that holds this very frame, so whoever removes the
    // frame has to use deleteLater; deleting it directly would destroy m_onTap while it is still
    // running.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// The rule selects by object name, so it applies only to a QFrame named planning_box. That name
// matters because QLabel is a QFrame as well: a bare QFrame selector would draw the border around
// each label inside the box too. A QScrollArea also matches, being a QFrame.
QString frameStyle(const QColor &border, double width, const QColor &fill, int radius = 8)
{
    // Each arg call fills the lowest numbered placeholder left, so the calls must stay in the
    // order name, width, border, radius, fill. HexArgb keeps the alpha channel: a border at half
    // opacity comes out as #80 followed by its six colour digits, where the default name would
    // drop the transparency.
    return QStringLiteral(
        "QFrame#%1 { border: %2px solid %3; border-radius: %4px; background: %5; }")
        .arg(QStringLiteral("planning_box"))
        .arg(width)
        .arg(border.name(QColor::HexArgb))
        .arg(radius)
        .arg(fill.name(QColor::HexArgb));
}

// Shows the one template that was fixed by the caller, as a box that cannot be clicked. The
// workout type gives both the icon and the colour of the small second line.
QWidget *templateTypeBox(const TrainingSessionTemplate &t, QWidget *parent)
{
    const AppTheme theme = velmoraWidgetTheme(parent);
    const QColor colour = QColor::fromRgba(assignmentWorkoutTypeColor(t.workoutType));
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("planning_box"));
    box->setStyleSheet(frameStyle(colorWithAlpha(theme.outlineColor, 0.5), 1, theme.cardColor));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->addWidget(new SportTypeIcon(t.workoutType, 20, box));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(planningLabel(t.title, velmoraWidgetFont(theme.bodyMedium, QFont::DemiBold),
        velmoraWidgetTextColor(theme), box));
    texts->addWidget(planningLabel(
        workoutTypeUpperName(t.workoutType), velmoraWidgetFont(theme.labelSmall), colour, box));
    // The stretch factor gives the texts all spare width, which keeps the icon at the left edge.
    row->addLayout(texts, 1);
    return box;
}

QWidget *busyIndicator(QWidget *parent)
{
    // A small spinner stands in for the Schedule button while the save runs.
    auto *label = new QLabel(QStringLiteral("…"), parent);
    label->setFixedSize(16, 16);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// Moves a stored session to another time by reading it afresh and writing the whole record back
// with a new date. The read runs in the background; the update runs in the result callback. done
// receives false if there is no store, if no stored session has this id, or if the planning state
// is gone by then; otherwise updatePlannedSession is given done to report with.
void rescheduleStoredPlannedSession(QObject *context, const PlanningDialogServices &services,
    const QString &id, const DateTime &when, std::function<void(bool)> done)
{
    auto store = services.plannedSessions;
    // Held weakly, so a pending read does not keep the planning state alive. The callback locks it
    // once and holds that shared pointer until the update has been started.
    std::weak_ptr<PlanningState> planning = services.planning;
    runInBackground(
        context,
        [store, id]() -> std::optional<PlannedTrainingSession> {
            if (!store)
                return std::nullopt;
            // Looks through the full list and returns a copy of the first session with this id, so
            // nothing refers to the temporary list after the loop.
            for (const PlannedTrainingSession &s : store->getPlannedSessions())
                if (s.id == id)
                    return s;
            return std::nullopt;
        },
        [planning, when, done](std::optional<PlannedTrainingSession> stored) {
            auto state = planning.lock();
            if (!stored || !state) {
                done(false);
                return;
            }
            // Only the date changes; notes, status, Garmin schedule and tags stay as stored.
            PlannedTrainingSession moved = *stored;
            moved.scheduledDate = when;
            moved.modifiedDate = DateTime::nowLocal();
            state->updatePlannedSession(std::move(moved), done);
        });
}

// m_selected and m_selectedDateTime are initialised from m_request, not from the request
// parameter, which has already been moved from. Members initialise in declaration order, so
// m_request has to be declared ahead of both. A fixed template counts as selected from the start,
// which makes the Schedule button usable at once; without one, the user has to pick a row first.
TemplateAssignmentContent::TemplateAssignmentContent(TemplateAssignmentRequest request,
    PlanningDialogServices services, DialogCloser<bool> close, QWidget *parent)
    : QWidget(parent), m_request(std::move(request)), m_services(std::move(services)),
      m_close(std::move(close)), m_selected(m_request.fixedTemplate),
      m_selectedDateTime(m_request.initial.toLocal())
{
    setObjectName(QStringLiteral("template_assignment_dialog"));
    const AppTheme theme = velmoraWidgetTheme(parent);
    const QColor text = velmoraWidgetTextColor(theme);
    const QFont labelFont = velmoraWidgetFont(theme.labelMedium, QFont::DemiBold);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    if (m_request.fixedTemplate) {
        layout->addWidget(templateTypeBox(*m_request.fixedTemplate, this));
    } else {
        layout->addWidget(planningLabel(tx(l10n::pdSelectTemplate), labelFont, text, this));
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("planning_box"));
        scroll->setStyleSheet(
            frameStyle(colorWithAlpha(theme.outlineColor, 0.5), 1, Qt::transparent));
        scroll->setFixedHeight(200);
        scroll->setWidgetResizable(true);
        m_rows = new QWidget(scroll);
        m_rows->setStyleSheet(QStringLiteral("background: transparent;"));
        // Constructing the layout with m_rows as parent installs it there. rebuildRows fetches it
        // again with a static_cast to QVBoxLayout, so a different layout type here would break
        // that cast.
        new QVBoxLayout(m_rows);
        scroll->setWidget(m_rows);
        layout->addWidget(scroll);
        // Allowed this early because rebuildRows does not touch the buttons, which are created
        // further down. selectTemplate would not work here, since it also calls refreshButtons.
        rebuildRows();
    }
    layout->addWidget(planningLabel(tx(l10n::pickerDate), labelFont, text, this));
    auto *date = new QFrame(this);
    date->setObjectName(QStringLiteral("planning_box"));
    date->setStyleSheet(frameStyle(colorWithAlpha(theme.outlineColor, 0.5), 1, Qt::transparent));
    auto *dateRow = new QHBoxLayout(date);
    dateRow->setContentsMargins(12, 8, 12, 8);
    // The date is plain text: this dialog changes only the time of day, and pickTime keeps the day
    // that is shown here.
    auto *dateText = planningLabel(DateFormatHelper::formatDate(parent, m_selectedDateTime),
        velmoraWidgetFont(theme.bodyMedium), text, date);
    dateText->setObjectName(QStringLiteral("template_assignment_date"));
    dateRow->addWidget(dateText);
    layout->addWidget(date);
    layout->addWidget(planningLabel(tx(l10n::pdTime), labelFont, text, this));
    m_time = new QTimeEdit(this);
    m_time->setObjectName(QStringLiteral("template_assignment_time"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    m_time->setTimeRange(QTime(0, 0), QTime(23, 59, 59));
    // Set before timeChanged is connected, so filling in the initial value does not count as a
    // choice by the user and pickTime does not run during construction.
    m_time->setTime(QTime(m_selectedDateTime.hour(), m_selectedDateTime.minute()));
    connect(m_time, &QTimeEdit::timeChanged, this, [this](QTime t) { pickTime(t); });
    layout->addWidget(m_time);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(new VelmoraOutlinedButton(
        tx(l10n::commonCancel), [this] { m_close(std::nullopt); }, this));
    m_schedule = new VelmoraButton(
        tx(l10n::pdSchedule), [this] { schedule(); }, this);
    m_schedule->setObjectName(QStringLiteral("template_assignment_schedule"));
    buttons->addWidget(m_schedule);
    m_progress = busyIndicator(this);
    m_progress->hide();
    buttons->addWidget(m_progress);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Has to come after m_schedule and m_progress exist, as it dereferences both. It puts the
    // button into its first state, enabled only if a template is already selected.
    refreshButtons();
}

// Recreates the template list so that the highlight follows m_selected. The constructor calls it
// once and selectTemplate calls it after each pick.
void TemplateAssignmentContent::rebuildRows()
{
    // m_rows is created only when the user has to choose, so with a fixed template there is no
    // list to fill.
    if (!m_rows || !m_services.planning)
        return;
    auto *layout = static_cast<QVBoxLayout *>(m_rows->layout());
    // takeAt returns null once the layout is empty, which ends the loop, and it passes ownership
    // of the item to the caller, hence the delete. The item does not own its widget, so that is
    // removed separately. deleteLater is needed because this often runs inside the click handler
    // of one of these rows. The trailing stretch is an item without a widget.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    const AppTheme theme = velmoraWidgetTheme(this);
    for (const TrainingSessionTemplate &t : m_services.planning->templates()) {
        // Compared by id, since m_selected is a copy of a template and not a reference into the
        // list.
        const bool selected = m_selected && m_selected->id == t.id;
        // The id is captured by value because the row outlives the loop variable and must not
        // depend on the template list staying unchanged.
        auto *row = new PlanningTapFrame([this, id = t.id] { selectTemplate(id); }, m_rows);
        row->setObjectName(QStringLiteral("planning_box"));
        row->setProperty("templateId", t.id);
        row->setStyleSheet(frameStyle(selected ? theme.scheme.primary : Qt::transparent, 1,
            selected ? colorWithAlpha(theme.scheme.primary, 0.12) : Qt::transparent, 6));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(8, 6, 8, 6);
        h->addWidget(new SportTypeIcon(t.workoutType, 18, row));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(planningLabel(
            t.title, velmoraWidgetFont(theme.bodyMedium), velmoraWidgetTextColor(theme), row));
        texts->addWidget(planningLabel(workoutTypeUpperName(t.workoutType),
            velmoraWidgetFont(theme.labelSmall), velmoraWidgetMutedColor(theme), row));
        h->addLayout(texts, 1);
        layout->addWidget(row);
    }
    // Takes up the height left below the last row, so a short list stays at the top of the box
    // instead of spreading out.
    layout->addStretch(1);
}

// Returns nullopt as long as no template has been picked or fixed.
std::optional<QString> TemplateAssignmentContent::selectedTemplateId() const
{
    return m_selected ? std::optional<QString>(m_selected->id) : std::nullopt;
}

QTime TemplateAssignmentContent::shownTime() const
{
    return m_time->time();
}

// Combines the two conditions that refreshButtons shows separately: a missing template disables
// the button, while a running save hides it.
bool TemplateAssignmentContent::isScheduleEnabled() const
{
    return m_selected.has_value() && !m_busy;
}

// Copies the matching template into m_selected, so the choice stays valid if the list changes
// later. An unknown id leaves the earlier choice in place. The rows are rebuilt to move the
// highlight, and the buttons are refreshed because a first pick enables Schedule.
void TemplateAssignmentContent::selectTemplate(const QString &id)
{
    if (!m_services.planning)
        return;
    for (const TrainingSessionTemplate &t : m_services.planning->templates())
        if (t.id == id)
            m_selected = t;
    rebuildRows();
    refreshButtons();
}

// Serves both the time field and direct callers. If the field shows 07:30 and 18:05 is passed,
// setTime emits timeChanged, which calls this again; that inner call finds the field equal, stores
// 18:05 and returns, and the outer call then stores the same value. The comparison is what ends
// the recursion.
void TemplateAssignmentContent::pickTime(QTime time)
{
    if (m_time->time() != time)
        m_time->setTime(time); // comes back here through timeChanged
    // Only the time of day is replaced. The day is read in local time, to match the local time in
    // the field, and seconds are dropped: 18:05:30 is stored as 18:05:00.
    const QDate day = m_selectedDateTime.toLocal().date();
    m_selectedDateTime = DateTime::fromLocalDate(day, QTime(time.hour(), time.minute()));
}

// Makes the button and the progress label trade places according to m_busy, so one of them is
// visible at a time. Call it after each change to m_busy or m_selected that should show.
void TemplateAssignmentContent::refreshButtons()
{
    m_schedule->setVisible(!m_busy);
    m_progress->setVisible(m_busy);
    m_schedule->setEnabledFlag(m_selected.has_value());
}

// Saves the choice as a new planned session, or moves the existing one if the request carries a
// session. Both paths end in the same finish callback, which differs only in the message it picks.
void TemplateAssignmentContent::schedule()
{
    if (!m_selected || m_busy || !m_services.planning)
        return;
    // Set before the operation starts: the check above turns away a further call while this one is
    // running, and refreshButtons hides the button at the same time.
    m_busy = true;
    refreshButtons();
    // Both pointers turn null by themselves when their object is destroyed. The window is looked
    // up now because finish no longer touches this widget once it has asked the dialog to close.
    QPointer<TemplateAssignmentContent> guard(this);
    QPointer<QWidget> window = this->window();
    const bool editing = m_request.session.has_value();
    // onDone is copied into the callback, so it still runs if the dialog has been closed in the
    // meantime, and it runs after a failure as well as a success. Everything that needs the dialog
    // comes after the guard check. The dialog closes in either case, and the snackbar tells the
    // user which one it was.
    auto finish = [guard, window, editing, onDone = m_request.onDone](bool ok) {
        // The calendar reloads after an edit too, so the session shows at its new time.
        if (onDone)
            onDone();
        if (!guard)
            return;
        guard->m_busy = false;
        guard->m_close(true);
        if (!window)
            return;
        if (ok)
            showVelmoraSuccessSnackbar(window, tx(l10n::commonSuccess),
                tx(editing ? l10n::pdUpdatedOk : l10n::pdScheduledOk));
        else
            showVelmoraErrorSnackbar(window, tx(l10n::commonError),
                tx(editing ? l10n::pdUpdateFailed : l10n::pdScheduleFailed));
    };
    if (editing) {
        // Passes only the id from the request, so the record that gets changed is the stored one
        // and not the copy this dialog was opened with.
        rescheduleStoredPlannedSession(
            this, m_services, m_request.session->id, m_selectedDateTime, finish);
        return;
    }
    PlannedTrainingSession session;
    // The id is created here, before saving, as a random UUID without the braces that QUuid adds
    // by default.
    session.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    session.templateId = m_selected->id;
    session.scheduledDate = m_selectedDateTime;
    session.createdDate = DateTime::nowLocal();
    m_services.planning->savePlannedSession(std::move(session), finish);
}

// Opens the scheduling dialog for the request. The builder captures request and services by value,
// so it does not depend on this function's locals. A caller that needs to react to a save sets
// onDone in the request, since the closing value is dropped here.
void showTemplateAssignmentDialog(
    QWidget *context, PlanningDialogServices services, TemplateAssignmentRequest request)
{
    VelmoraDialogOptions options;
    options.title = tx(l10n::pdScheduleTitle);
    options.message
        = tx(l10n::pdScheduleMessage).arg(DateFormatHelper::formatDate(context, request.initial));
    options.maxWidth = 500;
    VelmoraDialog::show<bool>(
        context,
        [request, services](QWidget *parent, DialogCloser<bool> close) -> QWidget * {
            return new TemplateAssignmentContent(request, services, std::move(close), parent);
        },
        options, {}, [](std::optional<bool>) {});
}

// Returns the title of the first template with this id, or the translated word for unknown if the
// list has none, for instance when the template was deleted but a session still refers to it.
QString planningTemplateTitle(const PlanningState &state, const QString &templateId)
{
    for (const TrainingSessionTemplate &t : state.templates())
        if (t.id == templateId)
            return t.title;
    return tx(l10n::commonUnknown);
}

// Shows the frame of the dialog at once and fills it in two steps: rebuild draws the state known
// so far, then the background load fetches any existing link and the possible matches and rebuild
// runs again.
ManualSessionLinkingContent::ManualSessionLinkingContent(PlannedTrainingSession session,
    PlanningDialogServices services, DialogCloser<bool> close, std::function<void()> onChanged,
    QWidget *parent)
    : QWidget(parent), m_session(std::move(session)), m_services(std::move(services)),
      m_close(std::move(close)), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("manual_linking_dialog"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *bodyHost = new QWidget(this);
    bodyHost->setMinimumSize(460, 400);
    m_body = new QVBoxLayout(bodyHost);
    m_body->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(bodyHost);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(new VelmoraTextButton(
        tx(l10n::commonCancel), [this] { m_close(std::nullopt); }, this));
    auto *link = new VelmoraButton(
        tx(l10n::pdLinkSessions), [this] { linkSessions(); }, this);
    link->setObjectName(QStringLiteral("link_sessions_button"));
    // Must be set before the first rebuild, which begins by showing or hiding this button. The
    // button sits outside m_body, so it survives each rebuild while the body is emptied.
    m_linkButton = link;
    buttons->addWidget(link);
    outer->addLayout(buttons);
    rebuild();

    // The background work gets its own copies of the service pointer and the session, so it does
    // not read this widget's members. Without a linking service the result stays empty, and the
    // dialog then shows the text for no available sessions.
    auto linking = m_services.linking;
    const PlannedTrainingSession plan = m_session;
    runInBackground(
        this,
        [linking, plan]() {
            std::pair<std::optional<ExistingLinkDetails>, std::vector<TrainingSession>> out;
            if (linking) {
                out.first = linking->getExistingLinkDetails(plan.id);
                out.second = linking->getPossibleMatchesForPlannedSession(plan);
            }
            return out;
        },
        [this](std::pair<std::optional<ExistingLinkDetails>, std::vector<TrainingSession>> r) {
            // The results are stored and m_loading cleared before rebuild, which reads all three.
            // loaded is emitted last, so a listener that asks for the existing link gets the final
            // answer.
            m_existing = std::move(r.first);
            m_available = std::move(r.second);
            m_loading = false;
            rebuild();
            Q_EMIT loaded();
        });
}

std::optional<QString> ManualSessionLinkingContent::selectedSessionId() const
{
    return m_selected;
}

// Linking is offered only once loading is over, while the plan has no link yet, and with a
// training session selected. An already linked plan shows an unlink button in its card instead.
bool ManualSessionLinkingContent::offersLinkButton() const
{
    return !m_loading && !m_existing && m_selected.has_value();
}

// A click on the selected row clears the selection and a click on another row replaces it: with A
// selected, clicking A leaves nothing selected and clicking B selects B. An empty optional is
// unequal to any id, so the first click always selects. Rebuilding moves the highlight and updates
// the link button.
void ManualSessionLinkingContent::toggleSelection(const QString &trainingSessionId)
{
    m_selected = m_selected == trainingSessionId ? std::nullopt
                                                 : std::optional<QString>(trainingSessionId);
    rebuild();
}

// Stores an empty text as no notes, so clearing the field has the same effect as never typing. It
// does not call rebuild, because that would replace the text field while the user is typing in it.
void ManualSessionLinkingContent::setNotes(const QString &text)
{
    m_notes = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Empties the body and draws one of four states, checked in this order: loading, an existing link,
// no candidates, or the list of candidates with a notes field. The first three return early, so
// the order decides which one wins.
void ManualSessionLinkingContent::rebuild()
{
    m_linkButton->setVisible(offersLinkButton());
    // m_body holds just widgets and stretches, so clearing the widgets is enough; a nested layout
    // added directly to it would need its own clean-up. deleteLater matters here too, since
    // toggleSelection gets here from inside a row's click.
    while (QLayoutItem *item = m_body->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    QWidget *host = m_body->parentWidget();
    const AppTheme theme = velmoraWidgetTheme(this);
    const bool dark = theme.scheme.brightness == Brightness::Dark;
    const QColor text = velmoraWidgetTextColor(theme);
    const QColor muted = velmoraWidgetMutedColor(theme);
    if (m_loading) {
        m_body->addStretch(1);
        auto *loading
            = planningLabel(tx(l10n::pdLoading), velmoraWidgetFont(theme.bodyMedium), muted, host);
        loading->setAlignment(Qt::AlignCenter);
        m_body->addWidget(loading);
        m_body->addStretch(1);
        return;
    }
    host->setMinimumHeight(m_existing ? 600 : 400);
    // Fills a frame with the lines shared by the linked card and the candidate rows. It returns
    // the layout so that the card can append the link type, notes and unlink button below them. It
    // captures locals by reference and so must not be kept beyond this call of rebuild.
    auto sessionRow = [&](const TrainingSession &s, QFrame *frame) {
        auto *v = new QVBoxLayout(frame);
        v->setContentsMargins(12, 8, 12, 8);
        auto *top = new QHBoxLayout;
        const QColor activity = QColor::fromRgba(linkDialogActivityColor(s.type, dark));
        auto *dot = new QLabel(frame);
        dot->setFixedSize(8, 8);
        dot->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 4px;").arg(activity.name()));
        top->addWidget(dot);
        top->addWidget(planningLabel(s.startTime.toLocal().time().toString(QStringLiteral("HH:mm")),
            velmoraWidgetFont(theme.bodyMedium, QFont::DemiBold), text, frame));
        top->addStretch(1);
        top->addWidget(planningLabel(linkDialogDurationText(s.duration.inSeconds()),
            velmoraWidgetFont(theme.bodySmall), muted, frame));
        v->addLayout(top);
        // Distance and heart rate are left out when they are not above zero. A session with
        // distance 0 and an average heart rate of 142 shows only the sport and the heart rate,
        // without a gap between them.
        QStringList second {sportDisplayName(s.type).toUpper()};
        if (s.totalDistance > 0)
            second.push_back(linkDialogDistanceText(s.totalDistance));
        if (s.hrAverage > 0)
            second.push_back(tx(l10n::pdBpmAverage).arg(s.hrAverage));
        auto *line = planningLabel(second.join(QStringLiteral("   ")),
            velmoraWidgetFont(theme.labelSmall), activity, frame);
        line->setObjectName(QStringLiteral("link_session_details"));
        v->addWidget(line);
        return v;
    };
    const QString date = DateFormatHelper::formatDate(this, m_session.scheduledDate);
    if (m_existing) {
        m_body->addWidget(planningLabel(tx(l10n::pdCurrentLinks),
            velmoraWidgetFont(theme.titleSmall, QFont::DemiBold), text, host));
        auto *card = new QFrame(host);
        card->setObjectName(QStringLiteral("planning_box"));
        card->setStyleSheet(
            frameStyle(colorWithAlpha(theme.outlineColor, 0.5), 1, theme.cardColor));
        QVBoxLayout *v = sessionRow(m_existing->trainingSession, card);
        // Any link type other than automatic is labelled as manual.
        const bool automatic = m_existing->sessionLink.linkType == SessionLinkType::automatic;
        v->addWidget(planningLabel(automatic ? tx(l10n::det2Auto) : tx(l10n::setManual),
            velmoraWidgetFont(theme.labelSmall, QFont::DemiBold),
            automatic ? theme.scheme.primary : theme.scheme.secondary, card));
        // Notes may be absent or present but empty; both cases skip the line, so no bare notes
        // label appears.
        if (m_existing->sessionLink.notes && !m_existing->sessionLink.notes->isEmpty()) {
            QFont italic = velmoraWidgetFont(theme.bodySmall);
            italic.setItalic(true);
            v->addWidget(planningLabel(
                tx(l10n::pdNotesOf).arg(*m_existing->sessionLink.notes), italic, muted, card));
        }
        auto *unlinkButton = new VelmoraOutlinedButton(
            tx(l10n::pdUnlink), [this] { unlink(); }, card);
        unlinkButton->setObjectName(QStringLiteral("unlink_button"));
        v->addWidget(unlinkButton, 0, Qt::AlignLeft);
        m_body->addWidget(card);
        m_body->addStretch(1);
        return;
    }
    if (m_available.empty()) {
        m_body->addStretch(1);
        // The first line is fixed text; the second names the planned date, so the user can see
        // which day had no unlinked sessions.
        for (const QString &line : {tx(l10n::pdNoAvailable), tx(l10n::pdNoUnlinked).arg(date)}) {
            auto *l = planningLabel(line, velmoraWidgetFont(theme.bodyMedium), muted, host);
            l->setAlignment(Qt::AlignCenter);
            m_body->addWidget(l);
        }
        m_body->addStretch(1);
        return;
    }
    m_body->addWidget(planningLabel(tx(l10n::pdAvailable).arg(m_available.size()),
        velmoraWidgetFont(theme.titleSmall, QFont::DemiBold), text, host));
    auto *scroll = new QScrollArea(host);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget(scroll);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    for (const TrainingSession &s : m_available) {
        // The selected row gets a 2 px border in the primary colour and a light tint; the others
        // keep a 1 px outline.
        const bool selected = m_selected == s.id;
        auto *row = new PlanningTapFrame([this, id = s.id] { toggleSelection(id); }, list);
        row->setObjectName(QStringLiteral("planning_box"));
        row->setProperty("trainingSessionId", s.id);
        row->setStyleSheet(
            frameStyle(selected ? theme.scheme.primary : colorWithAlpha(theme.outlineColor, 0.5),
                selected ? 2 : 1,
                selected ? colorWithAlpha(theme.scheme.primary, 0.1) : Qt::transparent));
        sessionRow(s, row);
        rows->addWidget(row);
    }
    rows->addStretch(1);
    scroll->setWidget(list);
    m_body->addWidget(scroll, 1);
    m_body->addWidget(planningLabel(tx(l10n::pdNotesOptional),
        velmoraWidgetFont(theme.labelMedium, QFont::DemiBold), text, host));
    auto *notes = new QPlainTextEdit(host);
    notes->setObjectName(QStringLiteral("link_notes"));
    notes->setPlaceholderText(tx(l10n::pdNotesPlaceholder));
    // Room for three lines of text plus 16 px: a line spacing of 17 px gives 3 × 17 + 16 = 67 px.
    notes->setFixedHeight(QFontMetrics(notes->font()).lineSpacing() * 3 + 16);
    // Brings back what was typed before the last rebuild, as each selection change creates a new
    // text field. It happens before the signal is connected, so restoring the text does not call
    // setNotes.
    if (m_notes)
        notes->setPlainText(*m_notes);
    connect(notes, &QPlainTextEdit::textChanged, this,
        [this, notes] { setNotes(notes->toPlainText()); });
    m_body->addWidget(notes);
}

// Creates the link for the chosen training session together with the notes, then closes the dialog
// whatever the result and reports it in a snackbar.
void ManualSessionLinkingContent::linkSessions()
{
    if (!m_selected || !m_services.planning)
        return;
    QPointer<ManualSessionLinkingContent> guard(this);
    QPointer<QWidget> window = this->window();
    // onChanged is copied into the callback so it can run even when this widget is gone. It is
    // called only after success, as a failed attempt leaves no new link to show, and it comes
    // before the guard check for the same reason.
    m_services.planning->createManualLink(
        m_session.id, *m_selected, m_notes, [guard, window, changed = m_onChanged](bool ok) {
            if (ok && changed)
                changed();
            if (!guard)
                return;
            guard->m_close(true);
            if (!window)
                return;
            if (ok)
                showVelmoraSuccessSnackbar(window, tx(l10n::commonSuccess), tx(l10n::pdLinkedOk));
            else
                showVelmoraErrorSnackbar(window, tx(l10n::commonError), tx(l10n::pdLinkFailed));
        });
}

// Removes the existing link by the link's own id, not by the id of the planned session. The
// completion follows the same order as in linkSessions: notify on success, then check the guard,
// close and report.
void ManualSessionLinkingContent::unlink()
{
    if (!m_existing || !m_services.planning)
        return;
    QPointer<ManualSessionLinkingContent> guard(this);
    QPointer<QWidget> window = this->window();
    m_services.planning->removeSessionLink(
        m_existing->sessionLink.id, [guard, window, changed = m_onChanged](bool ok) {
            if (ok && changed)
                changed();
            if (!guard)
                return;
            guard->m_close(true);
            if (!window)
                return;
            if (ok)
                showVelmoraSuccessSnackbar(window, tx(l10n::commonSuccess), tx(l10n::pdUnlinkedOk));
            else
                showVelmoraErrorSnackbar(window, tx(l10n::commonError), tx(l10n::pdUnlinkFailed));
        });
}

void showManualSessionLinkingDialog(QWidget *context, PlannedTrainingSession session,
    PlanningDialogServices services, std::function<void()> onChanged)
{
    // Without a planning state there is no template list to search, and planningTemplateTitle
    // takes a reference, so the null case is handled here with the same fallback word.
    const QString title = services.planning
        ? planningTemplateTitle(*services.planning, session.templateId)
        : tx(l10n::commonUnknown);
    const QString date = DateFormatHelper::formatDate(context, session.scheduledDate);
    // Whether a link exists is known only once the dialog has loaded; it retitles itself then.
    VelmoraDialogOptions options;
    options.title = tx(l10n::pdLinkTitle);
    options.message = tx(l10n::pdLinkMessage).arg(title, date);
    options.maxWidth = 560;
    VelmoraDialog::show<bool>(
        context,
        [session, services, title, date, onChanged](
            QWidget *parent, DialogCloser<bool> close) -> QWidget * {
            auto *content = new ManualSessionLinkingContent(
                session, services, std::move(close), onChanged, parent);
            // Connected after the constructor has already started the load, so it relies on the
            // result being delivered later and not from within the constructor. Using content as
            // the context object drops the connection when the widget is destroyed.
            QObject::connect(
                content, &ManualSessionLinkingContent::loaded, content, [content, title, date] {
                    if (!content->existingLink())
                        return;
                    // The kit's dialog card holds the title and message labels above the content.
                    QWidget *card = content->parentWidget();
                    // Only direct children are searched, so labels inside the content itself are
                    // not considered.
                    const auto labels = card
                        ? card->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)
                        : QList<QLabel *>();
                    // The labels are recognised by their current text, so the title and message
                    // expressions compared here must stay identical to the ones set in the options
                    // above. If only one side changes, the dialog silently keeps its link wording
                    // for a plan that is already linked.
                    for (QLabel *label : labels) {
                        if (label->text() == tx(l10n::pdLinkTitle))
                            label->setText(tx(l10n::pdManageTitle));
                        else if (label->text() == tx(l10n::pdLinkMessage).arg(title, date))
                            label->setText(tx(l10n::pdManageMessage).arg(title, date));
                    }
                });
            return content;
        },
        options, {}, [](std::optional<bool>) {});
}

namespace {

/// A text and two buttons; the confirm action gets the closer so it can close when done.
class PlanningConfirmContent : public QWidget
{
public:
    // Receives the action as a function of this widget, so the action can disable the button, find
    // the window and close the dialog whenever it sees fit. Pressing confirm does not close
    // anything by itself. Cancel closes with false.
    PlanningConfirmContent(const QString &objectName, const QString &text, bool destructive,
        std::function<void(PlanningConfirmContent *)> onConfirm, DialogCloser<bool> close,
        QWidget *parent)
        : QWidget(parent), m_close(std::move(close))
    {
        setObjectName(objectName);
        const AppTheme theme = velmoraWidgetTheme(parent);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *label = planningLabel(
            text, velmoraWidgetFont(theme.bodyMedium), velmoraWidgetTextColor(theme), this);
        label->setWordWrap(true);
        layout->addWidget(label);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(new VelmoraOutlinedButton(
            tx(l10n::commonCancel), [this] { m_close(false); }, this));
        auto confirm = [this, onConfirm] { onConfirm(this); };
        if (destructive)
            m_confirm = new VelmoraButtonDestructive(tx(l10n::commonDelete), confirm, this);
        else
            m_confirm = new VelmoraButton(tx(l10n::commonDelete), confirm, this);
        // The button's name is derived from the dialog's: delete_template gives
        // delete_template_delete.
        m_confirm->setObjectName(objectName + QStringLiteral("_delete"));
        buttons->addWidget(m_confirm);
        layout->addSpacing(8);
        layout->addLayout(buttons);
    }
    void close(bool value) { m_close(value); }
    void setConfirmEnabled(bool enabled) { m_confirm->setEnabled(enabled); }
    bool isConfirmEnabled() const { return m_confirm->isEnabled(); }

private:
    DialogCloser<bool> m_close;
    QAbstractButton *m_confirm = nullptr;
};

// Shared opener for the delete confirmations. The closing value is dropped, so any consequence of
// confirming has to be carried out inside onConfirm.
void openConfirm(QWidget *context, const QString &title, const QString &objectName,
    const QString &text, std::function<void(PlanningConfirmContent *)> onConfirm)
{
    VelmoraDialogOptions options;
    options.title = title;
    options.maxWidth = 460;
    VelmoraDialog::show<bool>(
        context,
        [objectName, text, onConfirm](QWidget *parent, DialogCloser<bool> close) -> QWidget * {
            return new PlanningConfirmContent(
                objectName, text, true, onConfirm, std::move(close), parent);
        },
        options, {}, [](std::optional<bool>) {});
}

} // namespace

void showDeletePlannedSessionDialog(QWidget *context, std::shared_ptr<PlanningState> planning,
    QString sessionId, QString templateTitle, std::function<void(bool)> onDeleted)
{
    openConfirm(context, tx(l10n::pdDeletePlanned), QStringLiteral("delete_planned_session"),
        tx(l10n::pdConfirmDelete).arg(templateTitle),
        [planning, sessionId, templateTitle, onDeleted](PlanningConfirmContent *content) {
            if (!planning)
                return;
            // The button is not enabled again afterwards, because the completion closes the dialog
            // on success and on failure alike.
            content->setConfirmEnabled(false);
            QPointer<PlanningConfirmContent> guard(content);
            QPointer<QWidget> window = content->window();
            // The dialog stays open until the result is in. The snackbar is shown first and the
            // dialog closed last, with ok as its value, so a failed deletion closes with false,
            // just as Cancel does.
            planning->deletePlannedSession(
                sessionId, [guard, window, templateTitle, onDeleted](bool ok) {
                    if (!guard)
                        return;
                    if (onDeleted)
                        onDeleted(ok);
                    if (window) {
                        if (ok)
                            showVelmoraSuccessSnackbar(window, tx(l10n::commonSuccess),
                                tx(l10n::pdDeleted).arg(templateTitle));
                        else
                            showVelmoraErrorSnackbar(
                                window, tx(l10n::commonError), tx(l10n::pdDeleteSessionFailed));
                    }
                    guard->close(ok);
                });
        });
}

void showTemplateDeleteConfirmationDialog(
    QWidget *context, TrainingSessionTemplate templ, std::shared_ptr<PlanningState> planning)
{
    // Only the id of the template is kept for the deletion; the title is needed just for the
    // question.
    openConfirm(context, tx(l10n::pdDeleteTemplate), QStringLiteral("delete_template"),
        tx(l10n::pdConfirmDelete).arg(templ.title),
        [planning, id = templ.id](PlanningConfirmContent *content) {
            if (!planning)
                return;
            // A second press while the delete runs would delete twice.
            content->setConfirmEnabled(false);
            QPointer<PlanningConfirmContent> guard(content);
            QPointer<QWidget> window = content->window();
            planning->deleteTemplate(id, [guard, window](bool ok) {
                if (!guard)
                    return;
                // After close the content is not used again; the window pointer, taken before the
                // deletion began, is tested separately for the snackbar.
                guard->close(ok);
                if (!window)
                    return;
                if (ok)
                    showVelmoraSuccessSnackbar(window, tx(l10n::pdTemplateDeleted), QString());
                else
                    showVelmoraErrorSnackbar(window, tx(l10n::pdTemplateDeleteFailed), QString());
            });
        });
}

// A read-only view of the workout. The builder works on its own copy, so the dialog does not
// depend on the caller's object.
void showGarminWorkoutDetailsDialog(QWidget *context, GarminWorkout workout)
{
    VelmoraDialogOptions options;
    options.title = workout.workoutName;
    options.maxWidth = 460;
    VelmoraDialog::show<bool>(
        context,
        [workout](QWidget *parent, DialogCloser<bool> close) -> QWidget * {
            auto *content = new QWidget(parent);
            content->setObjectName(QStringLiteral("garmin_workout_details"));
            const AppTheme theme = velmoraWidgetTheme(parent);
            const QColor text = velmoraWidgetTextColor(theme);
            auto *layout = new QVBoxLayout(content);
            layout->setContentsMargins(0, 0, 0, 0);
            if (workout.description && !workout.description->isEmpty()) {
                layout->addWidget(planningLabel(*workout.description,
                    velmoraWidgetFont(theme.bodyMedium), velmoraWidgetMutedColor(theme), content));
                layout->addSpacing(8);
            }
            // Adds one line with a bold label and its value. The fixed label width of 80 px makes
            // the values start at the same position in each line. The lambda captures by reference
            // and is used only while the content is being built.
            auto row = [&](const QString &label, const QString &value) {
                auto *h = new QHBoxLayout;
                auto *l = planningLabel(label + QLatin1Char(':'),
                    velmoraWidgetFont(theme.bodyMedium, QFont::Bold), text, content);
                l->setFixedWidth(80);
                h->addWidget(l);
                h->addWidget(
                    planningLabel(value, velmoraWidgetFont(theme.bodyMedium), text, content), 1);
                layout->addLayout(h);
            };
            row(tx(l10n::metricNameSport), workout.sport);
            row(tx(l10n::planDuration), workout.formattedDuration());
            row(tx(l10n::planDistance), workout.formattedDistance());
            // The provider is optional, and its line is left out entirely when there is none.
            if (workout.workoutProvider)
                row(tx(l10n::pdProvider), *workout.workoutProvider);
            row(tx(l10n::planSteps), QString::number(workout.totalStepCount()));
            auto *buttons = new QHBoxLayout;
            buttons->addStretch(1);
            buttons->addWidget(new VelmoraOutlinedButton(
                tx(l10n::commonClose), [close] { close(std::nullopt); }, content));
            layout->addSpacing(8);
            layout->addLayout(buttons);
            return content;
        },
        options, {}, [](std::optional<bool>) {});
}

void showGarminWorkoutDeleteConfirmationDialog(
    QWidget *context, GarminWorkout workout, std::shared_ptr<PlanningState> planning)
{
    openConfirm(context, tx(l10n::pdDeleteGarminWorkout), QStringLiteral("delete_garmin_workout"),
        tx(l10n::pdConfirmDeleteGarmin).arg(workout.workoutName),
        [planning, id = workout.workoutId](PlanningConfirmContent *content) {
            // Unlike the other deletions, this one closes the dialog at once and does not wait for
            // the outcome; no completion callback is passed, so no snackbar is shown from here.
            content->close(true);
            // The id is optional and must be tested before it is dereferenced. Without an id or a
            // planning state the dialog just closes.
            if (planning && id)
                planning->deleteGarminWorkout(*id);
        });
}

// Builds the menu for one workout. Details are always offered; deletion is added only for a
// workout that isFromVelmora accepts and that has an id, so a workout from elsewhere gets a single
// entry.
std::vector<VelmoraMenuItem> garminWorkoutMenuItems(
    QWidget *context, const GarminWorkout &workout, std::shared_ptr<PlanningState> planning)
{
    // The actions run later, when the user picks an entry, and the widget may have been destroyed
    // by then; each action tests this pointer first. The workout is captured by value for the same
    // reason.
    QPointer<QWidget> where = context;
    std::vector<VelmoraMenuItem> items;
    VelmoraMenuItem details;
    details.label = tx(l10n::pdViewDetails);
    details.onTap = [where, workout] {
        if (where)
            showGarminWorkoutDetailsDialog(where, workout);
    };
    items.push_back(details);
    // A workout without its id could not be deleted on Garmin Connect.
    if (workout.isFromVelmora() && workout.workoutId) {
        VelmoraMenuItem remove;
        remove.label = tx(l10n::commonDelete);
        remove.onTap = [where, workout, planning] {
            if (where)
                showGarminWorkoutDeleteConfirmationDialog(where, workout, planning);
        };
        items.push_back(remove);
    }
    return items;
}

} // namespace velmora

#include "moc_planning_dialogs.cpp"
