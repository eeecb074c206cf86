// The planning calendar's dialogs: scheduling a template (or moving a session within its day),
// linking a planned session to a completed one, and the delete confirmations.
#pragma once

#include "core/foundation/types/date_time.h"
#include "features/planning/garmin_workout.h"
#include "features/planning/planned_training_session.h"
#include "features/planning/session_links.h"
#include "features/planning/workout_template.h"
#include "kit/ui_kit/context_menu/velmora_menu_item.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"

#include <QPointer>
#include <QTime>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QTimeEdit;
class QVBoxLayout;

namespace velmora {

class AbstractPlannedTrainingSessionRepository;
class PlanningState;
class VelmoraButton;
class VelmoraButtonDestructive;

/// What the planning dialogs act through.
struct PlanningDialogServices
{
    std::shared_ptr<PlanningState> planning;
    /// The stored records a move or time edit starts from.
    std::shared_ptr<AbstractPlannedTrainingSessionRepository> plannedSessions;
    std::shared_ptr<SessionLinkingService> linking;
};

/// Moves the stored planned session of that id to a new date and time, changing nothing else;
/// false when no record of that id is stored or the update fails. done runs on the interface
/// thread while context lives.
void rescheduleStoredPlannedSession(QObject *context, const PlanningDialogServices &services,
    const QString &id, const DateTime &when, std::function<void(bool)> done);

struct TemplateAssignmentRequest
{
    DateTime initial;
    /// Given: fixed, no list is shown.
    std::optional<TrainingSessionTemplate> fixedTemplate;
    /// Given: the dialog moves this session within its day.
    std::optional<PlannedTrainingSession> session;
    /// Runs after the save or update, whatever its outcome.
    std::function<void()> onDone;
};

/// The scheduling dialog's content: template list (or the fixed template), date, time and the
/// Cancel and Schedule buttons.
class TemplateAssignmentContent : public QWidget
{
    Q_OBJECT
public:
    TemplateAssignmentContent(TemplateAssignmentRequest request, PlanningDialogServices services,
        DialogCloser<bool> close, QWidget *parent = nullptr);

    std::optional<QString> selectedTemplateId() const;
    DateTime selectedDateTime() const { return m_selectedDateTime; }
    /// What the time picker shows.
    QTime shownTime() const;
    bool showsTemplateList() const { return !m_request.fixedTemplate; }
    bool isScheduleEnabled() const;
    bool isBusy() const { return m_busy; }
    void selectTemplate(const QString &id);
    /// As a change of the time picker.
    void pickTime(QTime time);
    void schedule();

private:
    void refreshButtons();
    void rebuildRows();

    TemplateAssignmentRequest m_request;
    PlanningDialogServices m_services;
    DialogCloser<bool> m_close;
    std::optional<TrainingSessionTemplate> m_selected;
    DateTime m_selectedDateTime;
    bool m_busy = false;
    QTimeEdit *m_time = nullptr;
    QWidget *m_rows = nullptr;
    VelmoraButton *m_schedule = nullptr;
    QWidget *m_progress = nullptr;
};

/// Opens the scheduling dialog over context's window.
void showTemplateAssignmentDialog(
    QWidget *context, PlanningDialogServices services, TemplateAssignmentRequest request);

/// The linking dialog's content: the existing link with Unlink, or the day's unlinked sessions
/// to pick one from, notes and "Link Sessions".
class ManualSessionLinkingContent : public QWidget
{
    Q_OBJECT
public:
    ManualSessionLinkingContent(PlannedTrainingSession session, PlanningDialogServices services,
        DialogCloser<bool> close, std::function<void()> onChanged = {}, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const std::optional<ExistingLinkDetails> &existingLink() const { return m_existing; }
    const std::vector<TrainingSession> &availableSessions() const { return m_available; }
    std::optional<QString> selectedSessionId() const;
    bool offersLinkButton() const;
    void toggleSelection(const QString &trainingSessionId);
    void setNotes(const QString &text);
    void linkSessions();
    void unlink();

Q_SIGNALS:
    void loaded();

private:
    void rebuild();

    PlannedTrainingSession m_session;
    PlanningDialogServices m_services;
    DialogCloser<bool> m_close;
    std::function<void()> m_onChanged;
    bool m_loading = true;
    std::optional<ExistingLinkDetails> m_existing;
    std::vector<TrainingSession> m_available;
    std::optional<QString> m_selected;
    std::optional<QString> m_notes;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_linkButton = nullptr;
};

/// "Link Training Session" or, once loaded with a link, "Manage Session Links".
/// onChanged runs after a link or an unlink succeeded (the calendar reloads its badges).
void showManualSessionLinkingDialog(QWidget *context, PlannedTrainingSession session,
    PlanningDialogServices services, std::function<void()> onChanged = {});
/// The template's title among the planning state's, "Unknown" without one.
QString planningTemplateTitle(const PlanningState &state, const QString &templateId);

/// "Delete Planned Session": on Delete the planning state deletes it (its Garmin schedule
/// first); onDeleted gets the outcome while the dialog is still shown, before it closes.
void showDeletePlannedSessionDialog(QWidget *context, std::shared_ptr<PlanningState> planning,
    QString sessionId, QString templateTitle, std::function<void(bool)> onDeleted);

/// "Delete Template", its Delete button disabled while the delete runs.
void showTemplateDeleteConfirmationDialog(
    QWidget *context, TrainingSessionTemplate templ, std::shared_ptr<PlanningState> planning);
void showGarminWorkoutDetailsDialog(QWidget *context, GarminWorkout workout);
void showGarminWorkoutDeleteConfirmationDialog(
    QWidget *context, GarminWorkout workout, std::shared_ptr<PlanningState> planning);
/// "View Details", and "Delete" for a workout made here that carries its id.
std::vector<VelmoraMenuItem> garminWorkoutMenuItems(
    QWidget *context, const GarminWorkout &workout, std::shared_ptr<PlanningState> planning);

} // namespace velmora
