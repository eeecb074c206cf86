#pragma once

#include "views/session_details/view/session_details_rules.h"

#include <QWidget>

#include <vector>

namespace velmora::session_details {

/// Minimum, maximum and average per metric; no space at all without rows.
class MetricStatisticsTable : public QWidget
{
    Q_OBJECT
public:
    MetricStatisticsTable(
        const TrainingSession &session, SpeedUnit unit, QWidget *parent = nullptr);
    const std::vector<StatisticRow> &rows() const { return m_rows; }

private:
    std::vector<StatisticRow> m_rows;
};

} // namespace velmora::session_details
