#pragma once

#include "core/foundation/types/value.h"
#include "models/widget_models/shared_enumerations.h"

#include <QColor>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

/// One tag placed on a row of a data table.
struct VelmoraDataTableTag
{
    QString label;
    QColor color;
    QString sessionId;
    bool operator==(const VelmoraDataTableTag &) const = default;
};

/// The data table editor's working copy of the table settings.
struct DataTableConfiguration
{
    QStringList columns;
    std::optional<int64_t> maxItems;
    std::optional<QString> orderBy;
    std::optional<OrderType> orderType;
    bool showTags = true;

    struct Changes
    {
        std::optional<QStringList> columns {};
        std::optional<int64_t> maxItems {};
        std::optional<QString> orderBy {};
        std::optional<OrderType> orderType {};
        std::optional<bool> showTags {};
    };
    /// A field not given keeps its value, so none can be cleared this way.
    DataTableConfiguration copyWith(const Changes &c) const;
    /// Every key present: "columns", "maxItems", "orderBy", "orderType" (name or null), "showTags".
    ValueMap toMap() const;
    QString toString() const;
    bool operator==(const DataTableConfiguration &) const = default;
};

/// The cell order of the table's metric columns: null against a number or date counts as 0, else
/// first; numbers in a total order (−0.0 before 0.0, NaN last and equal to itself); dates by
/// time and against numbers by epoch milliseconds; texts by UTF-16 units; false before true;
/// anything else by its text form.
int compareVelmoraDataTableCellValues(const Value &a, const Value &b);

/// The id of a row as text, or none when its id key is missing or null.
std::optional<QString> velmoraDataTableRowId(const ValueMap &row);

/// The date pattern with its time part (from "HH:mm" on) removed.
QString dataTableDatePattern(const QString &pattern);
/// The date cell's text: the row's date in the pattern without its time, or "-".
QString dataTableDateText(const ValueMap &row, const QString &pattern);
/// A metric cell's text: "-" without a value, else the metric's formatting.
QString dataTableMetricText(const ValueMap &row, const QString &key);

/// The width the table asks for before the available width is taken into account.
int dataTableMinimumWidth(bool selectionMode, bool narrow, int columnCount, bool showTagsColumn);

/// The tags of a row: the entries whose session id equals the row's id value.
std::vector<VelmoraDataTableTag> dataTableTagsOfRow(
    const ValueMap &row, const std::vector<VelmoraDataTableTag> &tags);

/// Which of the row tints applies: the open-menu row 0.18, a selected row 0.12, none otherwise.
std::optional<double> dataTableRowTintOpacity(const std::optional<QString> &rowId,
    const std::optional<QString> &menuRowId, const QSet<QString> &selectedIds);

/// The entry animation's value of row i at the controller's progress t (0..1).
double dataTableRowEntryValue(int row, double t);

/// The rows sorted by one column as a header tap asks: the date column by date (a row without one
/// at now), "tags" by the number of tag names, any other by the cell order.
void sortDataTableRows(
    std::vector<ValueMap> &rows, const QString &column, bool ascending, const DateTime &now);
inline const QString kDataTableDateColumn = QStringLiteral("__date");

} // namespace velmora
