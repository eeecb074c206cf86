#pragma once

#include "kit/ui_kit/utils/painted_text_item.h"
#include "views/session_details/view/session_details_rules.h"

#include <QColor>

#include <vector>

class QGridLayout;

namespace velmora::session_details {

/// Minimum, maximum and average per metric; no space at all without rows. The cells are
/// painted by the table itself, placed by a grid of text items (no widget per cell: a label
/// each cost a style sheet's polish, a layout item and a paint of its own).
class MetricStatisticsTable : public PaintedTextBox
{
    Q_OBJECT
public:
    MetricStatisticsTable(
        const TrainingSession &session, SpeedUnit unit, QWidget *parent = nullptr);
    ~MetricStatisticsTable() override;
    const std::vector<StatisticRow> &rows() const { return m_rows; }
    /// The text shown in a cell (row 0 is the header), as painted.
    QString cellText(int row, int column) const;
    /// Where a cell lies in the table, its margins included.
    QRect cellRect(int row, int column) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<StatisticRow> m_rows;
    QGridLayout *m_grid = nullptr;
};

} // namespace velmora::session_details
