/*
 * Shows the planning page as a stack with one page visible at a time: a busy page, a wide body
 * with template sidebar and calendar, a narrow layout, or the template editor. showCurrent chooses
 * again whenever the planning state changes, the page is resized, or an editor opens or closes.
 * The wide body and the narrow layout use one calendar context, so date and view mode carry over
 * between them. The sidebar filters the state's templates, builds their rows in batches and sets
 * rows aside for reuse. Its widgets report through callbacks to the page, which opens editors,
 * dialogs and sheets.
 */
#include "views/planning_page/planning_page.h"

#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/navigation_texts.h"
#include "core/foundation/l10n/texts/planning_texts.h"
#include "core/foundation/registry/service_registry.h"
#include "features/planning/planning_state.h"
#include "kit/components/path/velmora_clickable_path.h"
#include "kit/shell_kit/navigation/navigation_pages.h"
#include "kit/shell_kit/navigation/speed_dial_fab.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/context_menu/velmora_context_menu.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/utils/retire_widget.h"
#include "kit/ui_kit/utils/width_classes.h"
#include "stores/settings/settings_notifier.h"
#include "views/planning/planning_dialogs.h"
#include "views/planning_page/garmin_workouts_section.h"
#include "views/planning_page/planning_mobile_sheets.h"

#include <QApplication>
#include <QDrag>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

namespace {

/// Rows built at once: a window's height of cards, few enough for a keystroke's budget.
constexpr int rowBatch = 8;
/// Hidden rows kept while searching: a few screens of cards, so typing back and forth
/// builds no card twice.
constexpr size_t keptRowLimit = 48;

// The scale multiplies the inherited point size, so 1.2 on a 10 point font gives 12 points.
QLabel *boldLabel(const QString &text, double scale, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * scale);
    label->setFont(f);
    return label;
}

} // namespace

// Returns the matches in their original order; one hit in the title, the type's name or the
// description is enough. An empty query returns a copy of the whole list, and a template without a
// description is judged on the other two fields.
std::vector<TrainingSessionTemplate> filterPlanningTemplates(
    const std::vector<TrainingSessionTemplate> &templates, const QString &query)
{
    if (query.isEmpty())
        return templates;
    std::vector<TrainingSessionTemplate> out;
    for (const TrainingSessionTemplate &t : templates) {
        if (t.title.contains(query, Qt::CaseInsensitive)
            || workoutTypeName(t.workoutType).contains(query, Qt::CaseInsensitive)
            || (t.description && t.description->contains(query, Qt::CaseInsensitive)))
            out.push_back(t);
    }
    return out;
}

// The settings notifier may be absent and is then null, so users of it have to check. The registry
// is kept as a plain pointer and must outlive these services.
PlanningPageServices PlanningPageServices::fromRegistry(ServiceRegistry &registry)
{
    PlanningPageServices s;
    s.calendar = PlanningCalendarServices::fromRegistry(registry);
    s.editor = TemplateEditorServices::fromRegistry(registry);
    s.cards = TemplateCardServices::fromRegistry(registry);
    s.settings = registry.tryFind<SettingsNotifier>();
    s.planningSettings = PlanningSettingsServices::fromRegistry(registry);
    s.registry = &registry;
    return s;
}

// ---------------------------------------------------------------------------------------------

