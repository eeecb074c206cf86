#pragma once

#include "features/sleep/data/queries/sleep_lookups.h"
#include "views/sleep_explorer/sleep_explorer_rules.h"
#include "views/sleep_explorer/sleep_workbench_data.h"

#include <QObject>
#include <QRgb>
#include <QSet>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QWidget;

namespace velmora {

class DuckDBService;
class ServiceRegistry;
class VelmoraDatabase;

/// What the sleep explorer takes from the application.
struct SleepExplorerServices
{
    std::shared_ptr<VelmoraDatabase> database;
    std::shared_ptr<DuckDBService> samples; // none: the nights come without series
    /// Opens a night's details, titled, from a widget of the page.
    std::function<void(
        QWidget *from, const QString &id, const QString &integration, const QString &title)>
        openDetails;

    static SleepExplorerServices fromRegistry(ServiceRegistry &registry);
};

/// The sleep explorer's state: the loaded nights, open months, sort order and the workbench
/// with a colour per night. Loads and adds run on workers; changed() follows every change.
class SleepExplorerState : public QObject
{
    Q_OBJECT
public:
    /// Starts loading the nights at once.
    explicit SleepExplorerState(SleepExplorerServices services, QObject *parent = nullptr);

    const std::vector<SleepSessionSearchResult> &sleeps() const { return m_sleeps; }
    /// Counts the replacements of sleeps(), so views regroup only when the nights changed.
    int sleepsVersion() const { return m_sleepsVersion; }
    const std::vector<SleepWorkbenchData> &workbenchSleeps() const { return m_workbench; }
    /// The workbench's domain-prefixed maps, in workbench order, made once when a night lands.
    const std::vector<ValueMap> &workbenchMaps() const { return m_workbenchMaps; }
    bool isLoading() const { return m_loading; }
    bool sortAscending() const { return m_sortAscending; }
    const std::set<QString> &expandedMonths() const { return m_expanded; }
    const std::map<QString, QRgb> &sleepColors() const { return m_colors; }
    const QSet<QString> &supportedIntegrations() const { return m_supported; }
    const SleepExplorerServices &services() const { return m_services; }

    /// Loads the nights again; done runs on the interface thread once this load has landed
    /// (not when a newer load replaced it).
    void loadSleepSessions(std::function<void()> done = {});
    /// Grouped on every call from sleeps(); nothing is cached.
    SleepMonthGroups sessionsByMonth() const;
    QStringList sortedMonthKeys() const;
    void toggleMonth(const QString &monthKey);
    void expandAllMonths();
    void collapseAllMonths();
    void toggleSortOrder();
    /// Loads the night's workbench data and appends it; done runs once when the add has ended
    /// (added, already there, gone from the store or failed).
    void addToWorkbench(const QString &id, std::function<void()> done = {});
    /// The nights one after the other, each landed before the next starts.
    void addAllToWorkbench(const QStringList &ids, std::function<void()> done = {});
    void removeFromWorkbench(const QString &id);
    bool isInWorkbench(const QString &id) const;
    void clearWorkbench();
    std::optional<QRgb> getColorForSleep(const QString &id) const;

Q_SIGNALS:
    void changed();

private:
    void rebuildMaps();

    SleepExplorerServices m_services;
    QObject *m_loads; // the one stream of loads: a newer load's answer replaces an older one
    std::vector<SleepSessionSearchResult> m_sleeps;
    std::vector<SleepWorkbenchData> m_workbench;
    std::vector<ValueMap> m_workbenchMaps;
    std::map<QString, ValueMap> m_mapById;
    int m_sleepsVersion = 0;
    bool m_loading = false;
    bool m_sortAscending = false;
    std::set<QString> m_expanded;
    std::map<QString, QRgb> m_colors;
    QSet<QString> m_supported;
};

} // namespace velmora
