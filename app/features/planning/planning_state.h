#pragma once

#include "core/foundation/types/snackbar_type.h"
#include "features/planning/garmin_workout.h"
#include "features/planning/planned_training_session.h"
#include "features/planning/planning_exports.h"
#include "features/planning/planning_settings.h"
#include "features/planning/planning_use_cases.h"
#include "features/planning/session_links.h"
#include "features/planning/workout_template.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class HttpClient;
class PlanningSettingsRepository;
class ServiceRegistry;
class SignInState;

/// Hands done the names of the signed-in user's connected integrations on the interface
/// thread (while context lives); none when no user record is loaded.
using GarminConnectionLoader
    = std::function<void(QObject *context, std::function<void(std::optional<QStringList>)> done)>;

/// What the planning state works with.
struct PlanningStateServices
{
    std::shared_ptr<AbstractTrainingSessionTemplateRepository> templates;
    std::shared_ptr<AbstractPlannedTrainingSessionRepository> plannedSessions;
    std::shared_ptr<SessionLinkingService> linking;
    std::shared_ptr<AbstractSessionLinkRepository> links;
    std::shared_ptr<SaveTrainingSessionTemplateUseCase> saveTemplate;
    std::shared_ptr<UpdateTrainingSessionTemplateUseCase> updateTemplate;
    std::shared_ptr<DeleteTrainingSessionTemplateUseCase> deleteTemplate;
    std::shared_ptr<SavePlannedTrainingSessionUseCase> savePlannedSession;
    std::shared_ptr<UpdatePlannedTrainingSessionUseCase> updatePlannedSession;
    std::shared_ptr<DeletePlannedTrainingSessionUseCase> deletePlannedSession;
    std::shared_ptr<PlanningSettingsRepository> settings;
    /// The backend client of the Garmin relay; none skips the Garmin calls.
    std::shared_ptr<HttpClient> backend;
    /// The application data directory as the settings holder has it now (interface thread).
    std::function<std::optional<QString>()> appDirectory;
    GarminConnectionLoader loadGarminConnection;
    /// Followed for the Garmin connection; may be null.
    QPointer<SignInState> signIn;

    /// Everything but the connection loader from the registry.
    static PlanningStateServices fromRegistry(
        ServiceRegistry &registry, GarminConnectionLoader loadGarminConnection);
};

/// The planning screens' state and the one road for their writes: templates and planned
/// sessions are stored through their use cases, then the exports the settings switch on run
/// (Garmin Connect, then the FIT file), one at a time. Lives on the interface thread; the
/// stores, files and the network are reached on workers, and each operation calls its done
/// callback (optional) once on the interface thread. It follows the stores' publications.
class PlanningState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isLoadingGarminWorkouts READ isLoadingGarminWorkouts NOTIFY changed)
    Q_PROPERTY(bool hasGarminIntegration READ hasGarminIntegration NOTIFY changed)

public:
    using LinkStatusMap = std::map<QString, SessionLinkStatus>;

    explicit PlanningState(PlanningStateServices services, QObject *parent = nullptr);
    ~PlanningState() override;

    const std::vector<TrainingSessionTemplate> &templates() const { return m_templates; }
    const std::vector<PlannedTrainingSession> &plannedSessions() const { return m_plannedSessions; }
    const std::vector<GarminWorkout> &garminWorkouts() const { return m_garminWorkouts; }
    const PlanningSettings &settings() const { return m_settings; }
    /// The link status of the planned sessions as last computed.
    const LinkStatusMap &sessionLinkStatus() const { return m_linkStatus; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingGarminWorkouts() const { return m_isLoadingGarminWorkouts; }
    bool hasGarminIntegration() const { return m_hasGarminIntegration; }
    /// Whether an export runs or waits.
    bool isExporting() const { return m_exportRunning || !m_exports.empty(); }

    void getSessionLinkStatus(std::function<void(LinkStatusMap)> done = {});
    void savePlannedSession(PlannedTrainingSession session, std::function<void(bool)> done = {});
    void updatePlannedSession(PlannedTrainingSession session, std::function<void(bool)> done = {});
    /// Deletes its Garmin entry and its links with it.
    void deletePlannedSession(QString id, std::function<void(bool)> done = {});
    void saveTemplate(TrainingSessionTemplate t, std::function<void(bool)> done = {});
    void updateTemplate(TrainingSessionTemplate t, std::function<void(bool)> done = {});
    void deleteTemplate(QString templateId, std::function<void(bool)> done = {});
    void deleteGarminWorkout(int64_t workoutId, std::function<void(bool)> done = {});
    void createManualLink(QString plannedSessionId, QString trainingSessionId,
        std::optional<QString> notes = std::nullopt, std::function<void(bool)> done = {});
    void removeSessionLink(QString linkId, std::function<void(bool)> done = {});
    void loadGarminWorkouts(std::function<void()> done = {});
    void refreshGarminWorkouts(std::function<void()> done = {});
    void refresh(std::function<void()> done = {});
    void reloadSettings(std::function<void()> done = {});
    /// Checks the Garmin connection again (also on every sign-in change).
    void checkGarminIntegration(std::function<void()> done = {});
    /// Stops following the stores.
    void dispose();

Q_SIGNALS:
    void changed();
    /// A snackbar's content for the page that shows it.
    void notice(const QString &title, const QString &message, SnackbarType kind);

private:
    // A write names its lane (write_lanes): it lands in order and before the program ends.
    template<typename Work, typename Done>
    void inBackground(Work work, Done done, const QString &writeLane = {});
    void initialize();
    void loadAll(std::function<void()> after);
    void subscribeToStores();
    void applyTemplates(std::vector<TrainingSessionTemplate> list);
    void applyPlannedSessions(std::vector<PlannedTrainingSession> list);
    PlanningExportContext exportContext() const;
    using ExportJob = std::function<void(std::function<void()> finished)>;
    struct ExportSlot
    {
        bool ready = false;
        ExportJob job; // empty: nothing to export (the write failed)
    };
    /// A place in the export queue, taken when an operation is asked, so exports run in the
    /// order asked whatever order their writes end in.
    std::shared_ptr<ExportSlot> reserveExport();
    /// Fills the place; job calls finished once it is done. An empty job frees the place.
    void fillExport(const std::shared_ptr<ExportSlot> &slot, ExportJob job);
    void startNextExport();
    void emitNotices(const std::vector<PlanningNotice> &notices);
    void scheduleToAppleWatch(const QString &templateId, const DateTime &date);
    void removeFromAppleWatch();

    PlanningStateServices m_services;
    std::vector<TrainingSessionTemplate> m_templates;
    std::vector<PlannedTrainingSession> m_plannedSessions;
    std::vector<GarminWorkout> m_garminWorkouts;
    PlanningSettings m_settings;
    LinkStatusMap m_linkStatus;
    bool m_isLoading = false;
    bool m_isLoadingGarminWorkouts = false;
    bool m_hasGarminIntegration = false;
    std::optional<int> m_templateSubscription;
    std::optional<int> m_plannedSubscription;
    // A publication newer than a load's read wins over it.
    uint64_t m_templatePublications = 0;
    uint64_t m_plannedPublications = 0;
    std::deque<std::shared_ptr<ExportSlot>> m_exports;
    bool m_exportRunning = false;
};

/// Registers the planning state, built at its first lookup on the interface thread.
void registerPlanningState(ServiceRegistry &registry, GarminConnectionLoader loadGarminConnection);

} // namespace velmora
