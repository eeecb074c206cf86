/*
 * Keeps the planning lists, settings and link statuses on the interface thread and sends blocking
 * store and network work to the background. An operation captures copies and shared service
 * pointers for its worker, and the answer comes back here to change members, emit changed and call
 * the caller's callback. Saves and updates take an export slot before their write starts and fill
 * it once the write has ended, so exports run singly in the order asked. Store publications arrive
 * separately as queued calls, and two counters let them win over a slower load. Stores are
 * subscribed to before the first load, and link statuses are computed after it because they work
 * from the loaded sessions.
 */
#include "features/planning/planning_state.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/common/sign_in_state.h"
#include "core/foundation/common/write_lanes.h"
#include "core/foundation/http/http_client.h"
#include "core/foundation/l10n/texts/notice_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/planning/garmin_workout_service.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/training_session_template_repository.h"
#include "models/widget_models/uuid_text.h"
#include "stores/settings/settings_notifier.h"

#include <algorithm>

namespace velmora {

namespace {

Logger &stateLog()
{
    return getLogger("planning");
}

// Callbacks are optional throughout, and calling an empty std::function would throw, so the test
// is made here once.
template<typename F> void callDone(const F &done)
{
    if (done)
        done();
}

template<typename F, typename V> void callDone(const F &done, V &&value)
{
    if (done)
        done(std::forward<V>(value));
}

// A use case's answer, with anything thrown on the way as a failure.
template<typename Work> VoidResult guardedWrite(Work work)
{
    // Store and use case errors may be thrown or returned; both leave here as a VoidResult, so the
    // answering callback has a single failure path. Only exceptions derived from std::exception
    // are turned into one.
    try {
        return work();
    } catch (const std::exception &e) {
        return VoidResult::failure(QString::fromUtf8(e.what()));
    }
}

// What an update's worker brings back. The previous session is as the store held it before the
// write, and is empty when no stored session had that id.
struct PlannedUpdateOutcome
{
    VoidResult written;
    std::optional<PlannedTrainingSession> previous;
};

// The two parts fail independently: a Garmin error can stand beside a successful local delete, and
// each is reported on its own.
struct PlannedDeleteOutcome
{
    VoidResult deleted;
    std::optional<QString> scheduleError;
};

// Carries the three reads of one load back together, so the interface thread takes them over in
// one step and emits changed once for them.
struct PlanningLoad
{
    PlanningSettings settings;
    std::vector<TrainingSessionTemplate> templates;
    std::vector<PlannedTrainingSession> plannedSessions;
};

} // namespace

// Services looked up with tryFind may be null, and their users here test for that before calling
// them. The others are used without a test.
PlanningStateServices PlanningStateServices::fromRegistry(
    ServiceRegistry &registry, GarminConnectionLoader loadGarminConnection)
{
    PlanningStateServices s;
    s.templates = registry.find<AbstractTrainingSessionTemplateRepository>();
    s.plannedSessions = registry.find<AbstractPlannedTrainingSessionRepository>();
    s.linking = registry.tryFind<SessionLinkingService>();
    s.links = registry.tryFind<AbstractSessionLinkRepository>();
    s.saveTemplate = registry.find<SaveTrainingSessionTemplateUseCase>();
    s.updateTemplate = registry.find<UpdateTrainingSessionTemplateUseCase>();
    s.deleteTemplate = registry.find<DeleteTrainingSessionTemplateUseCase>();
    s.savePlannedSession = registry.find<SavePlannedTrainingSessionUseCase>();
    s.updatePlannedSession = registry.find<UpdatePlannedTrainingSessionUseCase>();
    s.deletePlannedSession = registry.find<DeletePlannedTrainingSessionUseCase>();
    s.settings = registry.find<PlanningSettingsRepository>();
    s.backend = registry.tryFind<HttpClient>();
    // The closure holds the notifier weakly, so it does not prolong its life. The directory is
    // asked for at each call rather than stored, and a notifier that is gone gives nullopt.
    std::weak_ptr<SettingsNotifier> notifier = registry.tryFind<SettingsNotifier>();
    s.appDirectory = [notifier]() -> std::optional<QString> {
        if (auto held = notifier.lock())
            return held->appDirectory();
        return std::nullopt;
    };
    s.loadGarminConnection = std::move(loadGarminConnection);
    // Stored as a QPointer, so this does not own the sign-in state, and the pointer turns null if
    // that object is destroyed.
    s.signIn = registry.tryFind<SignInState>().get();
    return s;
}

PlanningState::PlanningState(PlanningStateServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
    // With this as the receiver, Qt ends the connection when either object is destroyed.
    if (m_services.signIn)
        connect(m_services.signIn.data(), &SignInState::changed, this,
            [this] { checkGarminIntegration(); });
    initialize();
}

PlanningState::~PlanningState()
{
    // Unsubscribes while the members still exist. List updates already queued for this object are
    // discarded by Qt once it is destroyed.
    dispose();
}

// Runs work off the interface thread and hands its result to done. Work must therefore capture
// copies or shared pointers and leave the members alone, while done may change them. Without a
// lane name it is a plain background run; with one it joins the ordered writes of that lane.
template<typename Work, typename Done>
void PlanningState::inBackground(Work work, Done done, const QString &writeLane)
{
    // Each request gets its own context: the operations are independent streams, and one must
    // not drop the answer of another.
    auto *context = new QObject(this);
    // The context is a child of this, so it goes with it at the latest. After a normal answer it
    // is released with deleteLater rather than delete, because the delivery made on its behalf is
    // still on the stack.
    auto delivered = [context, done = std::move(done)](auto &&...result) {
        done(std::forward<decltype(result)>(result)...);
        context->deleteLater();
    };
    if (writeLane.isEmpty())
        runInBackground(context, std::move(work), std::move(delivered));
    else
        writeInBackground(writeLane, context, std::move(work), std::move(delivered));
}

void PlanningState::initialize()
{
    // Subscribing comes before loading: a change stored between the two would otherwise be seen
    // neither by the read nor by a listener.
    subscribeToStores();
    loadAll([this] { getSessionLinkStatus([](const LinkStatusMap &) {}); });
    checkGarminIntegration();
}

// Reads settings and both lists in one background run. The after callback is called untested, so
// it must not be empty; refresh wraps its optional one for that reason.
void PlanningState::loadAll(std::function<void()> after)
{
    m_isLoading = true;
    Q_EMIT changed();
    auto settings = m_services.settings;
    auto templates = m_services.templates;
    auto planned = m_services.plannedSessions;
    // A list the store published meanwhile is newer than the one read here.
    const uint64_t templatesSeen = m_templatePublications;
    const uint64_t plannedSeen = m_plannedPublications;
    inBackground(
        [settings, templates, planned] {
            PlanningLoad load;
            load.settings = settings->loadPlanningSettings();
            load.templates = templates->getTemplates();
            load.plannedSessions = planned->getPlannedSessions();
            return load;
        },
        [this, templatesSeen, plannedSeen, after = std::move(after)](PlanningLoad load) {
            m_settings = load.settings;
            // Example: the counter is 3 when the load starts and a publication raises it to 4
            // before the answer arrives. 4 differs from 3, so the list read here is dropped and
            // the published one stays. Both counters are touched on the interface thread only and
            // need no lock. Settings have no such counter and are always taken from the load.
            if (m_templatePublications == templatesSeen)
                m_templates = std::move(load.templates);
            if (m_plannedPublications == plannedSeen)
                m_plannedSessions = std::move(load.plannedSessions);
            m_isLoading = false;
            Q_EMIT changed();
            after();
        });
}

void PlanningState::subscribeToStores()
{
    // The stores publish on the writer's thread; the lists are handed to this one. A listener
    // never runs after unsubscribe has returned, so this is alive when one posts.
    m_templateSubscription
        = m_services.templates->subscribe([this](const std::vector<TrainingSessionTemplate> &list) {
              // The list is copied into the closure because the reference is only good during the
              // listener call, while the queued call runs later on this object's thread.
              QMetaObject::invokeMethod(
                  this, [this, list] { applyTemplates(list); }, Qt::QueuedConnection);
          });
    m_plannedSubscription = m_services.plannedSessions->subscribe(
        [this](const std::vector<PlannedTrainingSession> &list) {
            QMetaObject::invokeMethod(
                this, [this, list] { applyPlannedSessions(list); }, Qt::QueuedConnection);
        });
}

void PlanningState::applyTemplates(std::vector<TrainingSessionTemplate> list)
{
    // Counted even when the list is unchanged, so that a load already under way gives up its own,
    // possibly older, templates.
    ++m_templatePublications;
    m_templates = std::move(list);
    Q_EMIT changed();
}

void PlanningState::applyPlannedSessions(std::vector<PlannedTrainingSession> list)
{
    ++m_plannedPublications;
    m_plannedSessions = std::move(list);
    // No changed is emitted here: getSessionLinkStatus does it once the statuses for the new list
    // are in, or at once when there is no linking service. Listeners thus see the list and its
    // statuses together.
    getSessionLinkStatus();
}

void PlanningState::dispose()
{
    if (m_templateSubscription)
        m_services.templates->unsubscribe(*m_templateSubscription);
    if (m_plannedSubscription)
        m_services.plannedSessions->unsubscribe(*m_plannedSubscription);
    // Cleared ids make a second call do nothing, which matters because the destructor calls this
    // again after an explicit dispose.
    m_templateSubscription.reset();
    m_plannedSubscription.reset();
}

void PlanningState::checkGarminIntegration(std::function<void()> done)
{
    // Without a loader the connection cannot be asked for, so it counts as absent and the callback
    // runs before this returns.
    if (!m_services.loadGarminConnection) {
        m_hasGarminIntegration = false;
        Q_EMIT changed();
        return callDone(done);
    }
    // No value means no user record is loaded, which differs from an empty list of a user without
    // integrations. Both end with the flag false; only the log tells them apart.
    m_services.loadGarminConnection(this, [this, done](std::optional<QStringList> names) {
        if (!names) {
            stateLog().debug(
                QStringLiteral("User not authenticated, skipping Garmin integration check"));
            m_hasGarminIntegration = false;
        } else {
            // The name must match exactly, including case.
            m_hasGarminIntegration = names->contains(QStringLiteral("garmin"));
            stateLog().debug(QStringLiteral("Garmin integration: %1")
                                 .arg(m_hasGarminIntegration ? QStringLiteral("true")
                                                             : QStringLiteral("false")));
        }
        Q_EMIT changed();
        callDone(done);
    });
}

void PlanningState::getSessionLinkStatus(std::function<void(LinkStatusMap)> done)
{
    // Without a linking service the stored statuses stay as they are, and the caller gets an empty
    // map.
    auto linking = m_services.linking;
    if (!linking) {
        Q_EMIT changed();
        return callDone(done, LinkStatusMap {});
    }
    // The sessions are copied at the call, so the worker is untouched by later changes to the
    // list, and the result describes the list as it was then.
    inBackground(
        [linking, sessions = m_plannedSessions]() -> LinkStatusMap {
            try {
                return linking->getSessionLinkingStatus(sessions);
            } catch (const std::exception &e) {
                stateLog().error(QStringLiteral("Failed to get session link status"),
                    QString::fromUtf8(e.what()));
                // A failure is answered with an empty map, which replaces the earlier statuses;
                // the callback runs all the same.
                return {};
            }
        },
        [this, done](LinkStatusMap map) {
            m_linkStatus = map;
            Q_EMIT changed();
            callDone(done, std::move(map));
        });
}

// Gathers copies and shared pointers for a worker. It reads members and the settings holder, so it
// must run on the interface thread. The export jobs call it when their turn comes, so a setting
// changed while they waited still counts.
PlanningExportContext PlanningState::exportContext() const
{
    PlanningExportContext c;
    c.templates = m_services.templates;
    c.plannedSessions = m_services.plannedSessions;
    c.backend = m_services.backend;
    c.settings = m_settings;
    if (m_services.appDirectory)
        c.appDirectory = m_services.appDirectory();
    return c;
}

// The queue and the operation's callback share the slot. Each reserved slot must later be filled,
// with an empty job if the write failed: an unfilled one at the front holds back all behind it.
std::shared_ptr<PlanningState::ExportSlot> PlanningState::reserveExport()
{
    // One at a time: two exports with one stale workout id would each recreate the workout.
    auto slot = std::make_shared<ExportSlot>();
    m_exports.push_back(slot);
    return slot;
}

// Filling does not always start the job. With slots A and B reserved in that order and B filled
// first, the front slot A is not ready and nothing runs. Filling A then starts A, and B follows
// when A calls finished.
void PlanningState::fillExport(const std::shared_ptr<ExportSlot> &slot, ExportJob job)
{
    slot->job = std::move(job);
    slot->ready = true;
    if (!m_exportRunning)
        startNextExport();
}

void PlanningState::startNextExport()
{
    // Reached either from fillExport with nothing running or as the finished callback of the job
    // that just ended, so no export is running at this point.
    m_exportRunning = false;
    while (!m_exports.empty() && m_exports.front()->ready) {
        std::shared_ptr<ExportSlot> slot = std::move(m_exports.front());
        m_exports.pop_front();
        // An empty job belongs to a failed write; its place is dropped and the loop looks at the
        // next one.
        if (!slot->job)
            continue;
        // Set before the job is called, because a job may call finished before it returns, and
        // that call clears the flag or starts the next job. Nothing may be changed after the job
        // returns.
        m_exportRunning = true;
        slot->job([this] { startNextExport(); });
        return;
    }
}

// Exports collect their notices as plain data on the worker; the signals are emitted here on the
// interface thread.
void PlanningState::emitNotices(const std::vector<PlanningNotice> &notices)
{
    for (const PlanningNotice &n : notices)
        Q_EMIT notice(n.title, n.message, n.kind);
}

// Only writes a debug line, and only when the auto export setting is on. The template and date are
// not used.
void PlanningState::scheduleToAppleWatch(const QString &, const DateTime &)
{
    if (m_settings.appleWatchAutoExportEnabled)
        stateLog().debug(
            QStringLiteral("AppleWorkoutKitNotifier not available - skipping watch sync"));
}

void PlanningState::removeFromAppleWatch()
{
    // No watch service on this system: nothing to remove.
}

void PlanningState::savePlannedSession(
    PlannedTrainingSession session, std::function<void(bool)> done)
{
    // The export writes ids back by the session's id, so it is given before the store sees it.
    if (session.id.isEmpty()) {
        session.id = newUuidV4();
        // Set together with the new id only, so a session that arrives with an id keeps its
        // creation date.
        session.createdDate = DateTime::nowLocal();
    }
    auto useCase = m_services.savePlannedSession;
    // Taken before the write is sent off, since the slot's place in the queue is the order of
    // asking.
    auto slot = reserveExport();
    inBackground(
        [useCase, session] { return guardedWrite([&] { return useCase->call(session); }); },
        [this, slot, session, done](VoidResult written) {
            if (!written) {
                stateLog().error(QStringLiteral("Failed to save planned session: %1")
                                     .arg(written.error().message));
                // Frees the reserved place, without which later exports would wait for ever.
                fillExport(slot, {});
                return callDone(done, false);
            }
            // The caller hears true only after the export has ended. Export problems reach the
            // user as notices and do not turn the answer into false, since the session itself is
            // stored.
            fillExport(slot, [this, session, done](std::function<void()> finished) {
                inBackground(
                    [context = exportContext(), session] {
                        return exportPlannedSessionIfEnabled(
                            context, session, GarminScheduleAction::schedule, std::nullopt);
                    },
                    [this, session, done, finished](std::vector<PlanningNotice> notices) {
                        emitNotices(notices);
                        scheduleToAppleWatch(session.templateId, session.scheduledDate);
                        // Called before the caller's callback, so the queue moves on first,
                        // whatever that callback does.
                        finished();
                        callDone(done, true);
                    });
            });
        },
        write_lanes::planning());
}

void PlanningState::updatePlannedSession(
    PlannedTrainingSession session, std::function<void(bool)> done)
{
    auto useCase = m_services.updatePlannedSession;
    auto store = m_services.plannedSessions;
    auto slot = reserveExport();
    inBackground(
        [useCase, store, session] {
            PlannedUpdateOutcome out;
            // The old session is read in the same lane task as the write and ahead of it, so it
            // shows the state this update replaces. If the read throws, the use case is not called
            // and the update counts as failed.
            out.written = guardedWrite([&] {
                for (PlannedTrainingSession &s : store->getPlannedSessions())
                    if (s.id == session.id)
                        out.previous = std::move(s);
                return useCase->call(session);
            });
            return out;
        },
        [this, slot, session, done](PlannedUpdateOutcome outcome) {
            if (!outcome.written) {
                stateLog().error(QStringLiteral("Failed to update planned session: %1")
                                     .arg(outcome.written.error().message));
                fillExport(slot, {});
                return callDone(done, false);
            }
            const GarminScheduleAction action = garminActionForUpdate(outcome.previous, session);
            // Taken from the stored session rather than the caller's, whose copy may carry another
            // schedule id or none.
            const std::optional<QString> previousScheduleId
                = outcome.previous ? outcome.previous->garminScheduleId : std::nullopt;
            // Compares moments in time, not their written form. Moving a session from 18:00 to
            // 19:00 or giving it another template makes this true; a change to other fields alone
            // leaves it false, as does a missing previous session.
            const bool moved = outcome.previous
                && (!outcome.previous->scheduledDate.isAtSameMomentAs(session.scheduledDate)
                    || outcome.previous->templateId != session.templateId);
            fillExport(slot,
                [this, session, done, action, previousScheduleId, moved](
                    std::function<void()> finished) {
                    inBackground(
                        [context = exportContext(), session, action, previousScheduleId] {
                            return exportPlannedSessionIfEnabled(
                                context, session, action, previousScheduleId);
                        },
                        [this, session, done, moved, finished](
                            std::vector<PlanningNotice> notices) {
                            emitNotices(notices);
                            if (moved) {
                                // The old watch entry is removed before the new one is scheduled,
                                // and neither is asked for when date and template stayed the same.
                                removeFromAppleWatch();
                                scheduleToAppleWatch(session.templateId, session.scheduledDate);
                            }
                            finished();
                            callDone(done, true);
                        });
                });
        },
        write_lanes::planning());
}

void PlanningState::deletePlannedSession(QString id, std::function<void(bool)> done)
{
    // Looked up in the list held here, before the worker starts. A session unknown to it gives no
    // schedule id, so the Garmin step is skipped while the store delete still runs.
    std::optional<PlannedTrainingSession> found;
    for (const PlannedTrainingSession &s : m_plannedSessions)
        if (s.id == id)
            found = s;
    const std::optional<int64_t> scheduleId
        = found ? GarminApiService::parseId(found->garminScheduleId) : std::nullopt;
    if (found)
        removeFromAppleWatch();
    auto backend = m_services.backend;
    auto useCase = m_services.deletePlannedSession;
    auto links = m_services.links;
    inBackground(
        [backend, useCase, links, id, scheduleId] {
            PlannedDeleteOutcome out;
            Logger &log = stateLog();
            if (scheduleId) {
                try {
                    // Thrown so that a missing client takes the same path as a failed request:
                    // logged, kept for the notice, and no obstacle to the local delete.
                    if (!backend)
                        throw GarminApiException(QStringLiteral("No backend client"), 0);
                    GarminApiService::deleteWorkoutSchedule(*backend, *scheduleId);
                    log.info(
                        QStringLiteral("Successfully deleted Garmin schedule %1 for session %2")
                            .arg(*scheduleId)
                            .arg(id));
                } catch (const std::exception &e) {
                    const QString message = QString::fromUtf8(e.what());
                    log.warning(QStringLiteral("Error deleting Garmin schedule for session %1: %2")
                                    .arg(id, message));
                    out.scheduleError = message;
                }
            }
            // Runs whatever became of the Garmin entry, so being offline does not keep a session
            // from being deleted here.
            out.deleted = guardedWrite([&] { return useCase->call(id); });
            // A link to a plan that is gone would keep its training session out of every
            // later link, with no plan left to unlink it from.
            if (out.deleted && links)
                for (const SessionLink &link : links->getLinksForPlannedSession(id))
                    links->deleteSessionLink(link.id);
            return out;
        },
        [this, id, done](PlannedDeleteOutcome outcome) {
            // Shown even when the local delete succeeded, because the entry then remains in
            // Garmin.
            if (outcome.scheduleError)
                Q_EMIT notice(tx(l10n::planGarminScheduleNotDeleted),
                    tx(l10n::planGarminSessionEntryStays).arg(*outcome.scheduleError),
                    SnackbarType::error);
            if (!outcome.deleted) {
                stateLog().error(QStringLiteral("Failed to delete planned session: %1")
                                     .arg(outcome.deleted.error().message));
                return callDone(done, false);
            }
            // Taken out at once instead of waiting for the store's publication, so the callback
            // already finds the list without it.
            std::erase_if(
                m_plannedSessions, [&id](const PlannedTrainingSession &s) { return s.id == id; });
            Q_EMIT changed();
            callDone(done, true);
        },
        write_lanes::planning());
}

void PlanningState::saveTemplate(TrainingSessionTemplate t, std::function<void(bool)> done)
{
    // The id is set before the copies for the store and the export are made, so both work with the
    // same one. A template that already has an id keeps it and its creation date.
    if (t.id.isEmpty()) {
        t.id = newUuidV4();
        t.createdDate = DateTime::nowLocal();
    }
    auto useCase = m_services.saveTemplate;
    auto slot = reserveExport();
    inBackground([useCase, t] { return guardedWrite([&] { return useCase->call(t); }); },
        [this, slot, t, done](VoidResult written) {
            if (!written) {
                stateLog().error(
                    QStringLiteral("Failed to save template: %1").arg(written.error().message));
                fillExport(slot, {});
                return callDone(done, false);
            }
            fillExport(slot, [this, t, done](std::function<void()> finished) {
                inBackground(
                    [context = exportContext(), t] { return syncAndExportTemplate(context, t); },
                    [this, done, finished](std::vector<PlanningNotice> notices) {
                        emitNotices(notices);
                        finished();
                        callDone(done, true);
                    });
            });
        },
        write_lanes::planning());
}

// Takes the same route as saveTemplate, through a slot, the write lane and then the export, but
// gives out no id: the template is expected to carry its own.
void PlanningState::updateTemplate(TrainingSessionTemplate t, std::function<void(bool)> done)
{
    auto useCase = m_services.updateTemplate;
    auto slot = reserveExport();
    inBackground([useCase, t] { return guardedWrite([&] { return useCase->call(t); }); },
        [this, slot, t, done](VoidResult written) {
            if (!written) {
                stateLog().error(
                    QStringLiteral("Failed to update template: %1").arg(written.error().message));
                fillExport(slot, {});
                return callDone(done, false);
            }
            fillExport(slot, [this, t, done](std::function<void()> finished) {
                inBackground(
                    [context = exportContext(), t] { return syncAndExportTemplate(context, t); },
                    [this, done, finished](std::vector<PlanningNotice> notices) {
                        emitNotices(notices);
                        removeFromAppleWatch();
                        finished();
                        callDone(done, true);
                    });
            });
        },
        write_lanes::planning());
}

void PlanningState::deleteTemplate(QString templateId, std::function<void(bool)> done)
{
    auto useCase = m_services.deleteTemplate;
    inBackground(
        [useCase, templateId] { return guardedWrite([&] { return useCase->call(templateId); }); },
        [done](VoidResult deleted) {
            if (!deleted)
                stateLog().error(
                    QStringLiteral("Failed to delete template: %1").arg(deleted.error().message));
            callDone(done, bool(deleted));
        },
        write_lanes::planning());
}

// Names no write lane, since it changes Garmin and not the local stores. There are three outcomes:
// a failure gives an error notice and false, a value of false gives false without a notice, and
// true also removes the workout from the list.
void PlanningState::deleteGarminWorkout(int64_t workoutId, std::function<void(bool)> done)
{
    auto backend = m_services.backend;
    inBackground(
        [backend, workoutId]() -> Result<bool> {
            try {
                if (!backend)
                    return Failure(QStringLiteral("No backend client"));
                return GarminApiService::deleteWorkout(*backend, workoutId);
            } catch (const std::exception &e) {
                return Failure(QString::fromUtf8(e.what()));
            }
        },
        [this, workoutId, done](Result<bool> deleted) {
            if (!deleted) {
                stateLog().error(QStringLiteral("Failed to delete Garmin workout: %1")
                                     .arg(deleted.error().message));
                Q_EMIT notice(tx(l10n::planGarminDeleteFailed),
                    tx(l10n::planGarminDeleteFailedHelp), SnackbarType::error);
                return callDone(done, false);
            }
            if (deleted.value()) {
                std::erase_if(m_garminWorkouts,
                    [workoutId](const GarminWorkout &w) { return w.workoutId == workoutId; });
                Q_EMIT changed();
                Q_EMIT notice(tx(l10n::planGarminDeleted), tx(l10n::planGarminDeletedHelp),
                    SnackbarType::success);
            }
            callDone(done, deleted.value());
        });
}

void PlanningState::createManualLink(QString plannedSessionId, QString trainingSessionId,
    std::optional<QString> notes, std::function<void(bool)> done)
{
    auto linking = m_services.linking;
    // The callback runs before this returns in this case, so callers must not count on it coming
    // later.
    if (!linking)
        return callDone(done, false);
    inBackground(
        [linking, plannedSessionId, trainingSessionId, notes] {
            try {
                return linking->createManualLink(plannedSessionId, trainingSessionId, notes);
            } catch (const std::exception &e) {
                stateLog().error(
                    QStringLiteral("Failed to create manual link"), QString::fromUtf8(e.what()));
                return false;
            }
        },
        [this, done](bool linked) {
            if (!linked)
                return callDone(done, false);
            // Success is reported after the statuses are computed again, so the callback can read
            // the new link from sessionLinkStatus. It stays true even if that computation fails,
            // because the link itself was made.
            getSessionLinkStatus([done](const LinkStatusMap &) { callDone(done, true); });
        },
        write_lanes::planning());
}

void PlanningState::removeSessionLink(QString linkId, std::function<void(bool)> done)
{
    auto linking = m_services.linking;
    if (!linking)
        return callDone(done, false);
    inBackground(
        [linking, linkId] {
            try {
                return linking->removeLink(linkId);
            } catch (const std::exception &e) {
                stateLog().error(
                    QStringLiteral("Failed to remove session link"), QString::fromUtf8(e.what()));
                return false;
            }
        },
        [this, done](bool removed) {
            if (!removed)
                return callDone(done, false);
            // As with a new link, the answer waits for fresh statuses, so the removed link no
            // longer shows when the callback runs.
            getSessionLinkStatus([done](const LinkStatusMap &) { callDone(done, true); });
        },
        write_lanes::planning());
}

// Relies on the flag set by checkGarminIntegration, so that check must have answered first; until
// then this logs a warning and loads nothing.
void PlanningState::loadGarminWorkouts(std::function<void()> done)
{
    if (!m_hasGarminIntegration) {
        stateLog().warning(QStringLiteral("Cannot load Garmin workouts - no Garmin integration"));
        return callDone(done);
    }
    m_isLoadingGarminWorkouts = true;
    Q_EMIT changed();
    auto backend = m_services.backend;
    inBackground(
        [backend]() -> Result<std::vector<GarminWorkout>> {
            try {
                if (!backend)
                    return Failure(QStringLiteral("No backend client"));
                return GarminApiService::getWorkouts(*backend);
            } catch (const std::exception &e) {
                return Failure(QString::fromUtf8(e.what()));
            }
        },
        [this, done](Result<std::vector<GarminWorkout>> loaded) {
            // A failed load leaves the earlier list in place and only adds a notice. The loading
            // flag is cleared on both paths.
            if (loaded) {
                m_garminWorkouts = std::move(loaded).value();
                stateLog().info(
                    QStringLiteral("Loaded %1 Garmin workouts").arg(m_garminWorkouts.size()));
            } else {
                stateLog().error(QStringLiteral("Failed to load Garmin workouts: %1")
                                     .arg(loaded.error().message));
                Q_EMIT notice(tx(l10n::planGarminLoadFailed), tx(l10n::planGarminLoadFailedHelp),
                    SnackbarType::error);
            }
            m_isLoadingGarminWorkouts = false;
            Q_EMIT changed();
            callDone(done);
        });
}

void PlanningState::refreshGarminWorkouts(std::function<void()> done)
{
    // Emptied first, so a failed reload leaves no old workouts showing, unlike a plain load.
    m_garminWorkouts.clear();
    loadGarminWorkouts(std::move(done));
}

void PlanningState::refresh(std::function<void()> done)
{
    loadAll([done = std::move(done)] { callDone(done); });
}

// Reads the settings alone and leaves the lists and the loading flag as they are. An export
// already running keeps the settings it copied; those still waiting use the new ones.
void PlanningState::reloadSettings(std::function<void()> done)
{
    auto settings = m_services.settings;
    inBackground([settings] { return settings->loadPlanningSettings(); },
        [this, done](PlanningSettings loaded) {
            m_settings = loaded;
            Q_EMIT changed();
            callDone(done);
        });
}

void registerPlanningState(ServiceRegistry &registry, GarminConnectionLoader loadGarminConnection)
{
    // Without a settings directory there are no stores to plan on.
    if (!registry.isRegistered<AbstractTrainingSessionTemplateRepository>())
        return;
    // The services are looked up when the state is first asked for, so they may be registered
    // after this call. Only the template repository must be there already, as it is tested above.
    // The registry is captured by reference and must outlive this factory.
    registry.lazyPut<PlanningState>([&registry, loadGarminConnection] {
        return std::make_shared<PlanningState>(
            PlanningStateServices::fromRegistry(registry, loadGarminConnection));
    });
}

} // namespace velmora

#include "moc_planning_state.cpp"
