#include "features/planning/intervals_sync/intervals_planned_session_sync_service.h"

#include "core/foundation/registry/service_registry.h"
#include "features/integrations/intervals/intervals_api_client.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/planning_settings.h"
#include "features/planning/training_session_template_repository.h"
#include "models/widget_models/uuid_text.h"
#include "stores/settings/providers/athlete_settings_notifier.h"

#include <cmath>
#include <stdexcept>

namespace velmora {

namespace {

const QString kSource = QStringLiteral("intervals");

// A store's failed write is the record's error: it is logged and the record skipped.
void check(const VoidResult &written)
{
    if (written.isFailure())
        throw std::runtime_error(written.error().message.toStdString());
}

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// The created record's id from the service's answer: a whole number.
int64_t createdId(const ValueMap &answer)
{
    const auto id = answer.value(u"id").asInt();
    if (!id)
        throw std::runtime_error("the service's answer has no whole-number id");
    return *id;
}

// The seconds of the steps when every one is timed (repeats counted), else none.
std::optional<double> timedStepsSeconds(const std::vector<WorkoutStep> &steps)
{
    double total = 0;
    for (const WorkoutStep &step : steps) {
        if (step.isRepetition()) {
            if (!step.repeatCondition
                || step.repeatCondition->type != RepeatConditionType::stepCount)
                return std::nullopt;
            const auto inner = timedStepsSeconds(*step.steps);
            if (!inner)
                return std::nullopt;
            total += *inner * step.repeatCondition->value;
        } else {
            if (step.openDuration.value_or(false) || step.length.unit != LengthUnit::second
                || !std::isfinite(step.length.value) || step.length.value < 0)
                return std::nullopt;
            total += step.length.value;
        }
    }
    return steps.empty() ? std::nullopt : std::optional<double>(total);
}

int64_t plannedSeconds(const TrainingSessionTemplate &t)
{
    if (t.totalTimePlanned && std::isfinite(*t.totalTimePlanned) && *t.totalTimePlanned > 0)
        return int64_t(std::trunc(*t.totalTimePlanned * 3600));
    // Without a planned time the workout's own steps say how long it lasts, when all are timed.
    const std::optional<double> steps = timedStepsSeconds(t.structure);
    if (steps && *steps >= 1 && *steps < 7 * 86400.0)
        return int64_t(std::trunc(*steps));
    return 3600;
}

} // namespace

/// A store read once per phase instead of once per record (each read parses the whole file):
/// the records by their "intervals" link and by id, kept current as the phase writes. The
/// phase's saves and updates wait in pending and reach the store as one write at its end.
template<typename T> struct IntervalsPlannedSessionSyncService::Index
{
    explicit Index(std::vector<T> records)
    {
        for (T &r : records) {
            if (r.integration && r.integration->source == kSource && r.integration->externalId)
                byLink.emplace(*r.integration->externalId, r); // the first match counts
            byId.emplace(r.id, std::move(r));
        }
    }
    std::optional<T> linked(const QString &externalId) const
    {
        const auto it = byLink.find(externalId);
        return it == byLink.end() ? std::nullopt : std::optional<T>(it->second);
    }
    std::optional<T> withId(const QString &id) const
    {
        const auto it = byId.find(id);
        return it == byId.end() ? std::nullopt : std::optional<T>(it->second);
    }
    void save(const T &r) { put(r, false); }
    void update(const T &r) { put(r, true); }

    std::map<QString, T> byLink;
    std::map<QString, T> byId;
    std::vector<RecordWrite<T>> pending;

private:
    void put(const T &r, bool isUpdate)
    {
        byId[r.id] = r;
        if (r.integration && r.integration->source == kSource && r.integration->externalId)
            byLink[*r.integration->externalId] = r;
        pending.push_back({r, isUpdate});
    }
};

IntervalsPlannedSessionSyncService::IntervalsPlannedSessionSyncService(IntervalsApiClient &client,
    AbstractPlannedTrainingSessionRepository &sessions,
    AbstractTrainingSessionTemplateRepository &templates, Options options)
    : m_client(client), m_sessions(sessions), m_templates(templates),
      m_mapper(options.ftpWatts, options.logger ? *options.logger : getLogger("planning")),
      m_log(options.logger ? *options.logger : getLogger("planning")),
      m_clock(options.clock ? *options.clock : Clock::system())
{
}

DateTime IntervalsPlannedSessionSyncService::now() const
{
    return m_clock.now();
}

IntervalsPlanSyncResult IntervalsPlannedSessionSyncService::syncPlannedSessions(
    const DateTimeRange &range)
{
    try {
        // A range that reaches today (the activities' ranges end now) runs on to the plan's
        // last planned day: a plan lies ahead. A range wholly in the past stays as asked.
        DateTimeRange plan = range;
        const DateTime today = DateTime::fromLocalDate(now().toLocal().date());
        for (const PlannedTrainingSession &s : today <= range.end
                ? m_sessions.getPlannedSessions()
                : std::vector<PlannedTrainingSession>()) {
            const DateTime dayEnd
                = DateTime::fromLocalDate(s.scheduledDate.toLocal().date().addDays(1))
                      .add(Duration::milliseconds(-1));
            if (plan.end < dayEnd)
                plan.end = dayEnd;
        }
        m_log.debug(QStringLiteral("Starting planned session sync from %1 to %2")
                        .arg(plan.start.toIso8601String(), plan.end.toIso8601String()));
        const std::optional<int> workouts = pullWorkouts();
        const std::optional<int> events = pullEvents(plan);
        const std::optional<int> templates = pushTemplates();
        const std::optional<int> sessions = pushSessions(plan);
        const int failed = int(!workouts) + int(!events) + int(!templates) + int(!sessions);
        if (failed == 4)
            return IntervalsPlanSyncResult::failure(QStringLiteral("All sync phases failed"));
        if (failed > 0)
            return IntervalsPlanSyncResult::partial(4 - failed, failed);
        m_log.debug(QStringLiteral("Planned session sync completed successfully"));
        return IntervalsPlanSyncResult::success(*workouts, *events);
    } catch (const std::exception &e) {
        m_log.error(QStringLiteral("Error during planned session sync"), errorText(e));
        return IntervalsPlanSyncResult::failure(QStringLiteral("Sync error: ") + errorText(e));
    }
}

TrainingSessionTemplate IntervalsPlannedSessionSyncService::workoutToTemplate(
    const ValueMap &workout, const std::optional<DateTime> &remoteTime,
    const QString &externalId) const
{
    TrainingSessionTemplate t;
    t.id = newUuidV4();
    const auto name = workout.value(u"name").asString();
    t.title = name ? *name : QStringLiteral("Untitled Workout");
    t.description = workout.value(u"description").asString();
    const auto type = workout.value(u"type").asString();
    t.workoutType = IntervalsWorkoutMapper::mapIntervalsTypeToWorkoutType(
        type ? *type : QStringLiteral("Workout"));
    auto structure = m_mapper.fromWorkoutDoc(workout.value(u"workout_doc"));
    if (structure.isFailure())
        throw std::runtime_error(structure.error().message.toStdString());
    t.structure = std::move(structure.value());
    t.structureDisplayUnit = QStringLiteral("meter");
    t.createdDate = now();
    t.integration = IntegrationMetadata {kSource, externalId, now(), remoteTime};
    return t;
}

TrainingSessionTemplate IntervalsPlannedSessionSyncService::updateTemplateFromWorkout(
    const TrainingSessionTemplate &old, const std::optional<DateTime> &remoteTime,
    const ValueMap &workout) const
{
    TrainingSessionTemplate t = old;
    if (const auto name = workout.value(u"name").asString())
        t.title = *name;
    if (const auto description = workout.value(u"description").asString())
        t.description = *description;
    if (const auto type = workout.value(u"type").asString())
        t.workoutType = IntervalsWorkoutMapper::mapIntervalsTypeToWorkoutType(*type);
    if (workout.contains(u"workout_doc")) {
        auto structure = m_mapper.fromWorkoutDoc(workout.value(u"workout_doc"));
        if (structure.isFailure())
            throw std::runtime_error(structure.error().message.toStdString());
        t.structure = std::move(structure.value());
    }
    t.modifiedDate = now();
    t.integration = old.integration->copyWith(now(), remoteTime);
    return t;
}

PlannedTrainingSession IntervalsPlannedSessionSyncService::updateSessionFromEvent(
    const ValueMap &event, const PlannedTrainingSession &old,
    const std::optional<DateTime> &remoteTime, const QString &templateId) const
{
    PlannedTrainingSession s = old;
    if (event.contains(u"start_date_local")) {
        if (const auto start = parseIntervalsTime(event.value(u"start_date_local")))
            s.scheduledDate = *start;
        else
            m_log.warning(QStringLiteral("Failed to parse start_date_local for event"));
    }
    s.templateId = templateId;
    s.modifiedDate = now();
    s.integration = old.integration->copyWith(now(), remoteTime);
    return s;
}

std::optional<TrainingSessionTemplate> IntervalsPlannedSessionSyncService::adoptUnlinkedTemplate(
    const ValueMap &workout, const QString &workoutId, const std::optional<DateTime> &remoteTime,
    Index<TrainingSessionTemplate> &templates)
{
    const auto ownId = workout.value(u"external_id").asString();
    if (!ownId || ownId->isEmpty())
        return std::nullopt;
    std::optional<TrainingSessionTemplate> t = templates.withId(*ownId);
    if (!t || t->integration)
        return std::nullopt;
    t->integration = IntegrationMetadata {kSource, workoutId, now(), remoteTime};
    templates.update(*t);
    m_log.debug(QStringLiteral("Linked template %1 to Intervals workout %2").arg(t->id, workoutId));
    return t;
}

std::optional<int> IntervalsPlannedSessionSyncService::pullWorkouts()
{
    m_log.debug(QStringLiteral("Phase 1: Pulling workouts from Intervals.icu Library"));
    auto listed = m_client.listWorkouts();
    if (listed.isFailure()) {
        m_log.warning(QStringLiteral("Failed to list workouts: ") + listed.error().message);
        return std::nullopt;
    }
    Index<TrainingSessionTemplate> templates(m_templates.getTemplates());
    int n = 0;
    for (const Value &item : listed.value()) {
        try {
            const ValueMap &workout = item.toMap();
            if (!workout.contains(u"id") || workout.value(u"id").isNull()) {
                m_log.warning(QStringLiteral("Workout missing id, skipping"));
                continue;
            }
            const auto id = intervalsRecordId(workout.value(u"id"));
            if (!id) {
                m_log.warning(QStringLiteral("Workout id is not a whole number, skipping"));
                continue;
            }
            std::optional<DateTime> remote = parseIntervalsTime(workout.value(u"updated"));
            if (!remote)
                m_log.warning(QStringLiteral("Failed to parse updated date for workout ") + *id);

            auto linked = templates.linked(*id);
            if (!linked) {
                if (adoptUnlinkedTemplate(workout, *id, remote, templates)) {
                    ++n;
                    continue;
                }
                const TrainingSessionTemplate t = workoutToTemplate(workout, remote, *id);
                templates.save(t);
                ++n;
                m_log.debug(QStringLiteral("Created template from Intervals workout: ") + t.id);
            } else if (!remote) {
                m_log.debug(QStringLiteral("Skipping template %1 - no timestamp for comparison")
                                .arg(linked->id));
            } else if (!linked->modifiedDate || linked->modifiedDate->isBefore(*remote)) {
                const TrainingSessionTemplate updated
                    = updateTemplateFromWorkout(*linked, remote, workout);
                templates.update(updated);
                ++n;
                m_log.debug(
                    QStringLiteral("Updated template from Intervals workout: ") + linked->id);
            } else {
                m_log.debug(QStringLiteral("Skipping template %1 - Velmora version is newer")
                                .arg(linked->id));
            }
        } catch (const std::exception &e) {
            m_log.error(QStringLiteral("Error processing workout"), errorText(e));
        }
    }
    if (auto written = m_templates.saveTemplates(templates.pending); !written) {
        m_log.error(QStringLiteral("Failed to store the pulled workouts"), written.error().message);
        return std::nullopt;
    }
    m_log.debug(QStringLiteral("Phase 1 complete: %1 workouts processed").arg(n));
    return n;
}

std::optional<QString> IntervalsPlannedSessionSyncService::templateForWorkout(
    const QString &workoutId, std::map<QString, QString> &resolved,
    Index<TrainingSessionTemplate> &templates)
{
    if (auto known = resolved.find(workoutId); known != resolved.end())
        return known->second;
    if (auto linked = templates.linked(workoutId)) {
        resolved[workoutId] = linked->id;
        return linked->id;
    }
    m_log.debug(QStringLiteral("Template for workout %1 not found locally, fetching from Intervals")
                    .arg(workoutId));
    auto fetched = m_client.getWorkout(workoutId.toLongLong());
    if (fetched.isFailure()) {
        m_log.warning(QStringLiteral("Failed to fetch workout %1: %2, skipping event")
                          .arg(workoutId, fetched.error().message));
        return std::nullopt;
    }
    QString templateId;
    if (auto adopted = adoptUnlinkedTemplate(fetched.value(), workoutId, std::nullopt, templates)) {
        templateId = adopted->id;
    } else {
        const TrainingSessionTemplate t
            = workoutToTemplate(fetched.value(), std::nullopt, workoutId);
        templates.save(t);
        m_log.debug(QStringLiteral("Created template from fetched workout: ") + t.id);
        templateId = t.id;
    }
    resolved[workoutId] = templateId;
    return templateId;
}

std::optional<int> IntervalsPlannedSessionSyncService::pullEvents(const DateTimeRange &range)
{
    m_log.debug(QStringLiteral("Phase 2: Pulling events from Intervals.icu Calendar"));
    auto listed = m_client.listEvents(range.start, range.end);
    if (listed.isFailure()) {
        m_log.warning(QStringLiteral("Failed to list events: ") + listed.error().message);
        return std::nullopt;
    }
    std::map<QString, QString> resolved; // workout id -> template id, for this phase
    Index<TrainingSessionTemplate> templates(m_templates.getTemplates());
    Index<PlannedTrainingSession> sessions(m_sessions.getPlannedSessions());
    int n = 0;
    for (const Value &item : listed.value()) {
        try {
            const ValueMap &event = item.toMap();
            if (!event.contains(u"id") || event.value(u"id").isNull()) {
                m_log.warning(QStringLiteral("Event missing id, skipping"));
                continue;
            }
            const auto id = intervalsRecordId(event.value(u"id"));
            if (!id) {
                m_log.warning(QStringLiteral("Event id is not a whole number, skipping"));
                continue;
            }
            const Value &planWorkout = event.value(u"plan_workout_id");
            if (planWorkout.isNull()) {
                m_log.warning(QStringLiteral("Event %1 has no plan_workout_id, skipping").arg(*id));
                continue;
            }
            const auto workoutId
                = planWorkout.isInt() ? intervalsRecordId(planWorkout) : std::nullopt;
            if (!workoutId) {
                m_log.warning(QStringLiteral(
                    "Event %1 has a plan_workout_id that is not a whole number, skipping")
                                  .arg(*id));
                continue;
            }
            const auto templateId = templateForWorkout(*workoutId, resolved, templates);
            if (!templateId)
                continue;
            const std::optional<DateTime> remote = parseIntervalsTime(event.value(u"updated"));
            if (!remote)
                m_log.warning(QStringLiteral("Failed to parse updated date for event ") + *id);

            auto linked = sessions.linked(*id);
            if (!linked) {
                auto made = IntervalsEventMapper::intervalsEventToPlannedSession(
                    event, *templateId, now());
                if (made.isFailure())
                    throw std::runtime_error(made.error().message.toStdString());
                PlannedTrainingSession s = std::move(made.value());
                // A push whose link write failed left the session here unlinked: link it
                // rather than add a second one. An id taken by a linked session is not reused.
                const std::optional<PlannedTrainingSession> sameId = sessions.withId(s.id);
                if (sameId && !sameId->integration) {
                    PlannedTrainingSession adopted = *sameId;
                    adopted.integration = IntegrationMetadata {kSource, *id, now(), remote};
                    sessions.update(adopted);
                    ++n;
                    m_log.debug(QStringLiteral("Linked session %1 to Intervals event %2")
                                    .arg(adopted.id, *id));
                    continue;
                }
                if (sameId)
                    s.id = IntervalsEventMapper::generateSessionId(*id, now());
                sessions.save(s);
                ++n;
                m_log.debug(QStringLiteral("Created session from Intervals event: ") + s.id);
            } else if (!remote) {
                m_log.debug(QStringLiteral("Skipping session %1 - no timestamp for comparison")
                                .arg(linked->id));
            } else if (!linked->modifiedDate || linked->modifiedDate->isBefore(*remote)) {
                const PlannedTrainingSession updated
                    = updateSessionFromEvent(event, *linked, remote, *templateId);
                sessions.update(updated);
                ++n;
                m_log.debug(QStringLiteral("Updated session from Intervals event: ") + linked->id);
            } else {
                m_log.debug(QStringLiteral("Skipping session %1 - Velmora version is newer")
                                .arg(linked->id));
            }
        } catch (const std::exception &e) {
            m_log.error(QStringLiteral("Error processing event"), errorText(e));
        }
    }
    // The templates first: the sessions name them.
    if (auto written = m_templates.saveTemplates(templates.pending); !written) {
        m_log.error(QStringLiteral("Failed to store the workouts of the pulled events"),
            written.error().message);
        return std::nullopt;
    }
    if (auto written = m_sessions.savePlannedSessions(sessions.pending); !written) {
        m_log.error(QStringLiteral("Failed to store the pulled events"), written.error().message);
        return std::nullopt;
    }
    m_log.debug(QStringLiteral("Phase 2 complete: %1 events processed").arg(n));
    return n;
}

std::optional<int> IntervalsPlannedSessionSyncService::pushTemplates()
{
    try {
        m_log.debug(QStringLiteral("Phase 3: Pushing templates to Intervals.icu Library"));
        int n = 0;
        for (const TrainingSessionTemplate &t : m_templates.getTemplates()) {
            if (t.integration)
                continue;
            // One template's error skips that template only; the later ones are still pushed.
            try {
                auto created = m_client.createWorkout(t.title,
                    IntervalsWorkoutMapper::mapWorkoutType(t.workoutType), t.id, t.description,
                    IntervalsWorkoutMapper::toWorkoutDoc(t.structure));
                if (created.isFailure()) {
                    m_log.warning(
                        QStringLiteral("Failed to create workout: ") + created.error().message);
                    continue;
                }
                const int64_t id = createdId(created.value());
                m_log.debug(QStringLiteral("Created workout in Intervals.icu: %1").arg(id));
                TrainingSessionTemplate linked = t;
                const DateTime at = now();
                linked.integration = IntegrationMetadata {kSource, QString::number(id), at, at};
                check(m_templates.updateTemplate(linked));
                m_log.debug(QStringLiteral("Saved integration metadata to template: ") + t.id);
                ++n;
            } catch (const std::exception &e) {
                m_log.error(QStringLiteral("Error pushing template ") + t.id, errorText(e));
            }
        }
        return n;
    } catch (const std::exception &e) {
        m_log.error(QStringLiteral("Error pushing templates"), errorText(e));
        return std::nullopt;
    }
}

std::optional<int> IntervalsPlannedSessionSyncService::pushSessions(const DateTimeRange &range)
{
    try {
        m_log.debug(QStringLiteral("Phase 4: Pushing sessions to Intervals.icu Calendar"));
        int n = 0;
        for (const PlannedTrainingSession &s :
            m_sessions.getPlannedSessionsForDateRange(range.start, range.end)) {
            if (s.integration)
                continue;
            try {
                std::optional<TrainingSessionTemplate> bound;
                for (TrainingSessionTemplate &t : m_templates.getTemplates())
                    if (t.id == s.templateId) {
                        bound = std::move(t);
                        break;
                    }
                // Another service's number would schedule an unrelated workout here.
                if (!bound || !bound->integration || bound->integration->source != kSource) {
                    m_log.warning(
                        QStringLiteral("Session %1 references unsynced template, skipping")
                            .arg(s.id));
                    continue;
                }
                bool isNumber = false;
                const QString externalId = bound->integration->externalId.value_or(QString());
                const int64_t workoutId = externalId.toLongLong(&isNumber, 10);
                if (!isNumber || !intervalsRecordId(Value(externalId)))
                    throw std::runtime_error("the template's link is not a workout id");
                const int64_t seconds = plannedSeconds(*bound);
                const ValueMap body
                    = IntervalsEventMapper::plannedSessionToIntervalsEvent(workoutId, s, seconds);
                auto created = m_client.createEvent(body.value(u"start_date_local").toString(),
                    body.value(u"end_date_local").toString(), s.id, workoutId);
                if (created.isFailure()) {
                    m_log.warning(
                        QStringLiteral("Failed to create event: ") + created.error().message);
                    continue;
                }
                const int64_t id = createdId(created.value());
                m_log.debug(QStringLiteral("Created event in Intervals.icu: %1").arg(id));
                PlannedTrainingSession linked = s;
                const DateTime at = now();
                linked.integration = IntegrationMetadata {kSource, QString::number(id), at, at};
                check(m_sessions.updatePlannedSession(linked));
                m_log.debug(QStringLiteral("Saved integration metadata to session: ") + s.id);
                ++n;
            } catch (const std::exception &e) {
                m_log.error(QStringLiteral("Error pushing session ") + s.id, errorText(e));
            }
        }
        return n;
    } catch (const std::exception &e) {
        m_log.error(QStringLiteral("Error pushing sessions"), errorText(e));
        return std::nullopt;
    }
}

RegistryIntervalsPlanSync::RegistryIntervalsPlanSync(ServiceRegistry &registry)
    : m_registry(registry)
{
}

bool RegistryIntervalsPlanSync::enabled()
{
    auto settings = m_registry.tryFind<PlanningSettingsRepository>();
    return settings && settings->loadPlanningSettings().intervalsPlannedSessionSyncEnabled;
}

IntervalsPlanSyncResult RegistryIntervalsPlanSync::syncPlannedSessions(
    IntervalsApiClient &client, const DateTimeRange &range)
{
    auto sessions = m_registry.find<AbstractPlannedTrainingSessionRepository>();
    auto templates = m_registry.find<AbstractTrainingSessionTemplateRepository>();
    IntervalsPlannedSessionSyncService::Options options;
    if (auto athlete = m_registry.tryFind<AthleteSettingsNotifier>()) {
        const int64_t ftp = athlete->settings().ftp;
        if (ftp > 0)
            options.ftpWatts = double(ftp);
    }
    return IntervalsPlannedSessionSyncService(client, *sessions, *templates, options)
        .syncPlannedSessions(range);
}

} // namespace velmora
