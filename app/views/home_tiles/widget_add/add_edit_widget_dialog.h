#pragma once

#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"
#include "views/home_tiles/widget_add/add_edit_widget_rules.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace velmora {

class AddEditWidgetDialogState;
class ServiceRegistry;
class VelmoraWidgetWidget;

/// The assistant's chat pane over the dialog's working copy, registered by the assistant.
/// Without it the dialog has no "AI Chat" tab and no chat pane.
struct WidgetDialogAssistantHook
{
    std::function<QWidget *(QWidget *parent, AddEditWidgetDialogState &state)> chatPane;
};

/// The manual editor of the document's kind; "Can't edit this widget" for a kind without one.
class WidgetManualEditSection : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kCannotEdit = QStringLiteral("Can't edit this widget");

    WidgetManualEditSection(ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget,
        std::function<void(const VelmoraWidgetSpecV2 &)> onWidgetChanged,
        QWidget *parent = nullptr);
    QWidget *editor() const { return m_editor; }

private:
    QWidget *m_editor = nullptr;
};

/// The live preview: the dashboard tile of the working copy under the preview tag, or a busy
/// animation while a kind that needs a controller has none yet. It lights up after an
/// assistant update.
class PreviewWidgetWrapper : public QWidget
{
    Q_OBJECT
public:
    PreviewWidgetWrapper(ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget,
        const QString &controllerTag, QWidget *parent = nullptr);
    VelmoraWidgetWidget *tile() const { return m_tile; }
    void setWidget(const VelmoraWidgetSpecV2 &widget);
    void setHighlight(double value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VelmoraWidgetWidget *m_tile = nullptr;
    double m_highlight = 0;
};

/// Where a widget is created or changed: a kind selector, the kind's editor and a live preview
/// that runs the widget's real query. Save hands the finished document to onSave; the caller
/// closes the dialog.
class AddEditWidgetDialog : public QWidget
{
    Q_OBJECT
public:
    AddEditWidgetDialog(ServiceRegistry &registry, std::optional<VelmoraWidgetSpecV2> widget,
        std::function<void(const VelmoraWidgetSpecV2 &)> onSave, std::function<void()> onCancel,
        std::optional<int64_t> laneIndex, std::optional<int64_t> sectionIndex, bool isDialog,
        QWidget *parent = nullptr, const Clock &clock = Clock::system());

    AddEditWidgetDialogState *state() const { return m_state; }
    LayoutMode layoutMode() const { return m_mode; }
    PreviewWidgetWrapper *preview() const { return m_preview; }
    WidgetManualEditSection *manualEditSection() const { return m_manual; }
    /// The save operation (the Save button, the page's check mark).
    void handleSave();
    /// 0 "Manual Edit", 1 "AI Chat" (narrow and wide layouts).
    int selectedTab() const { return m_selectedTab; }
    void setSelectedTab(int index);
    bool isAiChatCollapsed() const { return m_aiChatCollapsed; }
    void setAiChatCollapsed(bool collapsed);
    /// The chat pane while shown; the extra-wide collapsed strip while collapsed.
    QWidget *chatPane() const { return m_chatPane; }
    QWidget *collapsedStrip() const { return m_collapsedStrip; }

    /// As a dialog: a box of 80 % of the window's width and 90 % of its height, so the modal
    /// follows the window; the card's inset lies around it.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuildBody();
    QWidget *tabBar(QWidget *parent);
    QWidget *chatColumn(QWidget *parent);
    QWidget *typeSelector(bool fixedWidth, QWidget *parent);

    ServiceRegistry &m_registry;
    AddEditWidgetDialogState *m_state;
    std::function<void()> m_onCancel;
    bool m_isDialog;
    LayoutMode m_mode = LayoutMode::narrow;
    QVBoxLayout *m_layout;
    QWidget *m_headerSelector = nullptr;
    QVBoxLayout *m_headerColumn = nullptr;
    QWidget *m_body = nullptr;
    PreviewWidgetWrapper *m_preview = nullptr;
    WidgetManualEditSection *m_manual = nullptr;
    std::shared_ptr<WidgetDialogAssistantHook> m_assistant;
    int m_selectedTab = 0;
    bool m_aiChatCollapsed = false;
    QWidget *m_chatPane = nullptr;
    QWidget *m_collapsedStrip = nullptr;
};

} // namespace velmora
