/*
 * Shows the planning state's Garmin workouts as a column of rows, each with a menu, beneath a
 * title, a refresh button and a status line. The section keeps no loading logic of its own:
 * showing it or pressing refresh asks `PlanningState` to load, and the state's `changed` signal
 * leads back to `rebuild`. `rebuild` then decides visibility, status text and rows from the state
 * alone.
 */
#include "views/planning_page/garmin_workouts_section.h"

#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/planning_texts.h"
#include "features/planning/planning_state.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/context_menu/velmora_context_menu.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "views/planning/planning_dialogs.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

// Compares ids and names position by position, so the same workouts in another order count as a
// different list.
bool sameWorkouts(const std::vector<GarminWorkout> &a, const std::vector<GarminWorkout> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].workoutId != b[i].workoutId || a[i].workoutName != b[i].workoutName)
            return false;
    return true;
}

} // namespace

GarminWorkoutRow::GarminWorkoutRow(
    GarminWorkout workout, std::shared_ptr<PlanningState> planning, QWidget *parent)
    : QWidget(parent), m_workout(std::move(workout)), m_planning(std::move(planning))
{
    setObjectName(QStringLiteral("garmin_workout_row"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 0, 4);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(1);
    auto *name = new QLabel(m_workout.workoutName, this);
    QFont f = name->font();
    f.setBold(true);
    name->setFont(f);
    name->setWordWrap(true);
    texts->addWidget(name);
    auto *line = new QLabel(
        QStringLiteral("%1 · %2 · %3")
            .arg(m_workout.sport, m_workout.formattedDuration(), m_workout.formattedDistance()),
        this);
    line->setObjectName(QStringLiteral("garmin_workout_line"));
    texts->addWidget(line);
    row->addLayout(texts, 1);
    m_menu = new VelmoraIconButton(
        glyph::ellipsisVertical, [this] { showMenu(); }, tx(l10n::commonMore), 16, this);
    m_menu->setBorderless(true);
    row->addWidget(m_menu, 0, Qt::AlignVCenter);
}

std::vector<VelmoraMenuItem> GarminWorkoutRow::menuItems()
{
    return garminWorkoutMenuItems(this, m_workout, m_planning);
}

void GarminWorkoutRow::showMenu()
{
    // Anchored at the row's top-left corner, as a 40 by 40 area.
    showVelmoraContextMenu(
        this, menuItems(), QRect(mapTo(window(), QPoint(0, 0)), QSize(40, 40)), [](VoidResult) {});
}

void GarminWorkoutRow::contextMenuEvent(QContextMenuEvent *event)
{
    // Accepting the event keeps it from travelling on to the parent widgets, which could open a
    // menu of their own.
    event->accept();
    showMenu();
}

GarminWorkoutsSection::GarminWorkoutsSection(
    std::shared_ptr<PlanningState> planning, QWidget *parent)
    : QWidget(parent), m_planning(std::move(planning))
{
    setObjectName(QStringLiteral("garmin_workouts_section"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(4);
    auto *head = new QHBoxLayout();
    auto *title = new QLabel(tx(l10n::planGarminWorkouts), this);
    title->setProperty("role", QStringLiteral("titleMedium"));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    head->addWidget(title, 1);
    m_refresh = new VelmoraIconButton(
        glyph::refreshCw,
        [this] {
            if (m_planning)
                m_planning->refreshGarminWorkouts();
        },
        tx(l10n::planRefreshGarmin), 16, this);
    m_refresh->setObjectName(QStringLiteral("garmin_workouts_refresh"));
    head->addWidget(m_refresh);
    column->addLayout(head);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("garmin_workouts_status"));
    column->addWidget(m_status);
    // A long list scrolls inside the section, under the templates.
    auto *scroll = m_scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *rows = new QWidget(scroll);
    m_rowColumn = new QVBoxLayout(rows);
    m_rowColumn->setContentsMargins(0, 0, 0, 0);
    m_rowColumn->setSpacing(2);
    // The stretch stays the column's last item for good; `rebuild` inserts rows in front of it,
    // which keeps them packed at the top.
    m_rowColumn->addStretch();
    scroll->setWidget(rows);
    column->addWidget(scroll);
    if (m_planning)
        connect(m_planning.get(), &PlanningState::changed, this, [this] { rebuild(); });
    rebuild();
}

QString GarminWorkoutsSection::statusText() const
{
    // Tests the label's own hidden flag rather than `isVisible`, so the text is also reported
    // while the section itself is not on screen.
    return m_status->isHidden() ? QString() : m_status->text();
}

void GarminWorkoutsSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Loaded once when the section first shows; the button refreshes.
    if (!m_loadedOnce && m_planning && m_planning->hasGarminIntegration()) {
        // Set only once a connection exists, so a show without one does not use up the first load.
        // When a connection appears later, `rebuild` makes the section visible, and the resulting
        // show event comes through here.
        m_loadedOnce = true;
        m_planning->loadGarminWorkouts();
    }
}

void GarminWorkoutsSection::rebuild()
{
    const bool connected = m_planning && m_planning->hasGarminIntegration();
    setVisible(connected);
    if (!connected)
        return;
    const bool loading = m_planning->isLoadingGarminWorkouts();
    m_refresh->setEnabledFlag(!loading);
    const std::vector<GarminWorkout> &workouts = m_planning->garminWorkouts();
    // The status line also appears above existing rows while a reload runs; otherwise it stands in
    // for an empty list.
    m_status->setVisible(loading || workouts.empty());
    m_status->setText(loading ? tx(l10n::planLoadingWorkouts) : tx(l10n::planNoGarminWorkouts));
    // An unchanged list keeps its row widgets, so a `changed` signal that concerns something else
    // does not recreate them.
    if (sameWorkouts(workouts, m_shown) && m_rows.size() == workouts.size())
        return;
    // Deleting a widget takes it out of its layout at once, so only the stretch is left in the
    // column when the new rows go in.
    for (GarminWorkoutRow *row : m_rows)
        delete row;
    m_rows.clear();
    m_shown = workouts;
    // The list is shown unfiltered.
    for (const GarminWorkout &w : workouts) {
        auto *row = new GarminWorkoutRow(w, m_planning, m_rowColumn->parentWidget());
        // With two rows and the stretch, `count()` is 3 and the new row goes in at index 2, just
        // before the stretch.
        m_rowColumn->insertWidget(m_rowColumn->count() - 1, row);
        m_rows.push_back(row);
    }
    // As tall as its rows, up to about four of them; more scroll.
    int height = 0;
    for (GarminWorkoutRow *row : m_rows)
        height += row->sizeHint().height() + m_rowColumn->spacing();
    // With rows of 50 pixels and spacing 2, three rows give 156 and five give 260, cut to 240. A
    // list that has become empty gives 0 and the area collapses.
    m_scroll->setFixedHeight(std::min(240, height));
}

} // namespace velmora

#include "moc_garmin_workouts_section.cpp"
