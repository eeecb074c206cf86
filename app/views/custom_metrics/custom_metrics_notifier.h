#pragma once

#include "core/foundation/types/result.h"
#include "features/custom_metrics/custom_metric.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace velmora {

class AbstractCustomMetricRepository;
class DeleteCustomMetricUseCase;
class SaveCustomMetricUseCase;
class ServiceRegistry;
class SyncCustomMetricsUseCase;
class UpdateCustomMetricUseCase;

/// The custom metrics the views show. The list loads on a worker at the first read; changes go
/// through the use cases on a worker and answer on the interface thread.
class CustomMetricsNotifier : public QObject
{
    Q_OBJECT
public:
    /// The use cases, looked up at the moment of use; an empty one means "not registered".
    struct UseCases
    {
        std::function<std::shared_ptr<SaveCustomMetricUseCase>()> save;
        std::function<std::shared_ptr<UpdateCustomMetricUseCase>()> update;
        std::function<std::shared_ptr<DeleteCustomMetricUseCase>()> remove;
        std::function<std::shared_ptr<SyncCustomMetricsUseCase>()> sync;
        static UseCases fromRegistry(ServiceRegistry &registry);
    };
    using Done = std::function<void(const VoidResult &)>;

    CustomMetricsNotifier(std::shared_ptr<AbstractCustomMetricRepository> store, UseCases useCases,
        QObject *parent = nullptr);
    ~CustomMetricsNotifier() override;

    /// A copy of the current list; the first read schedules the load.
    std::vector<CustomMetric> customMetrics();
    bool isLoading() const { return m_loading; }
    bool isLoaded() const { return m_loaded; }

    void refreshCustomMetrics(std::function<void()> done = {});
    /// A failure is logged and handed to done with the use case's message; the list is refreshed
    /// only on success.
    void addCustomMetric(const CustomMetric &metric, Done done = {});
    void updateCustomMetric(
        const CustomMetric &stored, const CustomMetric &updated, Done done = {});
    void deleteCustomMetric(const CustomMetric &metric, Done done = {});

Q_SIGNALS:
    void changed();

private:
    void loadLazily();
    void change(std::function<VoidResult()> work, const QString &verb, Done done);

    std::shared_ptr<AbstractCustomMetricRepository> m_store;
    UseCases m_useCases;
    std::vector<CustomMetric> m_metrics;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_loadScheduled = false;
    int m_subscription = 0;
};

} // namespace velmora