PlanningEmptyState::PlanningEmptyState(
    const QString &query, std::function<void()> onCreate, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("planning_empty_state"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 32, 16, 32);
    column->addStretch();
    // An empty result has two causes: a search that matches nothing, or no templates at all. The
    // second offers the create button; the first does not, since changing the search is the way
    // out.
    const bool searching = !query.isEmpty();
    auto *title
        = boldLabel(searching ? tx(l10n::planNoResults) : tx(l10n::planNoTemplates), 1.15, this);
    title->setObjectName(QStringLiteral("planning_empty_title"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *text
        = new QLabel(searching ? tx(l10n::planNoTemplatesMatch) : tx(l10n::planCreateFirst), this);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    if (!searching) {
        auto *create
            = new VelmoraOutlinedButton(tx(l10n::planCreateTemplate), std::move(onCreate), this);
        create->setObjectName(QStringLiteral("planning_empty_create"));
        column->addWidget(create, 0, Qt::AlignHCenter);
    }
    column->addStretch();
}

// Looks the label up by the object name given in the constructor, so the two strings have to stay
// equal; otherwise this returns an empty string.
QString PlanningEmptyState::title() const
{
    auto *label = findChild<QLabel *>(QStringLiteral("planning_empty_title"));
    return label ? label->text() : QString();
}

// ---------------------------------------------------------------------------------------------

TemplateDragRow::TemplateDragRow(TrainingSessionTemplate t,
    std::function<void(QWidget *)> onActions, TemplateCardServices services, QWidget *parent)
    : QWidget(parent), m_template(t),
      m_card(new TemplateListItem(std::move(t), std::move(onActions), std::move(services), this))
{
    // The initialisers copy t into m_template and move the same t into the card, so m_template has
    // to stay declared ahead of m_card, or it would copy an emptied template.
    setObjectName(QStringLiteral("template_drag_row"));
    // Rows keep their height; the list's end takes the rest.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_card);
    setCursor(Qt::OpenHandCursor);
}

// The drag carries just the template's id, so the drop target has to look the template up itself.
// Each call makes new data, which QDrag takes over in setMimeData.
QMimeData *TemplateDragRow::dragData() const
{
    return planningTemplateMimeData(m_template.id);
}

void TemplateDragRow::mousePressEvent(QMouseEvent *event)
{
    // A press is merely remembered here; the drag starts in mouseMoveEvent once the pointer has
    // travelled far enough, so a plain click stays a click.
    if (event->button() == Qt::LeftButton) {
        m_pressAt = event->position().toPoint();
        m_pressed = true;
    }
    QWidget::mousePressEvent(event);
}

void TemplateDragRow::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is the sum of both axes. With a start distance of 10, moving 6 across and 3
    // down gives 9 and waits, while 6 and 4 gives 10 and starts the drag.
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressAt).manhattanLength()
            < QApplication::startDragDistance()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Cleared before the drag runs, because the drag takes the mouse release and this row may not
    // see it. Left set, it could let a later move start a second drag from the old press.
    m_pressed = false;
    // The pointer carries a 280 wide copy of the row, held where it was grabbed.
    const QPixmap shot = grab();
    // Maps the press point from the row to the carried picture: in a 560 wide row the scale is
    // 0.5, so a grab at x 200 becomes a hot spot at x 100. The test keeps an empty picture from
    // causing a division by zero.
    const double scale = shot.width() > 0 ? 280.0 / width() : 1.0;
    // The pixmap is measured in device pixels. At a ratio of 2 it is scaled to 560 of them, and
    // setting the ratio again makes it appear 280 wide and sharp.
    QPixmap carried = shot.scaledToWidth(280 * shot.devicePixelRatio(), Qt::SmoothTransformation);
    carried.setDevicePixelRatio(shot.devicePixelRatio());
    auto *drag = new QDrag(this);
    drag->setMimeData(dragData());
    drag->setPixmap(carried);
    drag->setHotSpot(QPoint(int(m_pressAt.x() * scale), int(m_pressAt.y() * scale)));
    // The row is faded after the picture was taken, so the carried copy keeps full opacity. The
    // row owns the effect, and setting a null effect later deletes it.
    auto *faded = new QGraphicsOpacityEffect(this);
    faded->setOpacity(0.5);
    setGraphicsEffect(faded);
    m_dragging = true;
    // exec runs its own event loop until the drop, so a planning change can rebuild the sidebar's
    // list and call retire() on this row before exec returns. m_dragging tells retire() that this
    // function is still on the stack.
    drag->exec(Qt::CopyAction);
    m_dragging = false;
    // The row was retired during its own drag, so the deletion put off by retire() happens now.
    // Nothing after this may bring the row back into view.
    if (m_retired) {
        deleteLater();
        return;
    }
    setGraphicsEffect(nullptr);
}

// Ends the row's life in one of two ways. Outside a drag it goes straight to retireWidget; during
// one it is hidden and marked, and mouseMoveEvent deletes it after exec returns, since deleting it
// earlier would destroy an object whose method is still running.
void TemplateDragRow::retire()
{
    if (m_dragging) {
        m_retired = true;
        hide();
        // The row leaves the layout at once although it lives on, so the positions at which
        // buildMoreRows inserts new rows still match their indexes. For a row already set aside
        // this changes nothing.
        if (auto *holder = parentWidget(); holder && holder->layout())
            holder->layout()->removeWidget(this);
        return;
    }
    retireWidget(this);
}

// ---------------------------------------------------------------------------------------------

