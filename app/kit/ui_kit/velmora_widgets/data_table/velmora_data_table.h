#pragma once

#include "core/foundation/types/result.h"
#include "kit/ui_kit/context_menu/velmora_menu_item.h"
#include "kit/ui_kit/velmora_widgets/data_table/velmora_data_table_rules.h"

#include <QHash>
#include <QTableView>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class QVariantAnimation;

namespace velmora {

class VelmoraDataTableModel;

/// The row menu's items, handed back once (a failure shows no menu).
using DataTableMenuDone = std::function<void(Result<std::vector<VelmoraMenuItem>>)>;
using DataTableRowMenuBuilder
    = std::function<void(QWidget *context, const ValueMap &row, DataTableMenuDone done)>;

/// What a data table shows and calls. The table sorts its own copy of the rows; rowsSorted
/// tells the owner the new order.
struct VelmoraDataTableOptions
{
    std::vector<ValueMap> rows;
    /// The table keeps the rows it shows, in their order (rows is empty).
    bool keepRows = false;
    /// Where rows the table lets go of are freed (none: on the spot).
    std::function<void(std::vector<ValueMap>)> releaseRows;
    QStringList columns;
    std::vector<VelmoraDataTableTag> tags;
    /// The date column's pattern; empty: the user's, as the theme holds it.
    QString dateFormat;
    DataTableRowMenuBuilder rowMenuItemsBuilder;
    std::function<void(const ValueMap &)> onRowTap;
    std::function<void(const QString &)> onShowChart;
    std::function<void(const QString &)> onRemoveColumn;
    QSet<QString> removableColumns;
    bool selectionMode = false;
    QSet<QString> selectedIds;
    std::function<void(const QString &)> onToggleSelection;
    QHash<QString, QColor> selectionColors;
};

/// Query rows as a table: a date column, a column per metric, optional tags, selection and (on
/// wide windows) actions columns. A header tap sorts (again: the other way); rows enter with a
/// 600 ms staggered fade; a secondary press or the actions button opens the row menu.
class VelmoraDataTable : public QTableView
{
    Q_OBJECT
public:
    /// How long a press on a row waits before it opens the row menu on narrow windows.
    static constexpr int kLongPressMs = 500;

    explicit VelmoraDataTable(VelmoraDataTableOptions options, QWidget *parent = nullptr);
    ~VelmoraDataTable() override;

    /// New rows (and the rest) from the owner; a new row count replays the entry animation, and
    /// the recorded sort column and direction stay.
    void setOptions(VelmoraDataTableOptions options);
    const VelmoraDataTableOptions &options() const { return m_options; }
    const std::vector<ValueMap> &rows() const { return m_options.rows; }

    /// The column keys left to right: "__select", "__date", the keys, "tags", "__actions".
    QStringList columnKeys() const;
    /// As a tap on that header: ascending unless it is the sorted column going up.
    void tapHeader(int column);
    std::optional<int> sortedColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_ascending; }
    /// The tags of a row, in the order given (those whose session id is the row's id).
    std::vector<VelmoraDataTableTag> tagsOfRow(int row) const;
    /// The visible text of a cell ("-" for no value).
    QString cellText(int row, int column) const;
    /// The rows' entry progress (0..1) and the controller behind it.
    QVariantAnimation *entryAnimation() const { return m_entry; }
    double rowEntryValue(int row) const;
    std::optional<QString> menuRowId() const { return m_menuRowId; }
    /// The background of a row as the table paints it (invalid: none).
    QColor rowBackground(int row) const;
    /// Opens the row menu of row at a global position (none: the narrow form).
    void openRowMenu(int row, std::optional<QPoint> globalPosition);
    /// A tap on a row as the user makes it.
    void tapRow(int row);
    /// A long press on a row: on narrow windows the row menu in its narrow form.
    void longPressRow(int row);
    /// The width the table asks for (selection, date, columns, tags, actions).
    int requestedWidth() const;
    bool isNarrow() const;

Q_SIGNALS:
    void rowsSorted();
    /// The row menu is shown; its items are the builder's.
    void rowMenuShown(const std::vector<VelmoraMenuItem> &items);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuildColumns();
    void restartEntry();
    void applyColumnWidths();
    /// The width a column's header needs to show its title whole.
    int headerTextWidth(int section) const;
    void indexTags();

    VelmoraDataTableOptions m_options;
    VelmoraDataTableModel *m_model;
    // The tags' places by session id: every painted tags cell looks its row up.
    QHash<QString, std::vector<int>> m_tagsById;
    QVariantAnimation *m_entry;
    std::optional<int> m_sortColumn;
    bool m_ascending = true;
    QPoint m_lastPointer;
    std::optional<QString> m_menuRowId;
    std::shared_ptr<bool> m_alive;
    QTimer *m_longPress = nullptr;
    int m_pressedRow = -1;
    bool m_longPressed = false;
};

} // namespace velmora
