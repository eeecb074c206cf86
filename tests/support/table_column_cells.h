#pragma once

// A data table's cells as a person reads them, picked by what heads their column.
#include "kit/ui_kit/velmora_widgets/data_table/velmora_data_table.h"

#include <QAbstractItemModel>
#include <QStringList>

namespace velmora::test {

/// The cells, top to bottom, of every column whose header holds `text` in `role` (Qt::DisplayRole:
/// the header a person reads; Qt::ToolTipRole: the column's metric key).
inline QStringList tableColumnCells(
    VelmoraDataTable *table, const QString &text, Qt::ItemDataRole role = Qt::DisplayRole)
{
    QStringList cells;
    QAbstractItemModel *model = table->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal, role).toString() == text)
            for (int r = 0; r < model->rowCount(); ++r)
                cells << table->cellText(r, c);
    return cells;
}

} // namespace velmora::test