TemplateSidebar::TemplateSidebar(
    PlanningPageServices services, Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("template_sidebar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto *head = new QHBoxLayout();
    auto *title = boldLabel(tx(l10n::planTemplates), 1.2, this);
    title->setProperty("role", QStringLiteral("titleMedium"));
    head->addWidget(title, 1);
    m_create = new VelmoraIconButton(
        glyph::plus,
        [this] {
            if (m_callbacks.create)
                m_callbacks.create();
        },
        tx(l10n::planNewTemplate), 16, this);
    m_refresh = new VelmoraIconButton(
        glyph::refreshCw,
        [this] {
            if (m_callbacks.refresh)
                m_callbacks.refresh();
        },
        tx(l10n::planRefreshTemplates), 16, this);
    m_settings = new VelmoraIconButton(
        glyph::settings,
        [this] {
            if (m_callbacks.openSettings)
                m_callbacks.openSettings();
        },
        tx(l10n::navPageSettings), 16, this);
    m_create->setObjectName(QStringLiteral("planning_new_template"));
    m_refresh->setObjectName(QStringLiteral("planning_refresh_templates"));
    m_settings->setObjectName(QStringLiteral("planning_settings"));
    head->addWidget(m_create);
    head->addWidget(m_refresh);
    head->addWidget(m_settings);
    column->addLayout(head);

    auto *searchLabel = new QLabel(tx(l10n::commonSearch), this);
    column->addWidget(searchLabel);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("planning_template_search"));
    m_search->setPlaceholderText(tx(l10n::planSearchTemplates));
    m_search->setClearButtonEnabled(true);
    searchLabel->setBuddy(m_search);
    column->addWidget(m_search);
    // Also runs when the page copies the narrow sheet's search text into this field, so the
    // sidebar's list follows a search made there.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_query = text.toLower();
        rebuildList();
    });

    m_exportHolder = new QWidget(this);
    auto *exportColumn = new QVBoxLayout(m_exportHolder);
    exportColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_exportHolder);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("planning_template_list"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listHolder = new QWidget(m_scroll);
    m_rowColumn = new QVBoxLayout(m_listHolder);
    m_rowColumn->setContentsMargins(0, 0, 4, 0);
    m_rowColumn->setSpacing(10);
    // The stretch stays the last item: rows and the empty state are inserted at indexes before it,
    // which keeps short lists at the top.
    m_rowColumn->addStretch();
    m_scroll->setWidget(m_listHolder);
    column->addWidget(m_scroll, 1);
    m_garmin = new GarminWorkoutsSection(m_services.cards.planning, this);
    column->addWidget(m_garmin);
    // Near the end of what is built, the next rows are built.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Builds more once at most two view heights remain to scroll. With a view 600 high and a
        // maximum of 2000, that is from position 800 on.
        if (value + m_scroll->viewport()->height() * 2 >= m_scroll->verticalScrollBar()->maximum())
            buildMoreRows();
    });

    // Kept rows are dropped before the rebuild, while rows in the list stay and are compared
    // there. Both header and export path depend on the planning state too, so they are refreshed
    // in the same step.
    if (PlanningState *planning = m_services.cards.planning.get())
        connect(planning, &PlanningState::changed, this, [this] {
            // A kept row may show a template as it was before this change.
            dropKeptRows();
            refreshHeader();
            rebuildExportPath();
            rebuildList();
        });
    if (SettingsNotifier *settings = m_services.settings.get())
        connect(settings, &SettingsNotifier::changed, this, [this] { rebuildExportPath(); });
    // The first fill, done by hand because the connections above run only on later changes.
    refreshHeader();
    rebuildExportPath();
    rebuildList();
}

// Holds the rows built so far, which can be fewer than the matching templates until the user
// scrolls.
std::vector<TemplateDragRow *> TemplateSidebar::rows() const
{
    return m_rows;
}

// Refresh is disabled while templates load. Without a planning state the button stays enabled.
void TemplateSidebar::refreshHeader()
{
    const PlanningState *planning = m_services.cards.planning.get();
    m_refresh->setEnabledFlag(!planning || !planning->isLoading());
}

