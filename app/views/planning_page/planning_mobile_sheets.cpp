/*
 * Builds two bottom sheets for planning, one that schedules a template at a date and time and one
 * that searches and manages templates, plus the date picker the first one opens. The `show`
 * functions hand a content widget to `VelmoraDialog`, and the content ends its dialog through the
 * closer it was given. The scheduling sheet gathers a template and a `DateTime`, then saves them
 * as a planned session through `PlanningState`. The templates sheet redraws its cards on the
 * state's `changed` signal and passes create, edit and refresh on to its caller's callbacks.
 */
#include "views/planning_page/planning_mobile_sheets.h"

#include "features/planning/planning_state.h"
#include "kit/components/icons/sport_type_icon.h"
#include "kit/query_pickers/datetime/date_format_helper.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/velmora_widgets/velmora_widget_style.h"
#include "views/planning/planning_calendar_rules.h"
#include "views/planning/planning_dialogs.h"
#include "views/planning_page/planning_page.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTimeEdit>
#include <QUuid>
#include <QVBoxLayout>

namespace velmora {

namespace {

/// A frame that runs an action on a click inside it.
class SheetTapFrame : public QFrame
{
public:
    SheetTapFrame(std::function<void()> onTap, QWidget *parent)
        : QFrame(parent), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QFrame::mouseReleaseEvent(event);
        // Qt sends the release to the widget that took the press, even when the pointer has left
        // it. The position check lets the user cancel a tap by dragging off the frame.
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// Texts take the palette's colours, so a theme switch while the sheet is open recolours them.
QLabel *sheetLabel(const QString &text, const QFont &font, bool muted, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    if (muted)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// The selector matches by object name, so the border stays off child widgets, and a widget using
// this style must be named `sheet_box`. `HexArgb` keeps the alpha: black at half opacity becomes
// `#80000000`, where the plain name would lose the transparency.
QString sheetBoxStyle(const QColor &border, const QColor &fill, int radius = 8)
{
    return QStringLiteral(
        "#sheet_box { border: 1px solid %1; border-radius: %2px; background: %3; }")
        .arg(border.name(QColor::HexArgb))
        .arg(radius)
        .arg(fill.name(QColor::HexArgb));
}

QColor sheetAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

} // namespace

PlanningDatePickerContent::PlanningDatePickerContent(
    QDate initial, DialogCloser<QDate> close, QWidget *parent)
    : QWidget(parent), m_calendar(new QCalendarWidget(this))
{
    setObjectName(QStringLiteral("planning_date_picker"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_calendar->setDateRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
    m_calendar->setSelectedDate(initial);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    column->addWidget(m_calendar);
    // A mouse click on a day picks it and closes in one step. `selectionChanged` would not do
    // here, because moving through the days with the arrow keys would already close the dialog.
    connect(m_calendar, &QCalendarWidget::clicked, this,
        [close = std::move(close)](QDate day) { close(day); });
}

// The start time is converted to local time first, because the date text and the hour and minute
// given to the time field are read from it.
PlanningScheduleSheetContent::PlanningScheduleSheetContent(DateTime initial,
    std::shared_ptr<PlanningState> planning, std::function<void()> onScheduled,
    DialogCloser<bool> close, QWidget *parent)
    : QWidget(parent), m_planning(std::move(planning)), m_onScheduled(std::move(onScheduled)),
      m_close(std::move(close)), m_selected(initial.toLocal())
{
    setObjectName(QStringLiteral("planning_schedule_sheet"));
    const AppTheme theme = velmoraWidgetTheme(parent);
    const QFont labelFont = velmoraWidgetFont(theme.labelMedium, QFont::DemiBold);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(8);

    auto *head = new QHBoxLayout;
    auto *title = sheetLabel(QStringLiteral("Schedule Training Session"),
        velmoraWidgetFont(theme.titleMedium, QFont::DemiBold), false, this);
    title->setWordWrap(true);
    head->addWidget(title, 1);
    // The button and the "…" label share this corner of the header; `refreshHeader` shows one or
    // the other.
    m_schedule = new VelmoraIconButton(
        glyph::check, [this] { schedule(); }, QStringLiteral("Schedule"), 18, this);
    m_schedule->setObjectName(QStringLiteral("planning_schedule_sheet_schedule"));
    head->addWidget(m_schedule);
    m_spinner = new QLabel(QStringLiteral("…"), this);
    head->addWidget(m_spinner);
    column->addLayout(head);

    column->addWidget(sheetLabel(QStringLiteral("Select Template"), labelFont, false, this));
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sheet_box"));
    scroll->setStyleSheet(sheetBoxStyle(sheetAlpha(theme.outlineColor, 0.5), Qt::transparent));
    scroll->setFixedHeight(200);
    scroll->setWidgetResizable(true);
    m_rows = new QWidget(scroll);
    m_rows->setStyleSheet(QStringLiteral("background: transparent;"));
    // The layout installs itself on `m_rows`; `rebuildRows` fetches it back from there and relies
    // on it being a `QVBoxLayout`.
    new QVBoxLayout(m_rows);
    scroll->setWidget(m_rows);
    column->addWidget(scroll);

    column->addWidget(sheetLabel(QStringLiteral("Date"), labelFont, false, this));
    auto *date = new SheetTapFrame([this] { openDatePicker(); }, this);
    date->setObjectName(QStringLiteral("sheet_box"));
    date->setStyleSheet(sheetBoxStyle(sheetAlpha(theme.outlineColor, 0.5), Qt::transparent));
    auto *dateRow = new QHBoxLayout(date);
    dateRow->setContentsMargins(12, 8, 12, 8);
    m_dateText = sheetLabel(DateFormatHelper::formatDate(this, m_selected),
        velmoraWidgetFont(theme.bodyMedium), false, date);
    m_dateText->setObjectName(QStringLiteral("planning_schedule_sheet_date"));
    dateRow->addWidget(m_dateText, 1);
    m_dateRow = date;
    column->addWidget(date);

    column->addWidget(sheetLabel(QStringLiteral("Time"), labelFont, false, this));
    m_time = new QTimeEdit(this);
    m_time->setObjectName(QStringLiteral("planning_schedule_sheet_time"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    // Set before the signal is connected, so filling in the start time does not run `pickTime`.
    m_time->setTime(QTime(m_selected.hour(), m_selected.minute()));
    connect(m_time, &QTimeEdit::timeChanged, this, [this](QTime t) { pickTime(t); });
    column->addWidget(m_time);
    column->addStretch(1);

    // Both calls use widgets created above, so they have to come last.
    rebuildRows();
    refreshHeader();
}

std::optional<QString> PlanningScheduleSheetContent::selectedTemplateId() const
{
    return m_template ? std::optional<QString>(m_template->id) : std::nullopt;
}

// Recreates every row to move the highlight. It runs at construction and after a selection; this
// sheet does not listen to the state's `changed` signal.
void PlanningScheduleSheetContent::rebuildRows()
{
    auto *layout = static_cast<QVBoxLayout *>(m_rows->layout());
    while (QLayoutItem *item = layout->takeAt(0)) {
        // `deleteLater` is needed because this often runs inside a row's own click: the tap calls
        // `selectTemplate`, which calls back here. Deleting the row at once would destroy the
        // frame and the closure still executing, along with the id that closure passed by
        // reference.
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    m_rowWidgets.clear();
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    if (!m_planning)
        return;
    const AppTheme theme = velmoraWidgetTheme(this);
    // Every template: the page's search does not narrow this list.
    for (const TrainingSessionTemplate &t : m_planning->templates()) {
        const bool selected = m_template && m_template->id == t.id;
        // The id is captured by value, so the row does not depend on the state's template vector
        // staying as it is now.
        auto *row = new SheetTapFrame([this, id = t.id] { selectTemplate(id); }, m_rows);
        row->setObjectName(QStringLiteral("sheet_box"));
        row->setProperty("templateId", t.id);
        row->setProperty("selected", selected);
        row->setStyleSheet(sheetBoxStyle(Qt::transparent,
            selected ? sheetAlpha(theme.scheme.primary, 0.10) : QColor(Qt::transparent), 6));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(8, 6, 8, 6);
        h->addWidget(new SportTypeIcon(t.workoutType, 18, row));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(sheetLabel(t.title, velmoraWidgetFont(theme.bodyMedium), false, row));
        texts->addWidget(sheetLabel(
            workoutTypeUpperName(t.workoutType), velmoraWidgetFont(theme.labelSmall), true, row));
        h->addLayout(texts, 1);
        layout->addWidget(row);
        m_rowWidgets.push_back(row);
    }
    layout->addStretch(1);
}

void PlanningScheduleSheetContent::refreshHeader()
{
    // While a save runs the button gives way to the progress label; otherwise it is shown, but
    // enabled only once a template is chosen.
    m_schedule->setVisible(!m_scheduling);
    m_spinner->setVisible(m_scheduling);
    m_schedule->setEnabledFlag(m_template.has_value());
}

void PlanningScheduleSheetContent::selectTemplate(const QString &id)
{
    if (!m_planning)
        return;
    // Keeps a copy of the template, so the choice survives a reload of the state's list. An
    // unknown id leaves the earlier choice in place.
    for (const TrainingSessionTemplate &t : m_planning->templates())
        if (t.id == id)
            m_template = t;
    rebuildRows();
    refreshHeader();
}

void PlanningScheduleSheetContent::openDatePicker()
{
    VelmoraDialogOptions options;
    options.title = QStringLiteral("Select Date");
    const QDate initial = m_selected.toLocal().date();
    // The picker's answer arrives later, when the sheet may already be gone, so the callback holds
    // a guarded pointer. An empty answer means no day was picked and changes nothing.
    QPointer<PlanningScheduleSheetContent> self(this);
    VelmoraDialog::show<QDate>(
        this,
        [initial](QWidget *parent, DialogCloser<QDate> close) -> QWidget * {
            return new PlanningDatePickerContent(initial, std::move(close), parent);
        },
        options, {},
        [self](std::optional<QDate> day) {
            if (self && day)
                self->pickDate(*day);
        });
}

void PlanningScheduleSheetContent::pickDate(QDate day)
{
    // Accepts the same range as the calendar widget, both ends included, so callers that bypass
    // the picker are held to it too.
    if (!day.isValid() || day < QDate(2000, 1, 1) || day > QDate(2100, 1, 1))
        return;
    const DateTime local = m_selected.toLocal();
    // Replaces the day and keeps the local time of day: 07:30 on the 10th with the 12th picked
    // becomes 07:30 on the 12th. Seconds are dropped.
    m_selected = DateTime::fromLocalDate(day, QTime(local.hour(), local.minute()));
    m_dateText->setText(DateFormatHelper::formatDate(this, m_selected));
}

void PlanningScheduleSheetContent::pickTime(QTime time)
{
    // A time set from code goes through the field first. The nested call finds the times equal,
    // stores the value and returns, after which the outer call stores the same value again.
    // Without this check the field would go on showing the old time.
    if (m_time->time() != time)
        m_time->setTime(time); // comes back here through timeChanged
    m_selected
        = DateTime::fromLocalDate(m_selected.toLocal().date(), QTime(time.hour(), time.minute()));
}

// Does nothing without a template or a planning state, and ignores a second call while a save is
// running.
void PlanningScheduleSheetContent::schedule()
{
    if (!m_template || m_scheduling || !m_planning)
        return;
    m_scheduling = true;
    refreshHeader();
    PlannedTrainingSession session;
    session.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    session.templateId = m_template->id;
    session.scheduledDate = m_selected;
    session.createdDate = DateTime::nowLocal();
    // The save may finish after the sheet has been closed. The sheet and its window are therefore
    // held by guarded pointers, and the callback is copied out of the member it would otherwise be
    // read from.
    QPointer<PlanningScheduleSheetContent> guard(this);
    QPointer<QWidget> window = this->window();
    auto onScheduled = m_onScheduled;
    m_planning->savePlannedSession(std::move(session), [guard, window, onScheduled](bool ok) {
        // The sheet closes on failure as well, with `false` as its result. The flag is reset
        // before closing, since the sheet must not be touched once the closer has run.
        if (guard) {
            guard->m_scheduling = false;
            guard->m_close(ok);
        }
        // Stands outside the guard: a successful save is reported to the caller even when the
        // sheet is already gone.
        if (ok && onScheduled)
            onScheduled();
        if (!window)
            return;
        if (ok)
            showVelmoraSuccessSnackbar(window, QStringLiteral("Success"),
                QStringLiteral("Training session scheduled successfully"));
        else
            showVelmoraErrorSnackbar(window, QStringLiteral("Error"),
                QStringLiteral("Failed to schedule training session"));
    });
}

void showPlanningScheduleSheet(QWidget *context, DateTime initial,
    std::shared_ptr<PlanningState> planning, std::function<void()> onScheduled)
{
    VelmoraDialogOptions options;
    options.useBottomSheet = true;
    // The result handler is empty because the content itself runs `onScheduled` and shows the
    // outcome.
    VelmoraDialog::show<bool>(
        context,
        [initial, planning, onScheduled](QWidget *parent, DialogCloser<bool> close) -> QWidget * {
            return new PlanningScheduleSheetContent(
                initial, planning, onScheduled, std::move(close), parent);
        },
        options, {}, [](std::optional<bool>) {});
}

// The query is kept in lower case for filtering, while the search field shows it as it was typed.
PlanningTemplatesSheetContent::PlanningTemplatesSheetContent(
    std::shared_ptr<PlanningState> planning, TemplateCardServices cards, QString query,
    Callbacks callbacks, DialogCloser<bool> close, QWidget *parent)
    : QWidget(parent), m_planning(std::move(planning)), m_cardServices(std::move(cards)),
      m_callbacks(std::move(callbacks)), m_close(std::move(close)), m_query(query.toLower())
{
    setObjectName(QStringLiteral("planning_templates_sheet"));
    const AppTheme theme = velmoraWidgetTheme(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(8);
    auto *head = new QHBoxLayout;
    head->addWidget(sheetLabel(QStringLiteral("Templates"),
                        velmoraWidgetFont(theme.titleMedium, QFont::DemiBold), false, this),
        1);
    auto *create = new VelmoraIconButton(
        glyph::plus,
        [this] {
            // Closing may destroy this widget and its members, so the callback is copied first and
            // run from the local copy. The sheet is closed before the create action starts.
            auto create = m_callbacks.create;
            m_close(false);
            if (create)
                create();
        },
        QStringLiteral("New Template"), 16, this);
    head->addWidget(create);
    m_refresh = new VelmoraIconButton(
        glyph::refreshCw,
        [this] {
            // The sheet stays open during a refresh; the new list reaches it through the `changed`
            // signal.
            if (m_callbacks.refresh)
                m_callbacks.refresh();
        },
        QStringLiteral("Refresh Templates"), 16, this);
    head->addWidget(m_refresh);
    head->addWidget(new VelmoraIconButton(
        glyph::x, [this] { m_close(false); }, QStringLiteral("Close"), 16, this));
    column->addLayout(head);

    m_search = new QLineEdit(query, this);
    m_search->setObjectName(QStringLiteral("planning_templates_sheet_search"));
    m_search->setPlaceholderText(QStringLiteral("Search templates"));
    m_search->setAccessibleName(QStringLiteral("Search"));
    // Connected after the field has its initial text, so opening the sheet does not report a query
    // change. Later edits hand the caller the text as typed, while the filter uses the lower-case
    // form.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_query = text.toLower();
        if (m_callbacks.queryChanged)
            m_callbacks.queryChanged(text);
        rebuild();
    });
    column->addWidget(m_search);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *holder = new QWidget(scroll);
    m_list = new QVBoxLayout(holder);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(8);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);
    if (m_planning)
        connect(m_planning.get(), &PlanningState::changed, this, [this] { rebuild(); });
    rebuild();
}

// Replaces all cards after a state change or an edit of the search text. The search field lies
// outside the list, so typing keeps its focus and cursor.
void PlanningTemplatesSheetContent::rebuild()
{
    while (QLayoutItem *item = m_list->takeAt(0)) {
        // The trailing stretch has no widget, hence the check. Cards are deleted later because a
        // card's own action may have led to this rebuild and still be running.
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    m_cards.clear();
    m_empty = nullptr;
    m_refresh->setEnabledFlag(m_planning && !m_planning->isLoading());
    m_shown = m_planning ? filterPlanningTemplates(m_planning->templates(), m_query)
                         : std::vector<TrainingSessionTemplate> {};
    // Covers both a state without templates and a search without matches; the query is passed
    // along with it. A missing planning state ends up here as well.
    if (m_shown.empty()) {
        auto create = m_callbacks.create;
        QPointer<PlanningTemplatesSheetContent> self(this);
        m_empty = new PlanningEmptyState(
            m_query,
            [self, create] {
                // Unlike the edit action below, create still runs if the sheet has gone in the
                // meantime, since it needs nothing from it.
                if (self)
                    self->m_close(false);
                if (create)
                    create();
            },
            m_list->parentWidget());
        m_list->addWidget(m_empty);
    }
    for (const TrainingSessionTemplate &t : m_shown) {
        QPointer<PlanningTemplatesSheetContent> self(this);
        // The actions capture their own copy of the template, because the next rebuild replaces
        // `m_shown` and would leave a reference dangling.
        auto *card = new MobileTemplateListItem(
            t,
            [self, t] {
                if (!self)
                    return;
                // Copied before closing for the same reason as the create callback in the header.
                auto edit = self->m_callbacks.edit;
                self->m_close(false);
                if (edit)
                    edit(t);
            },
            [self, t] {
                if (self)
                    self->askDelete(t);
            },
            m_cardServices, m_list->parentWidget());
        m_list->addWidget(card);
        m_cards.push_back(card);
    }
    m_list->addStretch(1);
}

// The sheet stays open beneath the confirmation, and its list is redrawn when the planning state
// signals a change.
void PlanningTemplatesSheetContent::askDelete(const TrainingSessionTemplate &t)
{
    showTemplateDeleteConfirmationDialog(this, t, m_planning);
}

void showPlanningTemplatesSheet(QWidget *context, std::shared_ptr<PlanningState> planning,
    TemplateCardServices cards, QString query, PlanningTemplatesSheetContent::Callbacks callbacks)
{
    VelmoraDialogOptions options;
    options.useBottomSheet = true;
    // The builder copies what it needs, so it does not rely on this function's arguments. The
    // result is ignored because the sheet's actions report through the callbacks.
    VelmoraDialog::show<bool>(
        context,
        [planning, cards, query, callbacks](
            QWidget *parent, DialogCloser<bool> close) -> QWidget * {
            return new PlanningTemplatesSheetContent(
                planning, cards, query, callbacks, std::move(close), parent);
        },
        options, {}, [](std::optional<bool>) {});
}

} // namespace velmora

#include "moc_planning_mobile_sheets.cpp"
