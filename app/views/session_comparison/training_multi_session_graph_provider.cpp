/*
 * Holds the sessions, variable selection and display settings of the comparison graph and turns
 * them into chart series on a background worker. Changed settings lead to generateSeries, which
 * hands a job with its own input to the worker and stores the result when it lands. Listeners hear
 * of it through changed, which notifyLater queues and merges. Charts register controllers and
 * trackballs here, and showTrackballAtTimestamp uses them to move the trackball to a session's
 * nearest point. After dispose, landing results and queued signals are ignored.
 */
#include "views/session_comparison/training_multi_session_graph_provider.h"

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/run_in_background.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"

#include <algorithm>
#include <cmath>

namespace velmora {

TrainingMultiSessionGraphProvider::TrainingMultiSessionGraphProvider(
    std::shared_ptr<SessionScriptRunner> scripts, BackgroundWork *work, QObject *parent)
    : QObject(parent), m_scriptRunner(std::move(scripts)),
      m_work(work ? work : &BackgroundWork::instance()), m_scriptContext(new QObject(this)),
      m_variableColors(multiSessionDefaultVariableColors())
{
}

TrainingMultiSessionGraphProvider::~TrainingMultiSessionGraphProvider() = default;

// Takes over sessions and colours and generates only if the ids or colours differ from the last
// call. A change inside a session with the same id is therefore not noticed. The first call always
// generates and also requests the script names.
void TrainingMultiSessionGraphProvider::initialize(
    std::vector<ValueMap> sessions, std::map<QString, QColor> colors)
{
    if (m_disposed)
        return;
    // The previous values are taken before the members are overwritten. The colour map is
    // optional, so that "no call yet" differs from an empty map.
    const QStringList previousIds = m_lastSessionIds;
    const std::optional<std::map<QString, QColor>> previousColors = m_lastSessionColorMap;
    m_sessions = std::move(sessions);
    m_sessionColorMap = std::move(colors);
    QStringList ids;
    for (const ValueMap &s : m_sessions)
        if (s[u"id"].isString())
            ids << s[u"id"].toString();
    const bool idsChanged = !sameIdLists(previousIds, ids);
    const bool colorsChanged = !sameColorMaps(previousColors, m_sessionColorMap);
    m_lastSessionIds = ids;
    m_lastSessionColorMap = m_sessionColorMap;
    if (!m_isInitialized) {
        m_isInitialized = true;
        m_sessionScripts.clear();
        if (m_scriptRunner) {
            auto runner = m_scriptRunner;
            // The names are requested under m_scriptContext and the series under this, which keeps
            // them in separate streams: the generation started right below does not supersede the
            // request for names.
            runInBackground(
                *m_work, m_scriptContext,
                [runner]() -> Result<QStringList> {
                    try {
                        return runner->sessionScriptNames();
                    } catch (const std::exception &e) {
                        return Failure(QString::fromUtf8(e.what()));
                    }
                },
                [this](const Result<QStringList> &names) {
                    // Runs after the names have been looked up. A failure is logged and leaves no
                    // scripts, and the data is processed either way.
                    if (m_disposed)
                        return;
                    if (names.isFailure()) {
                        getLogger("session_graph")
                            .error(QStringLiteral("Error loading initial custom scripts: ")
                                + names.error().message);
                        m_sessionScripts.clear();
                    } else {
                        m_sessionScripts = names.value();
                    }
                    processData();
                });
        }
        // The graph does not wait for the script names: it is processed now without them and once
        // more when they land.
        processData();
        return;
    }
    if (idsChanged || colorsChanged)
        processData();
}

void TrainingMultiSessionGraphProvider::setSessionScripts(QStringList names)
{
    if (m_disposed)
        return;
    getLogger("session_graph").info(QStringLiteral("Received updated custom scripts via stream."));
    m_sessionScripts = std::move(names);
    processData();
}

// Full refresh after new sessions, colours or scripts. The available variables must be updated
// first, because the default selection is picked from them.
void TrainingMultiSessionGraphProvider::processData()
{
    ++m_processingRuns;
    updateAvailableChipVariables();
    // Every sample's time is read to find the earliest: that runs with the series, on the worker.
    m_earliestPending = true;
    // A default is chosen only while nothing is selected: hr if available, else speed, else pace,
    // else none. Someone who deselects the last variable keeps an empty graph until the next full
    // refresh, since toggleVariable does not come through here.
    if (m_selected.isEmpty() && !m_availableVariables.isEmpty()) {
        for (const char *first : {"hr", "speed", "pace"})
            if (m_availableVariables.contains(QString::fromLatin1(first))) {
                m_selected << QString::fromLatin1(first);
                break;
            }
        updateAvailableChipVariables();
    }
    m_sessionColors = resolveMultiSessionColors(m_sessions, m_sessionColorMap);
    generateSeries();
}

// Generates again so that the series get names in the current language. Without series there is
// nothing to rename.
void TrainingMultiSessionGraphProvider::renameSeries()
{
    if (!m_disposed && !m_chartSeries.empty())
        generateSeries();
}

// Chips are the variables found in the sessions plus the selected scripts, sorted and without
// duplicates. Sides and colours already set are kept; a new chip starts on the left axis.
void TrainingMultiSessionGraphProvider::updateAvailableChipVariables()
{
    m_availableVariables = availableMultiSessionVariables(m_sessions);
    QStringList chips = m_availableVariables;
    for (const QString &v : m_selected)
        if (m_sessionScripts.contains(v) && !chips.contains(v))
            chips << v;
    chips.sort();
    m_chipVariables = chips;
    const auto &fallback = multiSessionFallbackColors();
    for (const QString &v : m_chipVariables) {
        m_sides.try_emplace(v, TrainingGraphYAxisSide::left);
        if (m_sessionScripts.contains(v) && !m_variableColors.count(v)) {
            // The difference can be negative, and so can the C++ remainder, hence the second
            // modulo. With 2 colours, 4 available variables and 5 fallback colours, index is -2
            // and the result (-2 + 5) % 5 = 3. The fallback list must not be empty.
            const int index = int(m_variableColors.size()) - int(m_availableVariables.size());
            const int n = int(fallback.size());
            m_variableColors[v] = fallback[size_t(((index % n) + n) % n)];
        }
    }
}

// Loading is shown only while there are no series; otherwise the old ones stay visible until the
// new ones land. If a first generation is superseded, its successor has also started from empty
// series, because only landing changes them, and so it still ends the loading state.
void TrainingMultiSessionGraphProvider::generateSeries()
{
    const bool wasEmpty = m_chartSeries.empty();
    if (wasEmpty) {
        m_isLoading = true;
        Q_EMIT changed();
    }
    MultiSessionSeriesInput input;
    input.sessions = m_sessions;
    input.selectedVariables = m_selected;
    input.axisSides = m_sides;
    input.sessionColors = m_sessionColors;
    input.variableColors = m_variableColors;
    // Earliest timestamps are computed again only after a full refresh; a changed setting reuses
    // the stored ones. The flag stays set until a result that computed them has landed, so a
    // superseded run loses nothing.
    const bool computeEarliest = m_earliestPending;
    if (!computeEarliest)
        input.earliestTimestamps = m_earliest;
    input.sessionScripts = m_sessionScripts;
    input.scriptRunner = m_scriptRunner;
    input.mode = m_mode;
    input.showAverages = m_showAverages;
    // The worker reads only the job, not the members, which may change while it runs.
    input.showMultipleGraphs = m_showMultipleGraphs;
    // One stream of requests: a generation that lands after a newer one started is dropped.
    auto job = std::make_shared<MultiSessionSeriesInput>(std::move(input));
    runInBackground(
        *m_work, this,
        [job, computeEarliest] {
            std::optional<std::map<QString, DateTime>> earliest;
            if (computeEarliest) {
                job->earliestTimestamps = multiSessionEarliestTimestamps(job->sessions);
                earliest = job->earliestTimestamps;
            }
            return std::pair {generateMultiSessionSeries(*job), std::move(earliest)};
        },
        [this, wasEmpty](
            std::pair<MultiSessionSeriesOutput, std::optional<std::map<QString, DateTime>>>
                landed) {
            if (m_disposed)
                return;
            MultiSessionSeriesOutput &out = landed.first;
            if (landed.second) {
                m_earliest = std::move(*landed.second);
                m_earliestPending = false;
            }
            m_chartSeries = std::move(out.chartSeries);
            m_seriesByVariable = std::move(out.seriesByVariable);
            if (wasEmpty)
                m_isLoading = false;
            ++m_generationsLanded;
            notifyLater();
        });
}

// Merges notifications: several calls before the event loop runs give one changed signal. The flag
// is cleared before the signal goes out, so a listener that causes another change gets a further
// one.
void TrainingMultiSessionGraphProvider::notifyLater()
{
    if (m_notifyQueued || m_disposed)
        return;
    m_notifyQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_notifyQueued = false;
            if (!m_disposed)
                Q_EMIT changed();
        },
        Qt::QueuedConnection);
}