void TemplateSidebar::rebuildExportPath()
{
    const PlanningState *planning = m_services.cards.planning.get();
    const bool on = planning && planning->settings().garminExportEnabled;
    const std::optional<QString> directory
        = m_services.settings ? m_services.settings->appDirectory() : std::nullopt;
    // Change signals arrive for many reasons, so the widget is replaced only when the export
    // switch or the directory differs from what was last shown.
    if (m_exportShownFor == on && m_exportDirectory == directory)
        return;
    m_exportShownFor = on;
    m_exportDirectory = directory;
    // Deleting the widget also takes it out of the holder's layout, so at most one export box is
    // present. With export off, the holder is hidden and m_exportBox stays null.
    delete m_exportBox;
    m_exportBox = nullptr;
    m_exportHolder->setVisible(on);
    if (!on)
        return;
    // The app directory can still be unknown. A waiting label stands in, and the settings
    // notifier's change signal brings another call that swaps it for the path.
    if (!directory) {
        auto *waiting = new QLabel(tx(l10n::planLoadingAppDirectory), m_exportHolder);
        waiting->setObjectName(QStringLiteral("planning_export_loading"));
        m_exportBox = waiting;
    } else {
        auto *path = new VelmoraClickablePath(tx(l10n::planFitExportPath),
            PlanningSettings::getGarminExportPath(*directory), PathType::directory, PathStyle::card,
            glyph::folderOpen, m_exportHolder);
        path->setObjectName(QStringLiteral("planning_export_path"));
        m_exportBox = path;
    }
    m_exportHolder->layout()->addWidget(m_exportBox);
}

// Filters the templates again and replaces the rows only if something visible changed. Otherwise
// it returns early, which keeps the rows and the scroll position.
void TemplateSidebar::rebuildList()
{
    const PlanningState *planning = m_services.cards.planning.get();
    std::vector<TrainingSessionTemplate> shown = planning
        ? filterPlanningTemplates(planning->templates(), m_query)
        : std::vector<TrainingSessionTemplate> {};
    // The same templates in the same order, unchanged, keep their rows (and their loaded tags);
    // an edited one (its steps, its Garmin id) is drawn again.
    std::vector<QString> ids;
    ids.reserve(shown.size());
    for (const auto &t : shown)
        ids.push_back(t.id);
    // Equal ids also mean there are no more built rows than templates, so the loop below can index
    // both lists with i. The second test makes the first call with no templates go on and create
    // the empty state.
    bool same = ids == m_shownIds && (m_empty != nullptr) == shown.empty();
    for (size_t i = 0; same && i < m_rows.size(); ++i)
        same = m_rows[i]->templateShown().toMap() == shown[i].toMap();
    // Replaced even when the rows are kept, since the comparison covers built rows alone. With 20
    // templates and 8 rows, an edit to the 15th keeps the rows, and its row is later built from
    // this fresh copy.
    m_shown = std::move(shown);
    if (same && (!m_rows.empty() || m_empty))
        return;
    m_shownIds = std::move(ids);
    // Rows are set aside before anything new is built, so buildMoreRows can take back those that
    // still match the new search.
    keepRowsAside();
    delete m_empty;
    m_empty = nullptr;
    if (m_shown.empty()) {
        m_empty = new PlanningEmptyState(
            m_query,
            [this] {
                if (m_callbacks.create)
                    m_callbacks.create();
            },
            m_listHolder);
        m_rowColumn->insertWidget(0, m_empty);
        return;
    }
    // Moving the bar can itself run buildMoreRows through valueChanged, so m_shown and m_rows have
    // to be up to date by this point.
    m_scroll->verticalScrollBar()->setValue(0);
    buildMoreRows();
}

// Continues from the number of rows already built: 20 templates give 8, 16 and then 20 rows. Row i
// belongs to m_shown[i] and sits at layout index i, and a call with nothing left to build does
// nothing.
void TemplateSidebar::buildMoreRows()
{
    const size_t end = std::min(m_shown.size(), m_rows.size() + rowBatch);
    for (size_t i = m_rows.size(); i < end; ++i) {
        const TrainingSessionTemplate &t = m_shown[i];
        if (TemplateDragRow *kept = takeKeptRow(t)) {
            m_rowColumn->insertWidget(int(i), kept);
            // Kept rows were hidden when set aside, and putting one back into the layout does not
            // show it.
            kept->show();
            m_rows.push_back(kept);
            continue;
        }
        // The menu callback copies the template, because t refers into m_shown, which the next
        // rebuild replaces.
        auto *row = new TemplateDragRow(
            t,
            [this, t](QWidget *anchor) {
                if (m_callbacks.contextMenu)
                    m_callbacks.contextMenu(anchor, t);
            },
            m_services.cards, m_listHolder);
        m_rowColumn->insertWidget(int(i), row);
        m_rows.push_back(row);
    }
    if (m_rows.size() >= m_shown.size())
        return;
    // Short cards on a tall window: fill the view on a later turn, so scrolling can follow.
    QTimer::singleShot(0, this, [this] {
        // Both conditions are tested when the timer fires, as the list may have changed since.
        // Each batch queues the next check: in a view 900 high, building goes on until the rows
        // need at least 1100, enough to give the list something to scroll.
        if (m_rows.size() < m_shown.size()
            && m_listHolder->sizeHint().height() < m_scroll->viewport()->height() + 200)
            buildMoreRows();
    });
}

