// The frame every integration page shares: heading, connection section, extra sections,
// history import and metric types, over the page's controller.
#pragma once

#include "core/foundation/common/queued_once.h"
#include "core/foundation/utils/date_time_range.h"
#include "views/integrations/integration_info_config.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace velmora {

class IntegrationInfoController;
class OAuthCoordinator;
class ServiceRegistry;

/// The scrolling body of an integration page: on wide windows it opens with the close row and
/// the title.
struct IntegrationInfoFrame
{
    QScrollArea *scroll = nullptr;
    QWidget *body = nullptr;
    QVBoxLayout *column = nullptr;
};
IntegrationInfoFrame buildIntegrationInfoFrame(
    QWidget *owner, const QString &title, bool mobile, std::function<void()> onClose);

/// What a page reaches outside its controller.
struct IntegrationPageServices
{
    /// None: the native flow is not offered and connect opens the web flow.
    std::shared_ptr<OAuthCoordinator> coordinator;
    /// Opens an address in the browser; false when the system could not.
    std::function<bool(const QUrl &address)> openUrl;
    /// The web flow without a coordinator: the web application's connection page.
    std::function<bool(const QString &service)> openWebFlow;
    /// Whether a user is signed in: connecting goes through the user's account. None: not
    /// checked.
    std::function<bool()> isSignedIn;

    static IntegrationPageServices fromRegistry(ServiceRegistry &registry);
};

/// The running history import as the section shows it.
struct HistoricalImportProgress
{
    bool isImporting = false;
    std::optional<QString> statusText;
    std::optional<double> progress;
};

/// One integration's page. Checks the connection when shown and on each rebuild; the connection
/// section follows the controller and the coordinator.
class BaseIntegrationInfoPage : public QWidget
{
    Q_OBJECT
public:
    /// Makes the page's configuration in the interface's language; called again, and the page
    /// rebuilt, when the language changes.
    using ConfigFactory = std::function<IntegrationInfoConfig()>;

    BaseIntegrationInfoPage(std::shared_ptr<IntegrationInfoController> controller,
        IntegrationPageServices services, std::function<void()> onClose, ConfigFactory config,
        QWidget *parent = nullptr);
    ~BaseIntegrationInfoPage() override;

    const IntegrationInfoConfig &config() const { return m_config; }
    IntegrationInfoController *controller() const { return m_controller.get(); }
    /// The connection section's current content.
    QWidget *connectionSection() const { return m_connection; }
    bool isMobileForm() const { return m_mobile; }

    /// Builds the whole page again now.
    void rebuild();
    void showManualSyncDialog();
    /// Opens the service's import dialog; nothing here.
    virtual void showHistoricalDataImportDialog() { }

protected:
    virtual QWidget *buildConnectionSection(QWidget *parent);
    QWidget *buildMetricsSection(QWidget *parent);
    /// Null without a history import.
    QWidget *buildHistoricalImportSection(QWidget *parent);
    /// Whether the page has an import dialog ("Import History" is offered only then).
    virtual bool hasHistoricalImportDialog() const { return false; }
    /// The running import, with the object whose changed() tells of a change; none here.
    virtual std::optional<HistoricalImportProgress> historicalImportProgress() const
    {
        return std::nullopt;
    }
    virtual QObject *historicalImportSource() const { return nullptr; }

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

    const IntegrationPageServices &services() const { return m_services; }

protected Q_SLOTS:
    /// The import progress area again, on a later turn.
    void requestImportProgressRebuild();

private:
    void rebuildConnection();
    void rebuildImportProgress();
    void startConnectFlow();
    /// True, with a toast saying how to sign in, when no user is signed in.
    bool refuseWithoutAccount();
    void startWebFallback();
    bool isCurrentServiceConnecting() const;
    bool hasCurrentServiceError() const;

    std::shared_ptr<IntegrationInfoController> m_controller;
    IntegrationPageServices m_services;
    std::function<void()> m_onClose;
    ConfigFactory m_makeConfig;
    IntegrationInfoConfig m_config;
    QWidget *m_content = nullptr;
    QWidget *m_connectionHost = nullptr;
    QWidget *m_connection = nullptr;
    QWidget *m_importProgressHost = nullptr;
    QWidget *m_importProgress = nullptr;
    bool m_built = false;
    bool m_mobile = false;
    QueuedOnce m_rebuild;
    QueuedOnce m_rebuildConnection;
    QueuedOnce m_rebuildImportProgress;
};

/// The "Manual Sync Range" dialog over the controller's sync range, which each change of the
/// picker replaces; start gets that range when the user starts the sync.
void showSyncRangeDialog(QWidget *context, std::shared_ptr<IntegrationInfoController> controller,
    std::function<void(const DateTimeRange &range)> start);

} // namespace velmora