void TrainingMultiSessionGraphProvider::toggleShowAverages()
{
    m_showAverages = !m_showAverages;
    generateSeries();
    // Announces the new setting at once, while the series are still the old ones; their landing
    // sends its own notification. The other setters do the same.
    notifyLater();
}

void TrainingMultiSessionGraphProvider::toggleMultipleGraphs()
{
    m_showMultipleGraphs = !m_showMultipleGraphs;
    generateSeries();
    notifyLater();
}

void TrainingMultiSessionGraphProvider::toggleVariable(const QString &variable)
{
    if (m_selected.contains(variable))
        m_selected.removeAll(variable);
    else
        m_selected << variable;
    // A selected script is a chip only while selected, so the chips, with their sides and colours,
    // must be updated before the series are generated.
    updateAvailableChipVariables();
    generateSeries();
    notifyLater();
}

void TrainingMultiSessionGraphProvider::setVariableAxisSide(
    const QString &variable, TrainingGraphYAxisSide side)
{
    m_sides[variable] = side;
    generateSeries();
    notifyLater();
}

void TrainingMultiSessionGraphProvider::setXAxisMode(TrainingGraphXAxisDisplayMode mode)
{
    m_mode = mode;
    generateSeries();
    notifyLater();
}

// Variables without an entry count as left, the same default the chips get.
TrainingGraphYAxisSide TrainingMultiSessionGraphProvider::sideOf(const QString &variable) const
{
    const auto it = m_sides.find(variable);
    return it == m_sides.end() ? TrainingGraphYAxisSide::left : it->second;
}