// Moves the built rows to the end of m_keptRows, hidden and out of the layout but still children
// of the list holder.
void TemplateSidebar::keepRowsAside()
{
    // A row may be inside its own drag (a drop that schedules it changes the list): hidden, it
    // stays until the drag returns.
    for (TemplateDragRow *row : m_rows) {
        m_rowColumn->removeWidget(row);
        row->hide();
        m_keptRows.push_back(row);
    }
    m_rows.clear();
    if (m_keptRows.size() <= keptRowLimit)
        return;
    // The oldest rows are at the front and go first: with 53 kept and a limit of 48, the first 5
    // are retired.
    const auto drop = m_keptRows.size() - keptRowLimit;
    for (size_t i = 0; i < drop; ++i)
        m_keptRows[i]->retire();
    m_keptRows.erase(m_keptRows.begin(), m_keptRows.begin() + std::ptrdiff_t(drop));
}

// Hands back a kept row for this template, or null when the caller has to build one. The row
// leaves m_keptRows either way, so no row is in both lists. A row with the right id but older
// content is retired rather than reused.
TemplateDragRow *TemplateSidebar::takeKeptRow(const TrainingSessionTemplate &t)
{
    for (auto it = m_keptRows.begin(); it != m_keptRows.end(); ++it) {
        if ((*it)->templateShown().id != t.id)
            continue;
        TemplateDragRow *row = *it;
        m_keptRows.erase(it);
        if (row->templateShown().toMap() == t.toMap())
            return row;
        row->retire();
        return nullptr;
    }
    return nullptr;
}

// Retires the rows instead of deleting them outright, as one of them may still be in its drag.
void TemplateSidebar::dropKeptRows()
{
    for (TemplateDragRow *row : m_keptRows)
        row->retire();
    m_keptRows.clear();
}

// ---------------------------------------------------------------------------------------------

PlanningMobileLayout::PlanningMobileLayout(
    PlanningCalendarContext *context, Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("planning_mobile_layout"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    auto *head = new QHBoxLayout();
    CalendarState *state = m_context->state();
    // The arrow buttons hold the calendar state as a plain pointer, so the state has to live as
    // long as they can be clicked.
    m_previous = new VelmoraIconButton(
        glyph::arrowLeft, [state] { state->navigatePrevious(); }, tx(l10n::commonPrevious), 16,
        this);
    m_next = new VelmoraIconButton(
        glyph::arrowRight, [state] { state->navigateNext(); }, tx(l10n::commonNext), 16, this);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("planning_mobile_title"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setProperty("role", QStringLiteral("titleMedium"));
    QFont titleFont = m_title->font();
    titleFont.setWeight(QFont::Medium);
    m_title->setFont(titleFont);
    m_title->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so eventFilter watches the title for mouse releases.
    m_title->installEventFilter(this);
    m_settings = new VelmoraIconButton(
        glyph::settings, std::move(callbacks.openSettings), tx(l10n::navPageSettings), 16, this);
    head->addWidget(m_previous);
    head->addWidget(m_title, 1);
    head->addWidget(m_next);
    m_templates = new VelmoraIconButton(
        glyph::list, std::move(callbacks.openTemplates), tx(l10n::planTemplates), 16, this);
    m_templates->setObjectName(QStringLiteral("planning_mobile_templates"));
    head->addWidget(m_templates);
    head->addWidget(m_settings);
    column->addLayout(head);
    m_viewHost = new QWidget(this);
    auto *hostColumn = new QVBoxLayout(m_viewHost);
    hostColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_viewHost, 1);
    std::vector<SpeedDialItem> items;
    items.push_back({glyph::plus, [create = std::move(callbacks.createTemplate)](QWidget *) {
                         if (create)
                             create();
                     }});
    items.push_back({glyph::calendar, [schedule = std::move(callbacks.scheduleSession)](QWidget *) {
                         if (schedule)
                             schedule();
                     }});
    // Made before the first refresh(), which raises it. It stays out of the column layout, and
    // resizeEvent places it.
    m_speedDial = new SpeedDialFab(std::move(items), this);
    connect(state, &CalendarState::changed, this, [this] { refresh(); });
    refresh();
}

// Keeps the speed dial 16 pixels from the right and bottom edges by hand: a 56 wide button in a
// 400 wide layout is put at x 328.
void PlanningMobileLayout::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Floats over the calendar's bottom-right corner.
    m_speedDial->move(width() - m_speedDial->width() - 16, height() - m_speedDial->height() - 16);
    m_speedDial->raise();
}

