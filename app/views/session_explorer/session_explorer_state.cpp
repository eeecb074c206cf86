/*
 * Holds what the session page shows: the table's rows, their columns, filters and time range, and
 * a workbench of sessions for the map and graph. A change of range, columns or filter text goes
 * through loadTrainingSessions, which queries, renames, sorts and copies rows on a worker and
 * stores the answer back in the state before notify. Completions reach the state through a
 * QPointer and stop when it is gone. m_rowsVersion ties the table's prepared copy to m_rows, and
 * the three workbench lists are changed together so that one index means one session in each.
 */
#include "views/session_explorer/session_explorer_state.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/common/stored_data_changes.h"
#include "core/foundation/common/write_lanes.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/notice_texts.h"
#include "core/foundation/l10n/texts/sessions_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/readable_names.h"
#include "features/routes/matching/section_efforts.h"
#include "features/tag_store/data/tag_entity.h"
#include "features/training_queries/queries/session_samples_by_variable.h"
#include "kit/ui_kit/color/color_mappings.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "models/widget_models/value_formatting.h"
#include "query/engine/metric_query_services.h"
#include "query/engine/queryable_metrics_provider.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/training/data/training_script_processor.h"
#include "stores/training/data/training_session_repository.h"

#include <QLabel>
#include <QUuid>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

namespace {

// The colour generated from the session's id, turned on around the hue circle while it lies
// within 30 degrees of a colour the workbench already shows: two sessions whose ids hash
// alike were drawn in one colour on the map and the graph.
QColor distinctWorkbenchColor(const QString &id, const std::map<QString, QColor> &taken)
{
    // Tries the seeded hue first, then up to eleven turned ones, and keeps saturation, lightness
    // and alpha. Example: seed hue 0.10 (36 degrees) with a taken hue of 0.12 (43.2 degrees) is
    // 7.2 degrees apart and refused; step 1 gives 0.10 + 0.382 = 0.482, about 130 degrees away,
    // and is used.
    const QColor seeded = generateSeededColor(id);
    float hue = 0, saturation = 0, lightness = 0, alpha = 1;
    seeded.getHslF(&hue, &saturation, &lightness, &alpha);
    const auto closeToTaken = [&](float h) {
        for (const auto &[other, colour] : taken) {
            const float o = colour.hslHueF();
            // Qt reports hue -1 for a grey, which has no place on the circle, so it blocks no
            // other colour.
            if (o < 0)
                continue;
            // Hues run from 0 to 1 and meet at the ends, so the shorter way round counts: 0.98 and
            // 0.02 differ by 0.96 one way and 0.04 the other, which is 14.4 degrees and too close.
            float gap = std::abs(h - o);
            gap = std::min(gap, 1.0f - gap);
            if (gap * 360.0f < 30.0f)
                return true;
        }
        return false;
    };
    // Steps of 137.5 degrees visit the circle evenly; twelve colours fit 30 degrees apart.
    for (int step = 0; step < 12; ++step) {
        // A grey seed's hue of -1 starts at 0, and fmod keeps the turned hue below 1, the range
        // fromHslF accepts.
        const float h = std::fmod(std::max(hue, 0.0f) + float(step) * 137.5f / 360.0f, 1.0f);
        if (!closeToTaken(h))
            return QColor::fromHslF(h, saturation, lightness, alpha).toRgb();
    }
    // With a crowded circle none of the twelve hues may be free; the seeded colour is then used
    // although it lies near another, so a colour is returned in any case.
    return seeded;
}

/// A row load's answer: the state's rows and the table's copy.
struct LoadedRows
{
    // Starts out equal to table.rows. Later tag edits change the state's rows alone, which is why
    // the two carry a version.
    std::vector<ValueMap> rows;
    SessionTableRows table;
    QStringList problems; // the metrics that could not be computed, with why
};

Logger &explorerLog()
{
    return getLogger("explorer");
}

// The QPointer turns null when the widget is destroyed, so a completion that arrives late can
// still ask this before it shows a message.
bool isShown(const QPointer<QWidget> &view)
{
    return view && view->isVisible();
}

// The first matching key decides: if its value is not a date-time the answer is nullopt, without a
// look at further keys.
std::optional<DateTime> rowStartTime(const ValueMap &row)
{
    for (const auto &[key, value] : row)
        if (key == u"start_time" || key.endsWith(u".start_time"))
            return value.isDateTime() ? std::optional<DateTime>(value.toDateTime()) : std::nullopt;
    return std::nullopt;
}

QString tagDisplayName(const ValueMap &tag)
{
    const QString custom = tag.value(u"customName").toString();
    return custom.isEmpty() ? tag.value(u"tagTypeCode").toString() : custom;
}

// The rows' ids of a batch query, each once.
QStringList idsOfRows(const QueryRows &rows)
{
    // Keeps the order of the query, so the sessions join the workbench in that order. Rows without
    // an id are left out. The contains check walks the list for each row, so the cost grows with
    // the square of the number of ids.
    QStringList ids;
    for (const ValueMap &row : rows) {
        const QString id = SessionExplorerState::sessionIdOfRow(row);
        if (!id.isEmpty() && !ids.contains(id))
            ids << id;
    }
    return ids;
}

VelmoraDialogOptions batchDialogOptions()
{
    VelmoraDialogOptions o;
    o.title = tx(l10n::explorerConfirmBatchAdd);
    return o;
}

} // namespace