void TrainingMultiSessionGraphProvider::registerChartController(
    const QString &seriesKey, std::shared_ptr<MultiSessionSeriesController> controller)
{
    // Removing the old entry keeps keys unique, so the lookup by key can't find the controller of
    // a deleted chart before the current one.
    std::erase_if(m_chartControllers, [&](const auto &e) { return e.first == seriesKey; });
    m_chartControllers.emplace_back(seriesKey, std::move(controller));
}

void TrainingMultiSessionGraphProvider::registerTrackball(
    const QString &key, std::shared_ptr<MultiSessionTrackball> trackball)
{
    m_trackballs[key] = std::move(trackball);
}

QString TrainingMultiSessionGraphProvider::trackballKeyFor(const QString &variable)
{
    return kSingleTrackballKey + u'_' + variable;
}

namespace {

// The point of the session nearest to time in the first series that has one under 10 s.
const MultiSessionSeries *findSeriesPoint(const std::vector<MultiSessionSeries> &series,
    const QString &sessionId, const DateTime &time, const MultiSessionPoint **found)
{
    // A series is taken to belong to one session, that of its first point. If its nearest point is
    // too far away, the search goes on with the next series.
    for (const MultiSessionSeries &s : series) {
        if (s.points.empty() || s.points.front().sessionId != sessionId)
            continue;
        const MultiSessionPoint *best = nullptr;
        // Only a starting value above any distance accepted; the limit that counts is the 10
        // seconds checked below.
        double bestDistance = 86400;
        // This branch dereferences the timestamps unchecked: timesAscending must imply that every
        // point has one and that they are sorted. The scan below handles series without that
        // guarantee.
        if (s.timesAscending) {
            // Only the two points around the time can be the nearest.
            const auto it = std::lower_bound(s.points.begin(), s.points.end(), time,
                [](const MultiSessionPoint &p, const DateTime &t) {
                    return *p.originalTimestamp < t;
                });
            // The candidates are the first point not before the time and the one ahead of it. The
            // end iterator stands for a missing neighbour on either side and is skipped.
            for (auto c : {it, it == s.points.begin() ? s.points.end() : std::prev(it)}) {
                if (c == s.points.end())
                    continue;
                const double d = std::abs(c->originalTimestamp->difference(time).inSecondsF());
                // On a tie the earlier point wins, as in the full scan. With points at 10:00:00
                // and 10:00:04 and the time 10:00:02, both are 2 s away and 10:00:00 is chosen.
                if (d < bestDistance || (d == bestDistance && c < it)) {
                    bestDistance = d;
                    best = &*c;
                }
            }
            // The limit is exclusive: a point 9.9 s away is accepted, one exactly 10 s away is
            // not.
            if (!best || bestDistance >= 10)
                continue;
            *found = best;
            return &s;
        }
        for (const MultiSessionPoint &p : s.points) {
            if (!p.originalTimestamp)
                continue;
            const double d = std::abs(p.originalTimestamp->difference(time).inSecondsF());
            if (d < bestDistance) {
                bestDistance = d;
                best = &p;
            }
        }
        if (!best || bestDistance >= 10)
            continue;
        *found = best;
        return &s;
    }
    return nullptr;
}

} // namespace