QString PlanningMobileLayout::titleText() const
{
    return m_title->text();
}

// The release is passed on after the jump to today, so the label still handles it as usual.
bool PlanningMobileLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_title && event->type() == QEvent::MouseButtonRelease)
        tapTitle();
    return QWidget::eventFilter(watched, event);
}

void PlanningMobileLayout::tapTitle()
{
    m_context->state()->goToToday();
}

// Runs on every calendar change. The title is set each time, but the view is rebuilt only when the
// mode differs, so moving to another week or month keeps the existing view.
void PlanningMobileLayout::refresh()
{
    m_title->setText(m_context->state()->displayTitle());
    const CalendarViewMode mode = m_context->state()->viewMode();
    if (m_shownMode == mode)
        return;
    m_shownMode = mode;
    // The old view goes first, which also clears it from the host's layout, so two views never
    // share the space. On the first call m_view is null and the delete does nothing.
    delete m_view;
    // The week mode shows the week grid; the others the month grid without week buttons.
    if (mode == CalendarViewMode::week)
        m_view = new WeekCalendarView(m_context, m_viewHost);
    else
        m_view = new MonthCalendarView(m_context, false, m_viewHost);
    m_viewHost->layout()->addWidget(m_view);
    // A newly made view could cover the floating button.
    m_speedDial->raise();
}

// ---------------------------------------------------------------------------------------------

