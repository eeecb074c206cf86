// The Apple Health page: the health store's access state, the import of a range and the
// metrics Apple Health data brings.
#pragma once

#include "core/foundation/common/queued_once.h"

#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace velmora {

class AppleHealthIntegrationInfoController;
class Clock;
class Logger;
class QueryableMetricsProvider;
class SyncLoadingController;

struct AppleHealthPageServices
{
    /// Last-sync time and the running syncs; may be null.
    std::shared_ptr<SyncLoadingController> syncs;
    /// The metrics list; the process provider when null.
    QueryableMetricsProvider *metrics = nullptr;
    const Clock *clock = nullptr; ///< the system clock when null
    Logger *logger = nullptr; ///< the integrations' logger when null
};

class AppleHealthIntegrationInfo final : public QWidget
{
    Q_OBJECT
public:
    /// Checks the access state when first shown.
    AppleHealthIntegrationInfo(std::shared_ptr<AppleHealthIntegrationInfoController> controller,
        AppleHealthPageServices services, std::function<void()> onClose, QWidget *parent = nullptr);
    ~AppleHealthIntegrationInfo() override;

    AppleHealthIntegrationInfoController *controller() const { return m_controller.get(); }
    bool isMobileForm() const { return m_mobile; }
    /// Opens the range dialog; "Start Sync" imports the range.
    void showImportDialog();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void rebuildPermissionStatus();
    void rebuildImportProgress();
    QWidget *buildMetricSection(QWidget *parent);
    QueryableMetricsProvider &metrics() const;

    std::shared_ptr<AppleHealthIntegrationInfoController> m_controller;
    AppleHealthPageServices m_services;
    std::function<void()> m_onClose;
    QWidget *m_content = nullptr;
    QWidget *m_permissionHost = nullptr;
    QWidget *m_permission = nullptr;
    QWidget *m_importHost = nullptr;
    QWidget *m_import = nullptr;
    QWidget *m_metricsHost = nullptr;
    QWidget *m_metricSection = nullptr;
    bool m_built = false;
    bool m_checked = false;
    bool m_mobile = false;
    QueuedOnce m_rebuild;
    QueuedOnce m_rebuildParts;
    QueuedOnce m_rebuildMetrics;
};

} // namespace velmora