// Finds the nearest point, has the series' controller convert it to a pixel and moves the
// trackball there. Returns true if at least one trackball was moved. A missing trackball, point,
// controller or pixel counts as not shown, which is normal just after a rebuild, when trackballs
// are not yet registered.
bool TrainingMultiSessionGraphProvider::showTrackballAtTimestamp(
    const QString &sessionId, const DateTime &time)
{
    const auto show = [&](const std::vector<MultiSessionSeries> &series,
                          const std::shared_ptr<MultiSessionTrackball> &trackball) {
        if (!trackball)
            return false;
        const MultiSessionPoint *point = nullptr;
        const MultiSessionSeries *s = findSeriesPoint(series, sessionId, time, &point);
        if (!s)
            return false;
        // The controller of the series found, by its exact key.
        const auto it = std::find_if(m_chartControllers.begin(), m_chartControllers.end(),
            [&](const auto &e) { return e.first == s->key; });
        if (it == m_chartControllers.end() || !it->second)
            return false;
        const std::optional<QPointF> px = it->second->pointToPixel(point->x, point->value);
        if (!px)
            return false;
        trackball->showAtPixel(*px);
        return true;
    };
    if (!m_showMultipleGraphs) {
        const auto it = m_trackballs.find(kSingleTrackballKey);
        return it != m_trackballs.end() && show(m_chartSeries, it->second);
    }
    // Each chart of the multiple-charts layout shows the point of its own variable.
    bool shown = false;
    for (const auto &[variable, series] : m_seriesByVariable) {
        const auto it = m_trackballs.find(trackballKeyFor(variable));
        if (it != m_trackballs.end())
            shown = show(series, it->second) || shown;
    }
    return shown;
}

void TrainingMultiSessionGraphProvider::hideTrackball()
{
    for (const auto &[key, trackball] : m_trackballs)
        if (trackball)
            trackball->hide();
}

// The flag stops work already under way from storing results or signalling when it lands. Clearing
// the maps releases the provider's share of the chart adapters.
void TrainingMultiSessionGraphProvider::dispose()
{
    m_disposed = true;
    m_trackballs.clear();
    m_chartControllers.clear();
}

} // namespace velmora

#include "moc_training_multi_session_graph_provider.cpp"