PlanningPage::PlanningPage(PlanningPageServices services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)),
      m_hover(PlanningPageHoverState::create(m_services.registry))
{
    setObjectName(QStringLiteral("planning_page"));
    m_stack = new QStackedLayout(this);
    m_busy = makeCentredBusyPage(QStringLiteral("planning_busy"), this);
    m_stack->addWidget(m_busy);

    m_body = new QWidget(this);
    auto *row = new QHBoxLayout(m_body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    TemplateSidebar::Callbacks callbacks;
    // An empty optional opens the editor for a new template; passing a template edits that one.
    callbacks.create = [this] { openEditor(std::nullopt); };
    callbacks.refresh = [this] {
        if (m_services.calendar.dialogs.planning)
            m_services.calendar.dialogs.planning->refresh();
    };
    callbacks.openSettings = [this] { openSettings(); };
    callbacks.contextMenu = [this](QWidget *anchor, const TrainingSessionTemplate &t) {
        // The menu opens against a 40 by 40 area at the anchor's top left corner, given in window
        // coordinates.
        showVelmoraContextMenu(anchor, templateMenuItems(t),
            QRect(anchor->mapTo(anchor->window(), QPoint(0, 0)), QSize(40, 40)), [](VoidResult) {});
    };
    m_sidebar = new TemplateSidebar(m_services, std::move(callbacks), m_body);
    m_sidebar->setFixedWidth(300);
    row->addWidget(m_sidebar);
    auto *divider = new QFrame(m_body);
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background: palette(mid); color: palette(mid);"));
    row->addWidget(divider);
    m_calendar = new MultiLevelCalendarWidget(m_services.calendar, m_body);
    row->addWidget(m_calendar, 1);
    // Both layouts' views share this calendar, so they report to the one hover state; the
    // hover starts empty once the first frame is drawn.
    m_calendar->context()->setHoverState(m_hover.get());
    if (m_hover->attachCalendar(m_calendar->state())) {
        // The queued call holds the hover state weakly, so waiting for the next turn does not keep
        // it alive after the page has gone.
        std::weak_ptr<PlanningPageHoverState> hover = m_hover;
        QTimer::singleShot(0, m_hover.get(), [hover] {
            if (auto h = hover.lock())
                h->clearHover();
        });
    }
    m_stack->addWidget(m_body);
    PlanningMobileLayout::Callbacks mobile;
    mobile.openSettings = [this] {
        // Held weakly, so an open settings sheet does not prolong the planning state's life; if
        // the state is gone, there is nothing to reload.
        std::weak_ptr<PlanningState> weak = m_services.calendar.dialogs.planning;
        showPlanningSettingsSheet(this, m_services.planningSettings, [weak] {
            if (auto state = weak.lock())
                state->reloadSettings();
        });
    };
    mobile.createTemplate = [this] { openEditor(std::nullopt); };
    mobile.scheduleSession = [this] {
        CalendarState *calendar = m_calendar->state();
        // The sheet may still be open when the calendar goes away, so the reload after a stored
        // session first checks that the state exists.
        QPointer<CalendarState> guard(calendar);
        showPlanningScheduleSheet(
            this, calendar->currentDate(), m_services.calendar.dialogs.planning, [guard] {
                if (guard)
                    guard->reloadCurrentView();
            });
    };
    mobile.openTemplates = [this] {
        // The sheet's callbacks can run after the page is destroyed, so they go through a guarded
        // pointer instead of this.
        QPointer<PlanningPage> self(this);
        PlanningTemplatesSheetContent::Callbacks sheet;
        sheet.create = [self] {
            if (self)
                self->openEditor(std::nullopt);
        };
        sheet.refresh = [self] {
            if (self && self->m_services.calendar.dialogs.planning)
                self->m_services.calendar.dialogs.planning->refresh();
        };
        sheet.edit = [self](const TrainingSessionTemplate &t) {
            if (self)
                self->openEditor(t);
        };
        sheet.queryChanged = [self](const QString &text) {
            // Writing to the sidebar's field filters its list as well, so the search is still in
            // place when the window widens. Equal text is skipped to leave the field untouched.
            if (self && self->m_sidebar->searchField()->text() != text)
                self->m_sidebar->searchField()->setText(text);
        };
        showPlanningTemplatesSheet(this, m_services.calendar.dialogs.planning, m_services.cards,
            m_sidebar->searchField()->text(), std::move(sheet));
    };
    // Needs the calendar created above, because it takes over that calendar's context instead of
    // making its own.
    m_mobile = new PlanningMobileLayout(m_calendar->context(), std::move(mobile), this);
    m_stack->addWidget(m_mobile);

    if (PlanningState *planning = m_services.calendar.dialogs.planning.get()) {
        // Loading starts and ends through this signal, which is how the busy page comes and goes.
        connect(planning, &PlanningState::changed, this, [this] { showCurrent(); });
        connect(planning, &PlanningState::notice, this,
            [this](const QString &title, const QString &message, SnackbarType kind) {
                showVelmoraSnackbar(this, title, message, kind);
            });
    }
    showCurrent();
}

PlanningPage::~PlanningPage()
{
    // Runs while the child views still exist, since QWidget deletes its children after this body.
    m_hover->clearHover();
    m_hover->dispose();
}

bool PlanningPage::isShowingBusy() const
{
    return m_stack->currentWidget() == m_busy;
}

// The order is the priority: an open editor wins over the busy page, and the busy page over both
// layouts. A refresh during editing therefore does not take the editor off the screen.
void PlanningPage::showCurrent()
{
    if (m_editorHost) {
        m_stack->setCurrentWidget(m_editorHost);
        return;
    }
    const PlanningState *planning = m_services.calendar.dialogs.planning.get();
    if (planning && planning->isLoading())
        m_stack->setCurrentWidget(m_busy);
    else
        m_stack->setCurrentWidget(
            isShellMobileSize(this) ? static_cast<QWidget *>(m_mobile) : m_body);
}

bool PlanningPage::isShowingMobileLayout() const
{
    return m_stack->currentWidget() == m_mobile;
}

void PlanningPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Crossing the narrow width limit swaps the layouts here.
    showCurrent();
}

