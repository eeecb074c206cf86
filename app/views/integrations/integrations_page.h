// The main navigation's integrations page: the data sources as tiles and the chosen one's page,
// beside the list on wide pages and pushed over it on narrow ones.
#pragma once

#include "core/foundation/types/integration_with_method.h"
#include "core/foundation/types/integrations.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QHBoxLayout;
class QVariantAnimation;

namespace velmora {

class ServiceRegistry;

/// The page's state, one for the process, so the choice survives leaving the page.
class IntegrationsPageController : public QObject
{
    Q_OBJECT
public:
    /// Loads the connected integrations; done gets them on the interface thread. False, and
    /// done never called, without a sign-in holder.
    using ActiveIntegrationsLoader
        = std::function<bool(std::function<void(std::vector<IntegrationWithMethod>)> done)>;

    explicit IntegrationsPageController(
        ActiveIntegrationsLoader loader = {}, QObject *parent = nullptr);

    const IntegrationPtr &selectedIntegration() const { return m_selected; }
    void setSelectedIntegration(IntegrationPtr integration);
    const std::vector<IntegrationWithMethod> &activeIntegrations() const { return m_active; }

    /// Schedules the first load after the current event.
    void onInit();
    void checkVelmoraProIntegrations();

Q_SIGNALS:
    void changed();

private:
    ActiveIntegrationsLoader m_loader;
    IntegrationPtr m_selected;
    std::vector<IntegrationWithMethod> m_active;
};

/// Whether the view's integration is connected; an answer for an integration the view no
/// longer shows is dropped.
class IntegrationViewController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isActive READ isActive NOTIFY changed)
public:
    explicit IntegrationViewController(
        std::shared_ptr<ActiveUserSource> users, QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    bool isActive() const { return m_isActive; }
    /// Starts the check and returns at once.
    void setIntegration(IntegrationPtr integration);

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<ActiveUserSource> m_users;
    IntegrationPtr m_integration;
    uint64_t m_generation = 0;
    bool m_isLoading = false;
    bool m_isActive = false;
};

/// What the integrations page and its views reach outside themselves.
struct IntegrationsPageServices
{
    /// The page of an integration, given its on-close callback; null for the application's own
    /// data (an empty area) and for kinds without a page here.
    std::function<QWidget *(
        const AvailableIntegration &integration, std::function<void()> onClose, QWidget *parent)>
        pageFor;
    std::shared_ptr<ActiveUserSource> users;
    /// Where narrow pages are pushed: the main navigation's context.
    std::function<QWidget *(QWidget *from)> navigationHost;

    static IntegrationsPageServices fromRegistry(ServiceRegistry &registry);
};

/// One integration's page with its own controller, which goes with the view.
class IntegrationView : public QWidget
{
    Q_OBJECT
public:
    IntegrationView(IntegrationPtr integration, std::function<void()> onClose,
        const IntegrationsPageServices &services, QWidget *parent = nullptr);

    const AvailableIntegration &integration() const { return *m_integration; }
    IntegrationViewController *controller() const { return m_controller; }
    /// The integration's page, or null for an empty area.
    QWidget *page() const { return m_page; }

private:
    IntegrationPtr m_integration;
    IntegrationViewController *m_controller;
    QWidget *m_page = nullptr;
};

/// A tile of the list.
QWidget *buildIntegrationTile(const AvailableIntegration &integration, bool wide,
    std::function<void()> onTap, QWidget *parent);

class IntegrationsPage : public QWidget
{
    Q_OBJECT
public:
    /// Below this width of the page the list is shown alone.
    static constexpr int kWideLayoutMinWidth = 900;
    static constexpr int kListWidth = 640;
    static constexpr int kListWidthWithDetail = 400;

    IntegrationsPage(std::shared_ptr<IntegrationsPageController> controller,
        IntegrationsPageServices services, QWidget *parent = nullptr);

    bool isWideLayout() const { return m_wide; }
    /// The detail beside the list in the wide layout, or null.
    IntegrationView *detail() const { return m_detail; }
    QWidget *listPane() const { return m_listPane; }
    /// The tiles in list order.
    const std::vector<QWidget *> &tiles() const { return m_tiles; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void syncSelection();
    void openNarrow(const IntegrationPtr &integration);

    std::shared_ptr<IntegrationsPageController> m_controller;
    IntegrationsPageServices m_services;
    std::vector<IntegrationPtr> m_integrations;
    QWidget *m_content = nullptr;
    QWidget *m_listPane = nullptr;
    QWidget *m_divider = nullptr;
    QHBoxLayout *m_row = nullptr;
    IntegrationView *m_detail = nullptr;
    QVariantAnimation *m_widthAnimation = nullptr;
    std::vector<QWidget *> m_tiles;
    bool m_wide = false;
    bool m_built = false;
};

} // namespace velmora
