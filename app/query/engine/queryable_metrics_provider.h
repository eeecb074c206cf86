#pragma once

#include "query/engine/queryable_metric_catalogue.h"

#include <QHash>
#include <QObject>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace velmora {

class ServiceRegistry;

/// Knows the metric catalogue and which of its variables have data on this machine, found with
/// one-row probes of the relational store and the sample store. Thread-safe; a load runs on
/// the calling thread, so call it off the interface thread.
class QueryableMetricsProvider : public QObject
{
    Q_OBJECT
public:
    /// Reads the stores registered in `registry` at each load.
    explicit QueryableMetricsProvider(ServiceRegistry &registry, QObject *parent = nullptr);
    /// The process-wide provider over ServiceRegistry::instance().
    static QueryableMetricsProvider &instance();

    /// Loads the catalogue and the availability unless already loaded. A call made while
    /// another load runs waits for it instead of loading twice.
    void initialize();
    /// Loads again (after a sync brought new data); the previous lists and flags stay until
    /// the new load replaces them.
    void refresh();
    void dispose();

    std::vector<VelmoraQuerableMetric> allMetrics() const;
    std::vector<VelmoraQuerableMetric> appleHealthMetrics() const;
    std::vector<VelmoraQuerableMetric> availableMetrics() const;
    QHash<QString, bool> metricAvailability() const;
    bool isLoading() const;
    bool isInitialized() const;

Q_SIGNALS:
    /// Each time the loading flag is set or cleared.
    void changed();

private:
    void load(std::unique_lock<std::mutex> &lock);

    ServiceRegistry &m_registry;
    mutable std::mutex m_mutex;
    std::condition_variable m_loadDone;
    std::vector<VelmoraQuerableMetric> m_allMetrics;
    std::vector<VelmoraQuerableMetric> m_appleHealthMetrics;
    std::vector<VelmoraQuerableMetric> m_availableMetrics;
    QHash<QString, bool> m_metricAvailability;
    bool m_isLoading = false;
    bool m_isInitialized = false;
};

} // namespace velmora
