#pragma once

#include "views/home/mobile/mobile_list_rules.h"

#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <optional>

class QVBoxLayout;
class QLabel;
class QVariantAnimation;

namespace velmora {

class HomePageController;
class VelmoraOutlinedButton;

/// The size control under a resizable tile in edit mode: "Size", the preset, and a tap to the
/// next one.
class MobileResizeHandle : public QWidget
{
    Q_OBJECT
public:
    MobileResizeHandle(const VelmoraWidgetSpecV2 &widget, std::function<void(int64_t)> onChanged,
        QWidget *parent = nullptr);
    MobileResizePreset preset() const { return m_preset; }
    QString text() const;
    void setWidget(const VelmoraWidgetSpecV2 &widget);
    void setPreset(MobileResizePreset preset);
    void tap();

private:
    MobileResizePreset m_preset;
    std::function<void(int64_t)> m_onChanged;
    VelmoraOutlinedButton *m_button;
};

/// The glowing outline over the tile being copied: takes no input and fades in over 350 ms.
class MobileHighlightOutline : public QWidget
{
    Q_OBJECT
public:
    explicit MobileHighlightOutline(QWidget *frame, bool fadeIn);
    double opacity() const { return m_opacity; }
    QVariantAnimation *fade() const { return m_fade; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    double m_opacity;
    QVariantAnimation *m_fade = nullptr;
};

/// One entry of the column: in edit mode a "Reorder" pill above the tile and the size control
/// under it; the tile framed at the height its view and preset give.
class MobileDashboardListItem : public QWidget
{
    Q_OBJECT
public:
    MobileDashboardListItem(const VelmoraWidgetSpecV2 &widget, int index, bool isEditMode,
        QWidget *tile, bool isHighlighted, std::function<void(int64_t)> onResize,
        QWidget *parent = nullptr, bool fadeInHighlight = true);
    const VelmoraWidgetSpecV2 &widget() const { return m_widget; }
    int index() const { return m_index; }
    QWidget *reorderPill() const { return m_pill; }
    MobileResizeHandle *resizeHandle() const { return m_resize; }
    QWidget *tileFrame() const { return m_frame; }
    /// The outline while the entry is highlighted, else null.
    MobileHighlightOutline *highlightOutline() const { return m_outline; }
    /// The tile's height at the item's width.
    int tileHeight(int width) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    VelmoraWidgetSpecV2 m_widget;
    int m_index;
    QWidget *m_pill = nullptr;
    QWidget *m_frame;
    QWidget *m_tile;
    MobileResizeHandle *m_resize = nullptr;
    MobileHighlightOutline *m_outline = nullptr;
};

/// The selected dashboard, whatever its layout type, as one column in the small-screen order:
/// a plain list, in edit mode a reorderable one with size controls; the loading icon while
/// loading; an empty area 320 high for an empty dashboard.
class MobileDashboardList : public QScrollArea
{
    Q_OBJECT
public:
    using TileBuilder
        = std::function<QWidget *(QWidget *parent, const VelmoraWidgetSpecV2 &, bool isEditing)>;

    MobileDashboardList(
        HomePageController &controller, TileBuilder tiles, QWidget *parent = nullptr);

    void setBottomInset(double inset);
    void setHighlightedId(std::optional<QString> id);
    const std::optional<QString> &highlightedId() const { return m_highlighted; }
    void rebuild();
    std::vector<MobileDashboardListItem *> items() const;
    /// Moves the entry at from to the insertion index to, counted before the move.
    void moveItem(int from, int to);
    bool isShowingLoading() const { return m_loadingShown; }
    int bottomPadding() const;

private:
    friend class ReorderPill;
    int dropIndexAt(int contentY) const;

    QPointer<HomePageController> m_controller;
    TileBuilder m_tiles;
    QWidget *m_content;
    QVBoxLayout *m_column;
    double m_bottomInset = 0;
    std::optional<QString> m_highlighted;
    // The outline fades in once per copy, not on every rebuild during it.
    bool m_highlightFaded = false;
    bool m_loadingShown = false;
    bool m_rebuildQueued = false;
};

} // namespace velmora
