/*
 * Holds the data behind the sleep explorer: the loaded nights, which months are open, the sort
 * order and the workbench with its colours. Loading and adding read the database in background
 * work, and their answers are applied in a second callback that changes the members. Changes end
 * in changed(), which tells views to read the state again. The workbench lives in parallel
 * containers keyed by night id, so code that alters it must also call rebuildMaps() before
 * emitting.
 */
#include "views/sleep_explorer/sleep_explorer_state.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/common/stored_data_changes.h"
#include "core/foundation/l10n/texts/sessions_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "kit/ui_kit/color/color_mappings.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "views/sleep/screens/details/open_sleep_details.h"

namespace velmora {
namespace {

// A night together with its map, so that the conversion is done in the background work and the
// callback only has to move both into place.
struct LandedNight
{
    SleepWorkbenchData data;
    ValueMap map;
};

} // namespace

// The openDetails callback keeps a plain pointer to the registry, so the registry must outlive
// every copy of the returned services.
SleepExplorerServices SleepExplorerServices::fromRegistry(ServiceRegistry &registry)
{
    SleepExplorerServices s;
    s.database = registry.tryFind<VelmoraDatabase>();
    s.samples = registry.tryFind<DuckDBService>();
    ServiceRegistry *r = &registry;
    s.openDetails = [r](QWidget *, const QString &id, const QString &integration,
                        const QString &title) { openSleepDetailsById(*r, id, integration, title); };
    return s;
}

SleepExplorerState::SleepExplorerState(SleepExplorerServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_loads(new QObject(this)),
      m_supported(sleepExplorerSupportedIntegrations())
{
    // Nights an import or a sync stored since show without a refresh by hand.
    connect(&StoredDataChanges::instance(), &StoredDataChanges::changed, this,
        [this] { loadSleepSessions(); });
    loadSleepSessions();
}

// A failed load is logged and leaves the earlier nights and their version as they were; `done`
// runs either way. The background part captures copies of what it needs and never touches `this`.
void SleepExplorerState::loadSleepSessions(std::function<void()> done)
{
    m_loading = true;
    // Emitted before the work starts so that views can show the loading state.
    Q_EMIT changed();
    auto database = m_services.database;
    const QSet<QString> supported = m_supported;
    runInBackground(
        m_loads,
        [database, supported]() -> Result<std::vector<SleepSessionSearchResult>> {
            if (!database)
                return Failure(tx(l10n::explorerNoDatabase), FailureKind::state);
            auto nights = getSleepSearchResults(*database);
            if (nights.isFailure())
                return nights.error();
            return sleepExplorerNights(std::move(nights).value(), supported);
        },
        [this, done = std::move(done)](Result<std::vector<SleepSessionSearchResult>> nights) {
            if (nights.isFailure())
                getLogger("sleep_explorer")
                    .error(QStringLiteral("Error loading sleep sessions"), nights.error().message);
            else {
                m_sleeps = std::move(nights).value();
                // Goes up only when new nights arrive, so a view can compare versions and regroup
                // once per load instead of on every changed().
                ++m_sleepsVersion;
            }
            // Cleared before the signal and `done`, so both see the finished state.
            m_loading = false;
            Q_EMIT changed();
            if (done)
                done();
        });
}

SleepMonthGroups SleepExplorerState::sessionsByMonth() const
{
    return groupSleepsByMonth(m_sleeps);
}

QStringList SleepExplorerState::sortedMonthKeys() const
{
    return sortedSleepMonthKeys(sessionsByMonth(), m_sortAscending);
}

void SleepExplorerState::toggleMonth(const QString &monthKey)
{
    // erase returns how many keys it removed: 0 means the month was closed, so it is opened
    // instead.
    if (!m_expanded.erase(monthKey))
        m_expanded.insert(monthKey);
    Q_EMIT changed();
}

void SleepExplorerState::expandAllMonths()
{
    // The keys alone: grouping would copy every night of the ten years.
    for (const SleepSessionSearchResult &night : m_sleeps)
        m_expanded.insert(sleepMonthKey(night.date));
    Q_EMIT changed();
}

void SleepExplorerState::collapseAllMonths()
{
    m_expanded.clear();
    Q_EMIT changed();
}

void SleepExplorerState::toggleSortOrder()
{
    m_sortAscending = !m_sortAscending;
    Q_EMIT changed();
}

// An id already present calls `done` at once, before this function returns; otherwise `done` runs
// after the answer lands, on failure too.
void SleepExplorerState::addToWorkbench(const QString &id, std::function<void()> done)
{
    if (isInWorkbench(id)) {
        if (done)
            done();
        return;
    }
    // Each add is a stream of its own, so a second add never drops the first one's answer.
    auto *request = new QObject(this);
    auto database = m_services.database;
    auto samples = m_services.samples;
    runInBackground(
        request,
        [database, samples, id]() -> Result<std::vector<LandedNight>> {
            if (!database)
                return Failure(tx(l10n::explorerNoDatabase), FailureKind::state);
            auto records = getSleepForWorkbench(*database, samples.get(), {id});
            if (records.isFailure())
                return records.error();
            std::vector<LandedNight> landed;
            for (SleepWorkbenchData &d : records.value()) {
                ValueMap map = d.toMapDomainPrefixed();
                landed.push_back({std::move(d), std::move(map)});
            }
            return landed;
        },
        [this, request, id, done = std::move(done)](Result<std::vector<LandedNight>> landed) {
            // The request served only this add, and deleteLater lets the running callback finish
            // first.
            request->deleteLater();
            if (landed.isFailure()) {
                getLogger("sleep_explorer")
                    .error(
                        QStringLiteral("Error adding sleep to workbench"), landed.error().message);
            } else if (!isInWorkbench(id) && !landed.value().empty()) {
                // The presence check above is repeated because two adds of the same id can both be
                // under way; the one that lands second adds nothing.
                for (LandedNight &night : landed.value()) {
                    // The map goes first because its key is read from night.data, which the next
                    // line moves from.
                    m_mapById[night.data.id] = std::move(night.map);
                    m_workbench.push_back(std::move(night.data));
                }
                if (!m_colors.count(id))
                    m_colors[id] = generateSeededColor(id).rgba();
                rebuildMaps();
                Q_EMIT changed();
            }
            if (done)
                done();
        });
}

// Adds one night at a time, in list order: for a, b, c it adds a, then calls itself with b, c from
// the callback, and the empty list finally runs `done`. A night that fails doesn't stop the rest.
void SleepExplorerState::addAllToWorkbench(const QStringList &ids, std::function<void()> done)
{
    if (ids.isEmpty()) {
        if (done)
            done();
        return;
    }
    // Copied because the callback may run after the caller's list is gone.
    const QStringList rest = ids.mid(1);
    addToWorkbench(ids.front(), [this, rest, done = std::move(done)]() mutable {
        addAllToWorkbench(rest, std::move(done));
    });
}

// An unknown id changes nothing, but changed() is still emitted.
void SleepExplorerState::removeFromWorkbench(const QString &id)
{
    std::erase_if(m_workbench, [&](const SleepWorkbenchData &d) { return d.id == id; });
    m_mapById.erase(id);
    m_colors.erase(id);
    rebuildMaps();
    Q_EMIT changed();
}

bool SleepExplorerState::isInWorkbench(const QString &id) const
{
    return std::any_of(m_workbench.begin(), m_workbench.end(),
        [&](const SleepWorkbenchData &d) { return d.id == id; });
}

void SleepExplorerState::clearWorkbench()
{
    m_workbench.clear();
    m_mapById.clear();
    m_colors.clear();
    rebuildMaps();
    Q_EMIT changed();
}

std::optional<QRgb> SleepExplorerState::getColorForSleep(const QString &id) const
{
    if (auto it = m_colors.find(id); it != m_colors.end())
        return it->second;
    return std::nullopt;
}

// Rebuilds the list of maps in workbench order, since m_mapById is looked up by id and doesn't
// keep that order. A night without a map is skipped, so positions match m_workbench only while
// each night has one.
void SleepExplorerState::rebuildMaps()
{
    m_workbenchMaps.clear();
    m_workbenchMaps.reserve(m_workbench.size());
    for (const SleepWorkbenchData &d : m_workbench)
        if (auto it = m_mapById.find(d.id); it != m_mapById.end())
            m_workbenchMaps.push_back(it->second);
}

} // namespace velmora

#include "moc_sleep_explorer_state.cpp"