// Wires the state to the application's services. The closures hold shared pointers of their own,
// so a task still running on a worker keeps its readers, repository and database alive.
SessionExplorerServices SessionExplorerServices::fromRegistry(ServiceRegistry &registry)
{
    SessionExplorerServices s;
    s.database = registry.tryFind<VelmoraDatabase>();
    s.samples = registry.tryFind<DuckDBService>();
    // One set of readers is shared by s.readers and the query closure rather than gathered again
    // for each query.
    auto readers = std::make_shared<MetricQueryReaders>(metricQueryReadersFromRegistry(registry));
    s.readers = readers;
    s.query = [readers](const QStringList &variables, const DateTime &start, const DateTime &end,
                  const MetricQueryOptions &options) {
        return velmoraMetricQuery(*readers, variables, start, end, options);
    };
    auto repository = registry.tryFind<TrainingSessionRepository>();
    auto database = s.database;
    // The order matters: the section ids are read while the session's efforts are still stored,
    // then the session is deleted, then the sections are ranked. A failed read leaves the list
    // empty and the delete goes on.
    s.deleteSession = [repository, database](const QString &id) -> VoidResult {
        if (!repository || !database)
            return VoidResult::failure(QStringLiteral("No session store"), FailureKind::notFound);
        // The sections it held an effort on rank again once the effort is gone.
        QStringList sections;
        if (auto rows = database->select(
                QStringLiteral(
                    "SELECT DISTINCT section_id FROM section_efforts WHERE session_id = ?"),
                {Value(id)});
            rows.isSuccess())
            for (const ValueMap &r : rows.value())
                sections << r.value(u"section_id").toString();
        // A failed delete ends here, before any section is ranked again.
        if (auto r = repository->deleteById(id); r.isFailure())
            return r;
        // The session is already gone at this point, so a ranking that fails is logged and the
        // remaining sections still get their turn; the caller is told of success.
        for (const QString &section : sections)
            if (auto r = rerankSection(*database, section); r.isFailure())
                explorerLog().error(
                    QStringLiteral("Error ranking a section again"), r.error().message);
        return {};
    };
    s.scripts = registry.tryFind<TrainingScriptProcessor>();
    s.metrics = &QueryableMetricsProvider::instance();
    s.work = &BackgroundWork::instance();
    s.newId = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
    s.registry = &registry;
    return s;
}

