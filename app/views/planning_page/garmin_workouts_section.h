// The user's Garmin workouts under the template list: shown with a Garmin connection, loaded
// when the section first shows and refreshed by its button.
#pragma once

#include "features/planning/garmin_workout.h"
#include "kit/ui_kit/context_menu/velmora_menu_item.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace velmora {

class PlanningState;
class VelmoraIconButton;

/// One workout: its name, sport, duration and distance, and the menu button.
class GarminWorkoutRow : public QWidget
{
    Q_OBJECT
public:
    GarminWorkoutRow(
        GarminWorkout workout, std::shared_ptr<PlanningState> planning, QWidget *parent = nullptr);

    const GarminWorkout &workout() const { return m_workout; }
    /// "View Details", and "Delete" for the workouts this application created.
    std::vector<VelmoraMenuItem> menuItems();
    VelmoraIconButton *menuButton() const { return m_menu; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void showMenu();

    GarminWorkout m_workout;
    std::shared_ptr<PlanningState> m_planning;
    VelmoraIconButton *m_menu = nullptr;
};

class GarminWorkoutsSection : public QWidget
{
    Q_OBJECT
public:
    GarminWorkoutsSection(std::shared_ptr<PlanningState> planning, QWidget *parent = nullptr);

    std::vector<GarminWorkoutRow *> rows() const { return m_rows; }
    VelmoraIconButton *refreshButton() const { return m_refresh; }
    /// "Loading workouts...", "No Garmin workouts" or empty while rows show.
    QString statusText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    std::shared_ptr<PlanningState> m_planning;
    VelmoraIconButton *m_refresh = nullptr;
    QLabel *m_status = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_rowColumn = nullptr;
    std::vector<GarminWorkoutRow *> m_rows;
    std::vector<GarminWorkout> m_shown;
    bool m_loadedOnce = false;
};

} // namespace velmora
