#pragma once

#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QTimer;

namespace velmora {

class VelmoraIconButton;

/// One entry of a widget's action menu.
struct DashboardActionButtonMenuItem
{
    QString id;
    QString label;
    char32_t icon = 0;
    std::function<void()> onTap;
    bool isDestructive = false;
    std::optional<QColor> iconColor;
    std::optional<QColor> labelColor;
    /// When set it runs instead of onTap, with the rectangle of the button that opened the menu.
    std::function<void(QRect)> onTapWithPosition;

    void invokeTap(QRect position) const;
    QString toString() const;
};

using DashboardMenuItemsBuilder
    = std::function<std::vector<DashboardActionButtonMenuItem>(const VelmoraWidgetSpecV2 &,
        bool isEditing, bool isMobile, int64_t laneIndex, int64_t sectionIndex)>;
/// Shows the entries at a position; the kit's context menu when not given.
using DashboardContextMenuBuilder = std::function<void(
    QWidget *context, std::vector<DashboardActionButtonMenuItem> items, QRect position)>;

/// The common entries of a widget's menu, in their order.
class DashboardMenuHelper
{
public:
    struct Actions
    {
        std::function<void(const VelmoraWidgetSpecV2 &)> onCopy, onCopyWithChanges, onEdit,
            onExport, onRefresh, onFullScreen;
        std::function<void(const QString &id)> onRemove;
    };
    static std::vector<DashboardActionButtonMenuItem> buildCommonItems(
        bool isMobile, const Actions &actions, const VelmoraWidgetSpecV2 &document);
};

/// Whether the action button shows: revealed, editing, or hovered on a wide screen.
bool isActionOverlayVisible(bool isRevealed, bool isEditing, bool isMobile, bool isHovered);

/// The frame of one dashboard widget: its content, the arrow bar over its top-left corner
/// (lane layout) and the "Widget actions" button at its top-right. Hovering, and on narrow
/// screens a long press, reveal the button; a tap hides a revealed one again.
class DashboardWidgetWithActionButtons : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isHovered READ isHovered NOTIFY flagsChanged)
    Q_PROPERTY(bool isRevealed READ isRevealed NOTIFY flagsChanged)
public:
    using ArrowBarBuilder = std::function<QWidget *(QWidget *parent)>;

    DashboardWidgetWithActionButtons(VelmoraWidgetSpecV2 document, QWidget *content,
        DashboardMenuItemsBuilder menuItems, DashboardContextMenuBuilder contextMenu,
        ArrowBarBuilder arrowBar, bool isMobile, bool isEditing, int64_t laneIndex = 0,
        int64_t sectionIndex = 0, QWidget *parent = nullptr);

    bool isHovered() const { return m_isHovered; }
    bool isRevealed() const { return m_isRevealed; }
    const VelmoraWidgetSpecV2 &document() const { return m_document; }
    VelmoraIconButton *actionButton() const { return m_actionButton; }
    QWidget *arrowBar() const { return m_arrowBar; }
    QWidget *content() const { return m_content; }
    void showActionsMenu();

    static constexpr int kLongPressMs = 500;

Q_SIGNALS:
    void flagsChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setHovered(bool hovered);
    void setRevealed(bool revealed);
    void refreshOverlay();
    void place();

    VelmoraWidgetSpecV2 m_document;
    QWidget *m_content;
    DashboardMenuItemsBuilder m_menuItems;
    DashboardContextMenuBuilder m_contextMenu;
    bool m_isMobile;
    bool m_isEditing;
    int64_t m_laneIndex;
    int64_t m_sectionIndex;
    bool m_isHovered = false;
    bool m_isRevealed = false;
    QWidget *m_arrowBar = nullptr;
    VelmoraIconButton *m_actionButton = nullptr;
    QTimer *m_longPress = nullptr;
};

/// The placeholder of a dashboard without widgets: the content centred, at most 600 wide.
class EmptyDashboardState : public QWidget
{
    Q_OBJECT
public:
    explicit EmptyDashboardState(QWidget *content, QWidget *parent = nullptr);
};

} // namespace velmora
