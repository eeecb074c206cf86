#pragma once

#include "kit/graph_editors/metric_list/graph_editor_widgets.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/theme/app_theme.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

class QPropertyAnimation;
class QScrollArea;
class QVBoxLayout;

namespace velmora {

struct AssistantChatPaneHook;
class DataGraphWithControlButtons;
class GraphWithControlButtonsController;
class MetricsPageController;
class ServiceRegistry;
class WrapLayout;

/// The metrics page: the actions row (add graph, saved views, layout, page time range) over the
/// graph frames, in a list or a grid. It keeps nothing of its own; everything comes from the one
/// controller and every action goes to it.
class MetricsPage : public QWidget
{
    Q_OBJECT
public:
    MetricsPage(std::shared_ptr<MetricsPageController> controller, ServiceRegistry *registry,
        GraphEditorServices services, QWidget *parent = nullptr);
    ~MetricsPage() override;

    MetricsPageController *controller() const { return m_controller.get(); }
    /// The frame of a graph while it is on the screen.
    DataGraphWithControlButtons *frameFor(const QString &graphId) const;
    VelmoraDropdownBase *viewSelector() const { return m_selector; }
    /// The assistant panel, when the chat's hook is registered.
    QWidget *chatPanel() const { return m_chatPanel; }

    void openSaveViewDialog();
    void openDeleteViewDialog();
    void openAddToDashboard(const QString &graphId);
    /// Chooses an entry of the view selector: 0 is "Current View".
    void chooseView(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuildActions();
    void syncChatPanel();
    void rebuildGraphs();
    /// Gives a frame its graph's series and the page's settings; a frame already showing them
    /// is left as it is unless forced (a theme change redraws every chart).
    void refreshFrame(const QString &graphId, bool force = true);
    bool isNarrow() const;
    int gridCardWidth() const;

    std::shared_ptr<MetricsPageController> m_controller;
    ServiceRegistry *m_registry;
    GraphEditorServices m_services;
    QScrollArea *m_scroll;
    QWidget *m_actions;
    WrapLayout *m_actionsLayout;
    QWidget *m_graphsArea;
    QVBoxLayout *m_graphsColumn;
    QPointer<VelmoraDropdownBase> m_selector;
    struct Frame
    {
        QPointer<DataGraphWithControlButtons> widget;
        QPointer<QWidget> holder; // the card in the grid, the frame itself in the list
        std::shared_ptr<GraphWithControlButtonsController> toolbar;
        bool registered = false;
    };
    std::map<QString, Frame> m_frames;
    bool m_builtNarrow = false;
    bool m_builtGrid = false;
    bool m_rebuildScheduled = false;
    /// The theme the actions row and charts were made in.
    Brightness m_builtBrightness = Brightness::Light;
    std::shared_ptr<AssistantChatPaneHook> m_chatHook;
    QWidget *m_chatPanel = nullptr;
    QWidget *m_chatHolder = nullptr;
    QPropertyAnimation *m_chatSlide = nullptr;
};

} // namespace velmora
