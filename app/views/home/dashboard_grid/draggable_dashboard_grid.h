#pragma once

#include "views/home/dashboard_grid/dashboard_grid_geometry.h"

#include <QPointer>
#include <QScrollArea>

class QTimer;

#include <functional>
#include <map>
#include <vector>

namespace velmora {

class DraggableGridContent;

/// One item of the grid: an id, its slot layout and its view (the grid takes ownership).
struct DraggableGridItem
{
    QString id;
    GridSlotLayout layout;
    QWidget *view = nullptr;
};

/// Items on columns of fixed-height slots, scrolled vertically. While editing, an item is
/// dragged by its body and resized by its lower right corner; at the release every item whose
/// layout changed (the moved one and those pushed out of its way) is reported once.
class DraggableDashboardGrid : public QScrollArea
{
    Q_OBJECT
public:
    using ItemChanged = std::function<void(const QString &id, const GridSlotLayout &layout)>;

    explicit DraggableDashboardGrid(QWidget *parent = nullptr);

    /// Replaces the items; the old views are deleted. An item may come without its view and
    /// get it later through setItemView.
    void setItems(std::vector<DraggableGridItem> items);
    /// Hides the items' frames and deletes them over later turns (setItems starts so).
    void retireItems();
    /// Puts the view into the item's frame (the grid takes ownership); false for an unknown id,
    /// whose view is then deleted.
    bool setItemView(const QString &id, QWidget *view);
    /// The frame an item's view is placed in, to make the view under (a widget tree moved to
    /// another parent is styled again throughout); null for an unknown id.
    QWidget *itemFrame(const QString &id) const;
    void setColumns(int columns);
    void setSlotHeight(double slotHeight);
    void setBottomInset(double inset);
    void setEditing(bool editing);
    void setOnItemChanged(ItemChanged onItemChanged) { m_onItemChanged = std::move(onItemChanged); }

    bool isEditing() const { return m_editing; }
    int columns() const { return m_metrics.columns; }
    double slotHeight() const { return m_metrics.slotHeight; }
    GridPixelMetrics metrics() const { return m_metrics; }
    std::vector<QString> itemIds() const;
    std::optional<GridSlotLayout> layoutOf(const QString &id) const;
    QWidget *viewOf(const QString &id) const;
    /// The surface that takes an item's drag in edit mode (null outside it).
    QWidget *dragSurface(const QString &id) const;
    QWidget *resizeHandle(const QString &id) const;
    /// How many times setItems built items; tests read it.
    int buildCount() const { return m_buildCount; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class DraggableGridContent;
    struct Entry
    {
        QString id;
        GridSlotLayout layout;
        QPointer<QWidget> frame;
        QPointer<QWidget> view;
        QPointer<QWidget> drag;
        QPointer<QWidget> resize;
    };
    void relayout();
    void placeEntry(const Entry &entry);
    Entry *entry(const QString &id);
    const Entry *entry(const QString &id) const;
    void finishGesture(const QString &id, const GridSlotLayout &target);
    void deleteRetired();

    DraggableGridContent *m_content;
    std::vector<Entry> m_entries;
    GridPixelMetrics m_metrics;
    bool m_editing = false;
    ItemChanged m_onItemChanged;
    int m_buildCount = 0;
    // Frames of replaced items, hidden and deleted a few per turn: a dashboard's tiles take
    // long to delete all at once.
    std::vector<QPointer<QWidget>> m_retired;
    QTimer *m_retireTimer;
};

} // namespace velmora