SessionExplorerState::SessionExplorerState(SessionExplorerServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_rowStream(new QObject(this))
{
    // Services put together by hand may leave these two out. Later code dereferences work and
    // calls newId without a check, so they must be filled in before anything below runs.
    if (!m_services.work)
        m_services.work = &BackgroundWork::instance();
    if (!m_services.newId)
        m_services.newId = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
    const DateTime now = DateTime::nowLocal();
    // 2419200 seconds are 28 days of 86400 seconds, which matches the quick selection stored
    // beside the two ends.
    m_timeRange = VelmoraTimeRange(now.subtract(Duration::seconds(2419200)), now,
        VelmoraTimeRangeQuickSelection::pastRolling28Days);
    // Initializing the catalogue runs on a worker. Until it is done getAvailableTrainingMetrics
    // returns nothing, and the first load below works with its fixed variables.
    if (QueryableMetricsProvider *metrics = m_services.metrics;
        metrics && !metrics->isInitialized()) {
        QPointer<SessionExplorerState> self(this);
        runInBackground(
            *m_services.work, oneOff(), [metrics] { metrics->initialize(); },
            [self] {
                if (!self)
                    return;
                // The default columns are known now; the rows load them.
                if (self->m_selectedMetrics.empty() && !self->m_hasCustomColumns)
                    self->loadTrainingSessions();
                else
                    self->notify();
            });
    }
    // The catalogue loads again after new data came (a first import): the default columns and
    // the column picker follow it. Announced from the worker that loaded it.
    if (QueryableMetricsProvider *metrics = m_services.metrics)
        connect(
            metrics, &QueryableMetricsProvider::changed, this,
            [this, metrics] {
                // m_catalogueSeen holds the variables known at the last row load. An announcement
                // that brings the same list is dropped here, so it costs no second query. The
                // queued connection brings this handler to the state's own thread.
                if (metrics->isLoading() || !metrics->isInitialized()
                    || availableTrainingVariables() == m_catalogueSeen)
                    return;
                if (m_selectedMetrics.empty() && !m_hasCustomColumns)
                    loadTrainingSessions();
                else
                    notify();
            },
            Qt::QueuedConnection);
    // Sessions an import, a sync or a delete stored since show without a refresh by hand, on
    // the page and when it is come back to.
    connect(&StoredDataChanges::instance(), &StoredDataChanges::changed, this,
        [this] { loadTrainingSessions(); });
    // Does not wait for the catalogue: rows appear early, and the handlers above load again once
    // the default columns are known.
    loadTrainingSessions();
}

SessionExplorerState::~SessionExplorerState() = default;

QObject *SessionExplorerState::oneOff()
{
    // A new stream object for each task, kept apart from m_rowStream, which the row loads share.
    // Being a child of the state it goes with it at the latest; completions that capture it call
    // deleteLater first, so finished tasks do not pile up.
    return new QObject(this);
}

QStringList SessionExplorerState::availableTrainingVariables() const
{
    QStringList out;
    for (const VelmoraQuerableMetric &m : getAvailableTrainingMetrics())
        out << m.variable;
    return out;
}

// Starts a row load and returns at once. m_rows keeps the previous rows until the completion
// replaces them, and m_isLoading tells listeners the difference meanwhile.
void SessionExplorerState::loadTrainingSessions()
{
    // Recorded before the query starts, so that a catalogue change arriving during the load is
    // compared with what this load was built from.
    m_catalogueSeen = availableTrainingVariables();
    m_isLoading = true;
    notify();
    // m_hasCustomColumns separates "nothing chosen yet" from "chosen, and empty": the second case
    // gets no default variables, just the ones added below.
    QStringList variables = (!m_selectedMetrics.empty() || m_hasCustomColumns)
        ? selectedVariables()
        : QStringList {QStringLiteral("training.id"), QStringLiteral("training.start_time"),
            QStringLiteral("training.type"), QStringLiteral("training.distance"),
            QStringLiteral("training.duration"), QStringLiteral("training.hr_average")};
    // Before any choice the table shows the catalogue's first columns: load them too, or they
    // would read "-" in every row.
    if (m_selectedMetrics.empty() && !m_hasCustomColumns)
        for (const QString &column : selectedColumns())
            if (const QString v
                = column.contains(u'.') ? column : QStringLiteral("training.") + column;
                !variables.contains(v))
                variables << v;
    // These are loaded whether shown or not: the start sorts the rows and the id links them to
    // tags, workbench and delete. Choosing the single column "distance" asks for training.id,
    // training.start_time, training.distance and tags.
    if (!variables.contains(QStringLiteral("training.start_time")))
        variables.prepend(QStringLiteral("training.start_time"));
    if (!variables.contains(QStringLiteral("training.id")))
        variables.prepend(QStringLiteral("training.id"));
    // Tags are asked for even while they are hidden, so setShowTags can switch them on without a
    // new query.
    if (std::none_of(variables.begin(), variables.end(),
            [](const QString &v) { return v == u"tags" || v.endsWith(u".tags"); }))
        variables << QStringLiteral("tags");
    m_lastVariables = variables;
    const DateTimeRange range = m_timeRange.toDateTimeRange();
    MetricQueryOptions options;
    options.filters = m_filters;
    options.orderBy = QStringLiteral("start_time");
    options.orderDirection = OrderType::descending;
    options.performDateCombining = false;
    auto query = m_services.query;
    QPointer<SessionExplorerState> self(this);
    // The worker gets copies of the variables, range and options and never touches the state,
    // whose fields may change while the query runs.
    runInBackground(
        *m_services.work, m_rowStream,
        [query, variables, range, options]() -> Result<LoadedRows> {
            if (!query)
                return Result<LoadedRows>::failure(
                    QStringLiteral("No metric query"), FailureKind::notFound);
            // The list lives on the worker's stack and the query fills it through the pointer, so
            // the options that carry the pointer are a copy made for this one call.
            std::vector<MetricProblem> problems;
            MetricQueryOptions asked = options;
            asked.problems = &problems;
            auto rows = query(variables, range.start, range.end, asked);
            if (rows.isFailure())
                return rows.error();
            std::vector<ValueMap> out;
            out.reserve(rows.value().size());
            for (const ValueMap &row : rows.value())
                out.push_back(normalizeSessionTableRowKeys(row));
            // Newest first. The sort is stable, so sessions with the same start keep the order in
            // which the query gave them.
            std::stable_sort(out.begin(), out.end(), [](const ValueMap &a, const ValueMap &b) {
                const auto ta = rowStartTime(a), tb = rowStartTime(b);
                return ta && tb && *ta > *tb;
            });
            // The table keeps a copy of its own (it sorts it); both are made here, off the turn.
            LoadedRows loaded;
            for (const MetricProblem &problem : problems)
                loaded.problems << problem.message;
            // Tags and the table's copy are taken from out before the next line but one moves it
            // away; after the move there would be nothing left to read.
            loaded.table.tags = tableTagsOfRows(out);
            loaded.table.rows = out;
            loaded.rows = std::move(out);
            return loaded;
        },
        [self](Result<LoadedRows> rows) {
            if (!self)
                return;
            if (rows.isSuccess()) {
                self->m_loadError.reset();
                self->m_loadProblems = rows.value().problems;
                // The new rows go in and the old ones come out in one step; releaseRows then
                // decides on which thread the old ones are freed.
                self->releaseRows(std::exchange(self->m_rows, std::move(rows.value().rows)));
                ++self->m_rowsVersion;
                self->m_tableRows = std::move(rows.value().table);
                // Stamped after the version was raised. With the old number takeTableRows would
                // take this fresh copy for an outdated one and refuse it.
                self->m_tableRows->rowsVersion = self->m_rowsVersion;
            } else {
                explorerLog().error(QStringLiteral("Error loading sessions with metric query"),
                    rows.error().message);
                // The rows of another filter are not this one's answer: none, and why.
                self->m_loadError = rows.error().message;
                self->m_loadProblems.clear();
                self->releaseRows(std::exchange(self->m_rows, std::vector<ValueMap> {}));
                ++self->m_rowsVersion;
                // An empty set with the new version, not an absent one: takeTableRows hands it
                // out, and the table can drop the rows it still shows.
                self->m_tableRows = SessionTableRows {};
                self->m_tableRows->rowsVersion = self->m_rowsVersion;
            }
            self->m_isLoading = false;
            // Counts failed loads too, so it tells that a load ended, not that it brought rows.
            ++self->m_loadsFinished;
            self->notify();
        });
}

// Cuts each key to the part after its last dot, so "training.start_time" becomes "start_time" and
// a key without a dot stays. The rest of the state relies on these short keys, such as "id" in
// addTagToSession. Two variables that end alike, like "training.id" and another ".id", fall on the
// same key.
ValueMap SessionExplorerState::normalizeSessionTableRowKeys(const ValueMap &row)
{
    ValueMap out;
    out.reserve(size_t(row.size()));
    for (const auto &[key, value] : row) {
        if (key == u"tags" || key == u"_tagObjects") {
            out.insert(key, value);
            continue;
        }
        const qsizetype dot = key.lastIndexOf(QLatin1Char('.'));
        out.insert(dot < 0 ? key : key.mid(dot + 1), value);
    }
    return out;
}

QStringList SessionExplorerState::selectedVariables() const
{
    QStringList out;
    for (const VelmoraQuerableMetric &m : m_selectedMetrics)
        out << m.variable;
    return out;
}

// Gives the column names the table uses. The nine characters of "training." are cut, so
// "training.distance" reads "distance"; a variable with another prefix keeps it whole.
// updateSelectedColumns puts the prefix back on names without a dot.
QStringList SessionExplorerState::selectedColumns() const
{
    QStringList out;
    const auto strip = [](QString v) {
        if (v.startsWith(u"training."))
            v.remove(0, 9);
        return v;
    };
    if (!m_selectedMetrics.empty()) {
        for (const VelmoraQuerableMetric &m : m_selectedMetrics)
            out << strip(m.variable);
        return out;
    }
    // An empty choice made by the user stays empty and does not fall back to the defaults.
    if (m_hasCustomColumns)
        return out;
    // The defaults are the first five metrics in catalogue order, or fewer if it has fewer; none
    // before the catalogue is initialized.
    const auto available = getAvailableTrainingMetrics();
    for (size_t i = 0; i < available.size() && i < 5; ++i)
        out << strip(available[i].variable);
    return out;
}

// An empty answer can mean that the catalogue is not ready yet, not just that it has no training
// metrics.
std::vector<VelmoraQuerableMetric> SessionExplorerState::getAvailableTrainingMetrics() const
{
    std::vector<VelmoraQuerableMetric> out;
    if (!m_services.metrics || !m_services.metrics->isInitialized())
        return out;
    for (const VelmoraQuerableMetric &m : m_services.metrics->availableMetrics())
        if (m.variable.startsWith(u"training."))
            out.push_back(m);
    return out;
}

void SessionExplorerState::updateSelectedColumns(const QStringList &columns)
{
    // Replaces the whole choice. The flag is set for an empty list as well, and from then on the
    // default columns no longer apply. The column name doubles as the metric's description.
    m_selectedMetrics.clear();
    m_hasCustomColumns = true;
    for (const QString &c : columns) {
        VelmoraQuerableMetric m;
        m.variable = c.contains(QLatin1Char('.')) ? c : QStringLiteral("training.") + c;
        m.description = c;
        m_selectedMetrics.push_back(m);
    }
    loadTrainingSessions();
}

void SessionExplorerState::setShowTags(bool value)
{
    // An unchanged value returns without notify, so listeners that set it again in response cannot
    // go round in a loop.
    if (m_showTags == value)
        return;
    m_showTags = value;
    notify();
}

void SessionExplorerState::setTimeRange(const VelmoraTimeRange &range)
{
    if (range == m_timeRange)
        return;
    m_timeRange = range;
    loadTrainingSessions();
}

// Writes each filter as metric, comparison and values, with commas between values and blanks
// between filters. A filter on type with the values run and ride ends in "run,ride". The filters'
// ids are not part of the text.
QString SessionExplorerState::filterText(const std::vector<VelmoraFilter> &filters)
{
    QStringList parts;
    for (const VelmoraFilter &f : filters) {
        QStringList values;
        for (const Value &v : f.values())
            values << (v.isString() ? v.toString() : v.toDisplayString());
        parts << f.metric() + getQuerableItemFilterComparisonString(f.comparison())
                + values.join(QLatin1Char(','));
    }
    return parts.join(QLatin1Char(' '));
}

void SessionExplorerState::updateFilters(const std::vector<VelmoraFilter> &filters)
{
    // The filters must be stored first, because setFilterQuery may start a load at once and that
    // load reads m_filters. Filters that give the same text as before are stored without a new
    // query.
    m_filters = filters;
    setFilterQuery(filterText(filters));
}

// The text serves as the mark of a change; it is not parsed here, and the load takes its
// conditions from m_filters.
void SessionExplorerState::setFilterQuery(const QString &text)
{
    if (text == m_filterQuery)
        return;
    m_filterQuery = text;
    loadTrainingSessions();
}

void SessionExplorerState::toggleGraphCollapsed()
{
    m_graphCollapsed = !m_graphCollapsed;
    notify();
}

void SessionExplorerState::toggleMapCollapsed()
{
    m_mapCollapsed = !m_mapCollapsed;
    notify();
}

void SessionExplorerState::addToWorkbenchById(const QString &id, Done done)
{
    addMultipleToWorkbench({id}, std::move(done));
}

// Adds sessions in three steps: pick the ids not yet present, load them on a worker, append them
// in the completion. Repeated ids within one call count once.
void SessionExplorerState::addMultipleToWorkbench(const QStringList &ids, Done done)
{
    QStringList fresh;
    for (const QString &id : ids) {
        const bool present = std::any_of(m_workbench.begin(), m_workbench.end(),
            [&id](const TrainingSessionWorkbenchData &d) { return d.id == id; });
        // Two adds of one id in flight add it once.
        if (!present && !m_inFlight.count(id) && !fresh.contains(id))
            fresh << id;
    }
    // Nothing to load, so done runs right here, before this call returns. An id that another add
    // is still loading also ends here, so done does not promise that the session is on the
    // workbench already.
    if (fresh.isEmpty()) {
        if (done)
            done();
        return;
    }
    for (const QString &id : fresh)
        m_inFlight.insert(id);
    auto database = m_services.database;
    auto samples = m_services.samples;
    auto scripts = m_services.scripts;
    QPointer<SessionExplorerState> self(this);
    QObject *stream = oneOff();
    runInBackground(
        *m_services.work, stream,
        [database, samples, scripts, fresh]() -> std::vector<LoadedWorkbenchSession> {
            // An empty answer still runs the completion, which frees the ids in flight and calls
            // done.
            if (!database)
                return {};
            auto loaded = getTrainingSessionsForWorkbench(*database, samples.get(), fresh);
            QStringList loadedIds;
            for (const auto &d : loaded)
                loadedIds << d.id;
            // Samples are asked for the sessions that were found, not for the ids requested, since
            // some of those may have no stored session.
            auto variables = getMultipleSessionsSamplesByVariable(
                samples.get(), loadedIds, workbenchSampleVariables());
            // The graph's maps are built here, once, not on the interface thread; the session
            // scripts are read once for the whole load.
            std::vector<ValueMap> maps;
            maps.reserve(loaded.size());
            for (auto &d : loaded) {
                if (auto it = variables.find(d.id); it != variables.end())
                    d.cachedSamples = std::move(it->second);
                // Comes after the samples are moved in, so the map is built from the session in
                // its final form.
                maps.push_back(d.toMapDomainPrefixed());
            }
            // The maps are paired with the sessions by index below, so the scripts must return
            // them in the same number and order.
            if (scripts)
                maps = scripts->applySessionScriptsToAll(std::move(maps));
            std::vector<LoadedWorkbenchSession> out;
            out.reserve(loaded.size());
            for (size_t i = 0; i < loaded.size(); ++i) {
                // The track is made from the session before the next line moves that session away.
                TrainingSessionWithTags track {loaded[i].toTrainingSession(), {}};
                out.push_back({std::move(loaded[i]), std::move(maps[i]), std::move(track)});
            }
            return out;
        },
        [self, stream, fresh, done](std::vector<LoadedWorkbenchSession> loaded) {
            stream->deleteLater();
            if (!self)
                return;
            // Frees the requested ids, including those that brought no session; one left behind
            // would be skipped by each later add.
            for (const QString &id : fresh)
                self->m_inFlight.erase(id);
            // The sessions already on the map are copied, the new ones moved in.
            auto tracks
                = std::make_shared<std::vector<TrainingSessionWithTags>>(*self->m_workbenchTracks);
            for (auto &[d, map, track] : loaded) {
                if (std::any_of(self->m_workbench.begin(), self->m_workbench.end(),
                        [&d](const TrainingSessionWorkbenchData &w) { return w.id == d.id; }))
                    continue;
                // Needs d.id, so it comes before d is moved. The right side of the assignment is
                // evaluated first, so the new id is not yet among the taken colours it is compared
                // with.
                if (!self->m_colors.count(d.id))
                    self->m_colors[d.id] = distinctWorkbenchColor(d.id, self->m_colors);
                // The session, its map and its track are appended together; a skip in one list
                // alone would shift the indexes against each other.
                self->m_workbench.push_back(std::move(d));
                self->m_workbenchMaps.push_back(std::move(map));
                tracks->push_back(std::move(track));
            }
            // A new list takes the old one's place, so whoever still holds the earlier pointer
            // keeps an unchanged list.
            self->m_workbenchTracks = std::move(tracks);
            self->workbenchChanged();
            self->notify();
            if (done)
                done();
        });
}

void SessionExplorerState::removeFromWorkbenchById(const QString &id)
{
    // Goes from the end to the start, because erasing moves the later entries down and a forward
    // walk would step over one. The map at the same index goes with its session.
    for (size_t i = m_workbench.size(); i-- > 0;)
        if (m_workbench[i].id == id) {
            m_workbench.erase(m_workbench.begin() + qsizetype(i));
            m_workbenchMaps.erase(m_workbenchMaps.begin() + qsizetype(i));
        }
    // The shared list is not edited in place, since others may be reading it; the remaining tracks
    // are copied into a new one.
    auto tracks = std::make_shared<std::vector<TrainingSessionWithTags>>();
    for (const TrainingSessionWithTags &track : *m_workbenchTracks)
        if (track.trainingSession.id != id)
            tracks->push_back(track);
    m_workbenchTracks = std::move(tracks);
    workbenchChanged();
    // Gives the hue back, so that a session added later can have it.
    m_colors.erase(id);
    notify();
}

void SessionExplorerState::clearWorkbench()
{
    m_workbench.clear();
    m_workbenchMaps.clear();
    m_workbenchTracks = std::make_shared<const std::vector<TrainingSessionWithTags>>();
    workbenchChanged();
    m_colors.clear();
    notify();
}

void SessionExplorerState::workbenchChanged()
{
    // Raised by adds, removals and clears, so comparing two numbers shows whether the lists may
    // have changed, without comparing sessions.
    ++m_workbenchGeneration;
}

void SessionExplorerState::addAllSessionsOfType(const QString &type, QWidget *context, Done done)
{
    addAllMatching(false, type, context, std::move(done));
}

void SessionExplorerState::addAllSessionsWithTag(const QString &tag, QWidget *context, Done done)
{
    addAllMatching(true, tag, context, std::move(done));
}

// Finds the sessions of one type or tag in the page's time range, asks first when there are many,
// and passes the ids to addMultipleToWorkbench. The page's own filters are not applied. While the
// state lives, done runs on failure, on an empty result, after a refusal and after the add.
void SessionExplorerState::addAllMatching(
    bool byTag, const QString &value, QWidget *context, Done done)
{
    MetricQueryOptions options;
    options.filters.push_back(VelmoraFilter(byTag ? QStringLiteral("tags") : QStringLiteral("type"),
        QuerableItemFilterComparison::equal, ValueList {Value(value)}, m_services.newId()));
    options.orderBy = QStringLiteral("start_time");
    options.orderDirection = OrderType::descending;
    options.performDateCombining = false;
    const QStringList variables {QStringLiteral("training.id"),
        byTag ? QStringLiteral("tags") : QStringLiteral("training.type")};
    const DateTimeRange range = m_timeRange.toDateTimeRange();
    auto query = m_services.query;
    QPointer<SessionExplorerState> self(this);
    QPointer<QWidget> view(context);
    // A sport by its name, as a word within the sentence.
    QString sport = byTag ? QString() : sportDisplayName(value);
    // Indexing an empty string is not allowed, and for tags the name is empty. A name like "Trail
    // run" becomes "trail run"; a tag's text is used as it was given.
    if (!sport.isEmpty())
        sport[0] = sport[0].toLower();
    const QString what = byTag ? value : sport;
    QObject *stream = oneOff();
    runInBackground(
        *m_services.work, stream,
        [query, variables, range, options]() -> Result<QueryRows> {
            if (!query)
                return Result<QueryRows>::failure(
                    QStringLiteral("No metric query"), FailureKind::notFound);
            return query(variables, range.start, range.end, options);
        },
        [self, view, stream, byTag, what, done](Result<QueryRows> rows) {
            stream->deleteLater();
            if (!self)
                return;
            if (rows.isFailure()) {
                explorerLog().error(byTag ? QStringLiteral("Error adding sessions with tag")
                                          : QStringLiteral("Error adding sessions by type"),
                    rows.error().message);
                if (isShown(view))
                    showVelmoraErrorSnackbar(view, tx(l10n::commonError),
                        tx(byTag ? l10n::explorerAddFailedWithTag : l10n::explorerAddFailedOfType)
                            .arg(what));
                if (done)
                    done();
                return;
            }
            const QStringList ids = idsOfRows(rows.value());
            if (ids.isEmpty()) {
                if (isShown(view))
                    showVelmoraInfoSnackbar(view, tx(l10n::explorerNoSessionsFound),
                        tx(byTag ? l10n::explorerNoSessionsWithTag : l10n::explorerNoSessionsOfType)
                            .arg(what));
                if (done)
                    done();
                return;
            }
            const int n = int(ids.size());
            // One closure for both ways in, the direct add and the confirmed one. It checks the
            // state again, because the dialog can stay open longer than the state exists.
            auto add = [self, view, ids, n, byTag, what, done] {
                if (!self)
                    return;
                self->addMultipleToWorkbench(ids, [view, n, byTag, what, done] {
                    if (isShown(view))
                        showVelmoraSuccessSnackbar(view, tx(l10n::commonSuccess),
                            tx(byTag ? l10n::explorerAddedWithTag : l10n::explorerAddedOfType, n)
                                .arg(what));
                    if (done)
                        done();
                });
            };
            // 20 sessions are added at once and 21 bring the question. Without a visible widget
            // there is nothing to show a dialog on, so the add goes ahead unasked.
            if (n <= 20 || !isShown(view)) {
                add();
                return;
            }
            // QString::arg fills the lowest numbered marker first, so the count must come before
            // the name.
            const QString question
                = tx(byTag ? l10n::explorerAskAddWithTag : l10n::explorerAskAddOfType)
                      .arg(n)
                      .arg(what);
            VelmoraDialog::show<bool>(
                view,
                [question, n](QWidget *parent, DialogCloser<bool>) -> QWidget * {
                    auto *body = new QWidget(parent);
                    auto *layout = new QVBoxLayout(body);
                    layout->setContentsMargins(0, 0, 0, 0);
                    layout->setSpacing(8);
                    auto *q = new QLabel(question, body);
                    q->setWordWrap(true);
                    auto *note = new QLabel(tx(l10n::explorerWillAdd).arg(n), body);
                    QFont small = note->font();
                    small.setPointSizeF(small.pointSizeF() * 0.85);
                    note->setFont(small);
                    layout->addWidget(q);
                    layout->addWidget(note);
                    return body;
                },
                batchDialogOptions(),
                {{tx(l10n::commonCancel), false, VelmoraDialogActionStyle::cancel},
                    {tx(l10n::explorerAddSessions), true, VelmoraDialogActionStyle::primary}},
                [add, done](std::optional<bool> ok) {
                    // A dialog closed without a choice gives no value and counts as a refusal;
                    // done still runs so that the caller is not left waiting.
                    if (ok.value_or(false))
                        add();
                    else if (done)
                        done();
                });
        });
}

// Changes the loaded rows alone; nothing is written to the database here. A tag whose id the row
// already has is not added twice.
void SessionExplorerState::addTagToSession(const QString &sessionId, const ValueMap &tag)
{
    for (ValueMap &row : m_rows) {
        if (row.value(u"id").toString() != sessionId)
            continue;
        ValueList objects = row.value(u"_tagObjects").toList();
        const QString tagId = tag.value(u"id").toString();
        if (std::none_of(objects.begin(), objects.end(),
                [&tagId](const Value &o) { return o.toMap().value(u"id").toString() == tagId; })) {
            ValueList names = row.value(u"tags").toList();
            objects.emplace_back(tag);
            const QString name = tagDisplayName(tag);
            // A tag without a name is kept among the objects but not among the names, so the two
            // lists can differ in length and must not be matched by index.
            if (!name.isEmpty())
                names.emplace_back(name);
            row.insert(QStringLiteral("_tagObjects"), Value(std::move(objects)));
            row.insert(QStringLiteral("tags"), Value(std::move(names)));
            // Makes a table copy that was prepared but not yet taken outdated, as it lacks this
            // tag.
            ++m_rowsVersion;
        }
        break;
    }
    notify();
}

// Deletes the stored tag first and touches the row after that succeeded, so a failure leaves the
// page as stored. The write shares its lane with deleteSessionById.
void SessionExplorerState::removeTagFromSession(
    const QString &sessionId, const QString &tagId, std::function<void(bool)> done)
{
    auto database = m_services.database;
    QPointer<SessionExplorerState> self(this);
    QObject *stream = oneOff();
    writeInBackground(
        *m_services.work, write_lanes::sessions(), stream,
        [database, tagId]() -> VoidResult {
            if (!database)
                return VoidResult::failure(QStringLiteral("No database"), FailureKind::notFound);
            return removeTag(*database, tagId);
        },
        [self, stream, sessionId, tagId, done](VoidResult removed) {
            stream->deleteLater();
            if (!self)
                return;
            if (removed.isFailure()) {
                explorerLog().error(
                    QStringLiteral("Error removing tag from session"), removed.error().message);
                if (done)
                    done(false);
                return;
            }
            for (ValueMap &row : self->m_rows) {
                if (row.value(u"id").toString() != sessionId)
                    continue;
                // The names are built again from the remaining objects instead of taking one name
                // out: two tags may bear the same name, and the id alone tells which one went.
                ValueList kept;
                ValueList names;
                for (const Value &o : row.value(u"_tagObjects").toList()) {
                    if (o.toMap().value(u"id").toString() == tagId)
                        continue;
                    kept.push_back(o);
                    const QString name = tagDisplayName(o.toMap());
                    if (!name.isEmpty())
                        names.emplace_back(name);
                }
                row.insert(QStringLiteral("_tagObjects"), Value(std::move(kept)));
                row.insert(QStringLiteral("tags"), Value(std::move(names)));
                ++self->m_rowsVersion;
                break;
            }
            self->notify();
            if (done)
                done(true);
        });
}

// Deletes on the sessions lane, then brings workbench and table into line. On failure both stay as
// they are and done gets false.
void SessionExplorerState::deleteSessionById(const QString &id, std::function<void(bool)> done)
{
    auto remove = m_services.deleteSession;
    QPointer<SessionExplorerState> self(this);
    QObject *stream = oneOff();
    writeInBackground(
        *m_services.work, write_lanes::sessions(), stream,
        [remove, id]() -> VoidResult {
            if (!remove)
                return VoidResult::failure(
                    QStringLiteral("No session store"), FailureKind::notFound);
            return remove(id);
        },
        [self, stream, id, done](VoidResult removed) {
            stream->deleteLater();
            if (!self)
                return;
            if (removed.isFailure()) {
                explorerLog().error(QStringLiteral("Error deleting training session: ") + id,
                    removed.error().message);
                if (done)
                    done(false);
                return;
            }
            // The workbench drops the session at once, while the rows follow when the new load
            // ends; done(true) runs before that, so m_rows may still hold the session then.
            self->removeFromWorkbenchById(id);
            self->loadTrainingSessions();
            if (done)
                done(true);
        });
}

QString SessionExplorerState::detailsTitle(const DateTime &start, const QString &type)
{
    // The local day is shown: a start at 23:30 UTC reads as the next day in a zone two hours
    // ahead.
    return formatDate(start.toLocal(), shownDatePattern({})) + QStringLiteral(" - ")
        + sportDisplayName(type);
}

// Hands the prepared table copy out once; a second call before the next load gives nullopt.
std::optional<SessionTableRows> SessionExplorerState::takeTableRows()
{
    std::optional<SessionTableRows> out = std::move(m_tableRows);
    // A moved-from optional still counts as holding a value, so it has to be reset.
    m_tableRows.reset();
    // Example: a load stamps the copy with 4, then a tag edit raises m_rowsVersion to 5; the copy
    // no longer matches m_rows and is dropped.
    if (out && out->rowsVersion != m_rowsVersion)
        return std::nullopt;
    return out;
}

void SessionExplorerState::releaseRows(std::vector<ValueMap> rows) const
{
    // 999 rows are freed right here when the parameter goes out of scope; from 1000 on a worker
    // does it, so the interface thread does not stall on them.
    if (rows.size() < 1000 || !m_services.work)
        return; // a few rows are freed as fast as handed over
    // The shared pointer lets the closure be copied without copying the rows, and clear frees them
    // inside the task.
    auto held = std::make_shared<std::vector<ValueMap>>(std::move(rows));
    m_services.work->start([held] { held->clear(); });
}

std::vector<VelmoraDataTableTag> SessionExplorerState::tableTagsOfRows(
    const std::vector<ValueMap> &rows)
{
    // Makes one entry per tag and row, each with its session's id, so a tag name used on three
    // sessions appears three times. Rows without an id are passed over, since their tags could not
    // be linked to a session.
    std::vector<VelmoraDataTableTag> tags;
    for (const ValueMap &row : rows) {
        const QString id = sessionIdOfRow(row);
        if (id.isEmpty())
            continue;
        for (const Value &o : row.value(u"_tagObjects").toList()) {
            const ValueMap &tag = o.toMap();
            QString name = tag.value(u"customName").toString();
            if (name.isEmpty())
                name = tag.value(u"tagTypeCode").toString();
            // Two fallbacks: a missing or null colour takes the default text, and a text that
            // parseColor cannot read gives grey.
            const QString colorText = tag.contains(u"color") && !tag.value(u"color").isNull()
                ? tag.value(u"color").toString()
                : QStringLiteral("0xFF000000");
            tags.push_back({name, parseColor(colorText).value_or(QColor(Qt::gray)), id});
        }
    }
    return tags;
}

// Works on renamed rows with a plain "id" and on raw query rows with a key like "training.id", as
// idsOfRows passes them. An id that is not a string is turned into its display text, and a row
// without one gives an empty string, which callers test for.
QString SessionExplorerState::sessionIdOfRow(const ValueMap &row)
{
    const Value &id = row.value(u"id");
    if (!id.isNull())
        return id.isString() ? id.toString() : id.toDisplayString();
    for (const auto &[key, value] : row)
        if ((key.endsWith(u".training.id") || key.endsWith(u".id")) && !value.isNull())
            return value.isString() ? value.toString() : value.toDisplayString();
    return {};
}

} // namespace velmora

#include "moc_session_explorer_state.cpp"
