#pragma once

#include "core/foundation/types/result.h"
#include "features/agent/ui/models/agent_message.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace velmora {

class HomePageController;

/// One action a chat window offers on rendered widgets.
struct RenderedWidgetAction
{
    QString id;
    char32_t icon = 0;
    QString label;
    std::function<void(const AgentRenderedWidget &)> onPressed;
    /// None offers the action for every widget; an empty answer counts as yes.
    std::function<std::optional<bool>(const AgentRenderedWidget &)> showWhen;
    int order = 0;

    bool shouldShow(const AgentRenderedWidget &widget) const;
};

/// The actions of a chat window: its own, and whether the built-in ones are offered.
struct RenderedWidgetActionsConfig
{
    std::vector<RenderedWidgetAction> actions;
    bool includeDefaultActions = true;
    std::map<QString, RenderedWidgetAction> overrides;

    /// Built-in add and open (when included), the window's own, then toggle; only those that
    /// show for the widget, by order (stable).
    std::vector<RenderedWidgetAction> getAllActions(const AgentRenderedWidget &widget,
        const RenderedWidgetAction &addToDashboard, const RenderedWidgetAction &openInExplorer,
        const RenderedWidgetAction &toggleConfig) const;
};

/// What a rendered widget's actions reach.
struct RenderedWidgetServices
{
    std::shared_ptr<HomePageController> homePage;
    /// Adds the chart as a new graph of the metrics page and shows that page; empty until the
    /// metrics page registers its controller.
    std::function<VoidResult(const VelmoraWidgetSpecV2 &)> openInExplorer;
};

/// A rendered widget under its title row of actions, or its document as JSON.
class RenderedWidgetContainer : public QWidget
{
    Q_OBJECT
public:
    RenderedWidgetContainer(AgentRenderedWidget widget, bool framed, int cardPadding,
        RenderedWidgetServices services, std::optional<RenderedWidgetActionsConfig> config,
        QWidget *parent = nullptr);
    ~RenderedWidgetContainer() override;

    const AgentRenderedWidget &widget() const { return m_widget; }
    QString displayName() const;
    QStringList actionIds() const;
    bool showsConfig() const { return m_showConfig; }
    void toggleConfig();
    /// The actions, as their buttons run them.
    void runAction(const QString &id);
    /// Opens the chart in the explorer; failures are reported by snackbar.
    void openInExplorer();
    void showAddToDashboardDialog();

private:
    void showBody();

    AgentRenderedWidget m_widget;
    RenderedWidgetServices m_services;
    std::vector<RenderedWidgetAction> m_actions;
    QWidget *m_body = nullptr;
    QWidget *m_json = nullptr;
    QVBoxLayout *m_column = nullptr;
    bool m_showConfig = false;
};

} // namespace velmora