// Replaces any open editor, without asking about its contents. The narrow or wide form is chosen
// once, at opening, and a later resize does not convert it.
void PlanningPage::openEditor(std::optional<TrainingSessionTemplate> t)
{
    closeEditor();
    QPointer<PlanningPage> self(this);
    m_editor = new ComplexTemplateEditor(
        std::move(t),
        [self] {
            // The editor calls back from inside its own handlers.
            if (self)
                QTimer::singleShot(0, self, [self] { self->closeEditor(); });
        },
        m_services.editor, this);
    m_editorHost = m_editor.data();
    if (isShellMobileSize(this)) {
        // Pushed on a narrow window: a slim toolbar with back, the title and the icon save.
        auto *host = new QWidget(this);
        host->setObjectName(QStringLiteral("planning_narrow_editor"));
        auto *column = new QVBoxLayout(host);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *bar = new QHBoxLayout();
        bar->setContentsMargins(8, 8, 8, 8);
        auto *back = new VelmoraIconButton(
            glyph::arrowLeft,
            [self] {
                // Closing waits for the next turn because it discards the button whose click is
                // being handled. The page is the timer's context, so the queued call is dropped if
                // the page is destroyed first.
                if (self)
                    QTimer::singleShot(0, self, [self] { self->closeEditor(); });
            },
            tx(l10n::planBackToPlanning), 16, host);
        back->setObjectName(QStringLiteral("planning_narrow_editor_back"));
        bar->addWidget(back);
        auto *title = new QLabel(
            m_editor->storedTemplate() ? tx(l10n::planEditTemplate) : tx(l10n::planCreateTemplate),
            host);
        title->setProperty("role", QStringLiteral("titleMedium"));
        QFont titleFont = title->font();
        titleFont.setWeight(QFont::Medium);
        title->setFont(titleFont);
        bar->addWidget(title, 1);
        // Takes the place of the editor's own header, which is hidden below.
        m_editorActions = new TemplateEditorActions(m_editor, host);
        bar->addWidget(m_editorActions);
        column->addLayout(bar);
        // The editor becomes a child of the host, so deleting m_editorHost removes both, as it
        // does in the wide form where the editor is the host itself.
        m_editor->setParent(host);
        m_editor->setHeaderShown(false);
        column->addWidget(m_editor, 1);
        m_editorHost = host;
    }
    m_stack->addWidget(m_editorHost);
    showCurrent();
}

// Does nothing when no editor is open, so openEditor can call it first and a close queued twice
// does no harm.
void PlanningPage::closeEditor()
{
    if (!m_editorHost)
        return;
    m_stack->removeWidget(m_editorHost);
    m_editorHost->deleteLater();
    // Cleared before showCurrent(), which would otherwise choose the widget just removed from the
    // stack.
    m_editorHost = nullptr;
    m_editor = nullptr;
    m_editorActions = nullptr;
    showCurrent();
}

// Both actions copy the template and check the page when tapped, since the list may be rebuilt or
// the page closed while the menu is open.
std::vector<VelmoraMenuItem> PlanningPage::templateMenuItems(const TrainingSessionTemplate &t)
{
    QPointer<PlanningPage> self(this);
    VelmoraMenuItem edit;
    edit.label = tx(l10n::commonEdit);
    edit.onTap = [self, t] {
        if (self)
            self->openEditor(t);
    };
    VelmoraMenuItem remove;
    remove.label = tx(l10n::commonDelete);
    remove.onTap = [self, t] {
        if (self)
            showTemplateDeleteConfirmationDialog(
                self, t, self->m_services.calendar.dialogs.planning);
    };
    return {edit, remove};
}

void PlanningPage::openSettings()
{
    std::shared_ptr<PlanningState> planning = m_services.calendar.dialogs.planning;
    // Unlike the narrow sheet, this dialog is given the current settings to start from, so without
    // a planning state it does not open.
    if (!planning)
        return;
    std::weak_ptr<PlanningState> weak = planning;
    showPlanningSettingsDialog(this, planning->settings(), m_services.planningSettings,
        [weak](std::optional<PlanningSettings> saved) {
            // Cancelled: nothing to reload.
            if (auto state = weak.lock(); state && saved)
                state->reloadSettings();
        });
}

// ---------------------------------------------------------------------------------------------

void registerPlanningPages(ServiceRegistry &registry)
{
    // Reuses a page table that is already registered, so pages set there by others are kept;
    // otherwise it creates and registers one.
    auto pages = registry.tryFind<NavigationPages>();
    if (!pages)
        pages = registry.put(std::make_shared<NavigationPages>());
    // The factory keeps this pointer and uses it at each page creation, so the registry has to
    // outlive the page table.
    ServiceRegistry *r = &registry;
    pages->set(page::planning, [r](QWidget *parent) -> QWidget * {
        PlanningPageServices services = PlanningPageServices::fromRegistry(*r);
        // Services are looked up when the page is made, not at registration, so the planning state
        // may be registered later. If it is still absent, the factory returns null and the caller
        // has to handle that.
        if (!services.calendar.dialogs.planning)
            return nullptr;
        return new PlanningPage(std::move(services), parent);
    });
}

} // namespace velmora

#include "moc_planning_page.cpp"
